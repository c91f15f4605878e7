#pragma once

#include <QByteArray>
#include <QIODevice>

// Writes the fields of a backup archive onto a device, one volume at a time.
// All integers are 32-bit signed little-endian; texts are Windows-1252 bytes
// without length or terminator. Every call returns false once a write failed.
class GravadorArquivoBackup
{
public:
    static constexpr char Assinatura[4] = {'T', 'X', '1', '\0'};
    // Room kept free at the end of a volume: a block with its length, the end
    // mark and a continuation entry always fit in it.
    static constexpr qint64 MargemVolume = 16484;

    explicit GravadorArquivoBackup(QIODevice *volume = nullptr);

    // Starts writing the next volume; positions count from its beginning.
    void trocarVolume(QIODevice *volume);
    QIODevice *volume() const { return m_volume; }
    // Bytes written into the current volume.
    qint64 posicao() const { return m_posicao; }
    // Signatures and blocks (with their lengths) written since the start: the
    // "bytes written as file data" of the compression ratio.
    qint64 bytesDados() const { return m_bytesDados; }
    bool falhou() const { return m_falhou; }

    // Archive name, total bytes and number of files. A total beyond the 32-bit
    // range is written as the largest 32-bit value.
    bool gravarCabecalho(const QByteArray &nomeArquivo, qint64 totalBytes, qint32 quantidade);
    // Entry name and packed date.
    bool gravarEntrada(const QByteArray &nome, qint32 data);
    bool gravarAssinatura();
    // A compressed block (one zlib stream) or a part stored as it is.
    bool gravarBloco(const QByteArray &dados, bool comprimido);
    // 0: end of a file's data, or end of the archive.
    bool gravarZero();
    // Continuation entry "NEXT:DISK" and the volume number in three digits.
    bool gravarContinuacao(int volume);
    // True when, before a block, the current volume has no more room.
    static bool volumeCheio(qint64 posicao, qint64 limite)
    {
        return limite > 0 && posicao >= limite - MargemVolume;
    }

    static QByteArray inteiro(qint32 valor);

private:
    bool gravar(const char *dados, qint64 tamanho);
    bool gravarInteiro(qint32 valor);

    QIODevice *m_volume;
    qint64 m_posicao = 0;
    qint64 m_bytesDados = 0;
    bool m_falhou = false;
};
