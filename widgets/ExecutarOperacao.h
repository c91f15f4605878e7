#pragma once

#include "core/ErroBanco.h"
#include "core/Recusa.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QWidget>

#include <functional>

// Runs one operation for a window: a refusal is shown as the system's
// message (and the control it names, looked up by `campos`, takes the focus),
// a database error as the program's error report. True when it went through.
inline bool ExecutarOperacao(QWidget *janela, const std::function<void()> &operacao,
                             const std::function<QWidget *(const QString &campo)> &campos = {})
{
    try {
        operacao();
        return true;
    } catch (const Recusa &r) {
        QApplication::beep();
        Dialogo::mensagem(janela, r.mensagem());
        if (campos && !r.campo().isEmpty())
            if (QWidget *w = campos(r.campo()))
                w->setFocus();
    } catch (const ErroBanco &e) {
        Dialogo::erro(janela, e.mensagem());
    }
    return false;
}
