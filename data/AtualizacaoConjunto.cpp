/*
 * Builds and runs the insert, modify and delete statements that write one record of a dataset back
 * to its table. The statement texts are generated from the column lists the object holds. aplicar
 * picks one statement through sql and, for an insert, checks the key first. It then binds new
 * values by column name and stored key values under the OLD_ prefix. After a modify or delete it
 * requires that exactly one row was touched.
 */
#include "data/AtualizacaoConjunto.h"

#include "data/Esquema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace
{

// This prefix keeps a key's stored-value parameter apart from the same column's new-value
// parameter within one modify.
const QString PrefixoAntigo = QStringLiteral("OLD_");

// The match ignores case: "co_projeto" finds "CO_PROJETO". An absent column gives -1.
int posicao(const QStringList &campos, const QString &coluna)
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos.at(i).compare(coluna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A column that is not named, or a value list shorter than the names, yields a null QVariant.
QVariant valorDe(const QStringList &campos, const QVariantList &valores, const QString &coluna)
{
    const int i = posicao(campos, coluna);
    return i >= 0 && i < valores.size() ? valores.at(i) : QVariant();
}

// Blank text counts as no value, just as null does, so a key of "  " is refused.
bool semValor(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

AtualizacaoConjunto::AtualizacaoConjunto(QString tabela, QStringList colunasInsercao,
                                         QStringList colunasAlteracao, QStringList chave)
    : m_tabela(std::move(tabela)), m_insercao(std::move(colunasInsercao)),
      m_alteracao(std::move(colunasAlteracao)), m_chave(std::move(chave))
{
}

AtualizacaoConjunto AtualizacaoConjunto::daTabela(const QString &tabela, const QStringList &colunasAlteracao,
                                                  const QStringList &chave)
{
    // For an unknown table, the default object has an empty table name, so vazia is true.
    const Esquema::Tabela *t = Esquema::tabela(tabela);
    if (!t)
        return {};
    QStringList colunas;
    for (const Esquema::Coluna &c : t->colunas)
        colunas << c.nome;
    return AtualizacaoConjunto(t->nome, colunas, colunasAlteracao, chave);
}

QString AtualizacaoConjunto::condicaoChave() const
{
    QStringList linhas;
    for (const QString &c : m_chave)
        linhas << QStringLiteral("  %1 = :%2%1").arg(c, PrefixoAntigo);
    return QStringLiteral("where\n") + linhas.join(QStringLiteral(" and\n"));
}

QString AtualizacaoConjunto::sqlInsercao() const
{
    QStringList parametros;
    for (const QString &c : m_insercao)
        parametros << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1\n  (%2)\nvalues\n  (%3)")
        .arg(m_tabela, m_insercao.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", ")));
}

QString AtualizacaoConjunto::sqlAlteracao() const
{
    QStringList linhas;
    for (const QString &c : m_alteracao)
        linhas << QStringLiteral("  %1 = :%1").arg(c);
    return QStringLiteral("update %1\nset\n%2\n%3")
        .arg(m_tabela, linhas.join(QStringLiteral(",\n")), condicaoChave());
}

QString AtualizacaoConjunto::sqlExclusao() const
{
    return QStringLiteral("delete from %1\n%2").arg(m_tabela, condicaoChave());
}

QString AtualizacaoConjunto::sql(Tipo tipo) const
{
    switch (tipo) {
    case Tipo::Insercao:
        return sqlInsercao();
    case Tipo::Alteracao:
        return sqlAlteracao();
    case Tipo::Exclusao:
        return sqlExclusao();
    }
    return {};
}

void AtualizacaoConjunto::aplicar(const Banco &banco, Tipo tipo, const QStringList &campos,
                                  const QVariantList &novos, const QVariantList &antigos) const
{
    const QString comando = sql(tipo);
    // An empty object has no table to write to, so it throws before any key check or prepare.
    if (vazia())
        throw ErroBanco(ErroBanco::Tipo::Outro, QStringLiteral("Consulta sem instruções de atualização"));

    // Firebird's driver would store a null key as '' or 0: refuse it here on every engine.
    if (tipo == Tipo::Insercao) {
        // Only an insert checks the key. A key column absent from campos reads as null and is
        // refused as well.
        for (const QString &c : m_chave)
            if (semValor(valorDe(campos, novos, c)))
                throw ErroBanco(ErroBanco::Tipo::Obrigatorio,
                                QStringLiteral("O campo %1 de %2 deve conter valor").arg(c, m_tabela), {},
                                comando);
    }

    QSqlQuery q(banco.db());
    if (!q.prepare(comando))
        throw ErroBanco::deQSqlError(q.lastError(), comando);
    // Each new value is passed through Esquema::ajustarValor for its table and column before it is
    // bound.
    auto ligarNovos = [&](const QStringList &colunas) {
        for (const QString &c : colunas)
            q.bindValue(QLatin1Char(':') + c, Esquema::ajustarValor(m_tabela, c, valorDe(campos, novos, c)));
    };
    // Key parameters take the values from antigos, so the row is found where it was stored even if
    // novos holds other values.
    auto ligarChave = [&] {
        for (const QString &c : m_chave)
            q.bindValue(QLatin1Char(':') + PrefixoAntigo + c, valorDe(campos, antigos, c));
    };
    switch (tipo) {
    case Tipo::Insercao:
        ligarNovos(m_insercao);
        break;
    case Tipo::Alteracao:
        ligarNovos(m_alteracao);
        // A modify binds both sets: the written columns from novos, and the row's location from
        // the stored key.
        ligarChave();
        break;
    case Tipo::Exclusao:
        ligarChave();
        break;
    }
    banco.executarPreparada(q, comando);
    // Zero rows and more than one row both throw. An insert's affected count is not checked.
    if (tipo != Tipo::Insercao && q.numRowsAffected() != 1)
        throw ErroBanco(
            ErroBanco::Tipo::Outro,
            QStringLiteral("O registro de %1 não foi encontrado: foi alterado ou excluído por outro "
                           "usuário. Atualize os dados e repita a operação.")
                .arg(m_tabela),
            {}, comando);
}
