/*
 * Appends archive pieces to one byte buffer through chainable calls, each returning the builder:
 * little-endian int32s, raw text, header, entry, signature and data blocks. dados() splits content
 * into 16384-byte parts, writing each as a positive-length zlib block or, when its stream does not
 * fit, a negative-length stored part, then a zero end. Deterministic generators give repetitive
 * text and incompressible bytes from a seed.
 */
#include "ConstrutorArquivoTeste.h"

#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

ConstrutorArquivoTeste &ConstrutorArquivoTeste::inteiro(qint32 valor)
{
    char b[4];
    // Every integer is written as 4 little-endian bytes regardless of the host's byte order.
    qToLittleEndian(valor, b);
    m_bytes.append(b, 4);
    return *this;
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::texto(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::cabecalho(const QByteArray &nome, qint32 total,
                                                          qint32 quantidade)
{
    return inteiro(qint32(nome.size())).texto(nome).inteiro(total).inteiro(quantidade);
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::entrada(const QByteArray &nome, qint32 data)
{
    return inteiro(qint32(nome.size())).texto(nome).inteiro(data);
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::assinatura(const QByteArray &assinatura)
{
    // Only the first three bytes are kept, then one NUL, so the signature field is always 4 bytes.
    return texto(assinatura.left(3)).texto(QByteArray(1, '\0'));
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::dados(const QByteArray &conteudo, int nivel,
                                                      Biblioteca biblioteca)
{
    for (qsizetype i = 0; i < conteudo.size(); i += 16384) {
        const QByteArray parte = conteudo.mid(i, 16384);
        const QByteArray z = comprimir(parte, nivel, biblioteca);
        // An empty result means the stream did not fit the 16384-byte output buffer; that part is
        // stored raw instead.
        if (z.isEmpty())
            armazenado(parte);
        else
            bloco(z);
    }
    return inteiro(0);
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::bloco(const QByteArray &zlib)
{
    return inteiro(qint32(zlib.size())).texto(zlib);
}

ConstrutorArquivoTeste &ConstrutorArquivoTeste::armazenado(const QByteArray &parte)
{
    // A negative length marks raw bytes: 100 stored bytes are written as -100 followed by them.
    return inteiro(-qint32(parte.size())).texto(parte);
}

QByteArray ConstrutorArquivoTeste::comprimir(const QByteArray &parte, int nivel, Biblioteca biblioteca)
{
    // The 16384-byte buffer caps every stream; libdeflate returns 0 and compress2 fails when it
    // would be larger, both giving an empty array.
    QByteArray saida(16384, Qt::Uninitialized);
    if (biblioteca == Biblioteca::Libdeflate) {
        // A negative level becomes level 6 for libdeflate.
        libdeflate_compressor *c = libdeflate_alloc_compressor(nivel < 0 ? 6 : nivel);
        const size_t n =
            libdeflate_zlib_compress(c, parte.constData(), size_t(parte.size()), saida.data(), 16384);
        libdeflate_free_compressor(c);
        saida.resize(qsizetype(n));
        return saida;
    }
    // compress2 uses window 15, memory level 8 and the default strategy.
    uLongf n = 16384;
    if (compress2(reinterpret_cast<Bytef *>(saida.data()), &n,
                  reinterpret_cast<const Bytef *>(parte.constData()), uLong(parte.size()), nivel) != Z_OK)
        return {};
    saida.resize(qsizetype(n));
    return saida;
}

QByteArray ConstrutorArquivoTeste::textoRepetitivo(qsizetype tamanho, quint32 semente)
{
    static const char *const palavras[] = {"ALI ",     "AIE ",        "EE ",     "SE ",
                                           "CE ",      "Simples ",    "Média ",  "Complexa ",
                                           "projeto ", "aplicativo ", "função ", "\r\n"};
    QByteArray b;
    quint32 x = semente;
    while (b.size() < tamanho) {
        x = x * 1103515245u + 12345u;
        // A linear congruential step; bits 16 and up pick one of the 12 words, and the last word
        // is cut by resize to fit the size.
        b.append(palavras[(x >> 16) % 12]);
    }
    b.resize(tamanho);
    return b;
}

QByteArray ConstrutorArquivoTeste::bytesAleatorios(qsizetype tamanho, quint32 semente)
{
    QByteArray b(tamanho, Qt::Uninitialized);
    // Setting the low bit keeps the xorshift state non-zero, since a zero state would stay zero.
    quint64 x = semente | 1;
    for (qsizetype i = 0; i < tamanho; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b[i] = char(x >> 24);
    }
    return b;
}
