#pragma once

#include "core/Contexto.h"
#include "registers/TfPadraoCadastro.h"

class EditCampo;
class QCheckBox;

// "Registrar Equipe": the team of a project per environment, as a number of
// people of each resource kind. Rows are written by the planning operation
// (never posted through the list); "Utilizar valores do projeto corrente"
// fills the project the window was opened for.
class TfEquipeRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    TfEquipeRegistrar(TfDMZor &dm, const Contexto &sessao, QWidget *parent = nullptr);

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnCancelClick() override;
    bool btnSaveClick() override;
    void btnExcludeClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void habilitarChaves(bool habilitar);
    // Leaving a code box while including: checks the code, fills the description.
    bool verificarCodigo(EditCampo *caixa);
    void pesquisarProjeto();
    void pesquisarAmbiente();
    void pesquisarRecurso();
    QWidget *controleDe(const QString &coluna) const;

    Contexto m_sessao;
    EditCampo *edtCodAplicativo;
    EditCampo *edtCodProjeto;
    EditCampo *edtCodAmbiente;
    EditCampo *edtCodRecurso;
    EditCampo *edtQtdRecurso;
    EditCampo *edtDescAmbiente;
    EditCampo *edtDescRecurso;
    QCheckBox *chkPermanecerInclusao;
    QCheckBox *chkDadosProjetoCorrente;
    // Set while a refusal sends the focus back: the box it leaves is not
    // checked then, or two refused boxes would send it back and forth forever.
    bool m_devolvendoFoco = false;
};
