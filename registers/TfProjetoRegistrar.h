#pragma once

#include "registers/TfPadraoCadastro.h"

class ComboCampo;
class EditCampo;

// The project register (PROJETO). It enforces the project rules: one
// development project per application, enhancement projects only on a
// finalized development project; a new project gets its totals and
// characteristics rows (an enhancement also a copy of the baseline) in the
// transaction that stores it. A saved project becomes the current project:
// the session values and the settings are written, then
// projetoTornadoCorrente is emitted.
class TfProjetoRegistrar : public TfPadraoCadastro
{
    Q_OBJECT
public:
    explicit TfProjetoRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

signals:
    void projetoTornadoCorrente();

protected:
    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnExcludeClick() override;
    bool btnSaveClick() override;
    void btnCancelClick() override;
    void edtCodAplicativoBtnClick();
    // The checks made when the focus leaves a code box during an inclusion.
    bool edtCodAplicativoExit();
    bool edtCodProjetoExit();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void habilitarChaves(bool habilitar);

    EditCampo *edtCodAplicativo;
    EditCampo *edtCodProjeto;
    EditCampo *edtTitulo;
    ComboCampo *edtCategoria;
    ComboCampo *edtGuia; // metric guide of the project; empty: none
    EditCampo *edtDtCriacao;
    EditCampo *edtDtFinalizacao;
    EditCampo *edtSituacao;
    bool m_verificando = false;
};
