/*
 * Shows what an import read from a file before anything is stored: a summary of the lines read,
 * valid and refused, a read-only grid of the previewed lines with likely duplicates highlighted,
 * and the refused lines with their reasons. The dialog saves nothing itself. Importar ends it
 * accepted and Cancelar ends it rejected, and Importar is enabled only when the result is accepted
 * and holds at least one valid function.
 */
#include "counting/TfImportarFuncoes.h"

#include "data/Conjunto.h"
#include "registers/ModeloLista.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfImportarFuncoes::TfImportarFuncoes(const QString &arquivo, const ResultadoImportacao &r, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fImportarFuncoes"));
    setWindowTitle(QStringLiteral("Importar Funções - ") + QFileInfo(arquivo).fileName());
    resize(900, 560);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    // Valid functions of both groups: 3 data and 4 transaction functions give 7.
    const qint64 validas = r.dados + r.transacoes;
    QString resumo = QStringLiteral("%1 linhas lidas: %2 funções de dados e %3 de transação válidas")
                         .arg(r.linhas)
                         .arg(r.dados)
                         .arg(r.transacoes);
    // With 2 refused lines the summary ends "; 2 linhas recusadas. Corrija o arquivo: nenhuma
    // função será importada.", and with none it ends with a period.
    if (r.totalRecusadas > 0)
        resumo += QStringLiteral("; %1 linhas recusadas. Corrija o arquivo: nenhuma função será importada.")
                      .arg(r.totalRecusadas);
    else
        resumo += QLatin1Char('.');
    lblResumo->setText(resumo);
    lblResumo->setWordWrap(true);

    // One row per previewed line and eight columns in the header's order; contagem2 goes under
    // "Itens Dados".
    grdPrevia = new QTableWidget(static_cast<int>(r.previa.size()), 8, this);
    grdPrevia->setObjectName(QStringLiteral("grdPrevia"));
    grdPrevia->setHorizontalHeaderLabels({QStringLiteral("Linha"), QStringLiteral("Função"),
                                          QStringLiteral("Descrição"), QStringLiteral("Contagem 1"),
                                          QStringLiteral("Itens Dados"), QStringLiteral("Complexidade"),
                                          QStringLiteral("Pontos Função"), QStringLiteral("Melhoria")});
    // The preview is read-only, so nothing typed here can change what is imported.
    grdPrevia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPrevia->verticalHeader()->hide();
    for (int i = 0; i < r.previa.size(); ++i) {
        const LinhaImportada &l = r.previa.at(i);
        const QStringList celulas{QString::number(l.numero),
                                  l.funcao,
                                  l.descricao,
                                  QString::number(l.contagem1),
                                  QString::number(l.contagem2),
                                  l.complexidade,
                                  ModeloLista::textoValor(l.pontos),
                                  l.melhoria};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            // A likely double entry: the line shows it before anything is saved.
            if (l.repetida) {
                // Every cell of a repeated line gets the color and the tooltip, so the whole row
                // stands out.
                item->setBackground(QColor(255, 236, 179));
                item->setToolTip(QStringLiteral("Já existe uma função deste tipo com esta descrição."));
            }
            grdPrevia->setItem(i, c, item);
        }
    }
    grdPrevia->resizeColumnsToContents();

    lstRecusadas = new QListWidget(this);
    lstRecusadas->setObjectName(QStringLiteral("lstRecusadas"));
    for (const LinhaRecusada &l : r.recusadas)
        lstRecusadas->addItem(QStringLiteral("Linha %1: %2").arg(l.numero).arg(l.motivo));
    // The list is shown only when some line was refused.
    lstRecusadas->setVisible(!r.recusadas.isEmpty());

    auto *botoes = new QDialogButtonBox(this);
    btnImportar = botoes->addButton(QStringLiteral("Importar"), QDialogButtonBox::AcceptRole);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    // Both tests are needed: a result with aceito() true but 0 valid functions still keeps
    // Importar disabled.
    btnImportar->setEnabled(r.aceito() && validas > 0);
    QPushButton *cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Importar has AcceptRole, so clicking it reaches accept() through the box's accepted signal.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *v = new QVBoxLayout(this);
    v->addWidget(lblResumo);
    // The preview grid gets three times the list's share of spare height.
    v->addWidget(grdPrevia, 3);
    v->addWidget(lstRecusadas, 1);
    v->addWidget(botoes);
}
