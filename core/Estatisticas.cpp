#include "core/Estatisticas.h"

#include "core/Banco.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Estatisticas {

namespace {

// A table is analyzed again when its rows grew or shrank by more than this
// fraction of the count its statistics were taken with.
constexpr double Variacao = 0.25;

// Rows the statistics of `tabela` were taken with; -1 when it has none.
qint64 linhasNasEstatisticas(Banco &banco, const QString &tabela)
{
    if (!banco.existeLinha(QStringLiteral("select 1 from sqlite_master where name = 'sqlite_stat1'")))
        return -1;
    // The first number of each index's entry is the table's row count.
    QSqlQuery q = banco.executar(QStringLiteral("select stat from sqlite_stat1 where tbl = ? collate nocase"),
                                 {tabela});
    qint64 linhas = -1;
    while (q.next()) {
        bool ok = false;
        const qint64 n = q.value(0).toString().section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        if (ok)
            linhas = std::max(linhas, n);
    }
    return linhas;
}

void atualizarSQLite(Banco &banco, const QStringList &tabelas)
{
    QStringList analisar;
    for (const QString &tabela : tabelas) {
        if (!banco.existeTabela(tabela))
            continue;
        const qint64 atual = banco.valor(QStringLiteral("select count(*) from ") + tabela).toLongLong();
        const qint64 antes = linhasNasEstatisticas(banco, tabela);
        if (antes < 0 ? atual > 0 : std::abs(double(atual - antes)) > Variacao * double(std::max<qint64>(antes, 1)))
            analisar << tabela;
    }
    // The whole table is read: a sample (analysis_limit) sees the first
    // keys of an index only and tells the planner that a project's condition
    // leaves a thousand rows when it leaves them all.
    for (const QString &tabela : analisar)
        banco.executar(QStringLiteral("ANALYZE ") + tabela);
    banco.executar(QStringLiteral("PRAGMA optimize"));
}

void atualizarFirebird(Banco &banco, const QStringList &tabelas)
{
    for (const QString &tabela : tabelas) {
        QStringList indices;
        QSqlQuery q = banco.executar(QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES where RDB$RELATION_NAME = ? "
                                                    "and coalesce(RDB$INDEX_INACTIVE, 0) = 0"),
                                     {tabela.toUpper()});
        while (q.next())
            indices << q.value(0).toString().trimmed();
        q.finish();
        // Index names come from the catalogue, quoted as identifiers.
        for (QString indice : indices)
            banco.executar(QStringLiteral("SET STATISTICS INDEX \"") + indice.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                           QLatin1Char('"'));
    }
}

} // namespace

QStringList tabelasFuncoes()
{
    return {QStringLiteral("FUN_TD_D"), QStringLiteral("FUN_TD_M"), QStringLiteral("FUN_TT_D"),
            QStringLiteral("FUN_TT_M")};
}

void Atualizar(Banco &banco, const QStringList &tabelas)
{
    try {
        banco.transacao([&] {
            if (banco.motor() == Motor::SQLite)
                atualizarSQLite(banco, tabelas);
            else
                atualizarFirebird(banco, tabelas);
        });
    } catch (const ErroBanco &) {
        // Another station holding the database, a read-only file: the
        // statements run with the statistics there are.
    }
}

void OtimizarAoFechar(Banco &banco)
{
    if (banco.motor() != Motor::SQLite)
        return;
    try {
        banco.executar(QStringLiteral("PRAGMA optimize"));
    } catch (const ErroBanco &) {
    }
}

} // namespace Estatisticas
