#pragma once

#include "core/Banco.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The update object of a register query: the insert, modify and delete
// statements that write one pending change of a dataset back to its table.
//
// The insert lists every column given to it as a parameter of the same name.
// The modify sets the columns it writes from parameters of the same name and
// finds the row by its key columns' values before the change, bound as
// parameters named "OLD_" plus the column name; the delete has the same
// condition. Keys are never written, so a row keeps the key it was stored with.
class AtualizacaoConjunto
{
public:
    enum class Tipo { Insercao, Alteracao, Exclusao };

    AtualizacaoConjunto() = default;
    AtualizacaoConjunto(QString tabela, QStringList colunasInsercao, QStringList colunasAlteracao,
                        QStringList chave);

    // An update object of a schema table: its insert lists all the table's
    // columns in table order. Returns an empty object for an unknown table.
    static AtualizacaoConjunto daTabela(const QString &tabela, const QStringList &colunasAlteracao,
                                        const QStringList &chave);

    bool vazia() const { return m_tabela.isEmpty(); }
    const QString &tabela() const { return m_tabela; }
    const QStringList &colunasInsercao() const { return m_insercao; }
    const QStringList &colunasAlteracao() const { return m_alteracao; }
    const QStringList &chave() const { return m_chave; }

    QString sqlInsercao() const;
    QString sqlAlteracao() const;
    QString sqlExclusao() const;
    QString sql(Tipo tipo) const;

    // Runs the statement of `tipo` for one record. `campos` names the values
    // of `novos` (the record as it is now) and `antigos` (as it was stored),
    // case-insensitively; a parameter whose column is not among them is bound
    // null. Texts are cut to their column's width. A modify or delete that
    // finds no row (another station changed or removed it) is an error: the
    // change did not happen. Every failure is thrown as ErroBanco.
    void aplicar(const Banco &banco, Tipo tipo, const QStringList &campos, const QVariantList &novos,
                 const QVariantList &antigos) const;

private:
    QString condicaoChave() const;

    QString m_tabela;
    QStringList m_insercao;
    QStringList m_alteracao;
    QStringList m_chave;
};
