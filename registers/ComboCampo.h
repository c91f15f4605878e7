#pragma once

#include "data/Conjunto.h"
#include "registers/ControleCampo.h"

#include <QComboBox>
#include <QPointer>

// A data-aware drop-down list: shows one column of the current row of a
// Conjunto and, while the row is in edit, lets the user choose one of a
// fixed list of values (no free text). The choice reaches the row when the
// window saves.
class ComboCampo : public QComboBox, public ControleCampo
{
    Q_OBJECT
public:
    ComboCampo(Conjunto *conjunto, const QString &campo, const QStringList &valores,
               QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    Conjunto *conjunto() const override { return m_conjunto; }
    QString campo() const override { return m_campo; }
    bool obrigatorio() const override { return m_obrigatorio; }
    QString textoAtual() const override { return currentIndex() < 0 ? QString() : currentText(); }
    bool gravar(QString *erro) override;
    void mostrar() override;

    void definirObrigatorio(bool obrigatorio);
    bool modificado() const { return m_modificado; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;
    void showPopup() override;

private:
    bool editando() const;

    QPointer<Conjunto> m_conjunto;
    QString m_campo;
    QStringList m_valores;
    bool m_obrigatorio = false;
    bool m_modificado = false;
    bool m_mostrando = false;
};
