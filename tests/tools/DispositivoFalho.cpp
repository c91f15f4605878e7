/*
 * Opens itself for unbuffered writing at construction, so each write reaches writeData whole. A
 * write that would pass the limit is refused in full, and the bytes already accepted stay as they
 * were.
 */
#include "DispositivoFalho.h"

DispositivoFalho::DispositivoFalho(qint64 limite, QObject *parent) : QIODevice(parent), m_limite(limite)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DispositivoFalho::readData(char *, qint64)
{
    return -1;
}

qint64 DispositivoFalho::writeData(const char *dados, qint64 tamanho)
{
    if (antesDeGravar)
        antesDeGravar(tamanho);
    if (m_dados.size() + tamanho > m_limite) {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    m_dados.append(dados, tamanho);
    return tamanho;
}
