#include "registers/ModeloLista.h"

#include "data/Conjunto.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLocale>

ModeloLista::ModeloLista(Conjunto *conjunto, QObject *parent) : ModeloConjunto(conjunto, parent)
{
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
    m_titulos.insert(campo.toUpper(), titulo);
    const int c = colunaDoCampo(campo);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

QString ModeloLista::campo(int coluna) const
{
    return conjunto() && coluna >= 0 && coluna < conjunto()->quantidadeCampos()
               ? conjunto()->campos().at(coluna)
               : QString();
}

QString ModeloLista::titulo(int coluna) const
{
    const QString c = campo(coluna);
    if (c.isEmpty())
        return {};
    const auto t = m_titulos.constFind(c.toUpper());
    return t != m_titulos.constEnd() ? *t : conjunto()->titulo(coluna);
}

int ModeloLista::colunaDoCampo(const QString &nome) const
{
    return conjunto() ? conjunto()->indiceCampo(nome) : -1;
}

void ModeloLista::definirColunaMarcada(int coluna)
{
    if (coluna == m_marcada)
        return;
    const int anterior = m_marcada;
    m_marcada = coluna;
    const int colunas = columnCount();
    if (anterior >= 0 && anterior < colunas)
        emit headerDataChanged(Qt::Horizontal, anterior, anterior);
    if (coluna >= 0 && coluna < colunas)
        emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QString ModeloLista::textoValor(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QLocale().toString(valor.toDouble(), 'f', 2);
    default:
        return valor.toString();
    }
}

QVariant ModeloLista::data(const QModelIndex &indice, int papel) const
{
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
