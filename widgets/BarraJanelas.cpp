/*
 * Keeps one tab per registered MDI subwindow, with the subwindow's pointer held as the tab's data;
 * every lookup scans the tabs for that pointer. Registering ties the tab's removal to the window's
 * destruction and its text to the window's title. A click activates the window, and activation in
 * the area moves the current tab.
 */
#include "widgets/BarraJanelas.h"

#include <QMdiArea>
#include <QMdiSubWindow>

BarraJanelas::BarraJanelas(QMdiArea &area, QWidget *parent) : QTabBar(parent), m_area(area)
{
    setObjectName(QStringLiteral("BarraJanelas"));
    setDocumentMode(true);
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    connect(this, &QTabBar::tabBarClicked, this, &BarraJanelas::aoClicar);
    connect(&m_area, &QMdiArea::subWindowActivated, this, &BarraJanelas::aoAtivar);
}

QMdiSubWindow *BarraJanelas::janela(int aba) const
{
    return qobject_cast<QMdiSubWindow *>(tabData(aba).value<QObject *>());
}

int BarraJanelas::aba(const QMdiSubWindow *janela) const
{
    for (int i = 0; i < count(); ++i)
        if (tabData(i).value<QObject *>() == janela)
            return i;
    return -1;
}

void BarraJanelas::registrar(QMdiSubWindow *janela, const QIcon &icone)
{
    // A window already in the bar is ignored, so each window has at most one tab.
    if (!janela || aba(janela) >= 0)
        return;
    const QString titulo = janela->widget() ? janela->widget()->windowTitle() : janela->windowTitle();
    const int i = addTab(icone, titulo);
    setTabData(i, QVariant::fromValue<QObject *>(janela));
    setTabToolTip(i, titulo);
    connect(janela, &QObject::destroyed, this, &BarraJanelas::remover);
    connect(janela, &QWidget::windowTitleChanged, this, [this, janela](const QString &t) {
        const int a = aba(janela);
        if (a >= 0) {
            setTabText(a, t);
            setTabToolTip(a, t);
        }
    });
}

void BarraJanelas::remover(QObject *janela)
{
    // Scans backwards so that removing a tab does not shift indexes still to be checked.
    for (int i = count() - 1; i >= 0; --i)
        if (tabData(i).value<QObject *>() == janela)
            removeTab(i);
}

void BarraJanelas::aoClicar(int i)
{
    QMdiSubWindow *j = janela(i);
    if (!j)
        return;
    if (j->isMinimized())
        j->showNormal();
    m_area.setActiveSubWindow(j);
}

void BarraJanelas::aoAtivar(QMdiSubWindow *j)
{
    const int i = aba(j);
    if (i >= 0 && i != currentIndex()) {
        // Blocked so that a move made only to follow the area emits no currentChanged.
        const QSignalBlocker bloqueio(this);
        setCurrentIndex(i);
    }
}
