#pragma once

#include "data/ModeloConjunto.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The grid model of a register or search list: the rows of a Conjunto read
// page by page (ModeloConjunto), one column per column of the dataset, with
// the grid's own titles where it has them, dates as dd/MM/yyyy and numbers
// in the regional format. The marked column's title has the marked colour
// and the current row is shown by an indicator in the row header.
class ModeloLista : public ModeloConjunto
{
    Q_OBJECT
public:
    // The colour of a marked title (red 165, green 187, blue 228).
    static QColor corTituloMarcado() { return QColor(165, 187, 228); }
    static QString indicadorLinha() { return QStringLiteral("\u25B6"); }

    explicit ModeloLista(Conjunto *conjunto, QObject *parent = nullptr);

    // The grid's title of a column, in place of the dataset's.
    void definirTitulo(const QString &campo, const QString &titulo);
    QString titulo(int coluna) const;
    QString campo(int coluna) const;
    int colunaDoCampo(const QString &campo) const; // -1 when the dataset has no such column

    // A column computed from a row of the dataset, after the dataset's own:
    // shown and sized like them, never searched (it is not in the query).
    void acrescentarColunaCalculada(const QString &campo, const QString &titulo,
                                    std::function<QVariant(int linha)> valor);
    bool calculada(int coluna) const;

    void definirColunaMarcada(int coluna);
    int colunaMarcada() const { return m_marcada; }

    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    // The text a cell shows for a value.
    static QString textoValor(const QVariant &valor);

private:
    struct ColunaCalculada {
        QString campo, titulo;
        std::function<QVariant(int)> valor;
    };
    int colunasConjunto() const { return ModeloConjunto::columnCount(); }
    const ColunaCalculada *colunaCalculada(int coluna) const;

    QList<ColunaCalculada> m_calculadas;
    QHash<QString, QString> m_titulos; // by field name, upper case
    int m_marcada = -1;
    int m_linhaMostrada = -1; // the row whose header shows the indicator
};
