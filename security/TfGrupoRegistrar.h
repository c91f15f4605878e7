#pragma once

#include "registers/TfPadraoCadastro.h"
#include "security/Seguranca.h"

class ComboCampo;
class EditCampo;

// The role register ("Registrar Grupo"): which user takes part in which
// project with the role "Liderança" or "Análise". Rows are written by the
// role operations (IncluirGrupo, AlterarGrupo, ExcluirGrupo), which check the
// role, the project and the user; the codes are picked from the project and
// user search windows.
class TfGrupoRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    explicit TfGrupoRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The role as the record page's boxes give it.
    Seguranca::DadosGrupo dados() const;
    void habilitarCodigos(bool habilitados);
    void escolherProjeto();
    void escolherUsuario();
    bool conferirProjeto();
    bool conferirUsuario();

    EditCampo *edtCoAplicativo;
    EditCampo *edtCoProjeto;
    EditCampo *edtCoUsuario;
    ComboCampo *edtPapel;
    EditCampo *edtNoUsuario;
};
