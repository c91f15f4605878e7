#pragma once

#include "core/Banco.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The database schema as one typed table: every table with its columns in
// order, its primary key and its named secondary indexes. The creation
// scripts of both engines, the structure check and the cutting of texts to
// their column's width all read it.
namespace Esquema {

enum class Tipo { Texto, Inteiro, Real, Moeda, Data };

struct Coluna {
    QString nome;
    Tipo tipo;
    int tamanho = 0; // characters, for texts
};

struct Indice {
    QString nome;        // logical name, as the reindexing tool shows it
    QStringList colunas; // in key order
    bool semCaixa = false; // case-insensitive, accented letters included
    // Firebird only, which walks an index in one direction: the columns in
    // descending order (the end of a list without reading what lies before).
    bool decrescente = false;
    // SQLite only: Firebird has no use for it.
    bool somenteSQLite = false;
};

struct Tabela {
    QString nome;    // as written in the statements
    QString arquivo; // the file name of the table in the desktop format ("Aplicati.db")
    std::vector<Coluna> colunas;
    QStringList primaria;
    std::vector<Indice> indices;      // named secondary indexes of the schema
    std::vector<Indice> desempenho;   // extra indexes the counting queries need
    bool doPrograma = false;          // created by the program itself when missing
    bool linhaUnica = false;          // holds at most one row (enforced by a unique index)
    bool naConexao = false;           // created at connection when missing (added by a later version)

    const Coluna *coluna(const QString &nome) const;
    // Physical name of an index: index names are global in one database, so
    // the table's name goes in front ("APLICATI_IDX_NO_USUARIO").
    QString nomeFisico(const Indice &indice) const;
};

const std::vector<Tabela> &tabelas();
const Tabela *tabela(const QString &nome);

// Statements that create one table with its keys and indexes on `motor`.
QStringList scriptTabela(const Tabela &tabela, Motor motor);
// The statement that creates one index of `tabela`; empty when `motor` has
// no use for it.
QString scriptIndice(const Tabela &tabela, const Indice &indice, Motor motor);
// Statements that create the whole database on `motor`.
QStringList scriptCriacao(Motor motor);

// Firebird keeps, beside the text columns searched over the function tables,
// a folded copy "<column>_PESQ" (lower case, the accented Latin-1 letters
// without their accents) that a trigger writes on every insert and update.
// The copy is null where the fold is not plain ASCII (and where the column is
// null). A search compares the copy byte for byte instead of folding every
// row through the accent-insensitive collation, which only the rows without a
// copy go through. colunaPesquisa() is the copy's name, empty when the column
// has none.
QString colunaPesquisa(const QString &tabela, const QString &coluna);
// What an existing database has of a copy column: nothing, the definition of
// an earlier version (another character set or width), or the current one.
enum class EstadoCopia { Ausente, Anterior, Atual };
// Firebird statements that bring an existing table to the current copies, in
// the order to run them, each in a transaction of its own: the removal of an
// earlier version's trigger and columns, the missing columns, the trigger, and
// the filling of the rows. Empty when the table has no copies or its current
// trigger (by `temGatilho`, given a trigger name) is there. `estadoCopia`
// gets a copy's name and the width (in characters) it must have.
QStringList scriptPesquisa(const Tabela &tabela, const std::function<EstadoCopia(const QString &, int)> &estadoCopia,
                           const std::function<bool(const QString &)> &temGatilho);
// The character set of the copies, as Firebird names it.
inline const QString ConjuntoCopia = QStringLiteral("ASCII");
QString gatilhoPesquisa(const Tabela &tabela); // the trigger's name ("FUN_TD_D_PESQUISA")
// Triggers of earlier versions that wrote the copies, dropped when the
// current one is created.
QStringList gatilhosAnteriores(const Tabela &tabela);
// True for the name of a folded copy ("DESCRICAO_PESQ"): datasets leave them out.
bool ehColunaPesquisa(const QString &nome);

// Statements that bring an existing table to the schema: the columns it
// lacks (by `existeColuna`, given a column name), each added at the end.
QStringList scriptColunasAusentes(const Tabela &tabela, const std::function<bool(const QString &)> &existeColuna);

// Cuts `texto` to the width of table.column; other values pass unchanged.
QVariant ajustarValor(const QString &tabela, const QString &coluna, const QVariant &valor);
// RecusaTexto for a text bound for table.column, with the column's width;
// the field is named by the column.
QString recusaTexto(const QString &tabela, const QString &coluna, const QString &texto);

// Name of the case-insensitive collation registered on SQLite connections.
inline const QString ColacaoSemCaixa = QStringLiteral("ZOR_SEMCAIXA");

} // namespace Esquema
