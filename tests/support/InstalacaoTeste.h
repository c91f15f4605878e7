#pragma once

#include "core/Contexto.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Configuracao;
class TfDMZor;

// A working installation in a temporary folder for one test: settings file,
// data folder and SQLite database, with the data module connected. With
// ZOR_TESTE_MOTOR=firebird in the environment the installation works on a
// fresh database of the Firebird test server instead (see BancoFirebirdTeste),
// so that a whole test program runs once per engine. Also points the registry
// store of the current user at the folder, so that nothing a test does
// reaches another test.
class InstalacaoTeste
{
public:
    InstalacaoTeste();
    ~InstalacaoTeste();

    // False with the reason in erro() when the installation could not be made.
    bool preparar();
    QString erro() const { return m_erro; }
    // True when preparar() failed only because the engine asked for is not
    // available here (the test then skips).
    bool motorIndisponivel() const { return m_motorIndisponivel; }
    // "firebird" or "sqlite", as ZOR_TESTE_MOTOR chooses.
    static QString motor();

    QString pasta() const { return m_pasta.path(); }
    QString arquivoConfiguracao() const;
    QString pastaPerfis() const;
    TfDMZor &dm() { return *m_dm; }
    Configuracao &configuracao() { return *m_configuracao; }
    Contexto &contexto() { return m_contexto; }

    // A key of the settings file, read from and written to the file itself.
    QString lerChave(const QString &secao, const QString &chave) const;
    void gravarChave(const QString &secao, const QString &chave, const QString &valor);

    // An application, and a project of it with its totals and
    // characteristics rows, written straight into the database.
    void aplicativo(const QString &codigo);
    void projeto(const QString &aplicativo, const QString &projeto, const QString &categoria,
                 const QString &situacao = QStringLiteral("A"));
    // The current project as the settings file remembers it.
    void lembrarProjeto(const QString &aplicativo, const QString &projeto, const QString &categoria);

private:
    QTemporaryDir m_pasta;
    Contexto m_contexto;
    std::unique_ptr<Configuracao> m_configuracao;
    std::unique_ptr<TfDMZor> m_dm;
    QByteArray m_xdgAnterior;
    QString m_erro;
    bool m_motorIndisponivel = false;
    QString m_bancoFirebird; // dropped with the installation
};
