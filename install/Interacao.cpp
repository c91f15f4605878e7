/*
 * Routes the library's messages, warnings and Yes/No question either to the callbacks set by
 * definir or, when none is set, to stderr and the controlling terminal. The helpers below serve
 * only the terminal path: they turn CRLF into LF, write a whole text despite short writes and
 * interrupts, read one typed line and trim blanks. The callbacks always receive the texts
 * unchanged, with their CRLF line breaks.
 */
#include "install/Interacao.h"

#include "platform/RegistroFormato.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The texts keep Windows line breaks for the callbacks; a terminal wants "\n".
std::string paraTerminal(const std::string &texto)
{
    // Only a '\r' directly followed by '\n' is dropped; a lone '\r' stays. For example, "a\r\nb\r"
    // becomes "a\nb\r".
    std::string r;
    r.reserve(texto.size());
    for (size_t i = 0; i < texto.size(); ++i)
        if (!(texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n'))
            r += texto[i];
    return r;
}

void escrever(int fd, const std::string &texto)
{
    size_t feito = 0;
    while (feito < texto.size()) {
        // write may take fewer bytes than asked, so the loop resumes at the first byte not yet
        // written.
        const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error, or a write of zero bytes, abandons the rest of the text without a
        // report.
        if (n <= 0)
            return;
        feito += size_t(n);
    }
}

// One line typed on the terminal, without its line break; false at its end.
bool lerLinha(int fd, std::string &linha)
{
    linha.clear();
    char c;
    for (;;) {
        // One byte per read, so nothing after the line break is taken from the terminal.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // At end of input or on an error, a partly typed line still counts as an answer; only an
        // empty one ends the dialogue.
        if (n <= 0)
            return !linha.empty();
        if (c == '\n')
            return true;
        // Dropping '\r' lets an answer typed with CRLF compare like one typed with LF.
        if (c != '\r')
            linha += c;
    }
}

std::string aparado(const std::string &s)
{
    // Only spaces and tabs are trimmed; an all-blank line becomes empty, which confirmar takes as
    // Yes.
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

void Interacao::definir(TxMensagemProc mensagem, TxPerguntaProc pergunta, void *contexto)
{
    m_mensagem = mensagem;
    m_pergunta = pergunta;
    m_contexto = contexto;
}

void Interacao::mensagem(const std::string &texto) const
{
    if (m_mensagem)
        m_mensagem(TX_MENSAGEM, texto.c_str(), m_contexto);
    else
        escrever(STDERR_FILENO, paraTerminal(texto) + "\n");
}

void Interacao::aviso(const std::string &texto) const
{
    if (m_mensagem)
        m_mensagem(TX_AVISO, texto.c_str(), m_contexto);
    else
        escrever(STDERR_FILENO, "Aviso: " + paraTerminal(texto) + "\n");
}

bool Interacao::confirmar(const std::string &pergunta) const
{
    if (m_pergunta)
        return m_pergunta(pergunta.c_str(), m_contexto) != 0;

    // O_NOCTTY keeps the open from making this terminal the controlling one.
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        escrever(STDERR_FILENO,
                 paraTerminal(pergunta) + "\nResposta: Não (não há terminal para perguntar)\n");
        return false;
    }
    escrever(tty, paraTerminal(pergunta) + "\n");
    bool resposta = false;
    std::string linha;
    for (;;) {
        escrever(tty, "Sim ou Não? [S/n] ");
        // End of input answers No; the newline leaves the cursor below the prompt.
        if (!lerLinha(tty, linha)) {
            escrever(tty, "\n");
            break;
        }
        // The answer is trimmed and passed through dobrarCaixa, then compared with the lowercase
        // forms below.
        const std::string r = RegistroFormato::dobrarCaixa(aparado(linha));
        if (r.empty() || r == "s" || r == "sim" || r == "y" || r == "yes") {
            resposta = true;
            break;
        }
        if (r == "n" || r == "não" || r == "nao" || r == "no")
            break;
        // Any other answer repeats the prompt.
        escrever(tty, "Responda S (Sim) ou N (Não).\n");
    }
    ::close(tty);
    return resposta;
}
