#pragma once

#include "core/Contexto.h"
#include "registers/TfPadraoCadastro.h"

class ComboCampo;
class EditCampo;
class QCheckBox;

// The process structure of the project the window was opened for: each
// row relates a transaction function to a data function it reads, writes or
// both. Rows are written with their own statements and the list is then
// loaded again; a row the database refuses stays open on the record page.
class TfEstruturaProcessos : public TfPadraoCadastro
{
    Q_OBJECT
public:
    TfEstruturaProcessos(TfDMZor &dm, const Contexto &sessao, bool melhoria, QWidget *parent = nullptr);

    const Contexto &sessao() const { return m_sessao; }

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    void btnExcelClick();
    void edtFTTBtnClick();
    void edtFTDBtnClick();

private:
    void habilitarPesquisas(bool habilitar);

    Contexto m_sessao;
    bool m_melhoria;
    EditCampo *edtCodAplicativo;
    EditCampo *edtCodProjeto;
    EditCampo *edtFTT;
    EditCampo *edtFuncaoT;
    EditCampo *edtDescricaoT;
    EditCampo *edtMelhoriaT = nullptr;
    EditCampo *edtCodProjetoD = nullptr;
    EditCampo *edtFTD;
    EditCampo *edtFuncaoD;
    EditCampo *edtDescricaoD;
    EditCampo *edtMelhoriaD = nullptr;
    ComboCampo *edtOperacao;
    QCheckBox *boxInclusao;
};

class TfEstruturaProcessosD : public TfEstruturaProcessos
{
    Q_OBJECT
public:
    TfEstruturaProcessosD(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfEstruturaProcessos(dm, sessao, false, parent)
    {
    }
};

class TfEstruturaProcessosM : public TfEstruturaProcessos
{
    Q_OBJECT
public:
    TfEstruturaProcessosM(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr)
        : TfEstruturaProcessos(dm, sessao, true, parent)
    {
    }
};
