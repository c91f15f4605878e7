#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// One row of a worksheet: the text of its first columns and the number of
// columns up to its last non-empty cell.
struct LinhaPlanilha {
    static constexpr int Guardadas = 8;
    qint64 numero = 0;          // the spreadsheet's row number, from 1
    int colunas = 0;            // 0 for a row without text
    QString celulas[Guardadas]; // columns A to H
    bool longa = false;         // the row's text exceeds the limit given to Percorrer
};

// Reader of the first worksheet of an XLSX workbook, without any dependency
// beyond Qt Core and zlib: the ZIP central directory is read, the entries
// needed are inflated in chunks and parsed as they come by LeitorXml; every
// part used is read to its end, so its size and CRC are always checked.
// Cells hold shared strings, inline strings (rich text runs joined) or the
// stored text of a number, boolean or formula result.
//
// Every size is bounded so a hostile file cannot exhaust memory: the file,
// each inflated entry, the shared strings (count and characters), the text
// kept per row. A file that is not a workbook, is truncated or corrupt, or
// goes past a bound is refused with Recusa and a message in Portuguese.
class PlanilhaXlsx
{
public:
    static constexpr qint64 TamanhoMaximoArquivo = 64ll * 1024 * 1024;
    static constexpr qint64 TamanhoMaximoEntrada = 128ll * 1024 * 1024; // inflated
    static constexpr qint64 CaracteresMaximosTextos = 64ll * 1024 * 1024;
    static constexpr qint64 TextosMaximos = 4 * 1024 * 1024;
    static constexpr qint64 LinhaMaxima = 1048576;
    static constexpr int ColunaMaxima = 16384;

    // Reads the whole device (bounded), its directory, the workbook, its
    // relations and the shared strings. Throws Recusa.
    explicit PlanilhaXlsx(QIODevice &arquivo);

    // Calls `linha` for every row of the first worksheet with text, in the
    // file's order, until it returns false; `progresso` now and then with the compressed bytes read.
    // A row whose text passes `caracteresMaximos` comes with `longa` set and
    // no cells. Throws Recusa.
    void Percorrer(qsizetype caracteresMaximos, const std::function<bool(const LinhaPlanilha &)> &linha,
                   const std::function<void(qint64 lidos)> &progresso = {}) const;

    // The refusal of a damaged file, with the detail of what was found.
    static QString MensagemDanificado(const QString &detalhe);

    struct Entrada {
        quint16 metodo = 0;
        quint32 crc = 0;
        qint64 inicio = 0; // offset of the compressed data in the file
        qint64 compactado = 0;
        qint64 tamanho = 0;
    };

private:
    void lerDiretorio();
    void localizarPlanilha();
    void lerTextos();

    QByteArray m_zip;
    QHash<QString, Entrada> m_entradas;
    QStringList m_textos;
    QString m_planilha; // entry name of the first worksheet
};
