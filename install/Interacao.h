#pragma once

#include "install/txInstall.h"

#include <string>

// How the library reaches the person installing: through the installation
// program's callbacks when it registered them, otherwise messages on stderr
// and the question on the controlling terminal.
class Interacao
{
public:
    void definir(TxMensagemProc mensagem, TxPerguntaProc pergunta, void *contexto);

    // One of the library's messages (a message box on the original system).
    void mensagem(const std::string &texto) const;
    void aviso(const std::string &texto) const;
    // Yes/No question with Yes focused: true only for Yes. Without a callback
    // it is asked on /dev/tty, where an empty answer is Yes (the focused
    // button); without a terminal, or at its end, the answer is No.
    bool confirmar(const std::string &pergunta) const;

private:
    TxMensagemProc m_mensagem = nullptr;
    TxPerguntaProc m_pergunta = nullptr;
    void *m_contexto = nullptr;
};
