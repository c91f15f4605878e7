/*
 * Maintains the team rows of a project (application, project, environment, resource and quantity)
 * in a TfPadraoCadastro window over the qryEquipe query. The constructor ties EditCampo boxes to
 * the query's columns and makes this window their event filter. Saving and deleting go through
 * OperacoesPlanejamento, and a successful operation is followed by CarregarLista. While including,
 * leaving the project, environment or resource box runs verificarCodigo, which checks the code and
 * fills the read-only description beside it. The four key boxes are enabled only after an include
 * has started, and locked again on change, cancel and save.
 */
#include "planning/TfEquipeRegistrar.h"

#include "core/Banco.h"
#include "core/OperacoesProjeto.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "planning/OperacoesPlanejamento.h"
#include "planning/TfPesquisasPlanejamento.h"
#include "registers/EditCampo.h"
#include "registers/TfProjetoPesquisar.h"
#include "widgets/EscolhasUsuario.h"
#include "widgets/ExecutarOperacao.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyle>

TfEquipeRegistrar::TfEquipeRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfPadraoCadastro(dm, parent), m_sessao(sessao)
{
    setObjectName(QStringLiteral("fEquipeRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Equipe"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The query is parented to this window, so it lives as long as the window.
    Conjunto *c = ConsultasCadastro::criarConsulta(QStringLiteral("qryEquipe"), dm.banco(), this);
    definirConjunto(c);
    // The two description columns are listed so the read-only boxes beside the codes have values
    // to show.
    definirColunasGrade(QStringList{QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"),
                                    QStringLiteral("CO_AMBIENTE"), QStringLiteral("CO_RECURSO"),
                                    QStringLiteral("QT_RECURSO"), QStringLiteral("DESC_AMBIENTE"),
                                    QStringLiteral("DESC_RECURSO")});
    // The query's join, as the data module defines it.
    definirSelectBase(c->select());
    definirFiltro(c->filtro());
    definirOrdemPadrao(
        QStringLiteral(" order by c.CO_APLICATIVO, c.CO_PROJETO, c.CO_AMBIENTE, c.CO_RECURSO "));
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);
    lblSearchField->clear();

    auto *grade = new QGridLayout(pnlCadastre);
    grade->setContentsMargins(16, 16, 16, 16);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(8);
    // Row counter shared by the campo lambda through its reference capture; each campo call takes
    // the next row, and the check boxes continue after the last one.
    int linha = 0;
    // Puts the label in column 0 (its buddy is the box, so its mnemonic focuses it), the box in
    // column 1 and an optional description in column 2 of the same row; installing the filter is
    // what lets eventFilter see Enter and focus-out on the box.
    auto campo = [&](const char *nome, const char *coluna, const QString &rotulo, bool obrigatorio,
                     EditCampo *descricao = nullptr) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        e->definirObrigatorio(obrigatorio);
        auto *l = new QLabel(rotulo, pnlCadastre);
        l->setBuddy(e);
        grade->addWidget(l, linha, 0, Qt::AlignRight);
        grade->addWidget(e, linha, 1, Qt::AlignLeft);
        if (descricao)
            grade->addWidget(descricao, linha, 2, Qt::AlignLeft);
        ++linha;
        e->installEventFilter(this);
        return e;
    };
    // Description boxes are created but not placed here; campo puts each beside its code box. They
    // get no event filter, so they are never checked.
    auto descricao = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        e->definirSomenteLeitura(true);
        e->setMinimumWidth(220);
        return e;
    };
    // Both must exist before the campo calls that receive them.
    edtDescAmbiente = descricao("edtDescAmbiente", "DESC_AMBIENTE");
    edtDescRecurso = descricao("edtDescRecurso", "DESC_RECURSO");
    edtCodAplicativo = campo("edtCodAplicativo", "CO_APLICATIVO", QStringLiteral("Cód. Aplicativo"), true);
    edtCodAplicativo->definirMaiusculas(true);
    edtCodProjeto = campo("edtCodProjeto", "CO_PROJETO", QStringLiteral("Cód. Projeto"), true);
    edtCodProjeto->definirMaiusculas(true);
    edtCodAmbiente =
        campo("edtCodAmbiente", "CO_AMBIENTE", QStringLiteral("Cód. Ambiente"), true, edtDescAmbiente);
    edtCodRecurso =
        campo("edtCodRecurso", "CO_RECURSO", QStringLiteral("Cód. Recurso"), true, edtDescRecurso);
    edtQtdRecurso = campo("edtQtdRecurso", "QT_RECURSO", QStringLiteral("Qtd. Recursos"), true);
    const QIcon lupa = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    // Each search button opens its pick window; what is picked is applied only while including
    // (see the pesquisar methods).
    connect(edtCodProjeto->adicionarBotao(lupa, QStringLiteral("Selecionar Projeto")), &QAction::triggered,
            this, &TfEquipeRegistrar::pesquisarProjeto);
    connect(edtCodAmbiente->adicionarBotao(lupa, QStringLiteral("Selecionar Ambiente")), &QAction::triggered,
            this, &TfEquipeRegistrar::pesquisarAmbiente);
    connect(edtCodRecurso->adicionarBotao(lupa, QStringLiteral("Selecionar Recurso")), &QAction::triggered,
            this, &TfEquipeRegistrar::pesquisarRecurso);
    chkPermanecerInclusao = new QCheckBox(QStringLiteral("Permanecer em inclusão"), pnlCadastre);
    chkPermanecerInclusao->setObjectName(QStringLiteral("chkPermanecerInclusao"));
    // Unticked the first time; then as the user left it in this window.
    EscolhasUsuario::lembrar(chkPermanecerInclusao, nomeJanela(), false);
    chkDadosProjetoCorrente =
        new QCheckBox(QStringLiteral("Utilizar valores do projeto corrente"), pnlCadastre);
    chkDadosProjetoCorrente->setObjectName(QStringLiteral("chkDadosProjetoCorrente"));
    // Ticked at every opening, unlike chkPermanecerInclusao, which is remembered.
    chkDadosProjetoCorrente->setChecked(true);
    grade->addWidget(chkPermanecerInclusao, linha++, 1, 1, 2);
    grade->addWidget(chkDadosProjetoCorrente, linha++, 1, 1, 2);
    grade->setColumnStretch(2, 1);
    // The row after the last one takes the extra height, keeping the fields at the top.
    grade->setRowStretch(linha, 1);
    // Keys stay locked until an include starts.
    habilitarChaves(false);
}

void TfEquipeRegistrar::habilitarChaves(bool habilitar)
{
    // The quantity box is not in this list, so it stays enabled.
    for (EditCampo *e : {edtCodAplicativo, edtCodProjeto, edtCodAmbiente, edtCodRecurso})
        e->setEnabled(habilitar);
}

void TfEquipeRegistrar::btnIncludeClick()
{
    // The base handler runs first; if it did not enter editing, the keys stay locked and nothing
    // is filled.
    TfPadraoCadastro::btnIncludeClick();
    if (!emEdicao())
        return;
    habilitarChaves(true);
    // With the box ticked, application and project come from the session and the focus skips past
    // them to the environment.
    if (chkDadosProjetoCorrente->isChecked()) {
        edtCodAplicativo->definirTexto(m_sessao.AplicativoCorrente);
        edtCodProjeto->definirTexto(m_sessao.ProjetoCorrente);
        edtCodAmbiente->setFocus();
    } else {
        edtCodAplicativo->setFocus();
    }
}

void TfEquipeRegistrar::btnChangeClick()
{
    // An empty application box means no row to change, so the change is not started.
    if (edtCodAplicativo->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    // Keys stay locked during a change, so only the quantity can be edited.
    habilitarChaves(false);
    edtQtdRecurso->setFocus();
}

void TfEquipeRegistrar::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    habilitarChaves(false);
}

QWidget *TfEquipeRegistrar::controleDe(const QString &coluna) const
{
    // Only the five editable boxes map; the description columns and any other name give null.
    for (EditCampo *e : {edtCodAplicativo, edtCodProjeto, edtCodAmbiente, edtCodRecurso, edtQtdRecurso})
        if (e->campo() == coluna)
            return e;
    return nullptr;
}

bool TfEquipeRegistrar::btnSaveClick()
{
    if (CampoObrigatorioVazio(this))
        return false;
    // Taken now because btnCancelClick below ends the edit.
    const bool inclusao = incluindo();
    // Application and project are trimmed and upper-cased; environment, resource and quantity go
    // as typed.
    const ProjetoPlanejamento alvo{edtCodAplicativo->text().trimmed().toUpper(),
                                   edtCodProjeto->text().trimmed().toUpper()};
    // Returning false on failure leaves the edit open with what was typed.
    if (!ExecutarOperacao(
            this,
            [&] {
                OperacoesPlanejamento(dm().banco())
                    .SalvarEquipe(inclusao, alvo, edtCodAmbiente->text(), edtCodRecurso->text(),
                                  edtQtdRecurso->text());
            },
            [this](const QString &c) { return controleDe(c); }))
        return false;
    // Order: end the edit and lock the keys, reload the list, then start a new inclusion when
    // chkPermanecerInclusao is ticked and this was an inclusion.
    btnCancelClick();
    CarregarLista();
    if (inclusao && chkPermanecerInclusao->isChecked())
        btnIncludeClick();
    return true;
}

void TfEquipeRegistrar::btnExcludeClick()
{
    // The short-circuit shows no dialog when no row is loaded.
    if (edtCodProjeto->text().trimmed().isEmpty() ||
        !Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro?")))
        return;
    const ProjetoPlanejamento alvo{edtCodAplicativo->text().trimmed(), edtCodProjeto->text().trimmed()};
    // toLongLong gives 0 for text that is not a whole number, such as "12a".
    const qint64 ambiente = edtCodAmbiente->text().trimmed().toLongLong();
    const qint64 recurso = edtCodRecurso->text().trimmed().toLongLong();
    if (ExecutarOperacao(this,
                         [&] { OperacoesPlanejamento(dm().banco()).ExcluirEquipe(alvo, ambiente, recurso); }))
        CarregarLista();
}

bool TfEquipeRegistrar::verificarCodigo(EditCampo *caixa)
{
    // Accepts without checking while the focus is being sent back, outside an inclusion, or on an
    // empty box.
    if (m_devolvendoFoco || !incluindo() || caixa->text().trimmed().isEmpty())
        return true;
    const QString codigo = caixa->text().trimmed().toUpper();
    // The box is rewritten only when the text changes, for example " ab " becomes "AB".
    if (codigo != caixa->text())
        caixa->definirTexto(codigo);
    QString mensagem;
    try {
        Banco &b = dm().banco();
        if (caixa == edtCodProjeto) {
            // The project is looked up with the application box's current text; the application
            // itself is never checked here, since eventFilter skips its box.
            if (!OperacoesProjeto(b).BuscarProjeto(edtCodAplicativo->text().trimmed().toUpper(), codigo))
                mensagem = QStringLiteral("Projeto não registrado!");
        } else if (caixa == edtCodAmbiente || caixa == edtCodRecurso) {
            const bool ambiente = caixa == edtCodAmbiente;
            EditCampo *descricao = ambiente ? edtDescAmbiente : edtDescRecurso;
            try {
                OperacoesPlanejamento op(b);
                descricao->definirTexto(ambiente ? op.DescricaoAmbiente(codigo) : op.DescricaoRecurso(codigo));
            } catch (const Recusa &r) {
                descricao->definirTexto(QString());
                mensagem = r.mensagem();
            }
        }
    } catch (const ErroBanco &) {
        // A lookup that fails only skips the warning.
    }
    if (mensagem.isEmpty())
        return true;
    // The flag is set only while setFocus runs; QScopedValueRollback puts it back to false when
    // this returns, so only the focus-out caused by sending the focus back is skipped.
    QApplication::beep();
    Dialogo::mensagem(this, mensagem);
    const QScopedValueRollback<bool> devolvendo(m_devolvendoFoco, true);
    caixa->setFocus();
    return false;
}

bool TfEquipeRegistrar::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caixa = qobject_cast<EditCampo *>(objeto);
    if (caixa && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Enter and Return move to the next field and are consumed, so neither reaches the box or
        // the base filter.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // The result is ignored: a refusal only beeps, warns and sends the focus back, and the event
    // still goes on to the base filter.
    if (caixa && evento->type() == QEvent::FocusOut && caixa != edtQtdRecurso && caixa != edtCodAplicativo)
        verificarCodigo(caixa);
    return TfPadraoCadastro::eventFilter(objeto, evento);
}

void TfEquipeRegistrar::pesquisarProjeto()
{
    // Modal; the window is deleted right after, and what was picked is used only while an
    // inclusion is being edited.
    auto *p = new TfProjetoPesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && emEdicao() && incluindo()) {
        edtCodAplicativo->definirTexto(p->valor(QStringLiteral("CO_APLICATIVO")).toString());
        edtCodProjeto->definirTexto(p->valor(QStringLiteral("CO_PROJETO")).toString());
        // The picked project is checked just as a typed one would be.
        verificarCodigo(edtCodProjeto);
    }
    delete p;
}

void TfEquipeRegistrar::pesquisarAmbiente()
{
    auto *p = new TfAmbientePesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && emEdicao() && incluindo()) {
        edtCodAmbiente->definirTexto(p->valor(QStringLiteral("CO_AMBIENTE")).toString());
        // The picked code goes through the same check, which also fills the description.
        verificarCodigo(edtCodAmbiente);
    }
    delete p;
}

void TfEquipeRegistrar::pesquisarRecurso()
{
    auto *p = new TfRecursoPesquisar(dm(), this);
    p->exec();
    if (p->selecionado() && emEdicao() && incluindo()) {
        edtCodRecurso->definirTexto(p->valor(QStringLiteral("CO_RECURSO")).toString());
        // As for the environment: checked and described like a typed code.
        verificarCodigo(edtCodRecurso);
    }
    delete p;
}
