#pragma once

#include <QByteArray>
#include <QString>

// Builds archive bytes field by field, independently of the engine's writer,
// for the fixture archives under tests/data/backup: good ones as Windows and
// this system write them, old ones, and deliberately broken ones.
class ConstrutorArquivoTeste
{
public:
    enum class Biblioteca { Zlib, Libdeflate };

    ConstrutorArquivoTeste &inteiro(qint32 valor);
    ConstrutorArquivoTeste &texto(const QByteArray &bytes);
    ConstrutorArquivoTeste &cabecalho(const QByteArray &nome, qint32 total, qint32 quantidade);
    ConstrutorArquivoTeste &entrada(const QByteArray &nome, qint32 data);
    ConstrutorArquivoTeste &assinatura(const QByteArray &assinatura = QByteArray("TX1", 3));
    // The file data in parts of 16384 bytes: each part deflated at `nivel`
    // (zlib scale) when its stream fits in 16384 bytes, else stored; then 0.
    ConstrutorArquivoTeste &dados(const QByteArray &conteudo, int nivel,
                                  Biblioteca biblioteca = Biblioteca::Zlib);
    ConstrutorArquivoTeste &bloco(const QByteArray &zlib);
    ConstrutorArquivoTeste &armazenado(const QByteArray &parte);

    QByteArray bytes() const { return m_bytes; }
    qsizetype tamanho() const { return m_bytes.size(); }

    // zlib stream of `parte`, empty when it does not fit in 16384 bytes.
    static QByteArray comprimir(const QByteArray &parte, int nivel, Biblioteca biblioteca);
    // Deterministic contents: text that compresses well, or bytes that do not.
    static QByteArray textoRepetitivo(qsizetype tamanho, quint32 semente);
    static QByteArray bytesAleatorios(qsizetype tamanho, quint32 semente);

private:
    QByteArray m_bytes;
};
