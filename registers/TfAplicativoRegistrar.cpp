/*
 * Sets up the application register window with its own qryAplicativo dataset, grid columns and
 * edit boxes, and overrides the include, change, delete, save and cancel buttons. The code box is
 * enabled only while a new record is being included. Save stamps the registration date, checks the
 * required fields and hands the pending row to OperacoesAplicativo, which inserts or updates it.
 * Delete runs OperacoesAplicativo's Excluir and then tells the data module and listeners that the
 * session changed.
 */
#include "registers/TfAplicativoRegistrar.h"

#include "core/OperacoesAplicativo.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "registers/EditCampo.h"
#include "widgets/Dialogo.h"

#include <QDate>
#include <QFrame>
#include <QLabel>

TfAplicativoRegistrar::TfAplicativoRegistrar(TfDMZor &dm, QWidget *parent) : TfPadraoCadastro(dm, parent)
{
    setObjectName(QStringLiteral("fAplicativoRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Aplicativo"));
    // The window is deleted when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // The window owns its dataset: another window never moves its record.
    Conjunto *c = ConsultasCadastro::criarConsulta(QStringLiteral("qryAplicativo"), dm.banco(), this);
    definirConjunto(c);
    definirColunasGrade(QStringList{QStringLiteral("CO_APLICATIVO"), QStringLiteral("NO_APLICATIVO"),
                                    QStringLiteral("NO_USUARIO"), QStringLiteral("TELEFONES"),
                                    QStringLiteral("E_MAIL"), QStringLiteral("DT_REGISTRO")});
    definirSelectBase(QStringLiteral(" select * from APLICATI "));
    definirFiltro(QStringLiteral(" where CO_APLICATIVO is not null "));
    // Keyed tables listed in key order, as the desktop table engine listed them.
    definirOrdemPadrao(QStringLiteral(" order by CO_APLICATIVO "));
    // Report and Excel are hidden in this window.
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);

    // Each box is created on pnlCadastre and named after the object name passed in.
    auto campo = [&](const char *nome, const char *coluna) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtCodAplicativo = campo("edtCodAplicativo", "CO_APLICATIVO");
    edtCodAplicativo->definirMaiusculas(true);
    edtCodAplicativo->definirObrigatorio(true);
    // Disabled outside an inclusion, so an existing record's code cannot be changed.
    edtCodAplicativo->setEnabled(false);
    edtNomeAplicativo = campo("edtNomeAplicativo", "NO_APLICATIVO");
    edtNomeAplicativo->definirObrigatorio(true);
    edtNomeUsuario = campo("edtNomeUsuario", "NO_USUARIO");
    edtNomeUsuario->definirObrigatorio(true);
    edtTelefones = campo("edtTelefones", "TELEFONES");
    edtEmail = campo("edtEmail", "E_MAIL");
    edtDtRegistro = campo("edtDtRegistro", "DT_REGISTRO");
    // Filled in by the program at each save.
    edtDtRegistro->definirSomenteLeitura(true);

    campoRotulado(QStringLiteral("Código"), edtCodAplicativo);
    campoRotulado(QStringLiteral("Nome do Aplicativo"), edtNomeAplicativo);
    campoRotulado(QStringLiteral("Nome Usuário"), edtNomeUsuario);
    campoRotulado(QStringLiteral("Telefones"), edtTelefones);
    campoRotulado(QStringLiteral("E-mail"), edtEmail);
    campoRotulado(QStringLiteral("Dt. Registro"), edtDtRegistro);
    lblSearchField->clear();
}

void TfAplicativoRegistrar::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    // When the base did not enter edit, the code box stays disabled.
    if (!emEdicao())
        return;
    edtCodAplicativo->setEnabled(true);
    edtCodAplicativo->setFocus();
}

void TfAplicativoRegistrar::btnChangeClick()
{
    // Without a current record there is nothing to change.
    if (edtCodAplicativo->text().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    edtCodAplicativo->setEnabled(false);
    edtNomeAplicativo->setFocus();
}

void TfAplicativoRegistrar::btnExcludeClick()
{
    const QString aplicativo = edtCodAplicativo->text().trimmed();
    // An empty code or a refused confirmation does nothing.
    if (aplicativo.isEmpty() ||
        !Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro e todos os dados relacionados?")))
        return;
    // When the operation fails, the method stops before the session is touched.
    if (!excluirPorOperacao([&](const Conjunto::Pendencia &) { OperacoesAplicativo(dm().banco()).Excluir(aplicativo); }))
        return;
    // Only after the commit: a deletion that failed leaves the session as it was.
    dm().ProjetoCorrenteExcluido();
    emit sessaoAlterada();
}

bool TfAplicativoRegistrar::btnSaveClick()
{
    // Every save stamps the registration date.
    edtDtRegistro->definirTexto(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // definirTexto marks the date box as modified, so the stamp is written even if the user never
    // touched it. The stamp stays in the box even when the required check then stops the save.
    if (CampoObrigatorioVazio(this))
        return false;
    Conjunto *c = conjunto();
    const bool salvo = gravarPorOperacao([&](const Conjunto::Pendencia &p) {
        // Each value is read from the pending row by column name, not from the boxes.
        const auto texto = [&](const char *coluna) {
            return c->valorPendente(p, QLatin1String(coluna)).toString();
        };
        const OperacoesAplicativo::Aplicativo ap{texto("CO_APLICATIVO"), texto("NO_APLICATIVO"),
                                                 texto("NO_USUARIO"), texto("TELEFONES"), texto("E_MAIL")};
        const QDate registro = c->valorPendente(p, QStringLiteral("DT_REGISTRO")).toDate();
        OperacoesAplicativo operacoes(dm().banco());
        // An inserted row goes to Incluir; any other situation goes to Alterar.
        if (p.situacao == Conjunto::Situacao::Inserida)
            operacoes.Incluir(ap, registro);
        else
            operacoes.Alterar(ap, registro);
    });
    if (!salvo)
        return false;
    // The code box is locked only after a successful save; on failure it stays enabled so the user
    // can correct it.
    edtCodAplicativo->setEnabled(false);
    return true;
}

void TfAplicativoRegistrar::btnCancelClick()
{
    // After a cancel the record is shown again with its code locked.
    TfPadraoCadastro::btnCancelClick();
    edtCodAplicativo->setEnabled(false);
}
