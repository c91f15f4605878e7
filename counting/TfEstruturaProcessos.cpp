/*
 * Register window that links transaction-type functions to data-type functions of the session's
 * project, each link carrying an operation (read, write or both). The `melhoria` flag selects the
 * enhancement or development variant. The list comes from query qryEstrTTm or qryEstrTTd, filtered
 * and ordered by ConsultaEstrutura for the session. The edit fields are read-only views of that
 * query's columns and are filled from the two search dialogs. Saving and deleting go through
 * OperacoesEstrutura, after which the list is reloaded. The two ID searches are enabled only while
 * a new link is being included; changing a link only changes its operation.
 */
#include "counting/TfEstruturaProcessos.h"

#include "core/Recusa.h"
#include "counting/ConsultasContagem.h"
#include "counting/ExportarLista.h"
#include "counting/OperacoesEstrutura.h"
#include "counting/TfFuncoesPesquisar.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "registers/ComboCampo.h"
#include "registers/EditCampo.h"
#include "widgets/Dialogo.h"
#include "widgets/EscolhasUsuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <memory>

TfEstruturaProcessos::TfEstruturaProcessos(TfDMZor &dm, const Contexto &sessao, bool melhoria,
                                           QWidget *parent)
    : TfPadraoCadastro(dm, parent), m_sessao(sessao), m_melhoria(melhoria)
{
    setObjectName(melhoria ? QStringLiteral("fEstruturaProcessosM") : QStringLiteral("fEstruturaProcessosD"));
    setWindowTitle(QStringLiteral("Estruturar Processos"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The query name picks the variant; the grid columns below follow it, with the enhancement
    // variant adding MELHORIA_T, CO_PROJETO_D and MELHORIA_D.
    Conjunto *c = ConsultasCadastro::criarConsulta(
        melhoria ? QStringLiteral("qryEstrTTm") : QStringLiteral("qryEstrTTd"), dm.banco(), this);
    definirConjunto(c);
    if (melhoria)
        definirColunasGrade(QStringList{"ID_FTT", "FUNCAO_T", "DESCRICAO_T", "MELHORIA_T", "CO_PROJETO_D",
                                        "ID_FTD", "FUNCAO_D", "DESCRICAO_D", "MELHORIA_D", "OPERACAO"});
    else
        definirColunasGrade(QStringList{"ID_FTT", "FUNCAO_T", "DESCRICAO_T", "ID_FTD", "FUNCAO_D",
                                        "DESCRICAO_D", "OPERACAO"});
    // The filter, its values and the default order come from ConsultaEstrutura for the session, on
    // top of the query's own select.
    const ConsultaLista consulta = ConsultaEstrutura(melhoria, m_sessao);
    definirSelectBase(c->select());
    definirFiltro(consulta.filtro, consulta.valores);
    definirOrdemPadrao(consulta.ordem);
    // The report button is hidden; the Excel button exports the listed rows instead.
    ocultarBotao(btnReport);
    connect(btnExcel, &QToolButton::clicked, this, [this] { btnExcelClick(); });

    // Every field made here is read-only, so its text can only come from the record or from code
    // such as the search handlers. Fields start on pnlCadastre, and some are reparented into the
    // two group boxes below.
    auto campo = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        e->definirSomenteLeitura(true);
        return e;
    };
    edtCodAplicativo = campo("edtCodAplicativo", "CO_APLICATIVO");
    edtCodProjeto = campo("edtCodProjeto", "CO_PROJETO");
    auto *transacao = new QGroupBox(QStringLiteral("Função Tipo Transação"), pnlCadastre);
    auto *dados = new QGroupBox(QStringLiteral("Função Tipo Dados"), pnlCadastre);
    edtFTT = campo("edtFTT", "ID_FTT");
    edtFTT->setParent(transacao);
    // Marked required. btnSaveClick begins with the CampoObrigatorioVazio check.
    edtFTT->definirObrigatorio(true);
    edtFTT->adicionarBotao(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                           QStringLiteral("Selecionar Função Tipo Transação"));
    edtFuncaoT = campo("edtFuncaoT", "FUNCAO_T");
    edtDescricaoT = campo("edtDescricaoT", "DESCRICAO_T");
    // Enhancement-only fields. In the development variant they are never created; the reparenting
    // loops skip null entries, and every other use is inside a melhoria branch.
    if (melhoria) {
        edtMelhoriaT = campo("edtMelhoriaT", "MELHORIA_T");
        edtCodProjetoD = campo("edtCodProjetoD", "CO_PROJETO_D");
    }
    edtFTD = campo("edtFTD", "ID_FTD");
    edtFTD->setParent(dados);
    edtFTD->definirObrigatorio(true);
    edtFTD->adicionarBotao(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                           QStringLiteral("Selecionar Função Tipo Dados"));
    edtFuncaoD = campo("edtFuncaoD", "FUNCAO_D");
    edtDescricaoD = campo("edtDescricaoD", "DESCRICAO_D");
    if (melhoria)
        edtMelhoriaD = campo("edtMelhoriaD", "MELHORIA_D");
    // The operation combo offers the three OperacoesEstrutura values and is the only editable
    // field.
    edtOperacao = new ComboCampo(
        c, QStringLiteral("OPERACAO"),
        {OperacoesEstrutura::Le, OperacoesEstrutura::Grava, OperacoesEstrutura::LeGrava}, pnlCadastre);
    edtOperacao->setObjectName(QStringLiteral("edtOperacao"));
    boxInclusao = new QCheckBox(QStringLiteral("Permanecer em inclusão"), pnlCadastre);
    boxInclusao->setObjectName(QStringLiteral("boxInclusao"));
    // Unticked the first time; then as the user left it in this window.
    EscolhasUsuario::lembrar(boxInclusao, nomeJanela(), false);
    // Searches stay disabled until Incluir enables them.
    habilitarPesquisas(false);
    connect(edtFTT, &EditCampo::botaoClicado, this, [this] { edtFTTBtnClick(); });
    connect(edtFTD, &EditCampo::botaoClicado, this, [this] { edtFTDBtnClick(); });

    // Adds a caption with the control as its buddy and places it in the given column, with the
    // control one column to its right. The caption's parent is the control's parent, so controls
    // must be reparented before par() is called for them.
    auto par = [](QGridLayout *g, int linha, const QString &rotulo, QWidget *controle, int coluna = 0) {
        auto *l = new QLabel(rotulo, controle->parentWidget());
        l->setBuddy(controle);
        g->addWidget(l, linha, coluna, Qt::AlignRight);
        g->addWidget(controle, linha, coluna + 1, Qt::AlignLeft);
    };
    auto *gt = new QGridLayout(transacao);
    for (QWidget *w : QList<QWidget *>{edtFuncaoT, edtDescricaoT, edtMelhoriaT, edtCodProjetoD})
        if (w)
            w->setParent(transacao);
    par(gt, 0, QStringLiteral("Identificador"), edtFTT);
    par(gt, 1, QStringLiteral("Função"), edtFuncaoT);
    par(gt, 2, QStringLiteral("Descrição"), edtDescricaoT);
    if (melhoria) {
        par(gt, 3, QStringLiteral("Melhoria"), edtMelhoriaT);
        par(gt, 4, QStringLiteral("Projeto Desenv."), edtCodProjetoD);
    }
    gt->setColumnStretch(1, 1);
    auto *gd = new QGridLayout(dados);
    for (QWidget *w : QList<QWidget *>{edtFuncaoD, edtDescricaoD, edtMelhoriaD})
        if (w)
            w->setParent(dados);
    par(gd, 0, QStringLiteral("Identificador"), edtFTD);
    par(gd, 1, QStringLiteral("Função"), edtFuncaoD);
    par(gd, 2, QStringLiteral("Descrição"), edtDescricaoD);
    if (melhoria)
        par(gd, 3, QStringLiteral("Melhoria"), edtMelhoriaD);
    gd->setColumnStretch(1, 1);

    auto *grade = new QGridLayout(pnlCadastre);
    grade->setContentsMargins(16, 16, 16, 16);
    par(grade, 0, QStringLiteral("Cód. Aplicativo"), edtCodAplicativo);
    // The project code sits in columns 2–3 of row 0; the group boxes span all four columns.
    par(grade, 0, QStringLiteral("Cód. Projeto"), edtCodProjeto, 2);
    grade->addWidget(transacao, 1, 0, 1, 4);
    grade->addWidget(dados, 2, 0, 1, 4);
    par(grade, 3, QStringLiteral("Operação"), edtOperacao);
    grade->addWidget(boxInclusao, 4, 1);
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(5, 1);
    lblSearchField->clear();
}

// Enables or disables only the two ID fields and their search buttons.
void TfEstruturaProcessos::habilitarPesquisas(bool habilitar)
{
    edtFTT->setEnabled(habilitar);
    edtFTD->setEnabled(habilitar);
}

// If the base class did not enter edit mode, nothing is filled. Otherwise the application and
// project codes come from the session.
void TfEstruturaProcessos::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    if (!emEdicao())
        return;
    edtCodAplicativo->definirTexto(m_sessao.AplicativoCorrente);
    edtCodProjeto->definirTexto(m_sessao.ProjetoCorrente);
    habilitarPesquisas(true);
    edtFTT->setFocus();
}

void TfEstruturaProcessos::btnChangeClick()
{
    // An empty FTT means no row is current, so there is nothing to change.
    if (edtFTT->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    if (!emEdicao())
        return;
    // On change the ID pair stays fixed; saving then calls AlterarOperacao, which takes the
    // operation from the combo.
    habilitarPesquisas(false);
    edtOperacao->setFocus();
}

void TfEstruturaProcessos::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    habilitarPesquisas(false);
}

// Parses both IDs with toLongLong, which yields 0 for non-numeric text. `nova` is read before
// CancelarEdicao ends the edit, because it decides both the call made and whether inclusion
// restarts.
bool TfEstruturaProcessos::btnSaveClick()
{
    if (CampoObrigatorioVazio(this))
        return false;
    LinhaEstrutura linha;
    linha.idTransacao = edtFTT->text().trimmed().toLongLong();
    linha.idDados = edtFTD->text().trimmed().toLongLong();
    linha.operacao = edtOperacao->textoAtual();
    linha.funcaoDados = edtFuncaoD->text();
    const bool nova = incluindo();
    // The target is the session's project, not the text in edtCodAplicativo or edtCodProjeto.
    const ProjetoAlvo alvo{m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente};
    try {
        OperacoesEstrutura op(dm().banco());
        if (nova)
            op.Incluir(alvo, m_melhoria, linha);
        else
            op.AlterarOperacao(alvo, m_melhoria, linha);
    } catch (const Recusa &r) {
        // On a refusal the record stays in edit mode with focus on the operation, so the user can
        // pick another one.
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        edtOperacao->setFocus();
        return false;
    } catch (const ErroBanco &e) {
        // The record stays open to be changed or cancelled.
        MostrarErroBanco(e);
        return false;
    }
    // The edit ends before reloading. The cursor is then placed on the saved pair, for example
    // ID_FTT 12 with ID_FTD 30.
    CancelarEdicao();
    habilitarPesquisas(false);
    CarregarLista();
    conjunto()->localizar({QStringLiteral("ID_FTT"), QStringLiteral("ID_FTD")},
                          {linha.idTransacao, linha.idDados});
    // "Permanecer em inclusão" restarts inclusion only after a new row, not after a change.
    if (nova && boxInclusao->isChecked())
        btnIncludeClick();
    return true;
}

void TfEstruturaProcessos::btnExcludeClick()
{
    // Nothing is deleted when no row is current or while a record is being edited.
    if (edtFTT->text().trimmed().isEmpty() || emEdicao())
        return;
    if (!Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro?")))
        return;
    try {
        // Deletes by the session's project and the current row's ID pair.
        OperacoesEstrutura(dm().banco())
            .Excluir({m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente}, m_melhoria,
                     edtFTT->text().trimmed().toLongLong(), edtFTD->text().trimmed().toLongLong());
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
        return;
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
        return;
    }
    CarregarLista();
}

void TfEstruturaProcessos::edtFTTBtnClick()
{
    // The dialog class depends on the variant and runs modally. Values are copied only when the
    // user selected a row and the window is still editing. The dialog is destroyed before focus
    // moves on.
    std::unique_ptr<TfFuncaoPesquisar> pesquisa;
    if (m_melhoria)
        pesquisa = std::make_unique<TfFunTipoTransacaoMPesquisar>(dm(), m_sessao, this);
    else
        pesquisa = std::make_unique<TfFunTipoTransacaoDPesquisar>(dm(), m_sessao, this);
    pesquisa->exec();
    if (pesquisa->selecionado() && emEdicao()) {
        edtFTT->definirTexto(pesquisa->valor(QStringLiteral("ID_FTT")).toString());
        edtFuncaoT->definirTexto(pesquisa->valor(QStringLiteral("FUNCAO")).toString());
        edtDescricaoT->definirTexto(pesquisa->valor(QStringLiteral("DESCRICAO")).toString());
        if (m_melhoria) {
            edtCodProjetoD->definirTexto(pesquisa->valor(QStringLiteral("CO_PROJETO_D")).toString());
            edtMelhoriaT->definirTexto(pesquisa->valor(QStringLiteral("MELHORIA")).toString());
        }
    }
    pesquisa.reset();
    edtFTD->setFocus();
}

void TfEstruturaProcessos::edtFTDBtnClick()
{
    std::unique_ptr<TfFuncaoPesquisar> pesquisa;
    if (m_melhoria)
        pesquisa = std::make_unique<TfFunTipoDadosMPesquisar>(dm(), m_sessao, this);
    else
        pesquisa = std::make_unique<TfFunTipoDadosDPesquisar>(dm(), m_sessao, this);
    pesquisa->exec();
    if (pesquisa->selecionado() && emEdicao()) {
        // The enhancement variant also copies the data function's MELHORIA.
        edtFTD->definirTexto(pesquisa->valor(QStringLiteral("ID_FTD")).toString());
        edtFuncaoD->definirTexto(pesquisa->valor(QStringLiteral("FUNCAO")).toString());
        edtDescricaoD->definirTexto(pesquisa->valor(QStringLiteral("DESCRICAO")).toString());
        if (m_melhoria)
            edtMelhoriaD->definirTexto(pesquisa->valor(QStringLiteral("MELHORIA")).toString());
    }
    pesquisa.reset();
    edtOperacao->setFocus();
}

void TfEstruturaProcessos::btnExcelClick()
{
    // Exports the dataset behind the grid for the session, with an empty options list.
    ExportarListaTela(*this, *conjunto(), m_sessao, {});
}
