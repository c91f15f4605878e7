#pragma once

#include "core/Banco.h"

#include <QString>
#include <QStringList>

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

    const Coluna *coluna(const QString &nome) const;
    // Physical name of an index: index names are global in one database, so
    // the table's name goes in front ("APLICATI_IDX_NO_USUARIO").
    QString nomeFisico(const Indice &indice) const;
};

const std::vector<Tabela> &tabelas();
const Tabela *tabela(const QString &nome);

// Statements that create one table with its keys and indexes on `motor`.
QStringList scriptTabela(const Tabela &tabela, Motor motor);
// Statements that create the whole database on `motor`.
QStringList scriptCriacao(Motor motor);

// Cuts `texto` to the width of table.column; other values pass unchanged.
QVariant ajustarValor(const QString &tabela, const QString &coluna, const QVariant &valor);

// Name of the case-insensitive collation registered on SQLite connections.
inline const QString ColacaoSemCaixa = QStringLiteral("ZOR_SEMCAIXA");

} // namespace Esquema
