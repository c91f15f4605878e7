#pragma once

#include "core/Contexto.h"

#include <QString>

#include <memory>

class Configuracao;
class TfDMZor;
class TfMain;
class TfSplash;

// The program's start: the splash window, a working installation on the
// first start, the data module and its connection, the main window shown.
// The program (app/main.cpp) and the start-up benchmark run the same steps.
class Inicio
{
public:
    // Works on the installation folder `pasta` (the program's folder by default).
    explicit Inicio(QString pasta = {});
    ~Inicio();

    // Runs the steps up to the main window shown. False when the program
    // cannot go on; the reason has been shown in a message box.
    bool iniciar();
    TfMain *janela() const { return m_janela.get(); }
    QString erro() const { return m_erro; }

private:
    bool falhar(const QString &texto);

    QString m_pasta;
    Contexto m_contexto;
    std::unique_ptr<Configuracao> m_configuracao;
    std::unique_ptr<TfDMZor> m_dm;
    std::unique_ptr<TfMain> m_janela;
    std::unique_ptr<TfSplash> m_splash;
    QString m_erro;
};
