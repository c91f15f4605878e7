/*
 * Calls a given update function when a watched window is first shown, and again whenever it
 * regains activation after losing it. An event filter on the window sees Show and
 * ActivationChange. Inside an MDI frame, the frame's windowStateChanged also marks the loss and
 * the return of activation. m_mostrada makes the first-show update run once, and m_desativada lets
 * only a return after a loss trigger another update.
 */
#include "widgets/AtualizacaoJanela.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

AtualizacaoJanela::AtualizacaoJanela(QWidget *janela, std::function<void()> atualizar)
    : QObject(janela), m_janela(janela), m_atualizar(std::move(atualizar))
{
    // The filter's QObject parent is the window, so it is destroyed with it; installing it here
    // routes the window's events through eventFilter first.
    janela->installEventFilter(this);
}

bool AtualizacaoJanela::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != m_janela)
        return false;
    if (evento->type() == QEvent::Show && !m_mostrada) {
        m_mostrada = true;
        // In the main window's area the frame, not the program, changes
        // activation when the user goes to another window and back.
        if (auto *moldura = qobject_cast<QMdiSubWindow *>(m_janela->parentWidget()))
            connect(moldura, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates antes, Qt::WindowStates agora) {
                        if ((antes & Qt::WindowActive) && !(agora & Qt::WindowActive))
                            m_desativada = true;
                        else if (!(antes & Qt::WindowActive) && (agora & Qt::WindowActive) && m_desativada) {
                            m_desativada = false;
                            m_atualizar();
                        }
                    });
        m_atualizar();
    } else if (evento->type() == QEvent::ActivationChange) {
        if (!m_janela->isActiveWindow()) {
            m_desativada = true;
        } else if (m_desativada) {
            m_desativada = false;
            if (m_mostrada)
                m_atualizar();
        }
    }
    return false;
}
