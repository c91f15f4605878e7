/*
 * Builds the search window of data or transaction functions from two flags, dados and melhoria,
 * which choose the query and window names, the title, the grid columns and the filter; the four
 * subclasses only fix those flags. The filter comes from ConsultaFuncoes with the session and is
 * set as the base filter by definirFiltroProjeto. Enhancement searches also get a check box that
 * narrows that filter and reloads the list each time it is clicked.
 */
#include "counting/TfFuncoesPesquisar.h"

#include "counting/ConsultasContagem.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>

TfFuncaoPesquisar::TfFuncaoPesquisar(TfDMZor &dm, const Contexto &sessao, bool dados, bool melhoria,
                                     QWidget *parent)
    : TfPadraoPesquisa(dm, parent), m_sessao(sessao), m_dados(dados), m_melhoria(melhoria)
{
    // With dados=true and melhoria=false the query is named "qryFunTDd" and the window
    // "fFunTipoDadosDPesquisar"; with false and true they are "qryFunTTm" and
    // "fFunTipoTransacaoMPesquisar".
    const QString nome = QStringLiteral("qryFun%1%2").arg(dados ? "TD" : "TT", melhoria ? "m" : "d");
    setObjectName(
        QStringLiteral("fFunTipo%1%2Pesquisar").arg(dados ? "Dados" : "Transacao", melhoria ? "M" : "D"));
    setWindowTitle(dados ? QStringLiteral("Selecionar Função Tipo Dados")
                         : QStringLiteral("Selecionar Função Tipo Transação"));
    Conjunto *consulta = ConsultasCadastro::criarConsulta(nome, dm.banco(), this);
    consulta->setObjectName(dados ? QStringLiteral("qryFunTipoDados")
                                  : QStringLiteral("qryFunTipoTransacao"));
    consulta->definirAtualizacao({});
    definirConjunto(consulta);
    const QString id = dados ? QStringLiteral("ID_FTD") : QStringLiteral("ID_FTT");
    QList<QPair<QString, QString>> colunas{{id, QStringLiteral("Identificador")}};
    // Enhancement searches also show the development project here and the enhancement kind after
    // the description, so their grid has five columns and development searches have three.
    if (melhoria)
        colunas << qMakePair(QStringLiteral("CO_PROJETO_D"), QStringLiteral("Projeto Desenv."));
    colunas << qMakePair(QStringLiteral("FUNCAO"), QStringLiteral("Função"))
            << qMakePair(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
    if (melhoria)
        colunas << qMakePair(QStringLiteral("MELHORIA"), QStringLiteral("Melhoria"));
    definirColunasGrade(colunas);
    const ConsultaLista c = ConsultaFuncoes(dados, melhoria, m_sessao);
    definirSelectBase(c.select);
    definirOrdemPadrao(c.ordem);
    // Runs before the check box is created, so boxFiltraAlteracoes is still null and the first
    // filter is built as if the box were unchecked.
    definirFiltroProjeto();

    if (melhoria) {
        boxFiltraAlteracoes = new QCheckBox(QStringLiteral("Exibir somente as melhorias"), pnlList);
        boxFiltraAlteracoes->setObjectName(QStringLiteral("boxFiltraAlteracoes"));
        // The box joins pnlList's row only when that layout is a QHBoxLayout; otherwise it stays a
        // child of pnlList with no place in the layout.
        if (auto *linha = qobject_cast<QHBoxLayout *>(pnlList->layout()))
            linha->addWidget(boxFiltraAlteracoes);
        connect(boxFiltraAlteracoes, &QCheckBox::clicked, this, [this] { boxFiltraAlteracoesClick(); });
    }
}

void TfFuncaoPesquisar::definirFiltroProjeto()
{
    // The null test covers development searches, which never create the box, and the call made
    // from the constructor.
    const ConsultaLista c = ConsultaFuncoes(m_dados, m_melhoria, m_sessao,
                                            boxFiltraAlteracoes && boxFiltraAlteracoes->isChecked());
    definirFiltro(c.filtro, c.valores);
    fixarFiltroBase();
}

void TfFuncaoPesquisar::boxFiltraAlteracoesClick()
{
    // Clears the typed search, then rebuilds the base filter with the box's new state before the
    // list is read again.
    edtSearchText->clear();
    definirFiltroProjeto();
    CarregarLista();
}

TfFunTipoDadosDPesquisar::TfFunTipoDadosDPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFuncaoPesquisar(dm, sessao, true, false, parent)
{
}

TfFunTipoTransacaoDPesquisar::TfFunTipoTransacaoDPesquisar(TfDMZor &dm, const Contexto &sessao,
                                                           QWidget *parent)
    : TfFuncaoPesquisar(dm, sessao, false, false, parent)
{
}

TfFunTipoDadosMPesquisar::TfFunTipoDadosMPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent)
    : TfFuncaoPesquisar(dm, sessao, true, true, parent)
{
}

TfFunTipoTransacaoMPesquisar::TfFunTipoTransacaoMPesquisar(TfDMZor &dm, const Contexto &sessao,
                                                           QWidget *parent)
    : TfFuncaoPesquisar(dm, sessao, false, true, parent)
{
}
