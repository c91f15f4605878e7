#pragma once

#include "registers/TfPadraoCadastro.h"

class EditCampo;

// The application register (APLICATI): code, name, owner, telephones,
// e-mail and the registration date stamped at every save. Excluding an
// application deletes its projects and everything in them.
class TfAplicativoRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    explicit TfAplicativoRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;

private:
    EditCampo *edtCodAplicativo;
    EditCampo *edtNomeAplicativo;
    EditCampo *edtNomeUsuario;
    EditCampo *edtTelefones;
    EditCampo *edtEmail;
    EditCampo *edtDtRegistro;
};
