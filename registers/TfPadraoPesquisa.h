#pragma once

#include "registers/TfPadraoLista.h"

#include <QVariant>

// The base search (pick) window: a modal window with the list half of the
// register windows (search, ordering, hidden columns, navigation) over its
// own query, which returns the record under the grid's cursor. Every close
// but the Esc key is a selection: a double click on the grid, "Sair" or the
// window's close box. The list is loaded when the window is shown and again
// with the fixed condition whenever the user comes back from another program.
class TfPadraoPesquisa : public TfPadraoLista
{
    Q_OBJECT
public:
    explicit TfPadraoPesquisa(TfDMZor &dm, QWidget *parent = nullptr);
    ~TfPadraoPesquisa() override;

    // Shows the window modally; 1 when it closed with a selection, 0 with Esc.
    int exec();
    bool selecionado() const { return m_teclaSaida == 41; }
    // A column of the record under the cursor; empty when the list has no rows.
    QVariant valor(const QString &campo) const;

protected:
    void DBGridDblClick() override;
    void PageControlChange();
    void showEvent(QShowEvent *evento) override;

    QWidget *tabDetail;
    QFrame *pnlCadastre;

private:
    void ativar();

    bool m_mostrada = false;
    bool m_programaInativo = false;
};
