#pragma once

#include <QByteArray>

struct libdeflate_compressor;
struct libdeflate_decompressor;
struct z_stream_s;

// Compresses and expands one block of a backup archive. A compressed block is
// one complete zlib stream (RFC 1950, window 15) holding at most TamanhoBloco
// bytes of file data. Levels follow zlib's scale: 0, 1, -1 (default) and 9.
// Not thread-safe: each thread uses its own codec.
class CodecBloco
{
public:
    static constexpr qsizetype TamanhoBloco = 16384;

    // Libdeflate writes and reads the same zlib streams as zlib, faster; zlib is
    // kept for comparison and to produce archives exactly as zlib would.
    enum class Biblioteca { Libdeflate, Zlib };
    enum class Resultado { Comprimido, Armazenar, Erro };

    explicit CodecBloco(int nivel, Biblioteca biblioteca = Biblioteca::Libdeflate);
    ~CodecBloco();
    CodecBloco(const CodecBloco &) = delete;
    CodecBloco &operator=(const CodecBloco &) = delete;

    // Deflates up to TamanhoBloco bytes into a buffer of TamanhoBloco bytes.
    // Comprimido: `saida` holds the stream. Armazenar: the stream would not fit,
    // the part is to be stored as it is. Erro: the library failed.
    Resultado comprimir(const char *dados, qsizetype tamanho, QByteArray &saida);
    // Inflates one block into `saida`. False when the data is not one complete
    // zlib stream or expands to more than TamanhoBloco bytes.
    bool expandir(const char *dados, qsizetype tamanho, QByteArray &saida);

private:
    Resultado comprimirZlib(const char *dados, qsizetype tamanho, QByteArray &saida);
    bool expandirZlib(const char *dados, qsizetype tamanho, QByteArray &saida);

    int m_nivel;
    Biblioteca m_biblioteca;
    libdeflate_compressor *m_compressor = nullptr;
    libdeflate_decompressor *m_descompressor = nullptr;
    z_stream_s *m_deflate = nullptr;
    z_stream_s *m_inflate = nullptr;
    bool m_deflatePronto = false;
    bool m_inflatePronto = false;
};
