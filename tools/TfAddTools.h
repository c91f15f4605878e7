#pragma once

#include "tools/ListaFerramentas.h"
#include "widgets/TfFormPadrao.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// "Configurar Ferramentas" (help topic 223): the user's tools of the
// "Ferramentas" menu. The new order is written when the window closes.
class TfAddTools : public TfFormPadrao
{
    Q_OBJECT
public:
    // Empty `arquivoRegistro`: the registry store of the current user.
    explicit TfAddTools(TfDMZor &dm, QWidget *parent = nullptr, const QString &arquivoRegistro = {});

    QListWidget *listPrograms;
    QLineEdit *edtTitle, *edtProgram;
    QToolButton *btnFolder, *btnUp, *btnDown;
    QPushButton *btnNew, *btnEdit, *btnDelete, *btnAdd, *btnCancel, *btnExit;
    bool OrdemAlterada = false;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void CarregarFerramentas();
    void AtualizarBotoes();
    void LimparEdicao();
    void travar(bool travado);
    void btnNewClick();
    void btnEditClick();
    void btnAddClick();
    void btnCancelClick();
    void btnDeleteClick();
    void mover(int delta);

    ListaFerramentas m_lista;
};
