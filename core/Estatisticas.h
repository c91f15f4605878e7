#pragma once

#include <QStringList>

class Banco;

// The planner statistics of the database kept current. Without them SQLite
// guesses how many rows a condition leaves and may walk an index row by row
// where reading the table is cheaper; Firebird keeps the selectivity of an
// index as it was when the index was last built.
namespace Estatisticas {

// The function tables, which bulk work (imports, merges, restores) changes.
QStringList tabelasFuncoes();

// After bulk changes to `tabelas`: on SQLite each table whose row count
// differs by more than a quarter from the one its statistics were taken
// with (or that has none) is analyzed again, then `PRAGMA optimize` runs;
// on Firebird the statistics of every index of the tables are recomputed.
// Never fails: statistics only make statements faster.
void Atualizar(Banco &banco, const QStringList &tabelas = tabelasFuncoes());

// When a connection closes: `PRAGMA optimize` on SQLite (what the session's
// statements would have gained from, analyzed); nothing on Firebird.
void OtimizarAoFechar(Banco &banco);

} // namespace Estatisticas
