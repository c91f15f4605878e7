#pragma once

#include "registers/TfPadraoCadastro.h"

class EditCampo;

// What the environment, resource and phase registers share: a record page of
// labelled boxes with the code box enabled only while including, saving and
// deleting through the planning operations (the record is never posted
// through the list's dataset; the list is reloaded after the operation).
class TfCadastroPlanejamento : public TfPadraoCadastro
{
    Q_OBJECT
protected:
    TfCadastroPlanejamento(TfDMZor &dm, const QString &consulta, const QString &tabela, const QString &chave,
                           QWidget *parent);

    EditCampo *campo(const char *nome, const char *coluna, const QString &rotulo, bool obrigatorio = true);
    // The control of a column, for the focus after a refusal.
    QWidget *controleDe(const QString &coluna) const;

    void btnIncludeClick() override;
    void btnChangeClick() override;
    void btnCancelClick() override;
    bool btnSaveClick() override;
    void btnExcludeClick() override;

    // The operation behind save; throws Recusa or ErroBanco.
    virtual void salvar(bool inclusao) = 0;
    // Checks before the deletion question; a refusal is shown.
    virtual void verificarExclusao(qint64) {}
    virtual void excluir(qint64 codigo) = 0;

    EditCampo *m_codigo = nullptr;
    EditCampo *m_descricao = nullptr;

private:
};

// "Registrar Ambiente": environments; productivity = 1 / effort.
class TfAmbienteRegistrar : public TfCadastroPlanejamento
{
    Q_OBJECT
public:
    explicit TfAmbienteRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void salvar(bool inclusao) override;
    void excluir(qint64 codigo) override;

private:
    void edtEsforcoChange();
    EditCampo *edtEsforco;
    EditCampo *edtProdutividade;
};

// "Registrar Recurso": kinds of resource with daily hours and hourly cost.
class TfRecursoRegistrar : public TfCadastroPlanejamento
{
    Q_OBJECT
public:
    explicit TfRecursoRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void salvar(bool inclusao) override;
    void excluir(qint64 codigo) override;

private:
    EditCampo *edtCargaHoraria;
    EditCampo *edtCustoHora;
};

// "Registrar Fase": the phase catalogue; the six standard phases are created
// when missing and cannot be deleted.
class TfFaseRegistrar : public TfCadastroPlanejamento
{
    Q_OBJECT
public:
    explicit TfFaseRegistrar(TfDMZor &dm, QWidget *parent = nullptr);

protected:
    void salvar(bool inclusao) override;
    void verificarExclusao(qint64 codigo) override;
    void excluir(qint64 codigo) override;
};
