/*
 * Edits the ITEM_INM rows of the session's project on top of TfPadraoCadastro: the constructor
 * sets the data set, the list query joined to the project's guide, its filter and grid columns,
 * and the four record fields. Saving and deleting do not write through the data set; they call
 * ItensNaoMensuraveis operations inside executar, which shows refusals and database errors and
 * returns false. On success the edit is left and the list is read again, so the grid always shows
 * the rows as stored.
 */
#include "counting/TfItensNaoMensuraveisRegistrar.h"

#include "core/ErroBanco.h"
#include "core/GuiasMetricas.h"
#include "core/LeituraNumero.h"
#include "core/Recusa.h"
#include "data/AtualizacaoConjunto.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/EditCampo.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QLabel>

TfItensNaoMensuraveisRegistrar::TfItensNaoMensuraveisRegistrar(TfDMZor &dm, const Contexto &sessao,
                                                               QWidget *parent)
    : TfPadraoCadastro(dm, parent), m_sessao(sessao)
{
    setObjectName(QStringLiteral("fItensNaoMensuraveisRegistrar"));
    setWindowTitle(QStringLiteral("Itens Não Mensuráveis"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Parented to the window, so the data set lives as long as it.
    auto *c = new Conjunto(dm.banco(), this);
    // The rows are written by the items' operations; the statements only
    // let the record page take a new or changed row.
    c->definirAtualizacao(AtualizacaoConjunto(
        QStringLiteral("ITEM_INM"),
        {QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"), QStringLiteral("NU_LINHA"),
         QStringLiteral("NU_ITEM"), QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO")},
        {QStringLiteral("NU_ITEM"), QStringLiteral("QUANTIDADE"), QStringLiteral("DESCRICAO")},
        {QStringLiteral("CO_APLICATIVO"), QStringLiteral("CO_PROJETO"), QStringLiteral("NU_LINHA")}));
    definirConjunto(c);
    // The guide's item beside each line: its description and points per unit.
    definirSelectBase(QStringLiteral(
        " select i.NU_LINHA, i.NU_ITEM, g.DESCRICAO as ITEM_GUIA, i.QUANTIDADE, g.PONTOS as PONTOS_UNIDADE, "
        "i.DESCRICAO, i.CO_APLICATIVO, i.CO_PROJETO from ITEM_INM i join PROJETO p on p.CO_APLICATIVO = "
        "i.CO_APLICATIVO and p.CO_PROJETO = i.CO_PROJETO left join GUIA_INM g on g.NO_GUIA = p.NO_GUIA and "
        "g.NU_ITEM = i.NU_ITEM "));
    // The placeholders take the application, then the project, bound once from the session passed
    // in; the list never follows a later change of project.
    definirFiltro(QStringLiteral(" where i.CO_APLICATIVO = ? and i.CO_PROJETO = ? "),
                  {sessao.AplicativoCorrente, sessao.ProjetoCorrente});
    definirOrdemPadrao(QStringLiteral(" order by i.NU_LINHA "));
    definirColunasGrade(QList<QPair<QString, QString>>{{QStringLiteral("NU_LINHA"), QStringLiteral("Linha")},
                                                       {QStringLiteral("NU_ITEM"), QStringLiteral("Item")},
                                                       {QStringLiteral("ITEM_GUIA"), QStringLiteral("Item do Guia")},
                                                       {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")},
                                                       {QStringLiteral("PONTOS_UNIDADE"), QStringLiteral("PF/Unid.")},
                                                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    ocultarBotao(btnReport);
    ocultarBotao(btnExcel);

    const auto campo = [&](const char *nome, const char *coluna, const QString &rotulo) {
        auto *e = new EditCampo(c, QString::fromLatin1(coluna), pnlCadastre);
        e->setObjectName(QString::fromLatin1(nome));
        campoRotulado(rotulo, e);
        return e;
    };
    edtLinha = campo("edtLinha", "NU_LINHA", QStringLiteral("Linha"));
    // The line number is assigned by the item operations; it stays empty on a new row and is never
    // typed.
    edtLinha->setEnabled(false);
    edtItem = campo("edtItem", "NU_ITEM", QStringLiteral("Item do Guia"));
    edtItem->definirObrigatorio(true);
    edtItem->setToolTip(QStringLiteral("Número ou descrição do item no guia de métricas do projeto"));
    edtQuantidade = campo("edtQuantidade", "QUANTIDADE", QStringLiteral("Quantidade"));
    edtQuantidade->definirObrigatorio(true);
    edtDescricao = campo("edtDescricao", "DESCRICAO", QStringLiteral("Descrição"));
    // The search label is cleared and the field shows no caption.
    lblSearchField->clear();
}

bool TfItensNaoMensuraveisRegistrar::executar(const std::function<void()> &operacao)
{
    // Only Recusa and ErroBanco are handled; any other exception leaves this method.
    try {
        operacao();
        return true;
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(this, r.mensagem());
    } catch (const ErroBanco &e) {
        MostrarErroBanco(e);
    }
    return false;
}

void TfItensNaoMensuraveisRegistrar::btnIncludeClick()
{
    TfPadraoCadastro::btnIncludeClick();
    // The focus moves only if the base class actually entered edit mode.
    if (emEdicao())
        edtItem->setFocus();
}

void TfItensNaoMensuraveisRegistrar::btnChangeClick()
{
    // An empty line number means no row is current, so there is nothing to change.
    if (edtLinha->text().trimmed().isEmpty())
        return;
    TfPadraoCadastro::btnChangeClick();
    edtItem->setFocus();
}

void TfItensNaoMensuraveisRegistrar::btnCancelClick()
{
    TfPadraoCadastro::btnCancelClick();
}

bool TfItensNaoMensuraveisRegistrar::btnSaveClick()
{
    // Mandatory fields are checked before any operation runs; on a gap the record stays in edit.
    if (CampoObrigatorioVazio(this))
        return false;
    const bool inclusao = incluindo();
    // Empty text gives 0; the value is used only when changing an existing row.
    const int linha = edtLinha->text().trimmed().toInt();
    const bool ok = executar([&] {
        // Any refusal thrown inside this lambda is shown by executar like one from the operation.
        const qint64 quantidade = LerInteiroOuRecusar(edtQuantidade->text(), QStringLiteral("QUANTIDADE"));
        // Checked on the 64-bit value, before it is narrowed to int below.
        if (quantidade < 1 || quantidade > ItensNaoMensuraveis::QuantidadeMaxima)
            throw Recusa(QStringLiteral("A quantidade deve ser um número inteiro de 1 a %1.")
                             .arg(ItensNaoMensuraveis::QuantidadeMaxima));
        ItensNaoMensuraveis itens(dm().banco());
        // The item text goes as typed, a number or a description, and the operation finds it in
        // the guide.
        if (inclusao)
            itens.Incluir(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, edtItem->text(), int(quantidade),
                          edtDescricao->text());
        else
            itens.Alterar(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, linha, edtItem->text(),
                          int(quantidade), edtDescricao->text());
    });
    if (!ok)
        return false;
    // The row was written by the operation: leave the edit and show the list as stored.
    btnCancelClick();
    CarregarLista();
    return true;
}

void TfItensNaoMensuraveisRegistrar::btnExcludeClick()
{
    const int linha = edtLinha->text().trimmed().toInt();
    // A line number of 0 or less means no row is selected; nothing is asked or deleted.
    if (linha <= 0 || !Dialogo::Confirmar(this, QStringLiteral("Eliminar o registro?")))
        return;
    // The list is read again only when the delete succeeded.
    if (executar([&] {
            ItensNaoMensuraveis(dm().banco()).Excluir(m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente, linha);
        }))
        CarregarLista();
}
