#pragma once

#include "widgets/LayoutPrincipal.h"

#include <QMainWindow>

// The main window as the other windows see it: the frame whose layout
// figures they place themselves by. TfMain derives from it and keeps the
// figures up to date.
class JanelaPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit JanelaPrincipal(QWidget *parent = nullptr) : QMainWindow(parent) {}

    const LayoutPrincipal &layoutPrincipal() const { return m_layout; }

    // The main window among `janela` and its ancestors, else the first
    // top-level main window of the application; null when there is none.
    static JanelaPrincipal *de(const QWidget *janela);

protected:
    void definirLayoutPrincipal(const LayoutPrincipal &layout) { m_layout = layout; }

private:
    LayoutPrincipal m_layout;
};
