#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads the fields of a backup archive from a device, one volume at a time,
// without trusting any length it finds: a truncated or crafted archive ends
// with an error, never with an unbounded allocation or a read past the end.
class LeitorArquivoBackup
{
public:
    enum class Erro {
        Nenhum,
        Leitura,    // truncated or malformed structure
        Assinatura, // file data not starting with "TX1" or "EC2"
    };

    struct Cabecalho {
        QByteArray nomeArquivo;
        qint32 totalBytes = 0;
        qint32 quantidade = 0;
    };

    struct Entrada {
        enum class Tipo { FimArquivo, Arquivo, Continuacao };
        Tipo tipo = Tipo::FimArquivo;
        QByteArray nome;
        int volume = 0; // of a continuation
    };

    struct Bloco {
        // 0: end of the file's data; > 0 compressed; < 0 stored.
        qint32 comprimento = 0;
        QByteArray dados;
        bool comprimido() const { return comprimento > 0; }
    };

    // Longest archive or entry name accepted.
    static constexpr qint32 NomeMaximo = 32768;

    explicit LeitorArquivoBackup(QIODevice *volume = nullptr);

    void trocarVolume(QIODevice *volume);
    Erro erro() const { return m_erro; }

    bool lerCabecalho(Cabecalho &cabecalho);
    // The next entry: its name (a file, "FILE:ENTRY" or "FILE:LIST"), a
    // continuation "NEXT:DISK" + three digits, or the archive's final 0.
    bool lerEntrada(Entrada &entrada);
    bool lerData(qint32 &data);
    bool lerAssinatura();
    // With `pular` the data of the block is passed over without being kept.
    // The buffer of `bloco.dados` is reused when large enough.
    bool lerBloco(Bloco &bloco, bool pular = false);

    static bool ehEntradaLista(const QByteArray &nome) { return nome == "FILE:ENTRY" || nome == "FILE:LIST"; }

private:
    bool falhar(Erro erro);
    bool lerExato(char *destino, qint64 tamanho);
    bool pularExato(qint64 tamanho);
    bool lerInteiro(qint32 &valor);

    QIODevice *m_volume;
    Erro m_erro = Erro::Nenhum;
};
