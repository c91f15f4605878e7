#pragma once

#include <QString>

class Conjunto;
class QWidget;

// What the register window needs of a data-aware control on its record
// page: the column it shows, whether it is required, and the two moves
// between the control and the dataset's row.
class ControleCampo
{
public:
    virtual ~ControleCampo() = default;

    virtual QWidget *widget() = 0;
    virtual Conjunto *conjunto() const = 0;
    virtual QString campo() const = 0;
    // Required: the save stops with "O campo deve conter valor" while the
    // control is enabled and its trimmed text is empty.
    virtual bool obrigatorio() const = 0;
    virtual QString textoAtual() const = 0;
    // Writes what the user typed into the row in edit. False with the
    // reason in `erro` when the text is not a value of the column's type.
    virtual bool gravar(QString *erro) = 0;
    // Shows the current row's value and drops what was typed.
    virtual void mostrar() = 0;
};
