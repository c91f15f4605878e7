#pragma once

#include <QHash>
#include <QTabBar>

class QMdiArea;
class QMdiSubWindow;

// The tab bar of open windows: one tab per registered child window of the
// multi-document area, with the icon of the command that opened it and the
// window's title. A click on a tab brings its window to the front; the tab
// goes when the window closes.
class BarraJanelas : public QTabBar
{
    Q_OBJECT
public:
    explicit BarraJanelas(QMdiArea &area, QWidget *parent = nullptr);

    void registrar(QMdiSubWindow *janela, const QIcon &icone);
    QMdiSubWindow *janela(int aba) const;
    int aba(const QMdiSubWindow *janela) const;

private:
    void remover(QObject *janela);
    void aoClicar(int aba);
    void aoAtivar(QMdiSubWindow *janela);

    QMdiArea &m_area;
};
