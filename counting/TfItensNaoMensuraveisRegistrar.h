#pragma once

#include "core/Contexto.h"
#include "registers/TfPadraoCadastro.h"

class EditCampo;

// "Itens Não Mensuráveis": the items of the project's metric guide that the
// project records, with quantity and description. The list shows the
// guide's description and points per unit of each item. Saving and deleting
// go through the items' operations (a project without a guide, an item the
// guide lacks, a finalized or suspended project are refused); the list is
// read again afterwards. The window keeps the project it was opened for.
class TfItensNaoMensuraveisRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    TfItensNaoMensuraveisRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);
    const Contexto &sessao() const { return m_sessao; }

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnCancelClick() override;
    bool btnSaveClick() override;
    void btnExcludeClick() override;

private:
    bool executar(const std::function<void()> &operacao);

    Contexto m_sessao;
    EditCampo *edtLinha;
    EditCampo *edtItem;
    EditCampo *edtQuantidade;
    EditCampo *edtDescricao;
};
