/*
 * Sets up the role register on the shared register form: the group query gives the dataset, its
 * join select and its filter, and the record page holds application, project and user codes, a
 * role combo and a read-only user name. The code boxes are enabled only while including; on a
 * change only the role can be edited. Leaving the project or user box during editing checks it
 * against the database, and the search buttons fill the codes. Saving and excluding pass dados()
 * to the Seguranca role operations inside executarOperacao and reload the list only when the
 * operation succeeds.
 */
#include "security/TfGrupoRegistrar.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "registers/ComboCampo.h"
#include "registers/EditCampo.h"
#include "registers/TfProjetoPesquisar.h"
#include "registers/TfUsuarioPesquisar.h"
#include "security/Seguranca.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TfGrupoRegistrar::TfGrupoRegistrar(TfDMZor &dm, QWidget *parent) : TfPadraoCadastro(dm, parent)
{
    setObjectName(QStringLiteral("fGrupoRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Grupo"));
    setAttribute(Qt::WA_DeleteOnClose);

    Conjunto *c = ConsultasCadastro::criarConsulta(QStringLiteral("qryGrupo"), dm.banco(), this);
    definirConjunto(c);
    definirColunasGrade({{QStringLiteral("CO_APLICATIVO"), QStringLiteral("Cód. Aplicativo")},
                         {QStringLiteral("CO_PROJETO"), QStringLiteral("Cód. Projeto")},
                         {QStringLiteral("CO_USUARIO"), QStringLiteral("Cód. Usuário")},
                         {QStringLiteral("PAPEL"), QStringLiteral("Papel")},
                         {QStringLiteral("NO_USUARIO"), QStringLiteral("Nome Usuário")}});
    // The query's join, as the data module defines it.
    definirSelectBase(c->select());
    definirFiltro(c->filtro());
    definirOrdemPadrao(QStringLiteral(" order by g.CO_APLICATIVO, g.CO_PROJETO, g.CO_USUARIO "));
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);

    // Every box made by this helper is marked as required, which the save's CampoObrigatorioVazio
    // check looks at.
    auto campo = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        e->definirObrigatorio(true);
        return e;
    };
    edtCoAplicativo = campo("edtCoAplicativo", "CO_APLICATIVO");
    edtCoAplicativo->definirMaiusculas(true);
    edtCoProjeto = campo("edtCoProjeto", "CO_PROJETO");
    edtCoProjeto->definirMaiusculas(true);
    edtCoUsuario = campo("edtCoUsuario", "CO_USUARIO");
    const QIcon lupa = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    connect(edtCoProjeto->adicionarBotao(lupa, QStringLiteral("Selecionar Projeto")), &QAction::triggered,
            this, &TfGrupoRegistrar::escolherProjeto);
    connect(edtCoUsuario->adicionarBotao(lupa, QStringLiteral("Selecionar Usuário")), &QAction::triggered,
            this, &TfGrupoRegistrar::escolherUsuario);
    // A choice of the list or a typed text; the roles operation judges it.
    edtPapel = new ComboCampo(c, QStringLiteral("PAPEL"), Seguranca::papeis(), pnlCadastre);
    edtPapel->setObjectName(QStringLiteral("edtPapel"));
    // The combo is editable with NoInsert, so a typed role goes out as text but is never added to
    // the list's choices.
    edtPapel->setEditable(true);
    edtPapel->setInsertPolicy(QComboBox::NoInsert);
    edtPapel->setMinimumWidth(150);
    edtNoUsuario = new EditCampo(c, QStringLiteral("NO_USUARIO"), pnlCadastre);
    edtNoUsuario->setObjectName(QStringLiteral("edtNoUsuario"));
    edtNoUsuario->definirSomenteLeitura(true);
    // The name is display only: conferirUsuario and the user search fill it.
    edtNoUsuario->setEnabled(false);
    // The codes start locked. Only btnIncludeClick enables them, and change, save and cancel lock
    // them again, so a stored row's codes cannot be edited.
    habilitarCodigos(false);
    // The filter turns focus-out on these two boxes into the project and user checks in
    // eventFilter.
    edtCoProjeto->installEventFilter(this);
    edtCoUsuario->installEventFilter(this);

    const auto par = [this](const QString &rotulo, QWidget *controle, QWidget *extra = nullptr) {
        campoRotulado(rotulo, controle, extra);
    };
    par(QStringLiteral("Cód. Aplicativo"), edtCoAplicativo);
    par(QStringLiteral("Cód. Projeto"), edtCoProjeto);
    par(QStringLiteral("Cód. Usuário"), edtCoUsuario, edtNoUsuario);
    par(QStringLiteral("Papel"), edtPapel);
    lblSearchField->clear();
}

void TfGrupoRegistrar::habilitarCodigos(bool habilitados)
{
    for (EditCampo *e : {edtCoAplicativo, edtCoProjeto, edtCoUsuario})
        e->setEnabled(habilitados);
}

void TfGrupoRegistrar::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    // The base may not enter editing, and then the codes stay locked.
    if (!emEdicao())
        return;
    habilitarCodigos(true);
    edtCoAplicativo->setFocus();
}

void TfGrupoRegistrar::btnChangeClick()
{
    // An empty application code is taken to mean there is no current record to change.
    if (edtCoAplicativo->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    habilitarCodigos(false);
    edtPapel->setFocus();
}

void TfGrupoRegistrar::btnExcludeClick()
{
    // Nothing is excluded without a project code and a confirmation.
    if (edtCoProjeto->text().trimmed().isEmpty() ||
        !Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro?")))
        return;
    if (executarOperacao([&] { Seguranca::ExcluirGrupo(dm().banco(), dados()); }))
        CarregarLista();
}

bool TfGrupoRegistrar::btnSaveClick()
{
    if (!emEdicao() || CampoObrigatorioVazio(this))
        return false;
    const bool inclusao = incluindo();
    if (!executarOperacao([&] {
            if (inclusao)
                Seguranca::IncluirGrupo(dm().banco(), dados());
            else
                Seguranca::AlterarGrupo(dm().banco(), dados());
        }))
        return false;
    // These steps run only after a successful write. On failure the method returns early and the
    // typed values stay in the boxes.
    habilitarCodigos(false);
    CancelarEdicao();
    CarregarLista();
    return true;
}

void TfGrupoRegistrar::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    habilitarCodigos(false);
}

Seguranca::DadosGrupo TfGrupoRegistrar::dados() const
{
    // Only the role is trimmed here; the codes are sent as typed.
    return {edtCoAplicativo->text(), edtCoProjeto->text(), edtCoUsuario->text(),
            edtPapel->currentText().trimmed()};
}

bool TfGrupoRegistrar::eventFilter(QObject *objeto, QEvent *evento)
{
    // Focus lost because the window was deactivated or because a popup opened, such as the combo's
    // list, does not count as leaving the box.
    if (evento->type() == QEvent::FocusOut && emEdicao() &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason) {
        // Leaving towards "Cancelar" checks nothing.
        const QWidget *destino = QApplication::focusWidget();
        if (destino != btnCancel) {
            if (objeto == edtCoProjeto && edtCoProjeto->isEnabled())
                conferirProjeto();
            else if (objeto == edtCoUsuario && edtCoUsuario->isEnabled())
                conferirUsuario();
        }
    }
    // The event always reaches the base filter, so its own handling still runs after a check.
    return TfPadraoCadastro::eventFilter(objeto, evento);
}

bool TfGrupoRegistrar::conferirProjeto()
{
    const QString projeto = edtCoProjeto->text().trimmed();
    // An empty project passes here; the required-field check at saving catches it.
    if (projeto.isEmpty())
        return true;
    try {
        // The project is looked up together with the application code currently in its box.
        if (Seguranca::ProjetoRegistrado(dm().banco(), edtCoAplicativo->text().trimmed(), projeto))
            return true;
    } catch (const ErroBanco &) {
        return true; // the save checks again
    }
    Dialogo::mensagem(this, QStringLiteral("Projeto não registrado"));
    edtCoProjeto->setFocus();
    return false;
}

bool TfGrupoRegistrar::conferirUsuario()
{
    const QString codigo = edtCoUsuario->text().trimmed();
    if (codigo.isEmpty())
        return true;
    QString nome;
    try {
        nome = Seguranca::NomeDoUsuario(dm().banco(), codigo);
    } catch (const ErroBanco &) {
        return true; // the save checks again
    }
    if (!nome.isEmpty()) {
        // The name goes into the dataset as well as the box, so the row keeps NO_USUARIO along
        // with the code.
        conjunto()->definirValor(QStringLiteral("NO_USUARIO"), nome);
        edtNoUsuario->definirTexto(nome);
        return true;
    }
    Dialogo::mensagem(this, QStringLiteral("Usuário não registrado"));
    edtCoUsuario->setFocus();
    return false;
}

void TfGrupoRegistrar::escolherProjeto()
{
    if (!emEdicao() || !edtCoProjeto->isEnabled())
        return;
    TfProjetoPesquisar pesquisa(dm(), this);
    pesquisa.exec();
    // When nothing is chosen, the boxes stay unchanged.
    if (!pesquisa.selecionado())
        return;
    // A chosen project brings its own application code, which replaces whatever was typed there.
    edtCoAplicativo->definirTexto(pesquisa.valor(QStringLiteral("CO_APLICATIVO")).toString());
    edtCoProjeto->definirTexto(pesquisa.valor(QStringLiteral("CO_PROJETO")).toString());
}

void TfGrupoRegistrar::escolherUsuario()
{
    if (!emEdicao() || !edtCoUsuario->isEnabled())
        return;
    TfUsuarioPesquisar pesquisa(dm(), this);
    pesquisa.exec();
    if (pesquisa.selecionado()) {
        edtCoUsuario->definirTexto(pesquisa.valor(QStringLiteral("CO_USUARIO")).toString());
        edtNoUsuario->definirTexto(pesquisa.valor(QStringLiteral("NO_USUARIO")).toString());
    }
    // This runs even after a cancelled search, so the code already in the box still gets its name
    // or the "Usuário não registrado" message.
    conferirUsuario();
}
