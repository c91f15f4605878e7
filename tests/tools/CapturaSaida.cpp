/*
 * Redirects the process's stdout and stderr file descriptors into two temporary files from
 * construction until saida(), erros() or destruction, whichever comes first, then restores the
 * saved descriptors and keeps what was written as bytes.
 */
#include "CapturaSaida.h"

#include <cstdio>
#include <unistd.h>

CapturaSaida::CapturaSaida()
{
    m_saida.open();
    m_erros.open();
    // Flushing first keeps C-stream output buffered before the capture out of the files.
    std::fflush(stdout);
    std::fflush(stderr);
    // Duplicates of the original descriptors are kept so encerrar() can put them back.
    m_saidaOriginal = dup(STDOUT_FILENO);
    m_errosOriginal = dup(STDERR_FILENO);
    dup2(m_saida.handle(), STDOUT_FILENO);
    dup2(m_erros.handle(), STDERR_FILENO);
}

CapturaSaida::~CapturaSaida()
{
    encerrar();
}

void CapturaSaida::encerrar()
{
    // A negative saved descriptor means the capture already ended, so later calls only return the
    // stored text.
    if (m_saidaOriginal < 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(m_saidaOriginal, STDOUT_FILENO);
    dup2(m_errosOriginal, STDERR_FILENO);
    close(m_saidaOriginal);
    close(m_errosOriginal);
    m_saidaOriginal = m_errosOriginal = -1;
    // The files were written through the descriptors; reading starts again from the beginning.
    m_saida.seek(0);
    m_erros.seek(0);
    m_textoSaida = m_saida.readAll();
    m_textoErros = m_erros.readAll();
}

QString CapturaSaida::saida()
{
    encerrar();
    return QString::fromUtf8(m_textoSaida);
}

QString CapturaSaida::erros()
{
    encerrar();
    return QString::fromUtf8(m_textoErros);
}
