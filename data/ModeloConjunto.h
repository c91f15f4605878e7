#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class Conjunto;

// A table model over a Conjunto for the register list: one column per field,
// headed by its title, one row per row read. Rows are read page by page as a
// view scrolls (canFetchMore/fetchMore), so a view never lays out more rows
// than it has shown. Read-only: edits go through the Conjunto.
class ModeloConjunto : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloConjunto(Conjunto *conjunto, QObject *parent = nullptr);

    Conjunto *conjunto() const { return m_conjunto; }

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;
    // After "Último" read the end alone: a page of the rows before the first
    // one shown, put in front as a view scrolls to the top. Returns how many.
    int buscarAntes();

signals:
    // Reading further rows failed; the rows already read stay.
    void falhaBusca(const QString &texto);

private:
    QPointer<Conjunto> m_conjunto;
};
