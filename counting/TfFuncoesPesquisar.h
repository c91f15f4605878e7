#pragma once

#include "core/Contexto.h"
#include "registers/TfPadraoPesquisa.h"

class QCheckBox;

// The function search of the process structure's lookups: the data or
// transaction functions of the project it was opened for, on its own
// query. The enhancement searches offer "Exibir somente as melhorias".
class TfFuncaoPesquisar : public TfPadraoPesquisa
{
    Q_OBJECT
public:
    TfFuncaoPesquisar(TfDMZor &dm, const Contexto &sessao, bool dados, bool melhoria,
                      QWidget *parent = nullptr);

    const Contexto &sessao() const { return m_sessao; }
    QCheckBox *boxFiltraAlteracoes = nullptr;

protected:
    void boxFiltraAlteracoesClick();

private:
    void definirFiltroProjeto();

    Contexto m_sessao;
    bool m_dados;
    bool m_melhoria;
};

class TfFunTipoDadosDPesquisar : public TfFuncaoPesquisar
{
    Q_OBJECT
public:
    TfFunTipoDadosDPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};

class TfFunTipoTransacaoDPesquisar : public TfFuncaoPesquisar
{
    Q_OBJECT
public:
    TfFunTipoTransacaoDPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};

class TfFunTipoDadosMPesquisar : public TfFuncaoPesquisar
{
    Q_OBJECT
public:
    TfFunTipoDadosMPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};

class TfFunTipoTransacaoMPesquisar : public TfFuncaoPesquisar
{
    Q_OBJECT
public:
    TfFunTipoTransacaoMPesquisar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
};
