#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
struct z_stream_s;

// An XLSX workbook of one worksheet ("Sheet1") written straight into a
// device as its cells come, row after row: the sheet's XML is deflated
// (fast level) into the ZIP entry as it is produced, so neither the sheet
// nor its strings are ever held whole. Texts are inline strings, numbers
// numbers; column widths and frozen rows are given before the first cell.
// Rows and coordinates as libxlsxwriter takes them: from 0, row 0 is
// the spreadsheet's row 1, column 0 its column A.
class EscritorXlsx
{
public:
    explicit EscritorXlsx(QIODevice &saida);
    ~EscritorXlsx();
    EscritorXlsx(const EscritorXlsx &) = delete;
    EscritorXlsx &operator=(const EscritorXlsx &) = delete;

    static constexpr int LinhasMaximas = 1048576;
    static constexpr int ColunasMaximas = 16384;
    static constexpr int CaracteresMaximos = 32767; // of one cell

    void largura(int coluna, double caracteres);
    void congelarAte(int linha);
    // Cells in order: a row after the previous one, a column after the
    // previous one in its row. False (reason in erro()) when out of order,
    // out of the sheet's bounds, too long, or the device refused the bytes.
    bool texto(int linha, int coluna, const QString &texto);
    bool numero(int linha, int coluna, double numero);
    // Ends the sheet and writes the other parts and the ZIP's directory.
    bool terminar();
    QString erro() const { return m_erro; }

private:
    struct Entrada {
        QByteArray nome;
        quint32 crc = 0, comprimido = 0, tamanho = 0;
        quint32 posicao = 0;
    };
    bool celula(int linha, int coluna);
    bool iniciarFolha();
    bool iniciarEntrada(const QByteArray &nome);
    bool deflacionar(const char *dados, qsizetype n, bool fim);
    bool terminarEntrada();
    bool entradaInteira(const QByteArray &nome, const QByteArray &conteudo);
    bool escoarXml(bool tudo = false);
    bool gravar(const QByteArray &bytes);
    bool falhar(const QString &motivo);

    QIODevice &m_saida;
    std::vector<Entrada> m_entradas;
    std::vector<std::pair<int, double>> m_larguras;
    int m_congeladas = 0;
    std::unique_ptr<z_stream_s> m_z; // the entry being deflated, null between entries
    qint64 m_posicao = 0;
    QByteArray m_xml;   // the sheet's text not yet deflated
    QByteArray m_saidaZ; // deflated bytes not yet written
    bool m_folhaIniciada = false;
    bool m_terminado = false;
    int m_linha = -1, m_coluna = -1;
    QString m_erro;
};
