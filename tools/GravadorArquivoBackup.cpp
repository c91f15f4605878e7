/*
 * Serializes a backup archive's fields onto the current volume device, each through one guarded
 * write that counts bytes and latches failure. Integers go out little-endian and names carry a
 * 32-bit length prefix. m_posicao restarts on each volume for volumeCheio, while m_bytesDados
 * spans the whole archive.
 */
#include "tools/GravadorArquivoBackup.h"

#include <QtEndian>

#include <limits>

GravadorArquivoBackup::GravadorArquivoBackup(QIODevice *volume) : m_volume(volume) {}

void GravadorArquivoBackup::trocarVolume(QIODevice *volume)
{
    m_volume = volume;
    m_posicao = 0;
}

QByteArray GravadorArquivoBackup::inteiro(qint32 valor)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(valor, b.data());
    return b;
}

bool GravadorArquivoBackup::gravar(const char *dados, qint64 tamanho)
{
    // Failure is sticky: after one short write nothing more reaches the device, so a caller can
    // chain calls and check once.
    if (m_falhou)
        return false;
    if (tamanho == 0)
        return true;
    if (!m_volume || m_volume->write(dados, tamanho) != tamanho) {
        m_falhou = true;
        return false;
    }
    m_posicao += tamanho;
    return true;
}

bool GravadorArquivoBackup::gravarInteiro(qint32 valor)
{
    char b[4];
    qToLittleEndian(valor, b);
    return gravar(b, 4);
}

bool GravadorArquivoBackup::gravarCabecalho(const QByteArray &nomeArquivo, qint64 totalBytes,
                                            qint32 quantidade)
{
    // A total of 5,000,000,000 is written as 2147483647, and a negative total as 0.
    const qint64 maximo = std::numeric_limits<qint32>::max();
    return gravarInteiro(qint32(nomeArquivo.size())) && gravar(nomeArquivo.constData(), nomeArquivo.size()) &&
           gravarInteiro(qint32(qBound<qint64>(0, totalBytes, maximo))) && gravarInteiro(quantidade);
}

bool GravadorArquivoBackup::gravarEntrada(const QByteArray &nome, qint32 data)
{
    return gravarInteiro(qint32(nome.size())) && gravar(nome.constData(), nome.size()) && gravarInteiro(data);
}

bool GravadorArquivoBackup::gravarAssinatura()
{
    if (!gravar(Assinatura, 4))
        return false;
    m_bytesDados += 4;
    return true;
}

bool GravadorArquivoBackup::gravarBloco(const QByteArray &dados, bool comprimido)
{
    const auto n = qint32(dados.size());
    // The sign of the length tells the reader the block kind: a 100-byte stored part goes out as
    // -100 and then its bytes, adding 104 to bytesDados.
    if (!gravarInteiro(comprimido ? n : -n) || !gravar(dados.constData(), n))
        return false;
    m_bytesDados += 4 + n;
    return true;
}

bool GravadorArquivoBackup::gravarZero()
{
    return gravarInteiro(0);
}

bool GravadorArquivoBackup::gravarContinuacao(int volume)
{
    // Volume 2 gives "NEXT:DISK002", 12 bytes after its length, with no date written after it.
    const QByteArray texto = "NEXT:DISK" + QByteArray::number(volume).rightJustified(3, '0');
    return gravarInteiro(qint32(texto.size())) && gravar(texto.constData(), texto.size());
}
