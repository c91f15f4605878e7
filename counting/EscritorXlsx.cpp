/*
 * Writes a one-sheet XLSX as a ZIP archive straight into a device. Cells go through celula, which
 * checks their order and opens the sheet entry on first use. Their XML piles up in m_xml until
 * escoarXml hands a block to deflacionar, which deflates it into the current entry while updating
 * its CRC and sizes; gravar writes the output and tracks the offset. terminar closes the sheet,
 * adds the fixed parts as whole entries and writes the central directory from m_entradas. Every
 * failure goes through falhar, after which gravar and celula refuse everything, so only the first
 * reason is kept.
 */
#include "counting/EscritorXlsx.h"

#include <QIODevice>
#include <QLocale>

#include <zlib.h>

#include <charconv>
#include <cmath>

namespace
{

// Sheet XML is deflated once 256 KiB of it has gathered.
constexpr qsizetype Bloco = 1 << 18;

void u16(QByteArray &b, quint32 v)
{
    // ZIP fields are little-endian: the low byte comes first.
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void u32(QByteArray &b, quint32 v)
{
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

// "A", "B", ... "Z", "AA" ...
void nomeColuna(QByteArray &b, int coluna)
{
    // Four letters leave room for the last column, which takes three ("XFD").
    char letras[4];
    int n = 0;
    // Bijective base 26 from a 1-based index. Example: column 27 becomes 28, (28-1)%26=1 gives
    // 'B', then (28-1)/26=1 gives 'A', and the letters are read back as "AB".
    for (++coluna; coluna > 0; coluna = (coluna - 1) / 26)
        letras[n++] = char('A' + (coluna - 1) % 26);
    while (n > 0)
        b.append(letras[--n]);
}

// Text as XML character data. Characters XML cannot carry (controls other
// than tab and line breaks) are written as Excel writes them, "_xHHHH_".
void textoXml(QByteArray &b, const QString &texto)
{
    const QByteArray utf8 = texto.toUtf8();
    const char *inicio = utf8.constData();
    const char *const fim = inicio + utf8.size();
    // Works on UTF-8 bytes: every byte of a multibyte sequence is above '>' and is kept. Runs of
    // plain bytes are appended in one piece only when an escaped byte or the end is reached.
    for (const char *c = inicio; c < fim; ++c) {
        const uchar u = uchar(*c);
        if (u > '>' || (u >= 0x20 && u != '&' && u != '<' && u != '>') || u == '\t' || u == '\n' || u == '\r')
            continue;
        b.append(inicio, c - inicio);
        inicio = c + 1;
        if (u == '&')
            b.append(QByteArrayView("&amp;"));
        else if (u == '<')
            b.append(QByteArrayView("&lt;"));
        else if (u == '>')
            b.append(QByteArrayView("&gt;"));
        else
            b.append("_x00").append("0123456789ABCDEF"[u >> 4]).append("0123456789ABCDEF"[u & 15]).append('_');
    }
    b.append(inicio, fim - inicio);
}

// The fixed parts of the package; terminar writes each as a whole entry after the sheet.
const char *const TiposConteudo =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

const char *const RelacoesPacote =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char *const Livro =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView/></bookViews>)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
    R"(</workbook>)";

const char *const RelacoesLivro =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

const char *const Estilos =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

} // namespace

EscritorXlsx::EscritorXlsx(QIODevice &saida) : m_saida(saida)
{
    // escoarXml flushes only once the buffer reaches Bloco, so the margin takes the cell that
    // pushes it over without reallocating in the common case.
    m_xml.reserve(Bloco + 4096);
}

EscritorXlsx::~EscritorXlsx()
{
    // An entry left open by a failure still holds zlib's state, which is freed here.
    if (m_z)
        deflateEnd(m_z.get());
}

void EscritorXlsx::largura(int coluna, double caracteres)
{
    m_larguras.emplace_back(coluna, caracteres);
}

void EscritorXlsx::congelarAte(int linha)
{
    m_congeladas = linha;
}

bool EscritorXlsx::falhar(const QString &motivo)
{
    // Only the first reason is kept; later failures return false without replacing it.
    if (m_erro.isEmpty())
        m_erro = motivo;
    return false;
}

bool EscritorXlsx::gravar(const QByteArray &bytes)
{
    // Once an error is set, nothing more reaches the device.
    if (!m_erro.isEmpty())
        return false;
    if (m_saida.write(bytes) != bytes.size())
        return falhar(m_saida.errorString());
    m_posicao += bytes.size();
    // ZIP offsets and sizes here are 32 bits; stopping just under 4 GB keeps every offset and the
    // directory's start representable.
    if (m_posicao > 0xFFFFFFF0ll)
        return falhar(QStringLiteral("A planilha passa de 4 GB."));
    return true;
}

bool EscritorXlsx::iniciarEntrada(const QByteArray &nome)
{
    Entrada e;
    e.nome = nome;
    // The offset is taken before the header is written; the central directory uses it to point at
    // this local header.
    e.posicao = quint32(m_posicao);
    m_entradas.push_back(e);
    // Sizes and CRC follow the data (bit 3), as the data is deflated while
    // it is written.
    QByteArray h;
    // Local file header: signature, version 2.0 needed, flag bit 3, method 8, time 0 and date,
    // then zero CRC and sizes, the name length and no extra field.
    u32(h, 0x04034b50);
    u16(h, 20);
    u16(h, 0x0008);
    u16(h, 8); // deflate
    u16(h, 0);
    u16(h, 0x21); // 1980-01-01
    u32(h, 0);
    u32(h, 0);
    u32(h, 0);
    u16(h, quint32(nome.size()));
    u16(h, 0);
    h.append(nome);
    m_z = std::make_unique<z_stream_s>();
    // Level 1 is the fastest; negative window bits give raw deflate without a zlib header, as ZIP
    // stores it.
    if (deflateInit2(m_z.get(), 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        // m_z is reset so the destructor and later calls see no entry open.
        m_z.reset();
        return falhar(QStringLiteral("Memória insuficiente para gravar a planilha."));
    }
    return gravar(h);
}

bool EscritorXlsx::deflacionar(const char *dados, qsizetype n, bool fim)
{
    Entrada &e = m_entradas.back();
    if (n > 0) // a null buffer would start the CRC again
        e.crc = quint32(crc32(e.crc, reinterpret_cast<const Bytef *>(dados), uInt(n)));
    // e.tamanho counts the uncompressed input, and e.comprimido counts what deflate emits.
    e.tamanho += quint32(n);
    m_z->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados));
    m_z->avail_in = uInt(n);
    char saida[1 << 16];
    int r = Z_OK;
    // The loop repeats while deflate fills the whole 64 KiB buffer, since more output may be
    // waiting. When finishing, it also repeats until Z_STREAM_END says the stream is complete.
    do {
        m_z->next_out = reinterpret_cast<Bytef *>(saida);
        m_z->avail_out = sizeof saida;
        r = deflate(m_z.get(), fim ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_STREAM_ERROR)
            return falhar(QStringLiteral("Falha ao comprimir a planilha."));
        const qsizetype feitos = qsizetype(sizeof saida - m_z->avail_out);
        e.comprimido += quint32(feitos);
        // fromRawData wraps the stack buffer without copying; gravar writes it before the next
        // pass overwrites it.
        if (feitos > 0 && !gravar(QByteArray::fromRawData(saida, feitos)))
            return false;
    } while (m_z->avail_out == 0 || (fim && r != Z_STREAM_END));
    return true;
}

bool EscritorXlsx::terminarEntrada()
{
    // A finishing call with no input flushes whatever deflate still holds.
    if (!deflacionar(nullptr, 0, true))
        return false;
    deflateEnd(m_z.get());
    m_z.reset();
    const Entrada &e = m_entradas.back();
    QByteArray d;
    // The data descriptor follows the compressed bytes and carries the CRC and sizes that the
    // header left at zero.
    u32(d, 0x08074b50);
    u32(d, e.crc);
    u32(d, e.comprimido);
    u32(d, e.tamanho);
    return gravar(d);
}

bool EscritorXlsx::entradaInteira(const QByteArray &nome, const QByteArray &conteudo)
{
    // Each step runs only if the previous one succeeded.
    return iniciarEntrada(nome) && deflacionar(conteudo.constData(), conteudo.size(), false) && terminarEntrada();
}

bool EscritorXlsx::escoarXml(bool tudo)
{
    // Below a block nothing is written, unless tudo asks for the rest.
    if (m_xml.size() < Bloco && !tudo)
        return true;
    const bool ok = deflacionar(m_xml.constData(), m_xml.size(), false);
    // The buffer is emptied even on failure; after a failure nothing more is written anyway.
    m_xml.clear();
    return ok;
}

bool EscritorXlsx::iniciarFolha()
{
    // Set before iniciarEntrada, so terminar does not start the sheet again after a failure here.
    m_folhaIniciada = true;
    if (!iniciarEntrada("xl/worksheets/sheet1.xml"))
        return false;
    m_xml.append(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                 "\n"
                 R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)");
    m_xml.append("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">");
    // ySplit counts the frozen rows, and the pane's top-left cell is the first row below them:
    // congelarAte(8) gives "A9".
    if (m_congeladas > 0) {
        QByteArray canto;
        nomeColuna(canto, 0);
        canto += QByteArray::number(m_congeladas + 1);
        m_xml.append("<pane ySplit=\"" + QByteArray::number(m_congeladas) + "\" topLeftCell=\"" + canto +
                     "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>");
    }
    m_xml.append("</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>");
    if (!m_larguras.empty()) {
        // Excel's own rounding of a width in characters of the default font
        // (digits 7 pixels wide, 5 pixels of padding).
        m_xml.append("<cols>");
        for (const auto &[coluna, caracteres] : m_larguras) {
            // Example: 10 characters give floor(70.5)=70 pixels, plus 5 is 75, then
            // 75/7*256=2742.86 is floored to 2742, and 2742/256=10.7109375. Widths below 1 use 12
            // pixels per character and no padding; zero or negative widths go out unchanged.
            double w = caracteres;
            if (w > 0)
                w = w < 1 ? std::floor(std::floor(w * 12 + 0.5) / 7.0 * 256.0) / 256.0
                          : std::floor((std::floor(w * 7 + 0.5) + 5) / 7.0 * 256.0) / 256.0;
            // Columns in the XML are 1-based.
            const QByteArray n = QByteArray::number(coluna + 1);
            m_xml.append("<col min=\"" + n + "\" max=\"" + n + "\" width=\"" +
                         QByteArray::number(w, 'g', QLocale::FloatingPointShortest) + "\" customWidth=\"1\"/>");
        }
        m_xml.append("</cols>");
    }
    m_xml.append("<sheetData>");
    return true;
}

bool EscritorXlsx::celula(int linha, int coluna)
{
    if (!m_erro.isEmpty())
        return false;
    // m_terminado refuses cells after terminar, which has already closed the sheet.
    if (m_terminado || linha < 0 || coluna < 0 || linha >= LinhasMaximas || coluna >= ColunasMaximas)
        return falhar(QStringLiteral("A planilha não comporta a célula da linha %1, coluna %2.")
                          .arg(linha + 1)
                          .arg(coluna + 1));
    // Order is strict: a cell must come in a later row, or further right in the same row, so a
    // repeated position fails too.
    if (linha < m_linha || (linha == m_linha && coluna <= m_coluna))
        return falhar(QStringLiteral("Célula fora de ordem na linha %1, coluna %2.").arg(linha + 1).arg(coluna + 1));
    if (!m_folhaIniciada && !iniciarFolha())
        return false;
    char numero[16];
    // The 1-based row number as text, used both for the row element and for the cell reference.
    const auto fim = std::to_chars(numero, numero + sizeof numero, linha + 1).ptr;
    if (linha != m_linha) {
        // m_linha is -1 before the first row, so no row is closed then.
        if (m_linha >= 0)
            m_xml.append(QByteArrayView("</row>"));
        m_xml.append(QByteArrayView("<row r=\"")).append(numero, fim - numero).append(QByteArrayView("\">"));
        m_linha = linha;
        // Reset so that any column is accepted as the first of the new row.
        m_coluna = -1;
    }
    // A cell right after the previous one needs no reference: readers count
    // it as the next column (a third less XML to write and compress).
    if (coluna == m_coluna + 1 && coluna > 0) {
        // Column 0 always gets its reference, even as the first cell of a row.
        m_xml.append(QByteArrayView("<c"));
    } else {
        m_xml.append(QByteArrayView("<c r=\""));
        nomeColuna(m_xml, coluna);
        m_xml.append(numero, fim - numero).append('"');
    }
    m_coluna = coluna;
    return true;
}

bool EscritorXlsx::texto(int linha, int coluna, const QString &texto)
{
    // The limit counts the QString's UTF-16 units.
    if (texto.size() > CaracteresMaximos)
        return falhar(QStringLiteral("O texto da linha %1, coluna %2 passa de %3 caracteres.")
                          .arg(linha + 1)
                          .arg(coluna + 1)
                          .arg(CaracteresMaximos));
    if (!celula(linha, coluna))
        return false;
    // Leading or trailing whitespace needs xml:space="preserve", or readers may drop it.
    const bool espacos = !texto.isEmpty() && (texto.front().isSpace() || texto.back().isSpace());
    if (espacos)
        m_xml.append(" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
    else
        m_xml.append(QByteArrayView(" t=\"inlineStr\"><is><t>"));
    textoXml(m_xml, texto);
    m_xml.append(QByteArrayView("</t></is></c>"));
    return escoarXml();
}

bool EscritorXlsx::numero(int linha, int coluna, double numero)
{
    // Infinity and NaN go out as text cells, so no "inf" or "nan" lands in a value element.
    if (!std::isfinite(numero))
        return texto(linha, coluna, QString::number(numero));
    if (!celula(linha, coluna))
        return false;
    // The shortest text that reads back as the same number.
    char texto[32];
    const auto fim = std::to_chars(texto, texto + sizeof texto, numero).ptr;
    m_xml.append(QByteArrayView("><v>")).append(texto, fim - texto).append(QByteArrayView("</v></c>"));
    return escoarXml();
}

bool EscritorXlsx::terminar()
{
    // A second call only reports how the first one ended.
    if (m_terminado)
        return m_erro.isEmpty();
    m_terminado = true;
    // A sheet with no cells still gets its entry, with empty sheetData.
    if (!m_erro.isEmpty() || (!m_folhaIniciada && !iniciarFolha()))
        return false;
    if (m_linha >= 0)
        m_xml.append("</row>");
    m_xml.append("</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                 "header=\"0.3\" footer=\"0.3\"/></worksheet>");
    // The sheet entry is closed first, so it comes first in m_entradas and in the directory; the
    // fixed parts follow in this order.
    if (!escoarXml(true) || !terminarEntrada() || !entradaInteira("[Content_Types].xml", TiposConteudo) ||
        !entradaInteira("_rels/.rels", RelacoesPacote) || !entradaInteira("xl/workbook.xml", Livro) ||
        !entradaInteira("xl/_rels/workbook.xml.rels", RelacoesLivro) || !entradaInteira("xl/styles.xml", Estilos))
        return false;
    // The central directory and its end.
    const quint32 inicio = quint32(m_posicao);
    QByteArray c;
    for (const Entrada &e : m_entradas) {
        // One central directory record per entry: version made by and version needed, then the
        // same flag, method, time and date as its local header. Then come the CRC, the sizes, the
        // name length, no extra field, comment, disk or attributes, and the local header's offset.
        u32(c, 0x02014b50);
        u16(c, 20);
        u16(c, 20);
        u16(c, 0x0008);
        u16(c, 8);
        u16(c, 0);
        u16(c, 0x21);
        u32(c, e.crc);
        u32(c, e.comprimido);
        u32(c, e.tamanho);
        u16(c, quint32(e.nome.size()));
        u16(c, 0);
        u16(c, 0);
        u16(c, 0);
        u16(c, 0);
        u32(c, 0);
        u32(c, e.posicao);
        c.append(e.nome);
    }
    const quint32 tamanhoDiretorio = quint32(c.size());
    // End record: disk numbers 0, the entry count twice (this disk and total), the directory's
    // size and start, and no comment.
    u32(c, 0x06054b50);
    u16(c, 0);
    u16(c, 0);
    u16(c, quint32(m_entradas.size()));
    u16(c, quint32(m_entradas.size()));
    u32(c, tamanhoDiretorio);
    u32(c, inicio);
    u16(c, 0);
    return gravar(c);
}
