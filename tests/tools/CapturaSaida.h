#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// Sends what the process writes on stdout and stderr to temporary files while
// it lives, then puts the streams back.
class CapturaSaida
{
public:
    CapturaSaida();
    ~CapturaSaida();
    CapturaSaida(const CapturaSaida &) = delete;
    CapturaSaida &operator=(const CapturaSaida &) = delete;

    // Ends the capture (once) and returns what was written.
    QString saida();
    QString erros();

private:
    void encerrar();

    QTemporaryFile m_saida;
    QTemporaryFile m_erros;
    int m_saidaOriginal = -1;
    int m_errosOriginal = -1;
    QByteArray m_textoSaida;
    QByteArray m_textoErros;
};
