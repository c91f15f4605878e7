#pragma once

#include "core/Banco.h"
#include "core/Contexto.h"

#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Configuracao;
class TfDMZor;

// A working installation for the register tests: a settings file in a
// temporary folder pointing at an empty database with every table, and the
// data module connected to it. The engine is "sqlite" (always available) or
// "firebird" (the test server of scripts/start-firebird.sh).
class AmbienteRegistros
{
public:
    AmbienteRegistros();
    ~AmbienteRegistros();

    static bool firebirdDisponivel();
    static QString motivoSemFirebird();

    // Connects to a fresh database of `motor`; the Firebird database is
    // named `nome`. False with the reason in *erro.
    bool preparar(const QString &motor, const QString &nome, QString *erro);
    // Every table emptied, the standard phases in place, the session and
    // the settings' current project cleared.
    void limpar();

    TfDMZor &dm() { return *m_dm; }
    Configuracao &configuracao() { return *m_configuracao; }
    Contexto &contexto() { return m_contexto; }
    Banco &banco();
    const QString &arquivoIni() const { return m_ini; }
    // The folder of the window files ("Perfis").
    QString pastaPerfis() const;

    // Rows for the tests.
    void aplicativo(const QString &codigo, const QString &nome = {},
                    const QString &usuario = QStringLiteral("Dono"));
    void projeto(const QString &aplicativo, const QString &projeto, const QString &categoria,
                 const QString &situacao = QStringLiteral("A"), const QString &titulo = {});
    int contar(const QString &tabela, const QString &condicao = {}, const QVariantList &valores = {});
    // Another station as a separate zelmora-cli process on this database;
    // its exit code, stdout and stderr in *saida.
    int zelmoraCli(const QStringList &argumentos, QString *saida = nullptr);
    // The cases of another station changing the situation of the project a
    // window is open on: columns "estacao" ("conexao": a second connection,
    // "cli": zelmora-cli), "acao" ("finalize", "suspend") and "mensagem"
    // (the refusal the window then shows).
    static void casosOutraEstacao();
    // Another station (`estacao` as above) runs `acao` on the project; the
    // test fails when it could not.
    void mudarSituacaoEmOutraEstacao(const QString &estacao, const QString &acao, const QString &aplicativo,
                                     const QString &projeto);

    // The settings file as written on disk: section CurrentVersion or Preferences.
    QString valorIni(const QString &secao, const QString &chave) const;

private:
    QTemporaryDir m_pasta;
    QString m_ini;
    std::unique_ptr<Configuracao> m_configuracao;
    Contexto m_contexto;
    std::unique_ptr<TfDMZor> m_dm;
};
