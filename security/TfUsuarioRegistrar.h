#pragma once

#include "registers/TfPadraoCadastro.h"

class ComboCampo;
class EditCampo;
class QLineEdit;

// The user register ("Registrar Usuário"): code, name, access level,
// password and status. The list never holds a password or its hash; the
// password box is empty on every record and, on "Alterar", left empty it
// keeps the current password. Saving and excluding go through the users
// operations (Seguranca), which hash the password and keep the supervisor
// "0" active, with "Supervisão", and undeletable.
class TfUsuarioRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    explicit TfUsuarioRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    // The password box besides the dataset's controls.
    QWidget *controleDoCampo(const QString &campo) const override;

private:
    void recarregarEm(const QString &codigo);

    EditCampo *edtCoUsuario;
    EditCampo *edtNoUsuario;
    ComboCampo *edtAcesso;
    QLineEdit *edtSenha;
    EditCampo *edtStatus;
};
