#pragma once

#include "widgets/TfFormPadrao.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The project situation window (caption "ZOR"): suspends, reactivates or
// finalizes the project shown in its labels, reporting each step in its log.
// The main window fills the labels and offers exactly one mode before it
// shows the window modally; "Confirma" runs the change once per opening.
class TfProjetoFinalizar : public TfFormPadrao
{
    Q_OBJECT
public:
    enum class Modo { Suspender, Reativar, Finalizar };

    explicit TfProjetoFinalizar(TfDMZor &dm, QWidget *parent = nullptr);

    // Writes the application code, project code and category into the labels.
    void definirProjeto(const QString &aplicativo, const QString &projeto, const QString &categoria);
    // Enables and checks the mode; the other two are disabled.
    void definirModo(Modo modo);

protected:
    void changeEvent(QEvent *evento) override;

private:
    void btnConfirmaClick();
    void registrar(const QString &linha);

    QRadioButton *btnSuspender, *btnReativar, *btnFinalizar;
    QLabel *lblCodAplicativo, *lblCodProjeto, *lblCatProjeto;
    QPlainTextEdit *Memo;
    QPushButton *btnConfirma, *btnSai;
};
