/*
 * Turns a list's rows into a spreadsheet or CSV file, or into bytes in memory. The sheet writers
 * EscreverPlanilhaFuncoes and EscreverPlanilhaProcessos only talk to a DestinoPlanilha. Planilha
 * keeps the cells as text, DestinoBiff streams a binary .xls, and DestinoXlsx streams through
 * EscritorXlsx. gravarFormato picks the destination from the file's extension and writes through
 * QSaveFile, while the CSV writers walk the same LinhasExportacao and hand their bytes to a
 * callback in blocks.
 */
#include "counting/ExportacaoPlanilha.h"

#include "core/Texto.h"
#include "core/Vocabulario.h"
#include "counting/EscritorXlsx.h"
#include "data/Conjunto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


#include <algorithm>

namespace
{

// Little-endian, as the binary sheet's records store every number.
void u16(QByteArray &b, int v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

QString textoValor(const QVariant &v)
{
    // Null gives an empty text, not a type default such as "0".
    return v.isNull() ? QString() : v.toString();
}

bool ehNumero(const QVariant &v)
{
    // Only these types become numeric XLSX cells and bare CSV numbers; everything else, booleans
    // and dates included, is written as text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The records of the binary sheet.
void inicioBiff(QByteArray &b)
{
    // A BOF record (0x0809) of 8 bytes; 0x0010 in it marks a worksheet, and the other fields are
    // zero.
    u16(b, 0x0809);
    u16(b, 8);
    u16(b, 0);
    u16(b, 0x0010);
    u16(b, 0);
    u16(b, 0);
}

void fimBiff(QByteArray &b)
{
    // EOF record, with no data.
    u16(b, 0x000A);
    u16(b, 0);
}

// A text-cell record; true when the text lost characters on the way.
bool celulaBiff(QByteArray &b, int linha, int coluna, const QString &texto)
{
    bool perdeu = false;
    // Text is stored one byte per character in Windows-1252, and characters it lacks become "?".
    QByteArray t = TextoWindows1252Substituto(texto, &perdeu);
    // The record's length is 16 bits: a longer text is cut to fit.
    if (t.size() > 0xFFFF - 8) {
        t.truncate(0xFFFF - 8);
        perdeu = true;
    }
    u16(b, 0x0204);
    // The record length covers row, column, format index and text length (four 16-bit fields, 8
    // bytes) plus the text itself.
    u16(b, static_cast<int>(t.size()) + 8);
    u16(b, linha);
    u16(b, coluna);
    u16(b, 0);
    u16(b, static_cast<int>(t.size()));
    b.append(t);
    return perdeu;
}

// Bytes gathered and handed to a file a block at a time.
class SaidaArquivo
{
public:
    explicit SaidaArquivo(QIODevice &arquivo) : m_arquivo(arquivo) { m_bloco.reserve(Bloco + 4096); }
    QByteArray &bloco() { return m_bloco; }
    // Writes the block when full (always with `tudo`); false when the file refused it.
    bool escoar(bool tudo = false)
    {
        if (m_falhou)
            return false;
        if (m_bloco.size() < Bloco && !tudo)
            return true;
        if (m_arquivo.write(m_bloco) != m_bloco.size())
            m_falhou = true;
        m_bloco.clear();
        return !m_falhou;
    }

private:
    static constexpr qsizetype Bloco = 1 << 18;
    QIODevice &m_arquivo;
    QByteArray m_bloco;
    bool m_falhou = false;
};

// The binary sheet written into a file as the cells come.
class DestinoBiff : public DestinoPlanilha
{
public:
    // The BOF record is written at construction, so it precedes every cell.
    explicit DestinoBiff(QSaveFile &arquivo) : m_saida(arquivo) { inicioBiff(m_saida.bloco()); }
    bool celula(int linha, int coluna, const QVariant &valor) override
    {
        // A cell's text counts once in m_alterados, however many characters it lost.
        if (celulaBiff(m_saida.bloco(), linha, coluna, textoValor(valor)))
            ++m_alterados;
        return m_saida.escoar();
    }
    // terminar is not an override; gravarFormato calls it on the concrete destination.
    bool terminar()
    {
        fimBiff(m_saida.bloco());
        return m_saida.escoar(true);
    }
    qint64 alterados() const { return m_alterados; }

private:
    SaidaArquivo m_saida;
    qint64 m_alterados = 0;
};

// An XLSX workbook of one sheet written into the file as the cells come.
class DestinoXlsx : public DestinoPlanilha
{
public:
    explicit DestinoXlsx(QIODevice &arquivo) : m_escritor(arquivo) {}
    void largura(int coluna, double caracteres) override { m_escritor.largura(coluna, caracteres); }
    void congelarAte(int linha) override { m_escritor.congelarAte(linha); }
    bool celula(int linha, int coluna, const QVariant &valor) override
    {
        return ehNumero(valor) ? m_escritor.numero(linha, coluna, valor.toDouble())
                               : m_escritor.texto(linha, coluna, textoValor(valor));
    }
    bool terminar() { return m_escritor.terminar(); }
    QString erro() const override { return m_escritor.erro(); }

private:
    EscritorXlsx m_escritor;
};

// The position in the list's columns of each of `campos`; -1 for a column
// the list lacks (its cells are empty).
std::vector<int> posicoes(const LinhasExportacao &linhas, const QStringList &campos)
{
    // Matching is case-insensitive and takes the first field of that name; each lookup scans
    // linhas.campos once per export.
    std::vector<int> p;
    for (const QString &c : campos) {
        int i = 0;
        while (i < linhas.campos.size() && linhas.campos.at(i).compare(c, Qt::CaseInsensitive) != 0)
            ++i;
        p.push_back(i < linhas.campos.size() ? i : -1);
    }
    return p;
}

const QVariant &valorEm(const QVariantList &valores, int posicao)
{
    // Static, so the returned reference stays valid after the call.
    static const QVariant nulo;
    return posicao >= 0 && posicao < valores.size() ? valores.at(posicao) : nulo;
}

// The head of every sheet: title, kind of list and the project.
bool cabecalho(DestinoPlanilha &p, const QString &titulo, const LinhasExportacao &linhas, const Contexto &s)
{
    // Any category other than Melhoria shows no development column.
    const bool melhoria = s.CategoriaCorrente == Vocabulario::Melhoria;
    QString desenvolvimento;
    if (melhoria) {
        // The first baseline row names the development project; a list of
        // functions created in the project only has none, so the
        // application's development project is shown.
        const int posicao = posicoes(linhas, {QStringLiteral("CO_PROJETO_D")}).front();
        if (posicao >= 0)
            linhas.percorrer({QStringLiteral("CO_PROJETO_D")}, [&](const QVariantList &valores) {
                desenvolvimento = textoValor(valores.at(posicao)).trimmed();
                return desenvolvimento.isEmpty();
            });
        if (desenvolvimento.isEmpty())
            desenvolvimento = s.ProjetoDesenvolvimento;
    }
    // Fixed layout: the name on row 1 and the title on row 2, column 1; labels on row 4 and values
    // on row 5, from column 1; column 4 only for enhancement.
    bool ok = p.celula(1, 1, QStringLiteral("ZOR - Análise de Pontos de Função")) && p.celula(2, 1, titulo) &&
              p.celula(4, 1, QStringLiteral("Aplicativo")) && p.celula(4, 2, QStringLiteral("Projeto")) &&
              p.celula(4, 3, QStringLiteral("Categoria"));
    if (ok && melhoria)
        ok = p.celula(4, 4, QStringLiteral("Projeto de Desenvolvimento"));
    // Stops at the first cell the destination refuses.
    ok = ok && p.celula(5, 1, s.AplicativoCorrente) && p.celula(5, 2, s.ProjetoCorrente) &&
         p.celula(5, 3, s.CategoriaCorrente);
    if (ok && melhoria)
        ok = p.celula(5, 4, desenvolvimento);
    return ok;
}

// Column widths from the headings and the widths of the texts, and the
// rows kept in view: before the first cell, as the XLSX's sheet begins with them.
void formaDaFolha(DestinoPlanilha &p, const LinhasExportacao &linhas, const QStringList &titulos,
                  const QStringList &campos)
{
    for (int c = 0; c < titulos.size(); ++c) {
        // Fields without a recorded width count as 0, so the heading's length decides.
        const int texto = linhas.tamanhos.value(campos[c]);
        // Width is the larger of the heading and text lengths, capped at 60, plus 2: a 6-letter
        // heading over 40-character texts gives 42. Columns start at 1 to match corpo.
        p.largura(c + 1, std::min(60, static_cast<int>(std::max<qsizetype>(titulos[c].size(), texto))) + 2);
    }
    // Rows 0 to 7 stay in view: the head, and the headings on row 7.
    p.congelarAte(8);
}

// Headings on row 7 and one row per row of the list from row 8, in columns
// from 1.
bool corpo(DestinoPlanilha &p, const LinhasExportacao &linhas, const QStringList &titulos,
           const QStringList &campos, qint64 *gravadas)
{
    // Headings come first, on row 7, keeping cells in the order EscritorXlsx requires.
    for (int c = 0; c < titulos.size(); ++c)
        if (!p.celula(7, c + 1, titulos[c]))
            return false;
    const std::vector<int> posicao = posicoes(linhas, campos);
    bool ok = true;
    qint64 linha = 0;
    linhas.percorrer(campos, [&](const QVariantList &valores) {
        // Cells are written left to right; the loop stops at the first refusal, and the callback
        // returns false.
        for (size_t c = 0; c < posicao.size() && ok; ++c)
            ok = p.celula(static_cast<int>(8 + linha), static_cast<int>(c) + 1, valorEm(valores, posicao[c]));
        ++linha;
        return ok;
    });
    if (gravadas)
        *gravadas = linha;
    return ok;
}

QStringList camposProcessos(bool desenvolvimento)
{
    // The development structure has five fields; any other category also gets each function's
    // enhancement kind.
    if (desenvolvimento)
        return {QStringLiteral("FUNCAO_T"), QStringLiteral("DESCRICAO_T"), QStringLiteral("FUNCAO_D"),
                QStringLiteral("DESCRICAO_D"), QStringLiteral("OPERACAO")};
    return {QStringLiteral("FUNCAO_T"), QStringLiteral("DESCRICAO_T"), QStringLiteral("MELHORIA_T"),
            QStringLiteral("FUNCAO_D"), QStringLiteral("DESCRICAO_D"), QStringLiteral("MELHORIA_D"),
            QStringLiteral("OPERACAO")};
}

// A field as the import reads it; a text that a spreadsheet would take as a
// formula gets an apostrophe in front (the import takes it away). Quoted
// when it holds a separator, a quote or a line break, or begins or ends
// with blanks.
void campoCsv(QByteArray &b, const QString &texto)
{
    QString t = CelulaCsvSegura(texto);
    // Blanks at either end force quotes, so a reader keeps them.
    bool aspas = !t.isEmpty() && (t.front().isSpace() || t.back().isSpace());
    for (qsizetype i = 0; i < t.size() && !aspas; ++i) {
        const char16_t c = t.at(i).unicode();
        aspas = c == u';' || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (aspas)
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    b += t.toUtf8();
}

// A number as text: whole numbers straight into bytes, others as QVariant
// writes them.
void numeroCsv(QByteArray &b, const QVariant &v)
{
    // A null value gives an empty field, whatever its type.
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Int and LongLong go straight to digits; other numeric types use QVariant's text, so a
        // Double 2.5 becomes "2.5".
        b += QByteArray::number(v.toLongLong());
        break;
    default:
        b += v.toString().toUtf8();
    }
}

// The CSV lines, handed to `saida` in blocks of some lines; false when
// `saida` refused one. `linhasGravadas` gets how many rows were written.
bool escreverCsv(const LinhasExportacao &linhas, const QStringList &cabeca, const QStringList &campos,
                 const std::vector<bool> &textos, const std::function<bool(QByteArray &)> &saida,
                 qint64 *gravadas)
{
    // The head row is joined as it is, without campoCsv's quoting.
    QByteArray b = cabeca.join(QLatin1Char(';')).toUtf8() + '\n';
    const std::vector<int> posicao = posicoes(linhas, campos);
    bool ok = true;
    qint64 n = 0;
    linhas.percorrer(campos, [&](const QVariantList &valores) {
        for (size_t c = 0; c < posicao.size(); ++c) {
            if (c)
                b += ';';
            const QVariant &v = valorEm(valores, posicao[c]);
            // textos is indexed like campos and must be at least as long.
            if (textos[c])
                campoCsv(b, textoValor(v));
            else
                numeroCsv(b, v);
        }
        b += '\n';
        ++n;
        // At 256 KiB the buffer goes to saida and a new one starts; a refusal ends the walk
        // through the callback's false.
        if (b.size() >= (1 << 18)) {
            ok = saida(b);
            b.clear();
        }
        return ok;
    });
    // The remainder, possibly empty, goes out last, so on success saida is called at least once.
    if (ok)
        ok = saida(b);
    if (gravadas)
        *gravadas = n;
    return ok;
}

bool escreverCsvFuncoes(const LinhasExportacao &linhas, const QString &tipo,
                        const std::function<bool(QByteArray &)> &saida, qint64 *gravadas)
{
    // Data lists count REG_LOGICOS and transaction lists ARQ_LOGICOS, both under CONTAGEM1, so the
    // two kinds share one header.
    const QString contagem =
        tipo == QLatin1String("DADOS") ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
    return escreverCsv(
        linhas,
        {QStringLiteral("FUNCAO"), QStringLiteral("DESCRICAO"), QStringLiteral("CONTAGEM1"),
         QStringLiteral("CONTAGEM2")},
        {QStringLiteral("FUNCAO"), QStringLiteral("DESCRICAO"), contagem, QStringLiteral("ITENS_DADOS")},
        {true, true, false, false}, saida, gravadas);
}

bool escreverCsvProcessos(const LinhasExportacao &linhas, const Contexto &s,
                          const std::function<bool(QByteArray &)> &saida, qint64 *gravadas)
{
    // The heading row repeats the field names, and every field is treated as text.
    const QStringList campos = camposProcessos(s.CategoriaCorrente == Vocabulario::Desenvolvimento);
    return escreverCsv(linhas, campos, campos, std::vector<bool>(campos.size(), true), saida, gravadas);
}

// Writes a file of the format of `arquivo` through `escrever`, which fills
// the sheet (XLS and XLSX) or the CSV; a failure or an exception leaves an
// existing file as it was.
bool gravarFormato(const QString &arquivo, const std::function<bool(DestinoPlanilha &)> &sheet,
                   const std::function<bool(const std::function<bool(QByteArray &)> &)> &csv, QString *erro,
                   QString *aviso)
{
    QString motivo;
    bool ok = false;
    // The extension decides the format; anything other than .xlsx or .csv is written as .xls.
    const FormatoPlanilha formato = FormatoDoArquivo(arquivo);
    const QFileInfo info(arquivo);
    // A missing folder is reported by name before QSaveFile is tried.
    if (!info.dir().exists()) {
        if (erro)
            *erro = QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // QSaveFile writes to a temporary file and changes the target only at commit; one destroyed
    // without commit, as on an exception, discards it.
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        // Without a CSV writer, as from GravarPlanilha, a .csv name falls through to the binary
        // sheet.
        if (formato == FormatoPlanilha::Csv && csv) {
            SaidaArquivo saida(f);
            ok = csv([&](QByteArray &b) {
                // The swap gives the block to SaidaArquivo without copying; the caller gets back
                // the block that escoar emptied.
                saida.bloco().swap(b);
                return saida.escoar(true);
            });
        } else if (formato == FormatoPlanilha::Xlsx) {
            DestinoXlsx destino(f);
            ok = sheet(destino) && destino.terminar();
            if (!ok)
                motivo = destino.erro();
        } else {
            DestinoBiff destino(f);
            ok = sheet(destino) && destino.terminar();
            // The warning is set only on success, from the count of texts that lost characters.
            if (ok && aviso)
                *aviso = AvisoXls(destino.alterados());
        }
        // commit runs only after a complete write.
        ok = ok && f.commit();
    }
    if (!ok && motivo.isEmpty())
        motivo = f.errorString();
    if (!ok && erro)
        *erro = motivo;
    return ok;
}

} // namespace

QByteArray TextoWindows1252Substituto(const QString &texto, bool *perdeu)
{
    if (perdeu)
        *perdeu = false;
    // 0x80..0x9F of Windows-1252; 0 where the code page has no character.
    static const char16_t faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray b;
    b.reserve(texto.size());
    // Works on UTF-16 units: a surrogate pair is one character and gives one "?".
    for (int i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i; // one character, one "?"
            b.append('?');
            if (perdeu)
                *perdeu = true;
            continue;
        }
        // Below 0x80, and from 0xA0 to 0xFF, the code point is the code page's byte.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b.append(static_cast<char>(c));
            continue;
        }
        // Anything else, including a lone surrogate, is looked up in faixa80 and becomes "?" when
        // it is absent.
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (faixa80[k] == c && c != 0) {
                byte = static_cast<char>(0x80 + k);
                break;
            }
        // Only a substitution sets perdeu; a "?" already in the text passes as plain ASCII.
        if (byte == '?' && perdeu)
            *perdeu = true;
        b.append(byte);
    }
    return b;
}

bool Planilha::celula(int linha, int coluna, const QVariant &valor)
{
    // Values are kept as text, so numbers in a Planilha become text cells in every format.
    m_celulas.push_back({linha, coluna, textoValor(valor)});
    return true;
}

QByteArray Planilha::biff(qint64 *alterados) const
{
    if (alterados)
        *alterados = 0;
    QByteArray b;
    // An estimate of 24 bytes per cell, plus the two records.
    b.reserve(static_cast<qsizetype>(m_celulas.size()) * 24 + 16);
    inicioBiff(b);
    for (const Celula &c : m_celulas)
        if (celulaBiff(b, c.linha, c.coluna, c.texto) && alterados)
            ++*alterados;
    fimBiff(b);
    return b;
}

LinhasExportacao LinhasDoConjunto(Conjunto &c)
{
    LinhasExportacao l;
    l.campos = c.campos();
    // Only fields with a nonzero width are recorded; lookups of the others give 0.
    for (const QString &campo : l.campos)
        if (const int t = c.tamanho(campo))
            l.tamanhos.insert(campo, t);
    // The lambda holds c by reference, so the result must not outlive the Conjunto.
    l.percorrer = [&c](const QStringList &lidos, const std::function<bool(const QVariantList &)> &linha) {
        c.percorrer(linha, lidos);
    };
    return l;
}

bool EscreverPlanilhaFuncoes(DestinoPlanilha &p, const LinhasExportacao &linhas, const QString &tipo,
                             const Contexto &s, qint64 *linhasGravadas)
{
    // Any tipo other than "DADOS" gives the transaction list.
    const bool dados = tipo == QLatin1String("DADOS");
    const bool melhoria = s.CategoriaCorrente == Vocabulario::Melhoria;
    QStringList titulos{QStringLiteral("Função"),
                        QStringLiteral("Descrição"),
                        dados ? QStringLiteral("Registros Lógicos") : QStringLiteral("Arquivos Lógicos"),
                        QStringLiteral("Itens de Dados"),
                        QStringLiteral("Complexidade"),
                        QStringLiteral("Pontos de Função")};
    // Enhancement projects get a seventh column for the enhancement kind; headings and fields stay
    // aligned by position.
    if (melhoria)
        titulos << QStringLiteral("Melhoria");
    QStringList campos{QStringLiteral("FUNCAO"),
                       QStringLiteral("DESCRICAO"),
                       dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS"),
                       QStringLiteral("ITENS_DADOS"),
                       QStringLiteral("COMPLEXIDADE"),
                       QStringLiteral("PONTOS_FUNCAO")};
    if (melhoria)
        campos << QStringLiteral("MELHORIA");
    // The shape goes first, since the XLSX sheet needs its widths and frozen rows before any cell.
    formaDaFolha(p, linhas, titulos, campos);
    return cabecalho(p,
                     dados ? QStringLiteral("Funções do Tipo Dados")
                           : QStringLiteral("Funções do Tipo Transação"),
                     linhas, s) &&
           corpo(p, linhas, titulos, campos, linhasGravadas);
}

bool EscreverPlanilhaProcessos(DestinoPlanilha &p, const LinhasExportacao &linhas, const Contexto &s,
                               qint64 *linhasGravadas)
{
    const bool desenvolvimento = s.CategoriaCorrente == Vocabulario::Desenvolvimento;
    const QStringList titulos =
        desenvolvimento ? QStringList{QStringLiteral("Função Transação"), QStringLiteral("Descrição"),
                                      QStringLiteral("Função Dados"), QStringLiteral("Descrição"),
                                      QStringLiteral("Operação")}
                        : QStringList{QStringLiteral("Função Transação"), QStringLiteral("Descrição"),
                                      QStringLiteral("Melhoria"),         QStringLiteral("Função Dados"),
                                      QStringLiteral("Descrição"),        QStringLiteral("Melhoria"),
                                      QStringLiteral("Operação")};
    // camposProcessos gives the same fields in both calls, matching titulos position by position.
    formaDaFolha(p, linhas, titulos, camposProcessos(desenvolvimento));
    return cabecalho(p, QStringLiteral("Estrutura de Processos"), linhas, s) &&
           corpo(p, linhas, titulos, camposProcessos(desenvolvimento), linhasGravadas);
}

Planilha PlanilhaFuncoes(const LinhasExportacao &linhas, const QString &tipo, const Contexto &s)
{
    Planilha p;
    // The result is ignored, since a Planilha accepts every cell.
    EscreverPlanilhaFuncoes(p, linhas, tipo, s);
    return p;
}

Planilha PlanilhaProcessos(const LinhasExportacao &linhas, const Contexto &s)
{
    Planilha p;
    EscreverPlanilhaProcessos(p, linhas, s);
    return p;
}

QByteArray CsvFuncoes(const LinhasExportacao &linhas, const QString &tipo)
{
    // The whole CSV gathers in memory; the callback never refuses.
    QByteArray csv;
    escreverCsvFuncoes(
        linhas, tipo,
        [&](QByteArray &b) {
            csv += b;
            return true;
        },
        nullptr);
    return csv;
}

QByteArray CsvProcessos(const LinhasExportacao &linhas, const Contexto &s)
{
    QByteArray csv;
    escreverCsvProcessos(
        linhas, s,
        [&](QByteArray &b) {
            csv += b;
            return true;
        },
        nullptr);
    return csv;
}

FormatoPlanilha FormatoDoArquivo(const QString &arquivo)
{
    // The comparison ignores case, so "LISTA.XLSX" is XLSX.
    if (arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return FormatoPlanilha::Xlsx;
    if (arquivo.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return FormatoPlanilha::Csv;
    return FormatoPlanilha::Xls;
}

bool GravarArquivoPlanilha(const QString &arquivo, const QByteArray &conteudo, QString *erro)
{
    QSaveFile f(arquivo);
    // Written in one piece; when any step fails, nothing is committed and an existing file stays
    // as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

QString AvisoXls(qint64 alterados)
{
    // Empty when no text lost characters; otherwise the count chooses singular or plural.
    if (alterados == 0)
        return {};
    return QStringLiteral("%1 %2 caracteres que o formato .xls não guarda (gravados como \"?\"). "
                          "Salve como \".xlsx\" para mantê-los.")
        .arg(alterados)
        .arg(alterados == 1 ? QStringLiteral("texto perdeu") : QStringLiteral("textos perderam"));
}

bool GravarPlanilha(const QString &arquivo, const Planilha &planilha, QString *erro, QString *aviso)
{
    // Cleared first, so a failed or lossless write leaves no old warning.
    if (aviso)
        aviso->clear();
    return gravarFormato(
        arquivo,
        [&](DestinoPlanilha &destino) {
            // Cells are replayed in the order they were collected.
            for (const Planilha::Celula &c : planilha.celulas())
                if (!destino.celula(c.linha, c.coluna, c.texto))
                    return false;
            return true;
        },
        {}, erro, aviso);
}

ResultadoExportacao ExportarLista(const QString &arquivo, const LinhasExportacao &linhas, const QString &tipo,
                                  const Contexto &sessao)
{
    ResultadoExportacao r;
    // An empty tipo selects the process structure; any other value chooses a function list.
    const bool funcoes = !tipo.isEmpty();
    r.gravado = gravarFormato(
        arquivo,
        [&](DestinoPlanilha &destino) {
            // r.linhas gets the rows written by whichever writer runs.
            return funcoes ? EscreverPlanilhaFuncoes(destino, linhas, tipo, sessao, &r.linhas)
                           : EscreverPlanilhaProcessos(destino, linhas, sessao, &r.linhas);
        },
        [&](const std::function<bool(QByteArray &)> &saida) {
            return funcoes ? escreverCsvFuncoes(linhas, tipo, saida, &r.linhas)
                           : escreverCsvProcessos(linhas, sessao, saida, &r.linhas);
        },
        &r.erro, &r.aviso);
    return r;
}
