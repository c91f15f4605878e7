// Reading hostile XLSX workbooks (run by hand): a worksheet holding one
// comment, processing instruction or CDATA section of 1, 4, 16 and 64 MB,
// and deep nesting, each read (PlanilhaXlsx and one pass over its rows) or
// refused. Prints the median wall and processor time of ROUNDS readings and
// the time per MB, which stays flat when reading is linear in the size.
// Usage: bench_planilha [ROUNDS]   (default 5)

#include "core/PlanilhaXlsx.h"
#include "core/Recusa.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

// Appends little-endian, low byte first: 0x1234 becomes 0x34, 0x12.
void u16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

// Writes the low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void u32(QByteArray &b, quint32 v)
{
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}

// A ZIP of deflated entries, as spreadsheet programs write them.
QByteArray zip(const std::vector<std::pair<QByteArray, QByteArray>> &entradas)
{
    // arquivo collects each local header followed by its data. diretorio collects the central
    // directory entries, which are appended after all entries.
    QByteArray arquivo, diretorio;
    for (const auto &[nome, dados] : entradas) {
        // compressBound sizes the buffer so a single deflate call with Z_FINISH fits. The buffer
        // is then cut to total_out.
        QByteArray compactado(qsizetype(compressBound(uLong(dados.size()))), Qt::Uninitialized);
        z_stream z{};
        // A negative window size makes a raw deflate stream with no zlib header, as ZIP method 8
        // stores it.
        deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
        z.avail_in = uInt(dados.size());
        z.next_out = reinterpret_cast<Bytef *>(compactado.data());
        z.avail_out = uInt(compactado.size());
        deflate(&z, Z_FINISH);
        compactado.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
        // The CRC covers the uncompressed data.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(dados.constData()), uInt(dados.size())));
        // The offset is taken before the header is written; the central directory entry points
        // back to it.
        const quint32 local = quint32(arquivo.size());
        u32(arquivo, 0x04034b50);
        // Version needed 20, flags 0, method 8 (deflate), time 0, date 0.
        u16(arquivo, 20), u16(arquivo, 0), u16(arquivo, 8), u16(arquivo, 0), u16(arquivo, 0);
        // CRC, compressed size, uncompressed size.
        u32(arquivo, crc), u32(arquivo, quint32(compactado.size())), u32(arquivo, quint32(dados.size()));
        u16(arquivo, quint16(nome.size())), u16(arquivo, 0);
        arquivo += nome + compactado;
        u32(diretorio, 0x02014b50);
        // Version made by, version needed, flags, method, time, date.
        u16(diretorio, 20), u16(diretorio, 20), u16(diretorio, 0), u16(diretorio, 8), u16(diretorio, 0),
            u16(diretorio, 0);
        u32(diretorio, crc), u32(diretorio, quint32(compactado.size())), u32(diretorio, quint32(dados.size()));
        // Name length, then zero extra length, comment length, start disk and internal attributes.
        u16(diretorio, quint16(nome.size())), u16(diretorio, 0), u16(diretorio, 0), u16(diretorio, 0),
            u16(diretorio, 0);
        // Zero external attributes, then the local header's offset.
        u32(diretorio, 0), u32(diretorio, local);
        diretorio += nome;
    }
    // Where the central directory starts, recorded in the end record.
    const quint32 inicio = quint32(arquivo.size());
    arquivo += diretorio;
    u32(arquivo, 0x06054b50);
    // End record: disk numbers 0, entries on this disk and in total, then directory size, its
    // offset and a zero comment length.
    u16(arquivo, 0), u16(arquivo, 0), u16(arquivo, quint16(entradas.size())), u16(arquivo, quint16(entradas.size()));
    u32(arquivo, quint32(diretorio.size())), u32(arquivo, inicio), u16(arquivo, 0);
    return arquivo;
}

// Builds a one-sheet workbook, sheet "F", linked through rId1 to worksheets/sheet1.xml. antes goes
// just before sheetData, and celula becomes the value of the row-2 cell under the inline header
// FUNCAO.
QByteArray pasta(const QByteArray &antes, const QByteArray &celula)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    return zip({{"xl/workbook.xml",
                 "<workbook " + ns +
                     " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                     "<sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                {"xl/_rels/workbook.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                {"xl/worksheets/sheet1.xml", "<worksheet " + ns + ">" + antes +
                                                 "<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>FUNCAO</t></is></c>"
                                                 "</row><row r=\"2\"><c><v>" +
                                                 celula + "</v></c></row></sheetData></worksheet>"}});
}

// std::clock measures this process's processor time; the result is in ms.
double processador()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// One reading: the workbook opened and its rows gone through. "lida" or the refusal.
QString ler(const QByteArray &arquivo)
{
    // QBuffer takes a pointer to a non-const QByteArray, hence the copy.
    QByteArray copia = arquivo;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    try {
        const PlanilhaXlsx p(b);
        qint64 linhas = 0;
        // The callback only counts rows, and its result is always true.
        p.Percorrer(65536, [&](const LinhaPlanilha &) { return ++linhas > 0; });
        return QStringLiteral("lida (%1 linhas)").arg(linhas);
    } catch (const Recusa &r) {
        // A refusal's message is printed as the result instead of "lida".
        return r.mensagem();
    }
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Upper median: with 4 values this is index 2. It needs a non-empty vector, which rodadas ≥ 1
    // guarantees.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // atoi returns 0 for a non-number, which is then raised to 1.
    const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Caso {
        const char *nome;
        QByteArray abre, enche, fecha;
        bool celula; // inside the cell instead of before the sheet data
    };
    // The fillers never close their construct early: "-x" never forms "-->", "?x" never "?>" and
    // "]x" never "]]>". Nesting repeats "<a>" with no closing tags, so 1 MB is about 349,525
    // levels.
    const std::vector<Caso> casos = {
        {"comentário", "<!--", "-x", "-->", false},
        {"instrução de processamento", "<?pi ", "?x", "?>", false},
        {"CDATA", "<![CDATA[", "]x", "]]>", true},
        {"aninhamento", "", "<a>", "", false},
    };
    std::printf("%-28s %6s %10s %12s %14s %10s  %s\n", "caso", "MB", "arquivo", "parede (ms)", "processador", "ms/MB",
                "resultado");
    for (const Caso &c : casos) {
        for (const int mb : {1, 4, 16, 64}) {
            // The size is in bytes: 4 MB gives 4,194,304.
            const qsizetype tamanho = qsizetype(mb) * 1024 * 1024;
            QByteArray conteudo = c.abre;
            conteudo.reserve(tamanho + 16);
            // Adds filler only while the closing text still fits, so the content never exceeds
            // tamanho.
            while (conteudo.size() + c.enche.size() + c.fecha.size() <= tamanho)
                conteudo += c.enche;
            conteudo += c.fecha;
            // CDATA goes inside the cell. The other cases go before sheetData, with "1" as the
            // cell value.
            const QByteArray arquivo = c.celula ? pasta({}, conteudo) : pasta(conteudo, "1");
            std::vector<double> parede, cpu;
            QString resultado;
            for (int i = 0; i < rodadas; ++i) {
                QElapsedTimer t;
                // Processor time is read before the wall timer starts, so each reading is
                // bracketed by both clocks.
                const double p0 = processador();
                t.start();
                resultado = ler(arquivo);
                parede.push_back(double(t.nsecsElapsed()) / 1e6);
                cpu.push_back(processador() - p0);
            }
            // ms/MB is the median processor time divided by the size in MB. The result text is cut
            // to 110 characters.
            std::printf("%-28s %6d %10lld %12.1f %14.1f %10.2f  %s\n", c.nome, mb, qint64(arquivo.size()),
                        mediana(parede), mediana(cpu), mediana(cpu) / mb, qPrintable(resultado.left(110)));
            std::fflush(stdout);
        }
    }
    return 0;
}
