/*
 * Implements the environment, resource and phase registers on the shared register page. The base
 * constructor binds a query and builds the list's SQL from the table and key names, and each
 * subclass adds its labelled boxes through campo(). Save and delete run the subclass's salvar,
 * verificarExclusao and excluir inside ExecutarOperacao. After a successful operation the form
 * drops the edit with btnCancelClick and reloads with CarregarLista, so the grid shows the stored
 * row.
 */
#include "planning/TfCadastrosPlanejamento.h"

#include "core/FormatoNumero.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "planning/EstimativaCusto.h"
#include "planning/OperacoesPlanejamento.h"
#include "registers/EditCampo.h"
#include "widgets/ExecutarOperacao.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpressionValidator>

TfCadastroPlanejamento::TfCadastroPlanejamento(TfDMZor &dm, const QString &consulta, const QString &tabela,
                                               const QString &chave, QWidget *parent)
    : TfPadraoCadastro(dm, parent)
{
    // The window is destroyed when it closes, so no caller may keep its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The dataset takes this window as parent and lives exactly as long as it.
    Conjunto *c = ConsultasCadastro::criarConsulta(consulta, dm.banco(), this);
    definirConjunto(c);
    // Example: tabela "Fase" and chave "NU_FASE" give " select * from Fase ", " where NU_FASE is
    // not null " and " order by NU_FASE ". The names are fixed literals from the subclass
    // constructors.
    definirSelectBase(QStringLiteral(" select * from %1 ").arg(tabela));
    definirFiltro(QStringLiteral(" where %1 is not null ").arg(chave));
    definirOrdemPadrao(QStringLiteral(" order by %1 ").arg(chave));
    // These registers offer neither a report nor an Excel export.
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);
    lblSearchField->clear();
}

EditCampo *TfCadastroPlanejamento::campo(const char *nome, const char *coluna, const QString &rotulo,
                                         bool obrigatorio)
{
    // The box is bound to the dataset column and parented to pnlCadastre, which is where
    // controleDe later searches for it.
    auto *e = new EditCampo(conjunto(), QString::fromLatin1(coluna), pnlCadastre);
    e->setObjectName(QString::fromLatin1(nome));
    e->definirObrigatorio(obrigatorio);
    campoRotulado(rotulo, e);
    return e;
}

QWidget *TfCadastroPlanejamento::controleDe(const QString &coluna) const
{
    // Linear search over every EditCampo on the panel, matching the column name exactly. It
    // returns the first match, or nullptr for a column that has no box.
    for (EditCampo *e : pnlCadastre->findChildren<EditCampo *>())
        if (e->campo() == coluna)
            return e;
    return nullptr;
}

void TfCadastroPlanejamento::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    // If the base class did not enter editing, the code box stays disabled.
    if (!emEdicao())
        return;
    m_codigo->setEnabled(true);
    m_codigo->setFocus();
}

void TfCadastroPlanejamento::btnChangeClick()
{
    // With an empty code no record is shown, so there is nothing to change.
    if (m_codigo->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    // The code is the record's key and stays locked while changing; typing starts at the
    // description.
    m_codigo->setEnabled(false);
    m_descricao->setFocus();
}

void TfCadastroPlanejamento::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
    // Cancel also runs after every successful save, so the code box is locked again on both paths.
    m_codigo->setEnabled(false);
}

bool TfCadastroPlanejamento::btnSaveClick()
{
    // The required-box check comes first; a missing value returns false without touching the
    // database.
    if (CampoObrigatorioVazio(this))
        return false;
    // Read before the operation runs, so salvar learns whether the record on screen is new or
    // existing.
    const bool inclusao = incluindo();
    if (!ExecutarOperacao(
            this, [&] { salvar(inclusao); }, [this](const QString &c) { return controleDe(c); }))
        return false;
    // The row was written by the operation: leave the edit and show the list as stored.
    btnCancelClick();
    CarregarLista();
    return true;
}

void TfCadastroPlanejamento::btnExcludeClick()
{
    const QString texto = m_codigo->text().trimmed();
    if (texto.isEmpty())
        return;
    // toLongLong gives 0 for text that is not a number; the environment box accepts digits only.
    const qint64 codigo = texto.toLongLong();
    // The check runs before the question, so a refused deletion never asks for confirmation.
    if (!ExecutarOperacao(this, [&] { verificarExclusao(codigo); }))
        return;
    if (!Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro e todos os dados relacionados?")))
        return;
    // The list is reloaded only when the deletion succeeded.
    if (ExecutarOperacao(this, [&] { excluir(codigo); }))
        CarregarLista();
}

// Environments -------------------------------------------------------------

TfAmbienteRegistrar::TfAmbienteRegistrar(TfDMZor &dm, QWidget *parent)
    : TfCadastroPlanejamento(dm, QStringLiteral("qryAmbiente"), QStringLiteral("Ambiente"),
                             QStringLiteral("CO_AMBIENTE"), parent)
{
    setObjectName(QStringLiteral("fAmbienteRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Ambiente"));
    definirColunasGrade(QStringList{QStringLiteral("CO_AMBIENTE"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("ESFORCO"), QStringLiteral("PRODUTIVIDADE")});
    m_codigo = campo("edtCodAmbiente", "CO_AMBIENTE", QStringLiteral("Código"));
    m_codigo->setEnabled(false);
    // The code is a number: the box takes digits only.
    m_codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_codigo));
    m_descricao = campo("edtDescricao", "DESCRICAO", QStringLiteral("Descrição"));
    edtEsforco = campo("edtEsforco", "ESFORCO", QStringLiteral("Esforço (h/pf)"));
    edtProdutividade =
        campo("edtProdutividade", "PRODUTIVIDADE", QStringLiteral("Produtividade (pf/h)"), false);
    // Productivity is derived from the effort, so the user cannot type it; it is filled by
    // edtEsforcoChange and after a save.
    edtProdutividade->setEnabled(false);
    // textEdited fires only on user typing, not when a record is loaded into the box, so browsing
    // does not recompute.
    connect(edtEsforco, &QLineEdit::textEdited, this, &TfAmbienteRegistrar::edtEsforcoChange);
}

void TfAmbienteRegistrar::edtEsforcoChange()
{
    // The productivity the save will store; an effort that is not a positive
    // number shows none (the save refuses it).
    const auto p = EstimativaCusto::ProdutividadeDoEsforco(edtEsforco->text());
    edtProdutividade->definirTexto(p ? FormatoNumero::geral(*p) : QString());
}

void TfAmbienteRegistrar::salvar(bool inclusao)
{
    // SalvarAmbiente returns the productivity it stored, and that value replaces the preview shown
    // while typing.
    const double p = OperacoesPlanejamento(dm().banco())
                         .SalvarAmbiente(inclusao, m_codigo->text(), m_descricao->text(), edtEsforco->text());
    edtProdutividade->definirTexto(FormatoNumero::geral(p));
}

void TfAmbienteRegistrar::excluir(qint64 codigo)
{
    OperacoesPlanejamento(dm().banco()).ExcluirAmbiente(codigo);
}

// Resources ----------------------------------------------------------------

TfRecursoRegistrar::TfRecursoRegistrar(TfDMZor &dm, QWidget *parent)
    : TfCadastroPlanejamento(dm, QStringLiteral("qryRecurso"), QStringLiteral("Recurso"),
                             QStringLiteral("CO_RECURSO"), parent)
{
    setObjectName(QStringLiteral("fRecursoRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Recurso"));
    definirColunasGrade(QStringList{QStringLiteral("CO_RECURSO"), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("CARGA_HORARIA"), QStringLiteral("CUSTO_HORA")});
    m_codigo = campo("edtCodRecurso", "CO_RECURSO", QStringLiteral("Código"));
    m_codigo->setEnabled(false);
    m_descricao = campo("edtDescricao", "DESCRICAO", QStringLiteral("Descrição"));
    edtCargaHoraria = campo("edtCargaHoraria", "CARGA_HORARIA", QStringLiteral("Carga Horária/Dia"));
    edtCustoHora = campo("edtCustoHora", "CUSTO_HORA", QStringLiteral("Custo/Hora"));
}

void TfRecursoRegistrar::salvar(bool inclusao)
{
    OperacoesPlanejamento(dm().banco())
        .SalvarRecurso(inclusao, m_codigo->text(), m_descricao->text(), edtCargaHoraria->text(),
                       edtCustoHora->text());
}

void TfRecursoRegistrar::excluir(qint64 codigo)
{
    OperacoesPlanejamento(dm().banco()).ExcluirRecurso(codigo);
}

// Phases -------------------------------------------------------------------

TfFaseRegistrar::TfFaseRegistrar(TfDMZor &dm, QWidget *parent)
    : TfCadastroPlanejamento(dm, QStringLiteral("qryFase"), QStringLiteral("Fase"), QStringLiteral("NU_FASE"),
                             parent)
{
    setObjectName(QStringLiteral("fFaseRegistrar"));
    setWindowTitle(QStringLiteral("Registrar Fase"));
    definirColunasGrade(QStringList{QStringLiteral("NU_FASE"), QStringLiteral("DESCRICAO")});
    m_codigo = campo("edtNuFase", "NU_FASE", QStringLiteral("Número"));
    m_codigo->setEnabled(false);
    m_descricao = campo("edtDescricao", "DESCRICAO", QStringLiteral("Descrição"));
    // The standard phases are ensured each time the window opens. The result is ignored, so the
    // window opens even if this fails.
    ExecutarOperacao(this, [&] { dm.CriarFasesPadrao(); });
}

void TfFaseRegistrar::salvar(bool inclusao)
{
    OperacoesPlanejamento(dm().banco()).SalvarFase(inclusao, m_codigo->text(), m_descricao->text());
}

void TfFaseRegistrar::verificarExclusao(qint64 codigo)
{
    // Static call with only the code, run before the confirmation question.
    OperacoesPlanejamento::VerificarExclusaoFase(codigo);
}

void TfFaseRegistrar::excluir(qint64 codigo)
{
    OperacoesPlanejamento(dm().banco()).ExcluirFase(codigo);
}
