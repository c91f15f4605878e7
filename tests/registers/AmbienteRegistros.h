#pragma once

#include "core/Banco.h"
#include "core/Contexto.h"

#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QVariantList>

#include <functional>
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
    // Another station on the same database: a second connection (its own
    // SQLite handle or Firebird attachment) given to `trabalho`, then closed.
    void outraEstacao(const std::function<void(Banco &)> &trabalho);
    // Another station as a separate zelmora-cli process on this database;
    // its exit code, stdout and stderr in *saida.
    int zelmoraCli(const QStringList &argumentos, QString *saida = nullptr);

    // The settings file as written on disk: section CurrentVersion or Preferences.
    QString valorIni(const QString &secao, const QString &chave) const;

private:
    QTemporaryDir m_pasta;
    QString m_ini;
    std::unique_ptr<Configuracao> m_configuracao;
    Contexto m_contexto;
    std::unique_ptr<TfDMZor> m_dm;
};
