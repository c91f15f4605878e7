#pragma once

#include <QStringList>

class QWidget;

// Placement of a window kept in the current user's registry (the report
// preview): key "\Software\Tarvex\<product>\Forms\<window>", text values
// "WindowState", "Height", "Left", "Top" and "Width".
class PosicaoRegistro
{
public:
    static QString chave(const QString &produto, const QString &janela);
    // The five values in that order; empty texts when missing.
    static QStringList LerPosicaoRegistro(const QString &produto, const QString &janela);
    // Writes the five values of the window's placement, creating the key.
    static bool GravarPosicaoRegistro(const QString &produto, const QWidget &janela, const QString &nome);
    // Applies height, width, top and left, in that order, each only when it
    // is a number; the first that is not ends the reading.
    static void AplicarPosicaoRegistro(const QString &produto, QWidget &janela, const QString &nome);
};
