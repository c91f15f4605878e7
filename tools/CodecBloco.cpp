/*
 * Compresses and expands single archive blocks as zlib streams through either libdeflate or zlib,
 * chosen at construction. Each library's state is created on first use and kept for later blocks.
 * The zlib streams are reset for each block rather than rebuilt, and everything is released in the
 * destructor. Both paths write into a buffer of exactly TamanhoBloco bytes. A block whose
 * compressed form does not fit is therefore reported as one to store, and a stream that would
 * expand past the block size is refused.
 */
#include "tools/CodecBloco.h"

#include <libdeflate.h>
#include <zlib.h>

namespace
{
// zlib's default level (-1) is 6; libdeflate uses the same scale.
int nivelEfetivo(int nivel)
{
    // Only the libdeflate path uses this mapping; the zlib path passes the level as given, -1
    // included.
    return nivel < 0 ? 6 : nivel;
}
} // namespace

CodecBloco::CodecBloco(int nivel, Biblioteca biblioteca) : m_nivel(nivel), m_biblioteca(biblioteca) {}

CodecBloco::~CodecBloco()
{
    // Each handle is freed only if it was created, and deflateEnd and inflateEnd run only after a
    // successful init.
    if (m_compressor)
        libdeflate_free_compressor(m_compressor);
    if (m_descompressor)
        libdeflate_free_decompressor(m_descompressor);
    if (m_deflatePronto)
        deflateEnd(m_deflate);
    if (m_inflatePronto)
        inflateEnd(m_inflate);
    delete m_deflate;
    delete m_inflate;
}

CodecBloco::Resultado CodecBloco::comprimir(const char *dados, qsizetype tamanho, QByteArray &saida)
{
    // Zero bytes pass this check, but more than one block is refused.
    if (tamanho < 0 || tamanho > TamanhoBloco)
        return Resultado::Erro;
    if (m_biblioteca == Biblioteca::Zlib)
        return comprimirZlib(dados, tamanho, saida);
    // The compressor is built once, at the effective level, and reused for every later block.
    if (!m_compressor) {
        m_compressor = libdeflate_alloc_compressor(nivelEfetivo(m_nivel));
        if (!m_compressor)
            return Resultado::Erro;
    }
    saida.resize(TamanhoBloco);
    const size_t n =
        libdeflate_zlib_compress(m_compressor, dados, size_t(tamanho), saida.data(), TamanhoBloco);
    // libdeflate returns 0 when the stream does not fit in TamanhoBloco bytes, which becomes
    // Armazenar.
    if (n == 0)
        return Resultado::Armazenar;
    saida.resize(qsizetype(n));
    return Resultado::Comprimido;
}

bool CodecBloco::expandir(const char *dados, qsizetype tamanho, QByteArray &saida)
{
    // Empty input cannot hold a zlib stream.
    if (tamanho <= 0)
        return false;
    if (m_biblioteca == Biblioteca::Zlib)
        return expandirZlib(dados, tamanho, saida);
    if (!m_descompressor) {
        m_descompressor = libdeflate_alloc_decompressor();
        if (!m_descompressor)
            return false;
    }
    saida.resize(TamanhoBloco);
    size_t produzidos = 0;
    // Passing a count of produced bytes lets the stream expand to less than the buffer, while
    // expanding past TamanhoBloco fails.
    const libdeflate_result r = libdeflate_zlib_decompress(m_descompressor, dados, size_t(tamanho),
                                                           saida.data(), TamanhoBloco, &produzidos);
    if (r != LIBDEFLATE_SUCCESS)
        return false;
    saida.resize(qsizetype(produzidos));
    return true;
}

CodecBloco::Resultado CodecBloco::comprimirZlib(const char *dados, qsizetype tamanho, QByteArray &saida)
{
    if (!m_deflatePronto) {
        // The stream is set up once. Later blocks reset it, which also zeroes total_out, so
        // total_out measures only the current block.
        m_deflate = new z_stream{};
        if (deflateInit2(m_deflate, m_nivel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return Resultado::Erro;
        m_deflatePronto = true;
    } else if (deflateReset(m_deflate) != Z_OK) {
        return Resultado::Erro;
    }
    saida.resize(TamanhoBloco);
    m_deflate->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    m_deflate->avail_in = uInt(tamanho);
    m_deflate->next_out = reinterpret_cast<Bytef *>(saida.data());
    m_deflate->avail_out = uInt(TamanhoBloco);
    // Z_FINISH in a single call means the whole block must compress within the one buffer.
    const int r = deflate(m_deflate, Z_FINISH);
    if (r == Z_STREAM_END) {
        saida.resize(qsizetype(m_deflate->total_out));
        return Resultado::Comprimido;
    }
    // Output full before the end of the stream: the part does not fit.
    if (r == Z_OK || r == Z_BUF_ERROR)
        return Resultado::Armazenar;
    return Resultado::Erro;
}

bool CodecBloco::expandirZlib(const char *dados, qsizetype tamanho, QByteArray &saida)
{
    if (!m_inflatePronto) {
        m_inflate = new z_stream{};
        if (inflateInit(m_inflate) != Z_OK)
            return false;
        m_inflatePronto = true;
    } else if (inflateReset(m_inflate) != Z_OK) {
        return false;
    }
    saida.resize(TamanhoBloco);
    m_inflate->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    m_inflate->avail_in = uInt(tamanho);
    m_inflate->next_out = reinterpret_cast<Bytef *>(saida.data());
    m_inflate->avail_out = uInt(TamanhoBloco);
    // Anything short of the stream end, including output past TamanhoBloco, counts as failure.
    if (inflate(m_inflate, Z_FINISH) != Z_STREAM_END)
        return false;
    saida.resize(qsizetype(m_inflate->total_out));
    return true;
}
