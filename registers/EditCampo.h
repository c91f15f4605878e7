#pragma once

#include "data/Conjunto.h"
#include "registers/ControleCampo.h"

#include <QLineEdit>
#include <QPointer>

class QAction;

// A data-aware edit box: shows one column of the current row of a Conjunto
// and, while the row is in edit, takes what the user types. Texts are
// limited to the column's width; what is typed reaches the row when the
// window saves (gravar), where a value that is not of the column's type is
// refused with a message.
class EditCampo : public QLineEdit, public ControleCampo
{
    Q_OBJECT
public:
    EditCampo(Conjunto *conjunto, const QString &campo, QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    Conjunto *conjunto() const override { return m_conjunto; }
    QString campo() const override { return m_campo; }
    bool obrigatorio() const override { return m_obrigatorio; }
    QString textoAtual() const override { return text(); }
    bool gravar(QString *erro) override;
    void mostrar() override;

    void definirObrigatorio(bool obrigatorio);
    // Letters become upper case as they are typed.
    void definirMaiusculas(bool maiusculas) { m_maiusculas = maiusculas; }
    // Never typed into nor focused (values the program fills in).
    void definirSomenteLeitura(bool somenteLeitura);
    // Sets the text as if typed: it reaches the row at the next save.
    void definirTexto(const QString &texto);
    bool modificado() const { return m_modificado; }

    // A button inside the box, at its right end (the pick button).
    QAction *adicionarBotao(const QIcon &icone, const QString &dica);

    // As wide as the column's text (up to 60 characters), dates as a date.
    QSize sizeHint() const override;

signals:
    void botaoClicado();

private:
    void atualizarEdicao();
    void aoEditar(const QString &texto);

    QPointer<Conjunto> m_conjunto;
    QString m_campo;
    bool m_obrigatorio = false;
    bool m_maiusculas = false;
    bool m_somenteLeitura = false;
    bool m_modificado = false;
};
