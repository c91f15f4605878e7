#pragma once

#include "registers/TfPadraoCadastro.h"

class ComboCampo;
class EditCampo;

// The role register ("Registrar Grupo"): which user takes part in which
// project with the role "Liderança" or "Análise". Rows are written by the
// roles operation (GravarGrupo), which checks the role, the project and the
// user; the codes are picked from the project and user search windows.
class TfGrupoRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    explicit TfGrupoRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

    // Runs "Inclui", "Altera" or "Exclui" with the record page's texts;
    // false after showing the refusal or the database error.
    bool GravarGrupo(const QString &operacao);

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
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
