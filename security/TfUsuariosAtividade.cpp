/*
 * Shows the connected stations in a read-only table backed by a QStandardItemModel filled from
 * Seguranca::EstacoesConectadas. The first show loads the table once, guarded by m_lida; later
 * loads happen only through "Refresh". Four navigation buttons compute a target row from the
 * current one and pass it to irPara, which clamps it into the model's range.
 */
#include "security/TfUsuariosAtividade.h"

#include "core/ErroBanco.h"
#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "widgets/Dialogo.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfUsuariosAtividade::TfUsuariosAtividade(TfDMZor &dm, QWidget *parent) : TfFormPadrao(dm, parent)
{
    setObjectName(QStringLiteral("fUsuariosAtividade"));
    setWindowTitle(QStringLiteral("ZOR"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *titulo = new QLabel(QStringLiteral("Usuários em Atividade"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    auto *btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    auto *topo = new QHBoxLayout;
    topo->addWidget(titulo, 1);
    topo->addWidget(btnRefresh);

    m_modelo = new QStandardItemModel(this);
    DBGrid = new QTableView(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->verticalHeader()->hide();
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->setModel(m_modelo);

    auto *navegador = new QHBoxLayout;
    const struct {
        const char *nome, *texto, *dica;
    } botoes[] = {{"btnFirst", "|<", "Primeiro"},
                  {"btnPrior", "<", "Anterior"},
                  {"btnNext", ">", "Próximo"},
                  {"btnLast", ">|", "Último"}};
    for (const auto &b : botoes) {
        auto *botao = new QToolButton(this);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setText(QString::fromUtf8(b.texto));
        botao->setToolTip(QString::fromUtf8(b.dica));
        navegador->addWidget(botao);
        const QString nome = botao->objectName();
        connect(botao, &QToolButton::clicked, this, [this, nome] {
            // With no current row the grid counts as being on row 0, so "Próximo" then goes to row
            // 1.
            const int atual = DBGrid->currentIndex().isValid() ? DBGrid->currentIndex().row() : 0;
            const int ultima = m_modelo->rowCount() - 1;
            // Buttons are told apart by object name, and "btnLast" takes the last branch.
            // "Anterior" on row 0 asks for -1, which irPara clamps to 0.
            irPara(nome == QLatin1String("btnFirst")   ? 0
                   : nome == QLatin1String("btnPrior") ? atual - 1
                   : nome == QLatin1String("btnNext")  ? atual + 1
                                                       : ultima);
        });
    }
    navegador->addStretch(1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBGrid, 1);
    l->addLayout(navegador);
    resize(620, 300);
    connect(btnRefresh, &QPushButton::clicked, this, &TfUsuariosAtividade::btnRefreshClick);
}

void TfUsuariosAtividade::showEvent(QShowEvent *evento)
{
    TfFormPadrao::showEvent(evento);
    if (!m_lida)
        btnRefreshClick();
}

void TfUsuariosAtividade::btnRefreshClick()
{
    // The flag is set before the query, so a failed load is not retried on the next show; only
    // "Refresh" tries again.
    m_lida = true;
    QList<Seguranca::Estacao> estacoes;
    try {
        estacoes = Seguranca::EstacoesConectadas(dm().banco());
    } catch (const ErroBanco &e) {
        // On failure the model is emptied, headers included, so old stations are not shown next to
        // the error.
        m_modelo->clear();
        Dialogo::erro(this, e.mensagem());
        return;
    }
    // clear() also drops the headers, which is why they are set again on every load.
    m_modelo->clear();
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Nome Computador"), QStringLiteral("Nome Usuário"),
                                         QStringLiteral("Conexão"), QStringLiteral("Usuário (ZOR)")});
    for (const Seguranca::Estacao &e : estacoes) {
        QList<QStandardItem *> linha;
        // The cell order matches the four header labels above.
        for (const QString &texto : {e.computador, e.usuarioSistema, e.conexao, e.usuario})
            linha << new QStandardItem(texto);
        m_modelo->appendRow(linha);
    }
    // After each load the first row, if any, becomes current.
    irPara(0);
}

void TfUsuariosAtividade::irPara(int linha)
{
    // An empty model selects nothing, which also keeps qBound from being called with an upper
    // bound of -1.
    if (m_modelo->rowCount() == 0)
        return;
    // The row is clamped: with 5 rows, -1 becomes 0 and 7 becomes 4.
    linha = qBound(0, linha, m_modelo->rowCount() - 1);
    DBGrid->setCurrentIndex(m_modelo->index(linha, 0));
}
