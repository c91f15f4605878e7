#pragma once

#include "core/Banco.h"
#include "data/AtualizacaoConjunto.h"
#include "data/Conjunto.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// The register queries of the data module as one typed table: for each, its
// statement, the table its update object writes, the key of modify and
// delete, the columns modify writes and the title of every column. The
// insert of every update object lists all columns of its table in table
// order.
namespace ConsultasCadastro
{

struct Definicao {
    QString nome;                        // "qryAplicativo"
    QString atualizacao;                 // "updAplicativo"
    QString tabela;                      // the table written (for a join, its first table)
    QStringList select;                  // the statement's lines up to its "from"
    QStringList juncao;                  // a join's conditions ("where ..."), the query's filter
    QStringList chave;                   // key of modify and delete, matched on "OLD_" values
    QStringList alteracao;               // columns written by modify
    std::vector<Conjunto::Campo> campos; // every column the statement returns, in order
};

const std::vector<Definicao> &definicoes();
// Names of all register queries, in table order.
QStringList nomes();
// The definition of `nome` ("qryAplicativo", any case); nullptr when unknown.
const Definicao *definicao(const QString &nome);
// The update object of a definition.
AtualizacaoConjunto atualizacao(const Definicao &definicao);

// Creates the register query `nome` on `banco`, closed, with its statement,
// its join's conditions as its filter, its columns and update object, named
// after it (objectName). A list that adds conditions starts from the
// query's select() and filter(). nullptr for an unknown name.
Conjunto *criarConsulta(const QString &nome, Banco &banco, QObject *parent = nullptr);

} // namespace ConsultasCadastro
