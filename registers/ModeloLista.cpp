/*
 * Extends ModeloConjunto with calculated columns after the dataset's columns, titles set per
 * field, a marked column header and a current-row indicator in the vertical header. data and
 * headerData first ask colunaCalculada, which maps a column index past the dataset's count into
 * m_calculadas; other columns go to the dataset and the base model. Title, marking and row changes
 * emit headerDataChanged for just the affected sections, while adding a calculated column resets
 * the model.
 */
#include "registers/ModeloLista.h"

#include "core/FormatoNumero.h"
#include "data/Conjunto.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QFont>

ModeloLista::ModeloLista(Conjunto *conjunto, QObject *parent) : ModeloConjunto(conjunto, parent)
{
    // Refreshes both the old and the new row header so the indicator moves. m_linhaMostrada
    // remembers the old row, because the dataset has already moved by the time this runs.
    connect(conjunto, &Conjunto::posicaoAlterada, this, [this](int linha) {
        const int linhas = rowCount();
        if (m_linhaMostrada >= 0 && m_linhaMostrada < linhas)
            emit headerDataChanged(Qt::Vertical, m_linhaMostrada, m_linhaMostrada);
        m_linhaMostrada = linha;
        if (linha >= 0 && linha < linhas)
            emit headerDataChanged(Qt::Vertical, linha, linha);
    });
}

void ModeloLista::definirTitulo(const QString &campo, const QString &titulo)
{
    // Stored upper case, so titulo finds it whatever the case of the field name. The header is
    // refreshed only if the column exists.
    m_titulos.insert(campo.toUpper(), titulo);
    const int c = colunaDoCampo(campo);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

void ModeloLista::acrescentarColunaCalculada(const QString &campo, const QString &titulo,
                                             std::function<QVariant(int)> valor)
{
    // A reset, because the column count changes.
    beginResetModel();
    m_calculadas.append({campo.toUpper(), titulo, std::move(valor)});
    endResetModel();
}

const ModeloLista::ColunaCalculada *ModeloLista::colunaCalculada(int coluna) const
{
    const int base = colunasConjunto();
    // Example: with 5 dataset columns and 2 calculated, column 5 is the first calculated, 6 the
    // second, and 7 gives null. A dataset with no columns gives no calculated columns.
    return base > 0 && coluna >= base && coluna - base < m_calculadas.size() ? &m_calculadas.at(coluna - base)
                                                                             : nullptr;
}

bool ModeloLista::calculada(int coluna) const
{
    return colunaCalculada(coluna) != nullptr;
}

int ModeloLista::columnCount(const QModelIndex &pai) const
{
    const int base = ModeloConjunto::columnCount(pai);
    // Calculated columns are counted only while the dataset reports columns of its own.
    return base > 0 ? base + static_cast<int>(m_calculadas.size()) : base;
}

QString ModeloLista::campo(int coluna) const
{
    if (const ColunaCalculada *c = colunaCalculada(coluna))
        return c->campo;
    return conjunto() && coluna >= 0 && coluna < conjunto()->quantidadeCampos()
               ? conjunto()->campos().at(coluna)
               : QString();
}

QString ModeloLista::titulo(int coluna) const
{
    if (const ColunaCalculada *c = colunaCalculada(coluna))
        return c->titulo;
    const QString c = campo(coluna);
    if (c.isEmpty())
        return {};
    const auto t = m_titulos.constFind(c.toUpper());
    // Without a grid title, the dataset's own title of that column is used.
    return t != m_titulos.constEnd() ? *t : conjunto()->titulo(coluna);
}

int ModeloLista::colunaDoCampo(const QString &nome) const
{
    if (!conjunto())
        return -1;
    const int i = conjunto()->indiceCampo(nome);
    // A dataset field takes precedence over a calculated column of the same name.
    if (i >= 0 || colunasConjunto() == 0)
        return i;
    for (int c = 0; c < m_calculadas.size(); ++c)
        if (m_calculadas.at(c).campo.compare(nome, Qt::CaseInsensitive) == 0)
            return colunasConjunto() + c;
    return -1;
}

void ModeloLista::definirColunaMarcada(int coluna)
{
    if (coluna == m_marcada)
        return;
    const int anterior = m_marcada;
    m_marcada = coluna;
    const int colunas = columnCount();
    // Both the previously marked and the newly marked header are repainted; out-of-range indexes,
    // including -1, are skipped.
    if (anterior >= 0 && anterior < colunas)
        emit headerDataChanged(Qt::Horizontal, anterior, anterior);
    if (coluna >= 0 && coluna < colunas)
        emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QString ModeloLista::textoValor(const QVariant &valor)
{
    // A null or invalid value shows as an empty text.
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating-point values are formatted with two decimals.
        return FormatoNumero::numero(valor.toDouble(), 2);
    default:
        return valor.toString();
    }
}

QVariant ModeloLista::data(const QModelIndex &indice, int papel) const
{
    if (const ColunaCalculada *c = indice.isValid() ? colunaCalculada(indice.column()) : nullptr) {
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
        if (papel != Qt::DisplayRole)
            return {};
        const QString t = textoValor(c->valor(indice.row()));
        // An empty text becomes an invalid QVariant, so the cell shows nothing.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    if (papel != Qt::DisplayRole)
        return ModeloConjunto::data(indice, papel);
    if (!conjunto() || !indice.isValid())
        return {};
    const QString t = textoValor(conjunto()->valor(indice.row(), indice.column()));
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QVariant ModeloLista::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal) {
        switch (papel) {
        case Qt::DisplayRole:
            return titulo(secao);
        case Qt::BackgroundRole:
            return secao == m_marcada ? QVariant(QBrush(corTituloMarcado())) : QVariant();
        case Qt::FontRole:
            if (secao == m_marcada) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return ModeloConjunto::headerData(secao, orientacao, papel);
        }
    }
    if (papel == Qt::DisplayRole)
        return conjunto() && secao == conjunto()->linhaAtual() ? indicadorLinha() : QString();
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}
