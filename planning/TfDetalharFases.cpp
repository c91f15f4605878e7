#include "planning/TfDetalharFases.h"

#include "core/FormatoNumero.h"
#include "data/TfDMZor.h"
#include "planning/ExecutarOperacao.h"
#include "planning/TfPesquisasPlanejamento.h"

#include <QAction>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

QString DetalhamentoUi::data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QLineEdit *DetalhamentoUi::caixaFase(QWidget *pai, const char *nome, QObject *dono,
                                     const std::function<void()> &pesquisar)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaximumWidth(110);
    // Phase numbers only: the filter and the phase box are whole numbers.
    e->setValidator(new QIntValidator(0, 2147483647, e));
    QAction *botao = e->addAction(pai->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QLineEdit::TrailingPosition);
    botao->setToolTip(QStringLiteral("Selecionar Fase"));
    QObject::connect(botao, &QAction::triggered, dono, pesquisar);
    return e;
}

namespace
{

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QLineEdit *caixa(QWidget *pai, const char *nome, int largura, const QString &dica = {})
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaximumWidth(largura);
    e->setPlaceholderText(dica);
    return e;
}

} // namespace

TfDetalharFases::TfDetalharFases(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFormPadrao(dm, parent), m_sessao(sessao), m_alvo{sessao.AplicativoCorrente, sessao.ProjetoCorrente}
{
    setObjectName(QStringLiteral("fDetalharFases"));
    setWindowTitle(QStringLiteral("Detalhar Fases"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *raiz = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);

    auto *lista = new QWidget(PageControl);
    auto *ll = new QVBoxLayout(lista);
    grdFases = new QTableWidget(0, 7, lista);
    grdFases->setObjectName(QStringLiteral("grdFases"));
    grdFases->setHorizontalHeaderLabels(
        {QStringLiteral("Número"), QStringLiteral("Descrição"), QStringLiteral("Percentual"),
         QStringLiteral("Dt. Início Prevista"), QStringLiteral("Dt. Fim Prevista"),
         QStringLiteral("Dt. Início Efetiva"), QStringLiteral("Dt. Fim Efetiva")});
    grdFases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFases->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFases->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFases->verticalHeader()->hide();
    grdFases->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdFases->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(grdFases, &QTableWidget::cellDoubleClicked, this, &TfDetalharFases::btnAlterarClick);
    lblAvisos = new QLabel(lista);
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setStyleSheet(QStringLiteral("color: #a04000;"));
    lblAvisos->setWordWrap(true);
    auto *botoes = new QHBoxLayout;
    const struct {
        const char *nome, *texto;
        void (TfDetalharFases::*metodo)();
    } comandos[] = {{"btnIncluir", "Incluir", &TfDetalharFases::btnIncluirClick},
                    {"btnAlterar", "Alterar", &TfDetalharFases::btnAlterarClick},
                    {"btnExcluir", "Excluir", &TfDetalharFases::btnExcluirClick}};
    for (const auto &c : comandos)
        connect(botao(lista, c.nome, QString::fromUtf8(c.texto)), &QPushButton::clicked, this, c.metodo);
    for (QPushButton *b : lista->findChildren<QPushButton *>())
        botoes->addWidget(b);
    botoes->addStretch(1);
    QPushButton *sair = botao(lista, "btnSair", QStringLiteral("Sair"));
    connect(sair, &QPushButton::clicked, this, [this] { moldura()->close(); });
    botoes->addWidget(sair);
    ll->addWidget(grdFases, 1);
    ll->addWidget(lblAvisos);
    ll->addLayout(botoes);
    PageControl->addTab(lista, QStringLiteral("Fases"));

    auto *edicao = new QWidget(PageControl);
    auto *fe = new QFormLayout(edicao);
    lbOperacao = new QLabel(edicao);
    lbOperacao->setObjectName(QStringLiteral("lbOperacao"));
    QFont negrito = lbOperacao->font();
    negrito.setBold(true);
    lbOperacao->setFont(negrito);
    edNuFase = DetalhamentoUi::caixaFase(edicao, "edNuFase", this, [this] { edNuFaseBtnClick(); });
    edNuFase->installEventFilter(this);
    edDescricao = caixa(edicao, "edDescricao", 320);
    edDescricao->setReadOnly(true);
    edPercentual = caixa(edicao, "edPercentual", 110);
    const QString dica = QStringLiteral("dd/mm/aaaa");
    edDtInicioPrevista = caixa(edicao, "edDtInicioPrevista", 110, dica);
    edDtFimPrevista = caixa(edicao, "edDtFimPrevista", 110, dica);
    edDtInicioEfetiva = caixa(edicao, "edDtInicioEfetiva", 110, dica);
    edDtFimEfetiva = caixa(edicao, "edDtFimEfetiva", 110, dica);
    auto *linhaFase = new QHBoxLayout;
    linhaFase->addWidget(edNuFase);
    linhaFase->addWidget(edDescricao);
    linhaFase->addStretch(1);
    fe->addRow(lbOperacao);
    fe->addRow(QStringLiteral("Fase"), linhaFase);
    fe->addRow(QStringLiteral("Percentual"), edPercentual);
    fe->addRow(QStringLiteral("Dt. Início Prevista"), edDtInicioPrevista);
    fe->addRow(QStringLiteral("Dt. Fim Prevista"), edDtFimPrevista);
    fe->addRow(QStringLiteral("Dt. Início Efetiva"), edDtInicioEfetiva);
    fe->addRow(QStringLiteral("Dt. Fim Efetiva"), edDtFimEfetiva);
    auto *be = new QHBoxLayout;
    QPushButton *confirma = botao(edicao, "btnConfirma", QStringLiteral("Confirma"));
    QPushButton *retorna = botao(edicao, "btnRetorna", QStringLiteral("Retorna"));
    connect(confirma, &QPushButton::clicked, this, &TfDetalharFases::btnConfirmaClick);
    connect(retorna, &QPushButton::clicked, this, &TfDetalharFases::btnRetornaClick);
    be->addWidget(confirma);
    be->addWidget(retorna);
    be->addStretch(1);
    fe->addRow(be);
    PageControl->addTab(edicao, QStringLiteral("Operação"));
    raiz->addWidget(PageControl);
    resize(820, 420);

    ExecutarOperacao(this, [&] { OperacoesPlanejamento(dm.banco()).CriarFasesProjeto(m_alvo); });
    Carregar();
    mostrarLista(true);
}

void TfDetalharFases::mostrarLista(bool lista)
{
    PageControl->setTabVisible(0, lista);
    PageControl->setTabVisible(1, !lista);
    PageControl->setCurrentIndex(lista ? 0 : 1);
}

void TfDetalharFases::Carregar()
{
    const int linhaAtual = grdFases->currentRow();
    if (!ExecutarOperacao(this, [&] { m_fases = OperacoesPlanejamento(dm().banco()).FasesProjeto(m_alvo); }))
        return; // the list keeps its previous contents
    grdFases->setRowCount(int(m_fases.size()));
    for (int i = 0; i < m_fases.size(); ++i) {
        const FaseProjeto &f = m_fases.at(i);
        const QStringList valores{QString::number(f.fase),
                                  f.descricao,
                                  FormatoNumero::numero(f.percentual, 2),
                                  DetalhamentoUi::data(f.inicio),
                                  DetalhamentoUi::data(f.fim),
                                  DetalhamentoUi::data(f.inicioEfetivo),
                                  DetalhamentoUi::data(f.fimEfetivo)};
        for (int c = 0; c < valores.size(); ++c)
            grdFases->setItem(i, c, new QTableWidgetItem(valores.at(c)));
    }
    if (!m_fases.isEmpty())
        grdFases->selectRow(qBound(0, linhaAtual, int(m_fases.size()) - 1));
    const QStringList avisos = OperacoesPlanejamento::AvisosFases(m_fases);
    lblAvisos->setText(avisos.join(QLatin1Char('\n')));
    lblAvisos->setVisible(!avisos.isEmpty());
}

void TfDetalharFases::btnIncluirClick()
{
    lbOperacao->setText(QStringLiteral("INCLUIR"));
    for (QLineEdit *e : {edNuFase, edDescricao, edPercentual, edDtInicioPrevista, edDtFimPrevista,
                         edDtInicioEfetiva, edDtFimEfetiva})
        e->clear();
    edNuFase->setEnabled(true);
    mostrarLista(false);
    edNuFase->setFocus();
}

void TfDetalharFases::btnAlterarClick()
{
    const int linha = grdFases->currentRow();
    if (linha < 0 || linha >= m_fases.size())
        return;
    const FaseProjeto &f = m_fases.at(linha);
    lbOperacao->setText(QStringLiteral("ALTERAR"));
    edNuFase->setText(QString::number(f.fase));
    edDescricao->setText(f.descricao);
    edPercentual->setText(FormatoNumero::geral(f.percentual));
    edDtInicioPrevista->setText(DetalhamentoUi::data(f.inicio));
    edDtFimPrevista->setText(DetalhamentoUi::data(f.fim));
    edDtInicioEfetiva->setText(DetalhamentoUi::data(f.inicioEfetivo));
    edDtFimEfetiva->setText(DetalhamentoUi::data(f.fimEfetivo));
    edNuFase->setEnabled(false);
    mostrarLista(false);
    edPercentual->setFocus();
}

QWidget *TfDetalharFases::controleDe(const QString &coluna) const
{
    if (coluna == QLatin1String("NU_FASE"))
        return edNuFase;
    if (coluna == QLatin1String("PERCENTUAL"))
        return edPercentual;
    if (coluna == QLatin1String("DT_INICIO"))
        return edDtInicioPrevista;
    if (coluna == QLatin1String("DT_FIM"))
        return edDtFimPrevista;
    if (coluna == QLatin1String("DT_INI_EFETIVA"))
        return edDtInicioEfetiva;
    if (coluna == QLatin1String("DT_FIM_EFETIVA"))
        return edDtFimEfetiva;
    return nullptr;
}

void TfDetalharFases::btnConfirmaClick()
{
    if (edDescricao->text().isEmpty()) {
        Dialogo::mensagem(this, QStringLiteral("Indique uma fase!"));
        edNuFase->setFocus();
        return;
    }
    const EntradaFaseProjeto e{edNuFase->text(),        edPercentual->text(),      edDtInicioPrevista->text(),
                               edDtFimPrevista->text(), edDtInicioEfetiva->text(), edDtFimEfetiva->text()};
    const bool inclusao = lbOperacao->text() == QLatin1String("INCLUIR");
    if (ExecutarOperacao(
            this, [&] { OperacoesPlanejamento(dm().banco()).SalvarFaseProjeto(inclusao, m_alvo, e); },
            [this](const QString &c) { return controleDe(c); }))
        Carregar();
}

void TfDetalharFases::btnRetornaClick()
{
    mostrarLista(true);
    Carregar();
}

void TfDetalharFases::btnExcluirClick()
{
    const int linha = grdFases->currentRow();
    if (linha < 0 || linha >= m_fases.size())
        return;
    const int fase = m_fases.at(linha).fase;
    if (!Dialogo::Confirmar(this, QStringLiteral("Excluir a fase %1?").arg(fase)))
        return;
    if (ExecutarOperacao(this, [&] { OperacoesPlanejamento(dm().banco()).ExcluirFaseProjeto(m_alvo, fase); }))
        Carregar();
}

bool TfDetalharFases::edNuFaseExit()
{
    if (edNuFase->text().trimmed().isEmpty())
        return true;
    QString descricao;
    try {
        descricao = OperacoesPlanejamento(dm().banco()).DescricaoFase(edNuFase->text());
    } catch (const Recusa &r) {
        edDescricao->clear();
        Dialogo::mensagem(this, r.mensagem());
        edNuFase->setFocus();
        return false;
    } catch (const ErroBanco &) {
        return true; // a lookup that fails is ignored
    }
    edDescricao->setText(descricao);
    return true;
}

void TfDetalharFases::edNuFaseBtnClick()
{
    auto *p = new TfFasePesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && p->valor(QStringLiteral("NU_FASE")).isValid()) {
        edNuFase->setText(p->valor(QStringLiteral("NU_FASE")).toString());
        edNuFaseExit();
    }
    delete p;
}

bool TfDetalharFases::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edNuFase && evento->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason)
        edNuFaseExit();
    return TfFormPadrao::eventFilter(objeto, evento);
}
