/*
 * Reads an XLSX workbook held whole in memory and walks the rows of its first sheet. The
 * constructor reads the file up to a size cap, then parses the ZIP central directory into entries
 * checked against their local headers. It then finds the first sheet through workbook.xml and its
 * relations, and loads the shared strings, in that order, because each step needs the one before.
 * Every part is streamed through EntradaXml, which inflates in chunks for LeitorXml and checks
 * size and CRC when the reader reaches the end. Percorrer streams the sheet again, bounding each
 * row's characters, and hands rows to a callback that can stop the walk.
 */
#include "core/PlanilhaXlsx.h"

#include "core/LeitorXml.h"
#include "core/Recusa.h"

#include <QDir>
#include <QIODevice>

#include <zlib.h>

#include <cstring>

namespace
{

// Compressed bytes are fed to zlib 64 KiB at a time, and each refill of the XML reader inflates
// into a 256 KiB buffer, so only that much inflated text is held per step.
constexpr qint64 PedacoEntrada = 64 * 1024;
constexpr qint64 PedacoSaida = 256 * 1024;

// Namespace of the id attribute on <sheet>, matched in localizarPlanilha against a relation's Id.
const QString NsRelacoes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Reads a little-endian number as ZIP headers store it: bytes 0x34 0x12 give 0x1234. It does no
// bounds check, so callers check that p+1 lies inside b before calling.
quint16 u16(const QByteArray &b, qint64 p)
{
    const auto *d = reinterpret_cast<const uchar *>(b.constData() + p);
    return quint16(d[0] | (d[1] << 8));
}

// Reads a 32-bit little-endian number the same way. The caller must keep p+3 inside b.
quint32 u32(const QByteArray &b, qint64 p)
{
    const auto *d = reinterpret_cast<const uchar *>(b.constData() + p);
    return quint32(d[0]) | (quint32(d[1]) << 8) | (quint32(d[2]) << 16) | (quint32(d[3]) << 24);
}

// Every structural error goes through here, so the user always sees the message of
// MensagemDanificado with its detail.
[[noreturn]] void danificado(const QString &detalhe)
{
    throw Recusa(PlanilhaXlsx::MensagemDanificado(detalhe));
}

// Whole mebibytes, rounded down: 1.9 MiB prints as "1 MiB".
QString mib(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// One entry of the ZIP read as XML: inflated in chunks handed to the reader
// as it asks for more, so only a chunk of the inflated text is held at a
// time. The reader reaches the end of the document only after the whole
// entry: its size and CRC are checked there.
class EntradaXml
{
public:
    // Stored entries (method 0) need no decoder. Deflated ones open a raw inflate stream (negative
    // window bits, since ZIP data has no zlib header). Any other method is refused, and so is any
    // declared size over TamanhoMaximoEntrada, before a byte is inflated.
    EntradaXml(const QByteArray &zip, const QString &nome, const PlanilhaXlsx::Entrada &e)
        : m_zip(zip), m_nome(nome), m_e(e),
          m_xml([this](QByteArray &b) { return alimentar(b); }, [this](const QString &d) { falhaXml(d); })
    {
        if (m_e.metodo == Z_DEFLATED) {
            std::memset(&m_z, 0, sizeof m_z);
            if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
                danificado(QStringLiteral("não foi possível descompactar %1").arg(nome));
            m_zAberto = true;
        } else if (m_e.metodo != 0) {
            danificado(QStringLiteral("%1 usa uma compactação não suportada (%2)").arg(nome).arg(m_e.metodo));
        }
        if (m_e.tamanho > PlanilhaXlsx::TamanhoMaximoEntrada)
            throw Recusa(
                QStringLiteral("A planilha XLSX é grande demais: %1 descompactado tem %2 (o máximo é %3).")
                    .arg(nome, mib(m_e.tamanho), mib(PlanilhaXlsx::TamanhoMaximoEntrada)));
        // The CRC starts from zlib's initial value and is extended chunk by chunk in entregar.
        m_crc = crc32(0, nullptr, 0);
    }
    ~EntradaXml()
    {
        if (m_zAberto)
            inflateEnd(&m_z);
    }
    EntradaXml(const EntradaXml &) = delete;
    EntradaXml &operator=(const EntradaXml &) = delete;

    LeitorXml &xml() { return m_xml; }
    // Compressed bytes consumed so far; Percorrer adds the entry's offset to report progress as a
    // position in the file.
    qint64 lidos() const { return m_consumidos; }

    // The next token; at the end of the document, FimDocumento. Throws on
    // malformed, truncated or oversized content.
    LeitorXml::Token proximo() { return m_xml.proximo(); }

    // Text of the current element up to its end, bounded.
    QString texto(qsizetype maximo, bool *excedeu = nullptr)
    {
        // The nesting level starts at 1 inside the current element, so only text directly in it is
        // kept. When a piece would pass maximo, it is dropped and excedeu is set. Reading still
        // goes on to the element's end so the reader stays in step. Example: with maximo 5, the
        // pieces "abc" and "def" give "abc" and excedeu true.
        QString s;
        int nivel = 1;
        while (nivel > 0) {
            const auto t = proximo();
            if (t == LeitorXml::Token::Inicio)
                ++nivel;
            else if (t == LeitorXml::Token::Fim)
                --nivel;
            else if (t == LeitorXml::Token::Texto && nivel == 1) {
                if (s.size() + m_xml.texto().size() > maximo) {
                    if (excedeu)
                        *excedeu = true;
                } else {
                    s += m_xml.texto();
                }
            }
        }
        return s;
    }

private:
    // Called by LeitorXml on malformed XML; the byte offset is added only when the environment
    // variable is set.
    void falhaXml(const QString &detalhe)
    {
        // The position in the inflated text helps whoever inspects the file.
        if (qEnvironmentVariableIsSet("ZELMORA_DEPURAR"))
            danificado(QStringLiteral("XML inválido em %1: %2 (byte %3)").arg(m_nome, detalhe).arg(m_xml.posicao()));
        danificado(QStringLiteral("XML inválido em %1: %2").arg(m_nome, detalhe));
    }

    // Reader callback: it appends the next inflated chunk to destino and returns false at the end
    // of the data. Stored data is copied in 64 KiB slices. Deflated data fills one 256 KiB buffer,
    // and the input is refilled in 64 KiB slices whenever zlib has used it up. The loop stops at
    // the stream's end marker or when all input is spent.
    bool alimentar(QByteArray &destino)
    {
        // After terminar has checked the entry, further requests just report the end again.
        if (m_fim)
            return false;
        const qint64 resta = m_e.compactado - m_consumidos;
        if (m_e.metodo == 0) {
            const qint64 n = std::min(resta, PedacoEntrada);
            if (n <= 0)
                return terminar();
            const QByteArrayView pedaco(m_zip.constData() + m_e.inicio + m_consumidos, n);
            m_consumidos += n;
            entregar(pedaco, destino);
            return true;
        }
        // The buffer is left uninitialized because zlib writes into it; only the produced prefix
        // is delivered.
        QByteArray saida(PedacoSaida, Qt::Uninitialized);
        m_z.next_out = reinterpret_cast<Bytef *>(saida.data());
        m_z.avail_out = uInt(saida.size());
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0) {
                const qint64 n = std::min(m_e.compactado - m_consumidos, PedacoEntrada);
                if (n <= 0)
                    break;
                // zlib's next_in is not const-qualified, but inflate only reads through it.
                m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_zip.constData()) + m_e.inicio +
                                                        m_consumidos);
                m_z.avail_in = uInt(n);
                m_consumidos += n;
            }
            const int r = inflate(&m_z, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                m_fluxoFim = true;
                break;
            }
            if (r != Z_OK && r != Z_BUF_ERROR)
                danificado(QStringLiteral("dados compactados corrompidos em %1").arg(m_nome));
            // Z_BUF_ERROR means no progress. With every compressed byte already handed over,
            // looping again cannot help, so the loop leaves and the byte counts decide.
            if (r == Z_BUF_ERROR && m_z.avail_in == 0 && m_consumidos >= m_e.compactado)
                break;
        }
        const qint64 produzidos = saida.size() - m_z.avail_out;
        // No output means the data is exhausted, and terminar decides whether that is a proper
        // end.
        if (produzidos == 0)
            return terminar();
        entregar(QByteArrayView(saida).first(produzidos), destino);
        return true;
    }

    // The running total is checked against the declared size on every chunk. An entry that
    // inflates past its declaration is refused at once, so memory stays bounded by the capped
    // declared size.
    void entregar(QByteArrayView pedaco, QByteArray &destino)
    {
        m_produzidos += pedaco.size();
        if (m_produzidos > m_e.tamanho)
            danificado(QStringLiteral("%1 é maior do que o declarado").arg(m_nome));
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(pedaco.constData()), uInt(pedaco.size()));
        destino.append(pedaco);
    }

    // At the end, a deflated entry must have reached its end marker, the inflated bytes must equal
    // the declared size, and the CRC must match. It returns false so that alimentar reports no
    // more data.
    bool terminar()
    {
        m_fim = true;
        if ((m_e.metodo != 0 && !m_fluxoFim) || m_produzidos != m_e.tamanho)
            danificado(QStringLiteral("%1 está incompleto").arg(m_nome));
        if (m_crc != m_e.crc)
            danificado(QStringLiteral("a soma de verificação de %1 não confere").arg(m_nome));
        return false;
    }

    // A reference into PlanilhaXlsx's buffer: the entry must not outlive the PlanilhaXlsx that
    // owns it.
    const QByteArray &m_zip;
    QString m_nome;
    PlanilhaXlsx::Entrada m_e;
    z_stream m_z;
    bool m_zAberto = false, m_fluxoFim = false, m_fim = false;
    qint64 m_consumidos = 0, m_produzidos = 0;
    uLong m_crc = 0;
    LeitorXml m_xml; // last: it calls back into the members above
};

// "BC12" -> column 55; 0 when the reference is not a cell's.
int coluna(QStringView ref)
{
    // Builds a base-26 number with A=1 from the leading uppercase letters: B=2, then C gives
    // 2*26+3=55. It returns 0 as soon as the value passes ColunaMaxima, so a long run of letters
    // cannot overflow.
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        c = c * 26 + (ref[i].unicode() - u'A' + 1);
        if (c > PlanilhaXlsx::ColunaMaxima)
            return 0;
    }
    // At least one letter and something after the letters are required: "A" and "12" both give 0.
    return i > 0 && i < ref.size() ? c : 0;
}

// A part of the workbook, read as XML; refused when the file has no such part.
std::unique_ptr<EntradaXml> abrirParte(const QByteArray &zip, const QHash<QString, PlanilhaXlsx::Entrada> &entradas,
                                       const QString &nome)
{
    // The entry is returned on the heap because EntradaXml cannot be copied and its reader's
    // callbacks capture its address.
    const auto i = entradas.constFind(nome);
    if (i == entradas.constEnd())
        danificado(QStringLiteral("a parte %1 não foi encontrada").arg(nome));
    return std::make_unique<EntradaXml>(zip, nome, *i);
}

} // namespace

QString PlanilhaXlsx::MensagemDanificado(const QString &detalhe)
{
    return QStringLiteral("O arquivo não é uma planilha XLSX válida ou está danificado: %1.").arg(detalhe);
}

PlanilhaXlsx::PlanilhaXlsx(QIODevice &arquivo)
{
    // A random-access device is refused by its size before reading. For a sequential one the size
    // is unknown, so one byte over the cap is read, and getting it means the file is too big.
    if (!arquivo.isSequential() && arquivo.size() > TamanhoMaximoArquivo)
        throw Recusa(QStringLiteral("A planilha XLSX é grande demais: %1 (o máximo é %2).")
                         .arg(mib(arquivo.size()), mib(TamanhoMaximoArquivo)));
    m_zip = arquivo.read(TamanhoMaximoArquivo + 1);
    if (m_zip.size() > TamanhoMaximoArquivo)
        throw Recusa(QStringLiteral("A planilha XLSX é grande demais (o máximo é %1).")
                         .arg(mib(TamanhoMaximoArquivo)));
    lerDiretorio();
    localizarPlanilha();
    lerTextos();
}

// The entries of the central directory, each checked against its local header.
void PlanilhaXlsx::lerDiretorio()
{
    const qint64 n = m_zip.size();

    // End of central directory: the last 22 bytes, or up to 64 KiB more of comment.
    qint64 fimDiretorio = -1;
    // The scan goes back from the last place the 22-byte record could start, over at most 65535
    // bytes of comment. A match counts only if its comment length (offset 20) ends exactly at the
    // file's end, so a signature inside the comment is not taken. Example: in a 1000-byte file
    // with no comment, p=978 and 978+22+0=1000.
    for (qint64 p = n - 22; p >= 0 && p >= n - 22 - 65535; --p)
        if (u32(m_zip, p) == 0x06054b50 && p + 22 + u16(m_zip, p + 20) == n) {
            fimDiretorio = p;
            break;
        }
    if (fimDiretorio < 0)
        danificado(
            QStringLiteral("o diretório do arquivo compactado não foi encontrado (arquivo truncado?)"));
    // The entry count sits at +10, the directory size at +12 and its offset at +16. The directory
    // must end before the end record.
    const qint64 quantidade = u16(m_zip, fimDiretorio + 10);
    const qint64 tamanhoDiretorio = u32(m_zip, fimDiretorio + 12);
    qint64 p = u32(m_zip, fimDiretorio + 16);
    if (p + tamanhoDiretorio > fimDiretorio)
        danificado(QStringLiteral("o diretório do arquivo compactado está fora do arquivo"));
    for (qint64 i = 0; i < quantidade; ++i) {
        // Each central header has 46 fixed bytes. The flags are at +8, method +10, CRC +16,
        // compressed size +20, uncompressed size +24, the name, extra and comment lengths at +28,
        // +30 and +32, and the local header offset at +42.
        if (p + 46 > fimDiretorio || u32(m_zip, p) != 0x02014b50)
            danificado(QStringLiteral("o diretório do arquivo compactado está danificado"));
        const quint16 bandeiras = u16(m_zip, p + 8);
        Entrada e;
        e.metodo = u16(m_zip, p + 10);
        e.crc = u32(m_zip, p + 16);
        e.compactado = u32(m_zip, p + 20);
        e.tamanho = u32(m_zip, p + 24);
        const qint64 nome = u16(m_zip, p + 28), extra = u16(m_zip, p + 30), comentario = u16(m_zip, p + 32);
        const qint64 local = u32(m_zip, p + 42);
        if (p + 46 + nome + extra + comentario > fimDiretorio)
            danificado(QStringLiteral("o diretório do arquivo compactado está danificado"));
        const QString nomeEntrada = QString::fromUtf8(m_zip.constData() + p + 46, nome);
        p += 46 + nome + extra + comentario;
        if (local + 30 > n || u32(m_zip, local) != 0x04034b50)
            danificado(QStringLiteral("a entrada %1 não foi encontrada no arquivo").arg(nomeEntrada));
        // Data starts after the 30-byte local header and its own name and extra fields. Their
        // lengths (+26, +28) are read from the local header because they can differ from the
        // directory's.
        e.inicio = local + 30 + u16(m_zip, local + 26) + u16(m_zip, local + 28);
        if (e.inicio + e.compactado > n)
            danificado(QStringLiteral("a entrada %1 está truncada").arg(nomeEntrada));
        // Bit 0 of the flags marks an encrypted entry.
        if (bandeiras & 1)
            throw Recusa(QStringLiteral("A planilha XLSX está protegida por senha; salve-a sem senha."));
        // QHash::insert replaces on a duplicate name, so the last directory entry with that name
        // wins.
        m_entradas.insert(nomeEntrada, e);
    }

}

// The first sheet of the workbook and where its relation points; each part is
// read to its end, so its size and CRC are checked.
void PlanilhaXlsx::localizarPlanilha()
{
    // Only the first <sheet> is used. The part is still read to its end so that its size and CRC
    // are checked.
    QString idPlanilha;
    {
        auto x = abrirParte(m_zip, m_entradas, QStringLiteral("xl/workbook.xml"));
        for (auto t = x->proximo(); t != LeitorXml::Token::FimDocumento; t = x->proximo())
            if (t == LeitorXml::Token::Inicio && x->xml().nome() == u"sheet" && idPlanilha.isEmpty()) {
                idPlanilha = x->xml().atributo(u"id", NsRelacoes);
                if (idPlanilha.isEmpty())
                    danificado(QStringLiteral("a primeira planilha não tem relação"));
            }
    }
    if (idPlanilha.isEmpty())
        danificado(QStringLiteral("a pasta de trabalho não tem planilhas"));
    {
        auto x = abrirParte(m_zip, m_entradas, QStringLiteral("xl/_rels/workbook.xml.rels"));
        for (auto t = x->proximo(); t != LeitorXml::Token::FimDocumento; t = x->proximo())
            if (t == LeitorXml::Token::Inicio && x->xml().nome() == u"Relationship" && m_planilha.isEmpty() &&
                x->xml().atributo(u"Id") == idPlanilha) {
                const QString alvo = x->xml().atributo(u"Target");
                // An absolute target drops its leading slash. A relative one is resolved against
                // xl/: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "../" steps
                // are folded by cleanPath.
                m_planilha = alvo.startsWith(QLatin1Char('/'))
                                 ? alvo.mid(1)
                                 : QDir::cleanPath(QStringLiteral("xl/") + alvo);
            }
    }
    if (m_planilha.isEmpty())
        danificado(QStringLiteral("a primeira planilha não foi encontrada"));
    if (!m_entradas.contains(m_planilha))
        danificado(QStringLiteral("a parte %1 não foi encontrada").arg(m_planilha));

}

// Shared strings: every <si>, its runs joined, phonetic runs left out.
void PlanilhaXlsx::lerTextos()
{
    // The part is optional. Without it m_textos stays empty, and Percorrer refuses any cell that
    // points to a shared string.
    if (!m_entradas.contains(QStringLiteral("xl/sharedStrings.xml")))
        return;
    auto x = abrirParte(m_zip, m_entradas, QStringLiteral("xl/sharedStrings.xml"));
    qint64 caracteres = 0;
    QString atual;
    bool emSi = false;
    // Counts the open <rPh> elements; text inside phonetic runs is skipped.
    int foneticos = 0;
    for (auto t = x->proximo(); t != LeitorXml::Token::FimDocumento; t = x->proximo()) {
        if (t == LeitorXml::Token::Inicio) {
            const auto &nome = x->xml().nome();
            if (nome == u"si") {
                emSi = true;
                atual.clear();
            } else if (nome == u"rPh") {
                ++foneticos;
            } else if (nome == u"t" && emSi && foneticos == 0) {
                // The budget covers all strings kept so far plus the runs already joined in this
                // <si>. Example: with a maximum of 1000, 900 kept and 50 in atual, 50 characters
                // remain.
                const qint64 resta = CaracteresMaximosTextos - caracteres - atual.size();
                bool excedeu = false;
                atual += x->texto(resta, &excedeu);
                if (excedeu)
                    throw Recusa(
                        QStringLiteral("A planilha XLSX tem textos demais (o máximo é %1 caracteres).")
                            .arg(CaracteresMaximosTextos));
            }
        } else if (t == LeitorXml::Token::Fim) {
            const auto &nome = x->xml().nome();
            if (nome == u"rPh")
                --foneticos;
            else if (nome == u"si" && emSi) {
                emSi = false;
                // The count is checked as each <si> closes, before the string is kept.
                if (m_textos.size() >= TextosMaximos)
                    throw Recusa(QStringLiteral("A planilha XLSX tem textos demais (o máximo é %1).")
                                     .arg(TextosMaximos));
                caracteres += atual.size();
                m_textos << atual;
            }
        }
    }
}

// For each <row> it fills a LinhaPlanilha and hands it to linha, and it stops when linha returns
// false. Progress is reported every 4096 rows and once at the end.
void PlanilhaXlsx::Percorrer(qsizetype caracteresMaximos,
                             const std::function<bool(const LinhaPlanilha &)> &linha,
                             const std::function<void(qint64)> &progresso) const
{
    EntradaXml x(m_zip, m_planilha, m_entradas.value(m_planilha));
    // The entry's offset in the file, so that progress is a position among the file's bytes.
    const qint64 base = m_entradas.value(m_planilha).inicio;
    LinhaPlanilha l;
    qsizetype caracteres = 0;
    qint64 linhasLidas = 0;
    bool emLinha = false;
    int colunaAnterior = 0;
    for (auto t = x.proximo(); t != LeitorXml::Token::FimDocumento; t = x.proximo()) {
        if (t == LeitorXml::Token::Inicio) {
            const QString &nome = x.xml().nome();
            if (nome == u"row") {
                const QString r = x.xml().atributo(u"r");
                // A row without r follows the previous number. A given number must lie in
                // 1..LinhaMaxima.
                qint64 numero = l.numero + 1;
                if (!r.isEmpty()) {
                    bool ok = false;
                    numero = r.toLongLong(&ok);
                    if (!ok || numero < 1 || numero > LinhaMaxima)
                        danificado(QStringLiteral("número de linha inválido em %1: \"%2\"").arg(m_planilha, r));
                }
                l = LinhaPlanilha();
                l.numero = numero;
                caracteres = 0;
                colunaAnterior = 0;
                emLinha = true;
                if (++linhasLidas % 4096 == 0 && progresso)
                    progresso(base + x.lidos());
            } else if (nome == u"c" && emLinha) {
                const QString r = x.xml().atributo(u"r");
                // A cell without r takes the column after the previous cell; the first such cell
                // in a row is column 1.
                const int c = r.isEmpty() ? colunaAnterior + 1 : coluna(r);
                if (c < 1 || c > ColunaMaxima)
                    danificado(QStringLiteral("referência de célula inválida em %1: \"%2\"").arg(m_planilha, r));
                colunaAnterior = c;
                const QString tipo = x.xml().atributo(u"t");
                const bool compartilhado = tipo == u"s";
                // The cell's value: <v> for every type, <is><t> (or runs) for
                // inline strings. A shared string's <v> holds its index, read
                // apart from the row's budget of characters.
                constexpr qsizetype IndiceMaximo = 32;
                QString valor;
                bool excedeu = false;
                int nivel = 1, foneticos = 0;
                bool temValor = false;
                while (nivel > 0) {
                    const auto tc = x.proximo();
                    if (tc == LeitorXml::Token::Inicio) {
                        const QString &n = x.xml().nome();
                        // <rPh> raises the level too, because its end lowers it.
                        if (n == u"rPh")
                            ++foneticos, ++nivel;
                        else if ((n == u"v" || (n == u"t" && tipo == u"inlineStr")) && foneticos == 0) {
                            if (compartilhado) {
                                bool longo = false;
                                valor += x.texto(IndiceMaximo, &longo);
                                if (longo)
                                    danificado(QStringLiteral("a célula %1 aponta um texto inexistente").arg(r));
                            } else {
                                // The budget is what is left of the row's caracteresMaximos after
                                // earlier cells and this cell's text so far.
                                valor += x.texto(caracteresMaximos + 1 - caracteres - valor.size(), &excedeu);
                            }
                            temValor = true;
                        } else
                            ++nivel;
                    } else if (tc == LeitorXml::Token::Fim) {
                        if (x.xml().nome() == u"rPh")
                            --foneticos;
                        --nivel;
                    }
                }
                // A shared cell's text is an index, trimmed and checked against m_textos. The
                // string it points to is then weighed against the row's budget.
                if (temValor && compartilhado) {
                    bool ok = false;
                    const qint64 i = valor.trimmed().toLongLong(&ok);
                    if (!ok || i < 0 || i >= m_textos.size())
                        danificado(QStringLiteral("a célula %1 aponta um texto inexistente").arg(r));
                    valor = m_textos.at(i);
                    if (caracteres + valor.size() > caracteresMaximos)
                        excedeu = true;
                }
                if (excedeu) {
                    l.longa = true;
                    // Setting the count past the maximum keeps the row long: every later non-empty
                    // cell exceeds its budget too.
                    caracteres = caracteresMaximos + 1;
                    continue;
                }
                caracteres += valor.size();
                // Empty values do not widen colunas.
                if (valor.isEmpty())
                    continue;
                l.colunas = std::max(l.colunas, c);
                // Only the first Guardadas columns are stored; later columns count only in
                // colunas, and nothing is stored once the row is long.
                if (c <= LinhaPlanilha::Guardadas && !l.longa)
                    l.celulas[c - 1] = valor;
            }
        } else if (t == LeitorXml::Token::Fim && x.xml().nome() == u"row" && emLinha) {
            emLinha = false;
            if (l.longa) {
                // A long row is delivered with its cells cleared, keeping numero, colunas and
                // longa.
                for (QString &s : l.celulas)
                    s.clear();
                if (!linha(l))
                    return;
            } else {
                bool texto = false;
                for (const QString &s : l.celulas)
                    texto = texto || !s.trimmed().isEmpty();
                // A row is skipped only when it has no value at all; a row whose values are all
                // blank, or lie past Guardadas, is still delivered through colunas.
                if ((texto || l.colunas > 0) && !linha(l))
                    return;
            }
        }
    }
    if (progresso)
        progresso(base + x.lidos());
}
