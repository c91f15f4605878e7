/*
 * Parses backup archive fields from the current volume with exact-length reads, bounding every
 * length before allocating. The first failure is latched in m_erro and makes every later read
 * fail, so a caller can chain calls and check erro() once. trocarVolume swaps the device but keeps
 * the error and the caller's place in the entry and block sequence.
 */
#include "tools/LeitorArquivoBackup.h"

#include "tools/CodecBloco.h"

#include <QtEndian>

LeitorArquivoBackup::LeitorArquivoBackup(QIODevice *volume) : m_volume(volume) {}

void LeitorArquivoBackup::trocarVolume(QIODevice *volume)
{
    m_volume = volume;
}

bool LeitorArquivoBackup::falhar(Erro erro)
{
    // Only the first error is kept, so a later Leitura cannot hide an Assinatura failure.
    if (m_erro == Erro::Nenhum)
        m_erro = erro;
    return false;
}

bool LeitorArquivoBackup::lerExato(char *destino, qint64 tamanho)
{
    if (m_erro != Erro::Nenhum || !m_volume)
        return falhar(Erro::Leitura);
    qint64 lidos = 0;
    while (lidos < tamanho) {
        // QIODevice::read may return fewer bytes than asked, so it loops; 0 or -1 means the volume
        // ended early.
        const qint64 n = m_volume->read(destino + lidos, tamanho - lidos);
        if (n <= 0)
            return falhar(Erro::Leitura);
        lidos += n;
    }
    return true;
}

bool LeitorArquivoBackup::pularExato(qint64 tamanho)
{
    if (m_erro != Erro::Nenhum || !m_volume)
        return falhar(Erro::Leitura);
    qint64 pulados = 0;
    while (pulados < tamanho) {
        const qint64 n = m_volume->skip(tamanho - pulados);
        if (n <= 0)
            return falhar(Erro::Leitura);
        pulados += n;
    }
    return true;
}

bool LeitorArquivoBackup::lerInteiro(qint32 &valor)
{
    char b[4];
    if (!lerExato(b, 4))
        return false;
    valor = qFromLittleEndian<qint32>(b);
    return true;
}

bool LeitorArquivoBackup::lerCabecalho(Cabecalho &cabecalho)
{
    qint32 n = 0;
    if (!lerInteiro(n))
        return false;
    // Checking the length before resize keeps a crafted length from forcing a huge allocation.
    if (n < 0 || n > NomeMaximo)
        return falhar(Erro::Leitura);
    cabecalho.nomeArquivo.resize(n);
    return lerExato(cabecalho.nomeArquivo.data(), n) && lerInteiro(cabecalho.totalBytes) &&
           lerInteiro(cabecalho.quantidade);
}

bool LeitorArquivoBackup::lerEntrada(Entrada &entrada)
{
    qint32 n = 0;
    if (!lerInteiro(n))
        return false;
    entrada = Entrada{};
    // A zero length is the archive's final 0, left as FimArquivo with an empty name.
    if (n == 0)
        return true;
    if (n < 0 || n > NomeMaximo)
        return falhar(Erro::Leitura);
    entrada.nome.resize(n);
    if (!lerExato(entrada.nome.data(), n))
        return false;
    entrada.tipo = Entrada::Tipo::Arquivo;
    // Twelve bytes is the nine-letter prefix plus three digits: "NEXT:DISK002" parses to volume 2.
    if (n == 12 && entrada.nome.startsWith("NEXT:DISK")) {
        const QByteArray digitos = entrada.nome.mid(9);
        for (char c : digitos) {
            if (c < '0' || c > '9')
                return falhar(Erro::Leitura);
        }
        const int volume = digitos.toInt();
        // A continuation always leads to a later volume.
        if (volume < 2)
            return falhar(Erro::Leitura);
        entrada.tipo = Entrada::Tipo::Continuacao;
        entrada.volume = volume;
    }
    return true;
}

bool LeitorArquivoBackup::lerData(qint32 &data)
{
    return lerInteiro(data);
}

bool LeitorArquivoBackup::lerAssinatura()
{
    char b[4];
    if (!lerExato(b, 4))
        return false;
    const QByteArray assinatura(b, 4);
    // Both the TX1 signature the writer emits and EC2 are accepted.
    if (assinatura != QByteArray("TX1\0", 4) && assinatura != QByteArray("EC2\0", 4))
        return falhar(Erro::Assinatura);
    return true;
}

bool LeitorArquivoBackup::lerBloco(Bloco &bloco, bool pular)
{
    qint32 n = 0;
    if (!lerInteiro(n))
        return false;
    bloco.comprimento = n;
    bloco.dados.resize(0); // keeps the buffer for the next block
    if (n == 0)
        return true;
    // Neither a stored part nor a zlib stream written into the block buffer
    // can be longer than a block.
    if (n < -CodecBloco::TamanhoBloco || n > CodecBloco::TamanhoBloco)
        return falhar(Erro::Leitura);
    // A length of -500 is a stored part of 500 bytes; 500 would be a 500-byte zlib stream.
    const qint64 tamanho = n < 0 ? -qint64(n) : n;
    // Skipping still consumes every byte of the block, so the next read starts at the following
    // length.
    if (pular)
        return pularExato(tamanho);
    bloco.dados.resize(tamanho);
    return lerExato(bloco.dados.data(), tamanho);
}
