#pragma once

#include "core/GuiasMetricas.h"
#include "widgets/TfFormPadrao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// "Guias de Métricas": the metric guides of contracts. A guide is chosen in
// the list and shown with its percentages, adjustment factor, price of a
// point, impact factors and items not measurable. "Salvar" replaces the
// chosen guide with what the window shows (renamed when the name changed);
// the program's guides and a guide a finalized project uses are refused
// ("copie-o"). "Salvar como Novo" stores what the window shows as a new guide
// under the typed name: the way to copy a guide and change it. "Excluir"
// deletes a guide no project uses. Every rule is the guides' operations'.
class TfGuiasMetricas : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfGuiasMetricas(TfDMZor &dm, QWidget *parent = nullptr);

    void btnSalvarClick();
    void btnSalvarNovoClick();
    void btnExcluirClick();
    // The guide shown ("" when none).
    QString guiaAtual() const;

private:
    void carregarLista(const QString &selecionar = {});
    void mostrar(const QString &nome);
    Guia lerTela() const;

    QComboBox *cbGuia;
    QLineEdit *edtNome;
    QLineEdit *edtInclusao;
    QLineEdit *edtExclusao;
    QLineEdit *edtConversao;
    QLineEdit *edtPreco;
    QCheckBox *ckFatorAjuste;
    QLabel *lblSituacao;
    QTableWidget *grdFatores;
    QTableWidget *grdItens;
};
