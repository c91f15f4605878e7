#pragma once

#include "widgets/TfFormPadrao.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The preferences window "Preferências" (modal): colours, maximized
// windows, whether window information is kept, and the two web addresses.
// "Aplicar" writes the settings, asks the main window to refresh
// (aplicado) and closes; "Cancelar" closes without changes.
class TfPreferencias : public TfFormPadrao
{
    Q_OBJECT
public:
    explicit TfPreferencias(TfDMZor &dm, QWidget *parent = nullptr);

signals:
    // The settings were written: the main window runs its refresh.
    void aplicado();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carregar();
    void btnAplicarClick();

    QTabWidget *m_paginas;
    QCheckBox *ckWindowState, *ckWindowColor, *ckInfoForm, *ckMainColor;
    QLineEdit *edtFornari, *edtUpdate;
    QPushButton *btnAplicar, *btnCancelar;
};
