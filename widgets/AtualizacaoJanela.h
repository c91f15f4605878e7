#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs an update when a window is first shown and each time it becomes the
// active window again after another one had the focus: the figures a window
// shows follow what the user changed elsewhere meanwhile (functions saved,
// characteristics rated) without a click. Owned by the window it watches.
class AtualizacaoJanela : public QObject
{
public:
    AtualizacaoJanela(QWidget *janela, std::function<void()> atualizar);

    // True once the window was shown (and the first update ran).
    bool mostrada() const { return m_mostrada; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *m_janela;
    std::function<void()> m_atualizar;
    bool m_mostrada = false;
    bool m_desativada = false;
};
