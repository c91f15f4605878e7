#pragma once

#include "core/Banco.h"

#include <QString>
#include <QStringList>

#include <functional>

// Rebuilds ("Indexar") or recreates from the schema ("Restaurar") the keys
// and indexes of the program's tables, one table at a time, each with a log
// line of its own. A table that is busy (another station writing it) fails
// after a short wait and the next one runs.
class Reindexacao
{
public:
    explicit Reindexacao(Banco &banco);

    // The tables of the database by their file names ("Aplicati.db"), sorted.
    QStringList Tabelas() const;

    // The log line of each table goes to `registrar`; `continuar` is asked
    // before each table (false stops the command). The start and end lines
    // are those of the command.
    using Registro = std::function<void(const QString &)>;
    void Indexar(const QStringList &tabelas, const Registro &registrar, const std::function<bool()> &continuar = {});
    void Restaurar(const QStringList &tabelas, const Registro &registrar,
                   const std::function<bool()> &continuar = {});

    // One table: true on success. `linha` gets the log line (empty when the
    // table is not one the restore knows).
    bool ReindexarTabela(const QString &nome, QString &linha);
    bool RestaurarTabela(const QString &nome, QString &linha);

    // The engine's text of the last table that failed.
    QString ultimoErro() const { return m_ultimoErro; }

    // Milliseconds a table waits for other stations before it fails.
    void definirEspera(int ms) { m_esperaMs = ms; }

private:
    void reindexar(const QString &tabela);
    void restaurar(const QString &tabela);
    bool existeIndice(const QString &nome) const;
    bool temChavePrimaria(const QString &tabela) const;
    bool emUsoPorOutros(const QString &tabela) const;

    Banco &m_banco;
    int m_esperaMs = 2000;
    QString m_ultimoErro;
};
