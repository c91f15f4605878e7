/*
 * Shows a Conjunto's rows to Qt views as a flat, read-only table. The constructor forwards the
 * Conjunto's reload, insert, remove and change signals to the matching begin/end notifications, so
 * views stay in step while the model keeps no rows of its own. Row and column counts come from the
 * rows already fetched and from the fields. More rows arrive through fetchMore or buscarAntes, and
 * both turn an ErroBanco into falhaBusca. The Conjunto is held through a QPointer, so once it is
 * destroyed the model resets and reports no rows or columns.
 */
#include "data/ModeloConjunto.h"

#include "data/Conjunto.h"

ModeloConjunto::ModeloConjunto(Conjunto *conjunto, QObject *parent)
    : QAbstractTableModel(parent), m_conjunto(conjunto)
{
    connect(conjunto, &Conjunto::recarregando, this, &ModeloConjunto::beginResetModel);
    connect(conjunto, &Conjunto::recarregado, this, &ModeloConjunto::endResetModel);
    connect(conjunto, &Conjunto::linhasAInserir, this,
            [this](int primeira, int ultima) { beginInsertRows(QModelIndex(), primeira, ultima); });
    connect(conjunto, &Conjunto::linhasInseridas, this, &ModeloConjunto::endInsertRows);
    connect(conjunto, &Conjunto::linhasARemover, this,
            [this](int primeira, int ultima) { beginRemoveRows(QModelIndex(), primeira, ultima); });
    connect(conjunto, &Conjunto::linhasRemovidas, this, &ModeloConjunto::endRemoveRows);
    // A change to a row outside the fetched range, or to a row when there are no columns, is
    // dropped because index() would be invalid there.
    connect(conjunto, &Conjunto::linhaAlterada, this, [this](int linha) {
        if (linha >= 0 && linha < rowCount() && columnCount() > 0)
            emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
    connect(conjunto, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int ModeloConjunto::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() || !m_conjunto ? 0 : m_conjunto->quantidadeBuscada();
}

int ModeloConjunto::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() || !m_conjunto ? 0 : m_conjunto->quantidadeCampos();
}

QVariant ModeloConjunto::data(const QModelIndex &indice, int papel) const
{
    if (!m_conjunto || !indice.isValid())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant v = m_conjunto->valor(indice.row(), indice.column());
        // A null value becomes an invalid QVariant, so views draw an empty cell.
        return v.isNull() ? QVariant() : v;
    }
    case Qt::TextAlignmentRole: {
        const Esquema::Tipo tipo = m_conjunto->tipo(m_conjunto->campos().at(indice.column()));
        const bool numero =
            tipo == Esquema::Tipo::Inteiro || tipo == Esquema::Tipo::Real || tipo == Esquema::Tipo::Moeda;
        // Integer, real and money fields align right, all others align left, and every cell is
        // centred vertically.
        return QVariant::fromValue(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant ModeloConjunto::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (m_conjunto && orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
        return m_conjunto->titulo(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

Qt::ItemFlags ModeloConjunto::flags(const QModelIndex &indice) const
{
    return indice.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool ModeloConjunto::canFetchMore(const QModelIndex &pai) const
{
    return !pai.isValid() && m_conjunto && m_conjunto->podeBuscarMais();
}

void ModeloConjunto::fetchMore(const QModelIndex &pai)
{
    if (!canFetchMore(pai))
        return;
    // A failed page is reported through falhaBusca instead of being thrown, so the exception never
    // leaves the view's call. Rows already read stay in the model.
    try {
        m_conjunto->buscarMais(m_conjunto->tamanhoPagina());
    } catch (const ErroBanco &e) {
        emit falhaBusca(e.texto());
    }
}

int ModeloConjunto::buscarAntes()
{
    if (!m_conjunto || !m_conjunto->podeBuscarAntes())
        return 0;
    try {
        return m_conjunto->buscarAntes(m_conjunto->tamanhoPagina());
    } catch (const ErroBanco &e) {
        emit falhaBusca(e.texto());
    }
    // Returns 0 when nothing comes before the first row or the read failed.
    return 0;
}
