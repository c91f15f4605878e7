#include "registers/TfProjetoRegistrar.h"

#include "core/OperacoesProjeto.h"

#include "core/ErroBanco.h"
#include "core/Recusa.h"
#include "core/GuiasMetricas.h"
#include "core/Vocabulario.h"
#include "data/AtualizacaoConjunto.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "registers/ComboCampo.h"
#include "registers/EditCampo.h"
#include "registers/TfAplicativoPesquisar.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QStyle>

namespace
{

QString hoje()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfProjetoRegistrar::TfProjetoRegistrar(TfDMZor &dm, QWidget *parent) : TfPadraoCadastro(dm, parent)
{
    setObjectName(QStringLiteral("fProjetoRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Projeto"));
    // Wide enough for a title of about forty characters beside the other columns.
    resize(1000, 480);
    setAttribute(Qt::WA_DeleteOnClose);

    // The window owns its dataset: another window never moves its record.
    Conjunto *c = ConsultasCadastro::criarConsulta(QStringLiteral("qryProjeto"), dm.banco(), this);
    // A change writes the title only: the category is fixed at creation and
    // the dates and situation belong to the lifecycle operations, so the
    // values this window read earlier never undo another station's
    // finalization or suspension.
    const AtualizacaoConjunto geral = c->atualizacao();
    c->definirAtualizacao(AtualizacaoConjunto(geral.tabela(), geral.colunasInsercao(),
                                              QStringList{QStringLiteral("TITULO")}, geral.chave()));
    definirConjunto(c);
    definirColunasGrade(QStringList{QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"),
                                    QStringLiteral("TITULO"), QStringLiteral("CATEGORIA"),
                                    QStringLiteral("DT_CRIACAO"), QStringLiteral("DT_FINALIZACAO"),
                                    QStringLiteral("SITUACAO")});
    // The title takes the spare width; the other columns keep theirs.
    definirColunaElastica(QStringLiteral("TITULO"));
    definirSelectBase(QStringLiteral(" select * from PROJETO "));
    definirFiltro(QStringLiteral(" where CO_APLICATIVO is not null "));
    // Keyed tables listed in key order, as the desktop table engine listed them.
    definirOrdemPadrao(QStringLiteral(" order by CO_APLICATIVO, CO_PROJETO "));
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);

    auto campo = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtCodAplicativo = campo("edtCodAplicativo", "CO_APLICATIVO");
    edtCodAplicativo->definirMaiusculas(true);
    edtCodAplicativo->definirObrigatorio(true);
    edtCodAplicativo->adicionarBotao(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QStringLiteral("Selecionar Aplicativo"));
    edtCodProjeto = campo("edtCodProjeto", "CO_PROJETO");
    edtCodProjeto->definirMaiusculas(true);
    edtCodProjeto->definirObrigatorio(true);
    edtTitulo = campo("edtTitulo", "TITULO");
    edtTitulo->definirObrigatorio(true);
    edtCategoria = new ComboCampo(c, QStringLiteral("CATEGORIA"),
                                  {Vocabulario::Desenvolvimento, Vocabulario::Melhoria}, pnlCadastre);
    edtCategoria->setObjectName(QStringLiteral("edtCategoria"));
    edtCategoria->definirObrigatorio(true);
    // The guides as the database holds them (the program's own copied on
    // first use); an empty choice is no guide.
    QStringList guias{QString()};
    try {
        guias << GuiasMetricas(dm.banco()).Nomes();
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
    }
    edtGuia = new ComboCampo(c, QStringLiteral("NO_GUIA"), guias, pnlCadastre);
    edtGuia->setObjectName(QStringLiteral("edtGuia"));
    edtDtCriacao = campo("edtDtCriacao", "DT_CRIACAO");
    edtDtCriacao->definirSomenteLeitura(true);
    edtDtFinalizacao = campo("edtDtFinalizacao", "DT_FINALIZACAO");
    edtDtFinalizacao->definirSomenteLeitura(true);
    edtSituacao = campo("edtSituacao", "SITUACAO");
    edtSituacao->definirSomenteLeitura(true);
    habilitarChaves(false);

    connect(edtCodAplicativo, &EditCampo::botaoClicado, this, &TfProjetoRegistrar::edtCodAplicativoBtnClick);
    edtCodAplicativo->installEventFilter(this);
    edtCodProjeto->installEventFilter(this);
    edtCategoria->installEventFilter(this);

    const auto par = [this](const QString &rotulo, QWidget *controle) { campoRotulado(rotulo, controle); };
    par(QStringLiteral("Cód.  Aplicativo"), edtCodAplicativo);
    par(QStringLiteral("Cód. Projeto"), edtCodProjeto);
    par(QStringLiteral("Título"), edtTitulo);
    par(QStringLiteral("Categoria"), edtCategoria);
    par(QStringLiteral("Guia de Métricas"), edtGuia);
    par(QStringLiteral("Dt. Criação"), edtDtCriacao);
    par(QStringLiteral("Dt. Finalização"), edtDtFinalizacao);
    par(QStringLiteral("Situação"), edtSituacao);
    lblSearchField->clear();
}

void TfProjetoRegistrar::habilitarChaves(bool habilitar)
{
    edtCodAplicativo->setEnabled(habilitar);
    edtCodProjeto->setEnabled(habilitar);
    // The category says in which tables the project's data lives: it is
    // chosen when the project is created and not changed afterwards.
    edtCategoria->setEnabled(habilitar);
}

void TfProjetoRegistrar::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    if (!emEdicao())
        return;
    habilitarChaves(true);
    edtCodAplicativo->setFocus();
}

void TfProjetoRegistrar::btnChangeClick()
{
    if (edtCodProjeto->text().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    habilitarChaves(false);
    edtTitulo->setFocus();
}

void TfProjetoRegistrar::btnExcludeClick()
{
    const QString aplicativo = edtCodAplicativo->text().trimmed();
    const QString projeto = edtCodProjeto->text().trimmed();
    if (projeto.isEmpty() ||
        !Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro e todos os dados relacionados?")))
        return;
    if (!excluirPorOperacao(
            [&](const Conjunto::Pendencia &) { OperacoesProjeto(dm().banco()).ExcluirProjeto(aplicativo, projeto); }))
        return;
    // Only after the commit: a deletion that failed leaves the session as it was.
    dm().ProjetoCorrenteExcluido();
    emit sessaoAlterada();
}

void TfProjetoRegistrar::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    habilitarChaves(false);
}

bool TfProjetoRegistrar::btnSaveClick()
{
    const QString aplicativo = edtCodAplicativo->text().trimmed().toUpper();
    const QString categoria = edtCategoria->textoAtual();
    const bool nova = incluindo();
    if (nova) {
        // The rules first, as they stand now, so that the user hears them
        // before anything else; the creation checks them again.
        try {
            OperacoesProjeto(dm().banco()).ExigirCriacaoPermitida(aplicativo, categoria);
        } catch (const Recusa &r) {
            QApplication::beep();
            Dialogo::mensagem(this, r.mensagem());
            if (QWidget *w = controleDoCampo(r.campo()))
                w->setFocus();
            return false;
        } catch (const ErroBanco &e) {
            MostrarErroBanco(e);
            return false;
        }
    }
    // An enhancement starts with the guide of the development project.
    if (nova && categoria == Vocabulario::Melhoria && edtGuia->textoAtual().isEmpty()) {
        try {
            const QString guia = GuiasMetricas(dm().banco()).GuiaDoDesenvolvimento(aplicativo);
            if (const int i = edtGuia->findText(guia); !guia.isEmpty() && i >= 0)
                edtGuia->setCurrentIndex(i);
        } catch (const ErroBanco &e) {
            MostrarErroBanco(e);
            return false;
        }
    }
    if (edtSituacao->text().trimmed().isEmpty()) {
        edtDtCriacao->definirTexto(hoje());
        edtSituacao->definirTexto(Vocabulario::Ativo);
    }
    if (CampoObrigatorioVazio(this))
        return false;

    // The situation the session takes is the one stored when the save commits.
    QString situacao = Vocabulario::Ativo;
    Conjunto *c = conjunto();
    const bool salvo = gravarPorOperacao([&](const Conjunto::Pendencia &p) {
        const auto texto = [&](const char *coluna) {
            return c->valorPendente(p, QLatin1String(coluna)).toString();
        };
        OperacoesProjeto operacoes(dm().banco());
        if (p.situacao == Conjunto::Situacao::Inserida) {
            operacoes.CriarProjeto(texto("CO_APLICATIVO"), texto("CO_PROJETO"), texto("TITULO"), texto("CATEGORIA"),
                                   c->valorPendente(p, QStringLiteral("DT_CRIACAO")).toDate(), texto("NO_GUIA"));
            situacao = Vocabulario::Ativo;
        } else {
            situacao = operacoes.AlterarProjeto(texto("CO_APLICATIVO"), texto("CO_PROJETO"), texto("TITULO"),
                                                texto("NO_GUIA"));
        }
    });
    if (!salvo)
        return false;
    habilitarChaves(false);

    // The saved project becomes the current one and is kept in the settings.
    Contexto &ctx = dm().contexto();
    ctx.AplicativoCorrente = c->valor(QStringLiteral("CO_APLICATIVO")).toString();
    ctx.ProjetoCorrente = c->valor(QStringLiteral("CO_PROJETO")).toString();
    ctx.CategoriaCorrente = c->valor(QStringLiteral("CATEGORIA")).toString();
    ctx.SituacaoCorrente = situacao;
    if (!dm().GravarContexto())
        Dialogo::mensagem(this, dm().configuracao().erro());
    ctx.EstadoAcesso = QStringLiteral("Sem acesso");
    emit projetoTornadoCorrente();
    emit sessaoAlterada();
    return true;
}

void TfProjetoRegistrar::edtCodAplicativoBtnClick()
{
    auto *pesquisa = new TfAplicativoPesquisar(dm(), this);
    pesquisa->exec();
    if (pesquisa->selecionado() && emEdicao()) {
        const QString codigo = pesquisa->valor(QStringLiteral("CO_APLICATIVO")).toString();
        if (!codigo.isEmpty())
            edtCodAplicativo->definirTexto(codigo);
    }
    delete pesquisa;
}

bool TfProjetoRegistrar::edtCodAplicativoExit()
{
    if (!incluindo() || edtCodAplicativo->text().trimmed().isEmpty())
        return true;
    const QString codigo = edtCodAplicativo->text().trimmed().toUpper();
    if (codigo != edtCodAplicativo->text())
        edtCodAplicativo->definirTexto(codigo);
    bool existe = true;
    try {
        existe = OperacoesProjeto(dm().banco()).ExisteAplicativo(codigo);
    } catch (const ErroBanco &e) {
        // The warning cannot be given; the save checks the code again.
        MostrarErroBanco(e);
        return true;
    }
    if (existe)
        return true;
    QApplication::beep();
    Dialogo::mensagem(this, QStringLiteral("Aplicativo não registrado!"));
    edtCodAplicativo->setFocus();
    return false;
}

bool TfProjetoRegistrar::edtCodProjetoExit()
{
    if (!incluindo() || edtCodProjeto->text().trimmed().isEmpty())
        return true;
    const QString codigo = edtCodProjeto->text().trimmed().toUpper();
    if (codigo != edtCodProjeto->text())
        edtCodProjeto->definirTexto(codigo);
    bool existe = false;
    try {
        existe =
            OperacoesProjeto(dm().banco())
                .BuscarProjeto(edtCodAplicativo->text().trimmed().toUpper(), codigo)
                .has_value();
    } catch (const ErroBanco &e) {
        // The warning cannot be given; the save checks the code again.
        MostrarErroBanco(e);
        return true;
    }
    if (!existe)
        return true;
    QApplication::beep();
    Dialogo::mensagem(this, QStringLiteral("Projeto já registrado!"));
    edtCodProjeto->setFocus();
    return false;
}

bool TfProjetoRegistrar::eventFilter(QObject *objeto, QEvent *evento)
{
    // Reaching an empty category of a new project, the user finds there the
    // one its application can take; Down or an initial chooses the other.
    if (evento->type() == QEvent::FocusIn && objeto == edtCategoria && incluindo() &&
        edtCategoria->currentIndex() < 0) {
        try {
            const QString categoria =
                OperacoesProjeto(dm().banco()).CategoriaNovoProjeto(edtCodAplicativo->text().trimmed().toUpper());
            if (!categoria.isEmpty())
                edtCategoria->setCurrentIndex(edtCategoria->findText(categoria));
        } catch (const ErroBanco &) {
            // No suggestion: the user chooses.
        }
    }
    if (evento->type() == QEvent::FocusOut && !m_verificando &&
        (objeto == edtCodAplicativo || objeto == edtCodProjeto)) {
        // Leaving the box for another control of the window; not the focus
        // going to a message box, a menu or another window.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            m_verificando = true;
            if (objeto == edtCodAplicativo)
                edtCodAplicativoExit();
            else
                edtCodProjetoExit();
            m_verificando = false;
        }
    }
    return TfPadraoCadastro::eventFilter(objeto, evento);
}
