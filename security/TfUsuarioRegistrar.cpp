/*
 * Sets up the user register on the shared register form, with its own query over Usuario and a
 * password box that is not bound to the dataset. Including enables the code and password boxes and
 * presets the status "A". Changing clears and enables only the password box, so a blank password
 * keeps the current one. Saving builds DadosUsuario from the boxes and passes it to Seguranca's
 * include or change operation. On success, recarregarEm clears and locks the password and code
 * boxes, reloads the list and moves to the saved code; cancelling clears and locks them without
 * reloading.
 */
#include "security/TfUsuarioRegistrar.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "registers/ComboCampo.h"
#include "registers/EditCampo.h"
#include "security/Seguranca.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

TfUsuarioRegistrar::TfUsuarioRegistrar(TfDMZor &dm, QWidget *parent) : TfPadraoCadastro(dm, parent)
{
    setObjectName(QStringLiteral("fUsuarioRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Usuário"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Its own dataset, without the password column: the list and the
    // record never hold a password or its hash.
    Conjunto *c = ConsultasCadastro::criarConsulta(QStringLiteral("qryUsuario"), dm.banco(), this);
    definirConjunto(c);
    definirColunasGrade({{QStringLiteral("CO_USUARIO"), QStringLiteral("Código")},
                         {QStringLiteral("NO_USUARIO"), QStringLiteral("Nome")},
                         {QStringLiteral("ACESSO"), QStringLiteral("Acesso")},
                         {QStringLiteral("STATUS"), QStringLiteral("Situação")}});
    definirSelectBase(QStringLiteral(" select CO_USUARIO, NO_USUARIO, ACESSO, STATUS from Usuario "));
    definirFiltro(QStringLiteral(" where CO_USUARIO is not null "));
    definirOrdemPadrao(QStringLiteral(" order by CO_USUARIO "));
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);

    auto campo = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        e->definirObrigatorio(true);
        return e;
    };
    edtCoUsuario = campo("edtCoUsuario", "CO_USUARIO");
    edtCoUsuario->setEnabled(false);
    // The code is limited to nine characters; the save later reads it with toLongLong.
    edtCoUsuario->setMaxLength(9);
    edtNoUsuario = campo("edtNoUsuario", "NO_USUARIO");
    edtAcesso = new ComboCampo(c, QStringLiteral("ACESSO"), Seguranca::niveis(), pnlCadastre);
    edtAcesso->setObjectName(QStringLiteral("edtAcesso"));
    edtAcesso->definirObrigatorio(true);
    // This is a plain QLineEdit bound to no column, so its text reaches the database only through
    // DadosUsuario.
    edtSenha = new QLineEdit(pnlCadastre);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    // Masked with "%" characters.
    edtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 37;"));
    edtSenha->setMaxLength(10);
    edtSenha->setEnabled(false);
    edtStatus = campo("edtStatus", "STATUS");
    edtStatus->definirMaiusculas(true);
    // The status is one uppercase character; the label asks for "A" or "I", but this box does not
    // enforce it.
    edtStatus->setMaxLength(1);

    const auto par = [this](const QString &rotulo, QWidget *controle, QWidget *extra = nullptr) {
        campoRotulado(rotulo, controle, extra);
    };
    par(QStringLiteral("Código"), edtCoUsuario);
    par(QStringLiteral("Nome"), edtNoUsuario);
    par(QStringLiteral("Acesso"), edtAcesso);
    auto *dicaSenha =
        new QLabel(QStringLiteral("(em branco na alteração: mantém a senha atual)"), pnlCadastre);
    dicaSenha->setObjectName(QStringLiteral("lblSenha"));
    par(QStringLiteral("Senha"), edtSenha, dicaSenha);
    auto *dica = new QLabel(QStringLiteral("<<-- \"A\" para Ativo e \"I\" para Inativo"), pnlCadastre);
    dica->setObjectName(QStringLiteral("lblStatus"));
    par(QStringLiteral("Situação"), edtStatus, dica);
    lblSearchField->clear();
}

void TfUsuarioRegistrar::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    if (!emEdicao())
        return;
    // A new user starts as "A", active.
    edtStatus->definirTexto(QStringLiteral("A"));
    edtSenha->clear();
    edtSenha->setEnabled(true);
    edtCoUsuario->setEnabled(true);
    edtCoUsuario->setFocus();
}

void TfUsuarioRegistrar::btnChangeClick()
{
    if (edtCoUsuario->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    // The check is repeated after the base call because the base may not enter editing, and then
    // the password box stays locked.
    if (!emEdicao())
        return;
    // The stored password is never shown: left empty, it is kept.
    edtSenha->clear();
    edtSenha->setEnabled(true);
    edtCoUsuario->setEnabled(false);
    edtNoUsuario->setFocus();
}

void TfUsuarioRegistrar::btnExcludeClick()
{
    const QString codigo = edtCoUsuario->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (codigo == QLatin1String("0")) {
        Dialogo::mensagem(this, Seguranca::SupervisorNaoExcluido);
        return;
    }
    if (!Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro e todos os dados relacionados?")))
        return;
    if (executarOperacao([&] { Seguranca::ExcluirUsuario(dm().banco(), codigo); }))
        CarregarLista();
}

bool TfUsuarioRegistrar::btnSaveClick()
{
    if (!emEdicao())
        return false;
    if (CampoObrigatorioVazio(this))
        return false;
    const bool inclusao = incluindo();
    // A password is required only on inclusion. On a change an empty password is passed on to
    // AlterarUsuario unchanged.
    if (inclusao && edtSenha->text().isEmpty()) {
        QApplication::beep();
        Dialogo::mensagem(this, Seguranca::CampoSemValor);
        edtSenha->setFocus();
        return false;
    }
    // The status is normalised in the box before it is read into d: " a" becomes "A".
    edtStatus->definirTexto(edtStatus->text().trimmed().toUpper());
    Seguranca::DadosUsuario d{edtCoUsuario->text(), edtNoUsuario->text(), edtAcesso->textoAtual(),
                              edtStatus->text(), edtSenha->text()};
    if (!executarOperacao([&] {
            if (inclusao)
                Seguranca::IncluirUsuario(dm().banco(), d);
            else
                Seguranca::AlterarUsuario(dm().banco(), d);
        }))
        return false; // what was typed stays for a correction
    // The code is normalised through toLongLong for the numeric search: "007" becomes "7", and a
    // non-numeric text gives "0".
    const QString codigo = QString::number(edtCoUsuario->text().trimmed().toLongLong());
    recarregarEm(codigo);
    return true;
}

QWidget *TfUsuarioRegistrar::controleDoCampo(const QString &campo) const
{
    // This lets the base form find a control for the SENHA field, which has no dataset-bound box.
    if (campo == QLatin1String("SENHA"))
        return edtSenha;
    return TfPadraoCadastro::controleDoCampo(campo);
}

void TfUsuarioRegistrar::recarregarEm(const QString &codigo)
{
    // The box is cleared and locked first, so after a save the password box is empty, as it is on
    // every other record.
    edtSenha->clear();
    edtSenha->setEnabled(false);
    edtCoUsuario->setEnabled(false);
    CancelarEdicao();
    CarregarLista();
    if (Conjunto *c = conjunto(); c && c->aberto()) {
        // The dataset is fetched in full before localizar, so the search for the saved code covers
        // all rows, not just those already loaded.
        c->buscarTudo();
        c->localizar({QStringLiteral("CO_USUARIO")}, {codigo.toLongLong()});
    }
}

void TfUsuarioRegistrar::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    edtSenha->clear();
    edtSenha->setEnabled(false);
    edtCoUsuario->setEnabled(false);
}
