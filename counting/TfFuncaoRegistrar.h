#pragma once

#include "core/ContagemContrato.h"

#include "core/Contexto.h"
#include "core/OperacoesFuncao.h"
#include "registers/TfPadraoCadastro.h"

class CaixaFuncao;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The function registers of the project the window was opened for: data
// functions ("ALI", "AIE") or transaction functions ("EE", "EEC", "SE",
// "CE"), of a development or an enhancement project. Every save and delete
// goes through OperacoesFuncao, as zelmora-cli's do; the window gathers the
// typed values, shows the complexity and points while the counts are typed
// and the project's points by kind under the list.
//
// The record page is not bound to the list's dataset: a new function is
// typed on the page and saved by the operation without reading the list, and
// the list is read again, one page, when it is shown next.
class TfFuncaoRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    TfFuncaoRegistrar(TfDMZor &dm, const Contexto &sessao, GrupoFuncao grupo, bool melhoria,
                      QWidget *parent = nullptr);

    const Contexto &sessao() const { return m_sessao; }
    bool editando() const { return !TextoStatus().isEmpty(); }
    // The text under the list.
    QString textoTotais() const;

    void CarregarLista() override;

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    void btnExcelClick();
    void btnImportarClick();
    void btnDadosOriginaisClick();
    void boxFiltraAlteracoesClick();
    void ModoNavegacao() override;
    void ModoEdicao() override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool situacaoPermite();
    void mostrarRegistro();
    void mostrarGravada(const FuncaoGravada &f);
    void avaliar();
    void atualizarTotais();
    void recarregarSeDesatualizada();
    void definirFiltroProjeto();
    QWidget *controleDoCampo(const QString &campo) const;
    ProjetoAlvo alvo() const { return {m_sessao.AplicativoCorrente, m_sessao.ProjetoCorrente}; }
    OperacoesFuncao operacoes();
    void lerContrato();
    QVariant pontosContrato(int linha) const;

    Contexto m_sessao;
    GrupoFuncao m_grupo;
    bool m_melhoria;
    bool m_dadosOriginais = false;
    bool m_listaDesatualizada = false;
    qint64 m_idMostrar = 0;
    QString m_colunaId;
    QString m_colunaContagem;

    CaixaFuncao *edtIdentificador;
    CaixaFuncao *edtCodAplicativo;
    CaixaFuncao *edtCodProjeto;
    QComboBox *edtFuncao;
    CaixaFuncao *edtDescricao;
    CaixaFuncao *edtContagem1;
    CaixaFuncao *edtItensDados;
    CaixaFuncao *edtComplexidade;
    CaixaFuncao *edtPontosFuncao;
    CaixaFuncao *edtMelhoria = nullptr;
    // Enhancement projects with a metric guide: the impact factor of an
    // "ALTERAÇÃO" row, chosen from the guide's list (shown for those rows only).
    QComboBox *edtFatorImpacto = nullptr;
    QWidget *lblFatorImpacto = nullptr;
    double m_fatorPadrao = 100;
    // The project's guide and factors, when it has a guide: the list shows
    // each function's contract points.
    std::optional<ParametrosContrato> m_contrato;
    void mostrarFator(const QString &melhoria, const QVariant &fator);
    CaixaFuncao *edtCodProjetoD = nullptr;
    QCheckBox *boxInclusao;
    QCheckBox *boxFiltraAlteracoes = nullptr;
    QPushButton *btnDadosOriginais = nullptr;
    QLabel *lblTotais;
    QToolButton *btnImportar;
};

class TfFuncaoTipoDadosDRegistrar : public TfFuncaoRegistrar
{
    Q_OBJECT
public:
    TfFuncaoTipoDadosDRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfFuncaoRegistrar(dm, sessao, GrupoFuncao::Dados, false, parent)
    {
    }
};

class TfFuncaoTipoDadosMRegistrar : public TfFuncaoRegistrar
{
    Q_OBJECT
public:
    TfFuncaoTipoDadosMRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfFuncaoRegistrar(dm, sessao, GrupoFuncao::Dados, true, parent)
    {
    }
};

class TfFuncaoTipoTransacaoDRegistrar : public TfFuncaoRegistrar
{
    Q_OBJECT
public:
    TfFuncaoTipoTransacaoDRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfFuncaoRegistrar(dm, sessao, GrupoFuncao::Transacao, false, parent)
    {
    }
};

class TfFuncaoTipoTransacaoMRegistrar : public TfFuncaoRegistrar
{
    Q_OBJECT
public:
    TfFuncaoTipoTransacaoMRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfFuncaoRegistrar(dm, sessao, GrupoFuncao::Transacao, true, parent)
    {
    }
};
