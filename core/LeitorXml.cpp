/*
 * Turns a byte stream fed in chunks into a sequence of start, end and text tokens, checking that
 * the XML is well formed as it goes. proximo() looks at the byte at m_pos and hands off to the
 * tag, text or CDATA readers. Each reader asks mais() or garantir() for more input only when its
 * current scan runs out, and keeps its offsets relative to m_pos because mais() may shift the
 * buffer. The element stack m_pilha and the namespace list m_prefixos grow in inicioElemento and
 * shrink in fecharElemento, so a prefix lookup sees only declarations of elements that are still
 * open. Every fault goes through erro(), which never returns to its caller.
 */
#include "core/LeitorXml.h"

#include <cstring>

namespace
{

// Text is handed over in pieces of about this size when no markup ends it.
constexpr qsizetype PedacoTexto = 64 * 1024;
// Element names longer than this many bytes are refused by inicioElemento.
constexpr qsizetype NomeMaximo = 1024;
// A start tag with more attributes than this is refused, which also bounds the duplicate check
// that compares each new attribute with all earlier ones.
constexpr size_t AtributosMaximos = 1024;

// Only these four bytes count as whitespace between and inside markup.
bool espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name ends at a space, at the '/' of an empty-element tag, at the tag's closing '>' or at the
// '=' of an attribute.
bool fimNome(char c)
{
    return espaco(c) || c == '/' || c == '>' || c == '=';
}

// A valid name by the bytes XML allows at its start and after it; bytes of
// UTF-8 sequences are taken as letters.
bool nomeValido(QByteArrayView n)
{
    if (n.isEmpty())
        return false;
    // The first-character test; bytes from 0x80 up pass, so multibyte UTF-8 names are accepted
    // without decoding them.
    const auto inicial = [](uchar c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    };
    if (!inicial(uchar(n[0])))
        return false;
    // Later characters may also be digits, '-' or '.'; the loop checks the first byte again, and
    // it has already passed the stricter test.
    for (const char c : n)
        if (!inicial(uchar(c)) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    return true;
}

QByteArrayView local(QByteArrayView nome)
{
    // The part after the first colon, or the whole name when there is none: "w:body" gives "body".
    const qsizetype i = nome.indexOf(':');
    return i < 0 ? nome : nome.sliced(i + 1);
}

// The length that cuts `v` before an incomplete UTF-8 sequence at its end.
qsizetype corteUtf8(QByteArrayView v)
{
    qsizetype n = v.size();
    // Looks back at most three bytes, the longest tail that an unfinished four-byte sequence can
    // leave.
    for (qsizetype volta = 1; volta <= 3 && volta <= n; ++volta) {
        const uchar b = uchar(v[n - volta]);
        if ((b & 0xC0) == 0x80)
            continue; // continuation byte
        // The lead byte gives the sequence length, and a length greater than volta means bytes are
        // missing. For a tail E2 82, volta 2 finds E2 with tamanho 3 and cuts both bytes; for E2
        // 82 AC, volta 3 finds tamanho 3 and keeps everything.
        const int tamanho = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return tamanho > volta ? n - volta : n;
    }
    // Three continuation bytes with no lead byte in reach, or an empty view, leave the length
    // unchanged.
    return n;
}

} // namespace

LeitorXml::LeitorXml(std::function<bool(QByteArray &)> alimentar, std::function<void(const QString &)> falha)
    : m_alimentar(std::move(alimentar)), m_falha(std::move(falha))
{
}

// Reports the fault to the callback; the logic_error after it keeps the [[noreturn]] promise, so
// no caller code runs after erro().
void LeitorXml::erro(const QString &descricao)
{
    m_falha(descricao);
    throw std::logic_error("LeitorXml: falha returned"); // `falha` must throw
}

// Appends at least one byte of input or reports the end; returns true when the buffer grew.
bool LeitorXml::mais()
{
    if (m_eof)
        return false;
    // What was consumed is dropped once it is most of the buffer: each byte
    // is moved at most once on average.
    if (m_pos > 0 && m_pos >= m_buf.size() / 2) {
        m_buf.remove(0, m_pos);
        // m_base keeps posicao() counting bytes of the whole input across this compaction.
        m_base += m_pos;
        m_pos = 0;
    }
    const qsizetype antes = m_buf.size();
    // Loops because the callback may append nothing and still return true; an empty chunk is not
    // taken as the end of input.
    while (m_buf.size() == antes)
        if (!m_alimentar(m_buf)) {
            m_eof = true;
            // At the end of input, reports whether the final call still appended bytes before it
            // returned false.
            return m_buf.size() > antes;
        }
    return true;
}

// Tries to have at least `bytes` unread bytes and returns false if the input ends first; callers
// either accept that for an optional look-ahead or turn it into an error.
bool LeitorXml::garantir(qsizetype bytes)
{
    while (m_buf.size() - m_pos < bytes)
        if (!mais())
            return false;
    return true;
}

// Moves past the next occurrence of `fim` (comments, processing instructions) and refuses input
// that ends before it.
void LeitorXml::pular(QByteArrayView fim, const char *oque)
{
    for (;;) {
        const qsizetype i = QByteArrayView(m_buf).indexOf(fim, m_pos);
        if (i >= 0) {
            m_pos = i + fim.size();
            return;
        }
        // Only the bytes that may begin the end mark are kept.
        m_pos = std::max(m_pos, m_buf.size() - (fim.size() - 1));
        // With "-->" and a buffer ending in "--", m_pos stops two bytes before the end, so the
        // search after mais() still finds a mark split across chunks, and earlier bytes are not
        // searched again.
        if (!mais())
            erro(QStringLiteral("%1 sem fim").arg(QString::fromUtf8(oque)));
    }
}

// Searches from the newest declaration, so an inner element's prefix hides the same prefix of an
// outer one; the default namespace sits under an empty prefix. Gives an empty string when the
// prefix is not declared.
QString LeitorXml::uriDe(QByteArrayView prefixo) const
{
    for (auto i = m_prefixos.rbegin(); i != m_prefixos.rend(); ++i)
        if (i->prefixo == prefixo)
            return i->uri;
    return {};
}

// Matches by local name first and then by prefix: without ns, only attributes without a prefix
// match; with ns, the prefix must resolve to that URI through the open declarations.
QString LeitorXml::atributo(QStringView nomeLocal, QStringView ns) const
{
    for (const Atributo &a : m_atributos) {
        const qsizetype dois = a.nome.indexOf(':');
        if (QString::fromUtf8(local(a.nome)) != nomeLocal)
            continue;
        if (ns.isEmpty() ? dois < 0 : dois >= 0 && uriDe(QByteArrayView(a.nome).first(dois)) == ns)
            return a.valor;
    }
    return {};
}

// Text of a CDATA section: checked to be UTF-8 and free of control characters, with no reference
// decoding because '&' means nothing there.
QString LeitorXml::cru(QByteArrayView bytes)
{
    if (!bytes.isValidUtf8())
        erro(QStringLiteral("texto que não está em UTF-8"));
    QString s = QString::fromUtf8(bytes);
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)
            erro(QStringLiteral("caractere inválido em XML (código %1)").arg(int(u)));
    }
    return s;
}

// Copies the bytes between references as they are and replaces each "&...;" by its character; with
// `atributo`, tab, line feed and carriage return become spaces.
QString LeitorXml::decodificar(QByteArrayView bytes, bool atributo)
{
    if (!bytes.isValidUtf8())
        erro(QStringLiteral("texto que não está em UTF-8"));
    QString s;
    s.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype amp = bytes.indexOf('&', i);
        const qsizetype ate = amp < 0 ? bytes.size() : amp;
        s += QString::fromUtf8(bytes.sliced(i, ate - i));
        if (amp < 0)
            break;
        const qsizetype pv = bytes.indexOf(';', amp);
        // A reference whose ';' is more than 12 bytes after the '&' counts as unterminated, which
        // bounds the search; "&#x10FFFF;" spans 9.
        if (pv < 0 || pv - amp > 12)
            erro(QStringLiteral("\"&\" sem uma referência válida"));
        const QByteArrayView ref = bytes.sliced(amp + 1, pv - amp - 1);
        if (ref == "lt")
            s += QLatin1Char('<');
        else if (ref == "gt")
            s += QLatin1Char('>');
        else if (ref == "amp")
            s += QLatin1Char('&');
        else if (ref == "quot")
            s += QLatin1Char('"');
        else if (ref == "apos")
            s += QLatin1Char('\'');
        else if (ref.startsWith('#') && ref.size() > 1) {
            bool ok = false;
            // A hexadecimal reference is read after "#x" with a lower-case x; a decimal one is
            // read after "#".
            const uint c = ref[1] == 'x' ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                                         : ref.sliced(1).toByteArray().toUInt(&ok, 10);
            // Allowed code points leave out control characters other than tab, LF and CR, the
            // surrogates D800–DFFF, and FFFE/FFFF. So "&#65;" gives 'A', while "&#0;" and
            // "&#xD800;" are refused.
            const bool valido = ok && (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                       (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF));
            if (!valido)
                erro(QStringLiteral("referência a um caractere inválido (&%1;)").arg(QString::fromLatin1(ref)));
            const char32_t c32 = c;
            // fromUcs4 produces a surrogate pair for code points above FFFF.
            s += QString::fromUcs4(&c32, 1);
        } else {
            erro(QStringLiteral("entidade desconhecida (&%1;)").arg(QString::fromUtf8(ref)));
        }
        i = pv + 1;
    }
    // Literal control characters are checked after decoding; characters from references were
    // already range-checked above.
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)
            erro(QStringLiteral("caractere inválido em XML (código %1)").arg(int(u)));
        if (atributo && (u == 0x9 || u == 0xA || u == 0xD))
            c = QLatin1Char(' '); // attribute values are normalized so
    }
    return s;
}

// Returns one token per call; flags carry state from one call to the next: an empty-element end
// still due, an open CDATA section, and the first-call checks.
LeitorXml::Token LeitorXml::proximo()
{
    if (m_fimPendente) { // the end of an empty-element tag
        m_fimPendente = false;
        return fecharElemento();
    }
    if (m_inicio) {
        m_inicio = false;
        // The result is ignored: a document shorter than five bytes simply fails the prefix tests
        // below.
        garantir(5);
        if (QByteArrayView(m_buf).sliced(m_pos).startsWith("\xEF\xBB\xBF"))
            m_pos += 3;
        else if (m_buf.size() - m_pos >= 2 && (uchar(m_buf[m_pos]) == 0xFE || uchar(m_buf[m_pos]) == 0xFF))
            erro(QStringLiteral("codificação UTF-16 não suportada"));
        garantir(6);
        // "<?xml" must be followed by whitespace, so an instruction such as "<?xml-stylesheet" is
        // skipped as an ordinary processing instruction further on.
        if (QByteArrayView(m_buf).sliced(m_pos).startsWith("<?xml") && m_buf.size() - m_pos > 5 &&
            espaco(m_buf[m_pos + 5]))
            declaracao();
    }
    if (m_cdata)
        return textoCdata();
    for (;;) {
        // Input is exhausted; the document is accepted only when every element was closed and at
        // least one existed.
        if (m_pos >= m_buf.size() && !mais()) {
            if (!m_pilha.empty())
                erro(QStringLiteral("o documento termina antes do fim do elemento <%1>")
                         .arg(QString::fromUtf8(m_pilha.back())));
            if (!m_raizVista)
                erro(QStringLiteral("documento sem elementos"));
            return Token::FimDocumento;
        }
        if (m_buf[m_pos] != '<') {
            if (!m_pilha.empty())
                return textoSimples();
            // Outside the root element only spaces may come between markups.
            while (m_pos < m_buf.size() && espaco(m_buf[m_pos]))
                ++m_pos;
            if (m_pos < m_buf.size() && m_buf[m_pos] != '<')
                erro(m_raizFechada ? QStringLiteral("conteúdo depois do fim do documento")
                                   : QStringLiteral("texto fora do elemento raiz"));
            // m_pos is now at '<' or at the buffer end, and the first test of the loop refills the
            // buffer in that case.
            continue;
        }
        if (!garantir(2))
            erro(QStringLiteral("marcação incompleta no fim do documento"));
        const char c = m_buf[m_pos + 1];
        if (c == '/')
            return fimElemento();
        if (c == '?') {
            m_pos += 2;
            pular("?>", "instrução de processamento");
            continue;
        }
        if (c == '!') {
            // Nine bytes cover the longest prefix tested, "<![CDATA["; fewer bytes at the end of
            // input just fail the tests.
            garantir(9);
            const QByteArrayView resto = QByteArrayView(m_buf).sliced(m_pos);
            if (resto.startsWith("<!--")) {
                m_pos += 4;
                pular("-->", "comentário");
                continue;
            }
            if (resto.startsWith("<![CDATA[")) {
                if (m_pilha.empty())
                    erro(QStringLiteral("seção CDATA fora do elemento raiz"));
                m_pos += 9;
                // m_cdata stays set while the section comes out in pieces, so the next proximo()
                // resumes in textoCdata.
                m_cdata = true;
                return textoCdata();
            }
            if (resto.startsWith("<!DOCTYPE"))
                erro(QStringLiteral("declaração DOCTYPE não é permitida"));
            erro(QStringLiteral("marcação \"<!\" inválida"));
        }
        return inicioElemento();
    }
}

// Reads the declaration only to check its encoding; version and standalone are not examined.
void LeitorXml::declaracao()
{
    constexpr qsizetype Maxima = 1024;
    // The declaration must end within 1024 bytes of "<?xml"; a shorter input is fine if "?>" lies
    // within it.
    garantir(Maxima);
    const qsizetype fimDeclaracao = QByteArrayView(m_buf).sliced(m_pos).first(std::min(Maxima, m_buf.size() - m_pos)).indexOf("?>");
    if (fimDeclaracao < 0)
        erro(QStringLiteral("declaração XML sem fim"));
    const QByteArrayView d = QByteArrayView(m_buf).sliced(m_pos, fimDeclaracao);
    m_pos += fimDeclaracao + 2;
    // The first "encoding" in the declaration is used, and its value may be in either quote:
    // encoding = 'utf-8' passes, encoding="ISO-8859-1" is refused.
    const qsizetype e = d.indexOf("encoding");
    if (e < 0)
        return;
    qsizetype i = e + 8;
    while (i < d.size() && (espaco(d[i]) || d[i] == '='))
        ++i;
    if (i >= d.size() || (d[i] != '"' && d[i] != '\''))
        erro(QStringLiteral("declaração XML inválida"));
    const qsizetype fim = d.indexOf(d[i], i + 1);
    if (fim < 0)
        erro(QStringLiteral("declaração XML inválida"));
    const QByteArrayView cod = d.sliced(i + 1, fim - i - 1);
    if (cod.compare("UTF-8", Qt::CaseInsensitive) != 0 && cod.compare("UTF8", Qt::CaseInsensitive) != 0)
        erro(QStringLiteral("codificação %1 não suportada (use UTF-8)").arg(QString::fromLatin1(cod)));
}

LeitorXml::Token LeitorXml::textoCdata()
{
    for (;;) {
        const qsizetype i = QByteArrayView(m_buf).indexOf("]]>", m_pos);
        if (i >= 0) {
            m_texto = cru(QByteArrayView(m_buf).sliced(m_pos, i - m_pos));
            m_pos = i + 3;
            m_cdata = false;
            return Token::Texto;
        }
        const qsizetype disponivel = m_buf.size() - m_pos - 2; // "]]" may begin the end mark
        // A piece is handed out once 64 KiB is buffered, or at the end of input, so a large
        // section never has to fit in the buffer whole. At the end, a later call still reaches
        // mais() and refuses a missing "]]>".
        if (disponivel >= PedacoTexto || (m_eof && disponivel > 0)) {
            const qsizetype n = corteUtf8(QByteArrayView(m_buf).sliced(m_pos, disponivel));
            // n is zero when the whole available part is the start of one unfinished character;
            // more input is read first.
            if (n > 0) {
                m_texto = cru(QByteArrayView(m_buf).sliced(m_pos, n));
                m_pos += n;
                return Token::Texto;
            }
        }
        if (!mais())
            erro(QStringLiteral("seção CDATA sem fim"));
    }
}

// Returns decoded text up to the next '<', or a piece of about 64 KiB when no '<' comes. The '<'
// search resumes where it stopped, so no byte is scanned twice.
LeitorXml::Token LeitorXml::textoSimples()
{
    qsizetype procurado = m_pos;
    for (;;) {
        const auto *lt = static_cast<const char *>(
            std::memchr(m_buf.constData() + procurado, '<', size_t(m_buf.size() - procurado)));
        qsizetype fim = -1;
        if (lt)
            fim = lt - m_buf.constData();
        else if (m_eof)
            fim = m_buf.size();
        else if (m_buf.size() - m_pos >= PedacoTexto) {
            // A piece without markup: cut before an unfinished reference or character.
            QByteArrayView v = QByteArrayView(m_buf).sliced(m_pos);
            const qsizetype amp = v.lastIndexOf('&');
            // An '&' with no ';' after it and within 12 bytes of the end may be a reference split
            // across chunks, so the piece stops before it.
            if (amp >= 0 && v.indexOf(';', amp) < 0 && v.size() - amp <= 12)
                v = v.first(amp);
            fim = m_pos + corteUtf8(v);
        }
        if (fim > m_pos) {
            const QByteArrayView bytes = QByteArrayView(m_buf).sliced(m_pos, fim - m_pos);
            m_texto = decodificar(bytes, false);
            m_pos = fim;
            return Token::Texto;
        }
        if (fim == m_pos) // at the end of the input or a piece that cannot be cut
            erro(QStringLiteral("\"&\" sem uma referência válida"));
        const qsizetype visto = m_buf.size() - m_pos; // mais() may move the buffer
        mais();
        // The resume point is rebuilt from m_pos after the call, because compaction inside mais()
        // shifts every offset.
        procurado = m_pos + visto;
    }
}

// Finds the '>' after "</", compares the name with the innermost open element and then closes it.
LeitorXml::Token LeitorXml::fimElemento()
{
    qsizetype i = m_pos + 2;
    for (;;) {
        const auto *gt = static_cast<const char *>(std::memchr(m_buf.constData() + i, '>', size_t(m_buf.size() - i)));
        if (gt) {
            i = gt - m_buf.constData();
            break;
        }
        i = m_buf.size();
        if (i - m_pos > MarcacaoMaxima)
            erro(QStringLiteral("marcação com mais de %1 bytes").arg(MarcacaoMaxima));
        const qsizetype relativo = i - m_pos;
        if (!mais())
            erro(QStringLiteral("o documento termina no meio de uma marcação"));
        // The scan offset was saved relative to m_pos, since mais() may move the buffer.
        i = m_pos + relativo;
    }
    // Spaces before the '>' are allowed and trimmed; the name must equal the open tag byte for
    // byte, prefix included.
    QByteArrayView nome = QByteArrayView(m_buf).sliced(m_pos + 2, i - m_pos - 2);
    while (!nome.isEmpty() && espaco(nome.back()))
        nome.chop(1);
    if (m_pilha.empty())
        erro(QStringLiteral("fim de elemento </%1> sem início").arg(QString::fromUtf8(nome)));
    if (nome != QByteArrayView(m_pilha.back()))
        erro(QStringLiteral("o elemento <%1> termina com </%2>")
                 .arg(QString::fromUtf8(m_pilha.back()), QString::fromUtf8(nome)));
    m_nome = QString::fromUtf8(local(nome));
    m_pos = i + 1;
    return fecharElemento();
}

// Leaves the innermost element: its namespace prefixes go with it.
LeitorXml::Token LeitorXml::fecharElemento()
{
    m_pilha.pop_back();
    // Prefixes declared on the closed element have a nivel equal to the old depth, so removing
    // every entry deeper than the new depth removes exactly those.
    while (!m_prefixos.empty() && m_prefixos.back().nivel > int(m_pilha.size()))
        m_prefixos.pop_back();
    if (m_pilha.empty())
        m_raizFechada = true;
    // Clearing the attributes keeps atributo() from answering with a start tag's values during its
    // Fim token.
    m_atributos.clear();
    return Token::Fim;
}

LeitorXml::Token LeitorXml::inicioElemento()
{
    // The end of the tag: the first ">" outside quotes, found in one scan
    // however many chunks the tag spans.
    qsizetype i = m_pos + 1;
    // A '>' inside a quoted attribute value does not end the tag; the quote state and `i` survive
    // refills, so the scan continues where it stopped.
    char aspa = 0;
    for (;;) {
        for (; i < m_buf.size(); ++i) {
            const char c = m_buf[i];
            if (aspa) {
                if (c == aspa)
                    aspa = 0;
            } else if (c == '"' || c == '\'') {
                aspa = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i < m_buf.size())
            break;
        if (i - m_pos > MarcacaoMaxima)
            erro(QStringLiteral("marcação com mais de %1 bytes").arg(MarcacaoMaxima));
        const qsizetype relativo = i - m_pos;
        if (!mais())
            erro(QStringLiteral("o documento termina no meio de uma marcação"));
        i = m_pos + relativo;
    }
    const QByteArrayView tag = QByteArrayView(m_buf).sliced(m_pos + 1, i - m_pos - 1);
    m_pos = i + 1;
    qsizetype p = 0;
    while (p < tag.size() && !fimNome(tag[p]))
        ++p;
    const QByteArrayView nome = tag.first(p);
    if (!nomeValido(nome) || nome.size() > NomeMaximo)
        erro(QStringLiteral("nome de elemento inválido"));
    // Checked after the name is read, so a second root element is reported as content after the
    // end of the document.
    if (m_raizFechada)
        erro(QStringLiteral("conteúdo depois do fim do documento"));
    if (int(m_pilha.size()) >= ProfundidadeMaxima)
        erro(QStringLiteral("elementos aninhados em mais de %1 níveis").arg(ProfundidadeMaxima));
    m_atributos.clear();
    bool vazio = false;
    for (;;) {
        // `antes` detects an attribute that directly follows the previous value's closing quote,
        // as in a="1"b="2".
        const qsizetype antes = p;
        while (p < tag.size() && espaco(tag[p]))
            ++p;
        if (p >= tag.size())
            break;
        if (tag[p] == '/') {
            // '/' must be the last byte of the tag, as in "<a/>" or "<a x='1' />".
            if (p + 1 != tag.size())
                erro(QStringLiteral("\"/\" fora do lugar no elemento <%1>").arg(QString::fromUtf8(nome)));
            vazio = true;
            break;
        }
        if (p == antes)
            erro(QStringLiteral("atributos sem espaço entre eles no elemento <%1>").arg(QString::fromUtf8(nome)));
        const qsizetype inicioNome = p;
        while (p < tag.size() && !fimNome(tag[p]))
            ++p;
        const QByteArrayView nomeAtributo = tag.sliced(inicioNome, p - inicioNome);
        while (p < tag.size() && espaco(tag[p]))
            ++p;
        if (!nomeValido(nomeAtributo) || p >= tag.size() || tag[p] != '=')
            erro(QStringLiteral("atributo inválido no elemento <%1>").arg(QString::fromUtf8(nome)));
        ++p;
        while (p < tag.size() && espaco(tag[p]))
            ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\''))
            erro(QStringLiteral("valor de atributo sem aspas no elemento <%1>").arg(QString::fromUtf8(nome)));
        const qsizetype fim = tag.indexOf(tag[p], p + 1);
        if (fim < 0)
            erro(QStringLiteral("aspas sem fechamento no elemento <%1>").arg(QString::fromUtf8(nome)));
        const QByteArrayView valor = tag.sliced(p + 1, fim - p - 1);
        if (valor.contains('<'))
            erro(QStringLiteral("\"<\" no valor de um atributo do elemento <%1>").arg(QString::fromUtf8(nome)));
        if (m_atributos.size() >= AtributosMaximos)
            erro(QStringLiteral("atributos demais no elemento <%1>").arg(QString::fromUtf8(nome)));
        for (const Atributo &a : m_atributos)
            if (a.nome == nomeAtributo)
                erro(QStringLiteral("atributo repetido no elemento <%1>").arg(QString::fromUtf8(nome)));
        m_atributos.push_back({nomeAtributo.toByteArray(), decodificar(valor, true)});
        p = fim + 1;
    }
    // The element is pushed before its xmlns attributes are recorded, so their nivel equals the
    // new depth and fecharElemento removes them with the element.
    m_pilha.push_back(nome.toByteArray());
    for (const Atributo &a : m_atributos) {
        // xmlns declares the default namespace under an empty prefix; "xmlns:p" registers prefix
        // p.
        if (a.nome == "xmlns")
            m_prefixos.push_back({QByteArray(), a.valor, int(m_pilha.size())});
        else if (a.nome.startsWith("xmlns:"))
            m_prefixos.push_back({a.nome.mid(6), a.valor, int(m_pilha.size())});
    }
    m_raizVista = true;
    m_nome = QString::fromUtf8(local(nome));
    // For "<a/>", the next proximo() returns the Fim token without reading more input.
    m_fimPendente = vazio;
    return Token::Inicio;
}
