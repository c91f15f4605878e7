#pragma once

#include "widgets/TfFormPadrao.h"

class QPlainTextEdit;
class QPushButton;

// "Criar Nível de Segurança": creates security with the supervisor on a
// database that has no users ("Cria"), shows the data of the first login
// in its memo and tells the main window (criada) so that it enables the
// user, group and "Novo Acesso" commands.
class TfCriarNivelSeguranca : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfCriarNivelSeguranca(TfDMZor &dm, QWidget *parent = nullptr);

signals:
    void criada();

private:
    void btnCriaClick();

    QPlainTextEdit *memoResult;
    QPushButton *btnCria;
    QPushButton *btnCancela;
};
