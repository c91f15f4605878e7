#pragma once

#include <QString>

class QCheckBox;

// Small choices a user makes in a window and finds again the next time
// (a check box left ticked, the folder last used for a kind of file), kept
// in the current user's registry under "\Software\Tarvex\Zelmora\Escolhas\<janela>".
class EscolhasUsuario
{
public:
    static QString chave(const QString &janela);
    // The text kept under `nome`; `padrao` when nothing was kept yet.
    static QString ler(const QString &janela, const QString &nome, const QString &padrao = {});
    // Failures are ignored: a choice not kept only costs the user a click.
    static void gravar(const QString &janela, const QString &nome, const QString &valor);
    // The box starts as last left in that window (`padrao` the first time)
    // and every change by the user is kept; the box's object name is the value's name.
    static void lembrar(QCheckBox *caixa, const QString &janela, bool padrao);
};
