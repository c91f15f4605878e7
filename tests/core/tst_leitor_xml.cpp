/*
 * Drives LeitorXml, a pull reader that asks a source callback for more bytes and reports each
 * fault through an error callback. The source appends to the reader's buffer and returns false at
 * the end. Here the error callback throws Recusa, so the first fault ends reading, and ler appends
 * '!' and the message to the tokens already rendered. documentos replays each document in chunks
 * of 1, 3 and 7 bytes and then whole, and the rendering must match every time. textoLongoEmPedacos
 * does the same for a long text run that holds references and multibyte characters.
 */
#include "core/LeitorXml.h"
#include "core/Recusa.h"

#include <QTest>

// The XML reader of workbooks fed in chunks of 1, 3 and 7 bytes and at
// once: every token must come out the same whatever the cut, and every
// fault with its message in Portuguese.
class TestLeitorXml : public QObject
{
    Q_OBJECT
private slots:
    void documentos_data();
    void documentos();
    void textoLongoEmPedacos();

private:
    // The tokens as text: "<a x=1>", "[texto]", "</a>"; the refusal after "!".
    static QString ler(const QByteArray &xml, qsizetype pedaco);
};

QString TestLeitorXml::ler(const QByteArray &xml, qsizetype pedaco)
{
    // pos is shared by reference with the source callback and grows by pedaco on each call; mid
    // clamps the last, shorter chunk.
    qsizetype pos = 0;
    LeitorXml x(
        [&](QByteArray &b) {
            if (pos >= xml.size())
                return false;
            b.append(xml.mid(pos, pedaco));
            pos += pedaco;
            return true;
        },
        [](const QString &d) { throw Recusa(d); });
    QString r, texto;
    try {
        // Tokens are pulled until FimDocumento; a fault never reaches this check because the error
        // callback throws.
        for (auto t = x.proximo(); t != LeitorXml::Token::FimDocumento; t = x.proximo()) {
            // Consecutive Texto tokens are merged, so the rendering does not depend on how the
            // reader splits a run of text into tokens.
            if (t == LeitorXml::Token::Texto) {
                texto += x.texto();
                continue;
            }
            // Pending text is flushed in brackets only when a tag follows; text still pending when
            // a refusal is thrown does not appear in the result.
            if (!texto.isEmpty())
                r += '[' + texto + ']';
            texto.clear();
            // Only the attribute id is shown, first without a namespace and then in urn:r;
            // matching goes by URI, so any prefix bound to urn:r prints as r:id.
            if (t == LeitorXml::Token::Inicio)
                r += '<' + x.nome() + (x.atributo(u"id").isNull() ? QString() : " id=" + x.atributo(u"id")) +
                     (x.atributo(u"id", u"urn:r").isNull() ? QString() : " r:id=" + x.atributo(u"id", u"urn:r")) +
                     '>';
            else
                r += "</" + x.nome() + '>';
        }
    } catch (const Recusa &e) {
        // Tokens rendered before the refusal stay in the result, so each row also fixes the point
        // where the reader stops.
        return r + '!' + e.mensagem();
    }
    return r;
}

void TestLeitorXml::documentos_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("simples") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a><b>1</b></a>")
                             << "<a><b>[1]</b></a>";
    QTest::newRow("BOM e vazio") << QByteArray("\xEF\xBB\xBF<a/>") << "<a></a>";
    QTest::newRow("entidades e referências")
        << QByteArray("<a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;</a>") << QString::fromUtf8("<a>[<&>\"'AB😀]</a>");
    QTest::newRow("UTF-8") << QByteArray("<a>a\xC3\xA7\xC3\xA3o \xF0\x9F\x98\x80</a>") << QString::fromUtf8("<a>[ação 😀]</a>");
    // Comments and processing instructions leave no token; the CDATA section adds "<&]]" because
    // only the final "]]>" closes it.
    QTest::newRow("comentário, instrução e CDATA")
        << QByteArray("<!-- c --><a><!-- x -- y --><?p q?>u<![CDATA[<&]]]]>v</a><!-- fim -->")
        << "<a>[u<&]]v]</a>";
    // The c element binds its prefix after using it on the attribute, and the attribute still
    // resolves to urn:r.
    QTest::newRow("atributos e prefixos")
        << QByteArray("<a xmlns:r='urn:r' id=\"1\"><b r:id = 'rId7' id='&amp;x'/><c x:id='2' xmlns:x='urn:r'/></a>")
        << "<a id=1><b id=&x r:id=rId7></b><c r:id=2></c></a>";
    QTest::newRow("\">\" dentro de atributo") << QByteArray("<a t='x>y'>z</a>") << "<a>[z]</a>";
    QTest::newRow("fim trocado") << QByteArray("<a><b></a>") << "<a><b>!o elemento <b> termina com </a>";
    QTest::newRow("sem fim") << QByteArray("<a><b>") << "<a><b>!o documento termina antes do fim do elemento <b>";
    QTest::newRow("depois do fim") << QByteArray("<a/><b/>") << "<a></a>!conteúdo depois do fim do documento";
    QTest::newRow("texto fora") << QByteArray("x<a/>") << "!texto fora do elemento raiz";
    QTest::newRow("vazio") << QByteArray("  ") << "!documento sem elementos";
    QTest::newRow("DOCTYPE") << QByteArray("<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>")
                             << "!declaração DOCTYPE não é permitida";
    QTest::newRow("entidade desconhecida") << QByteArray("<a>&x;</a>") << "<a>!entidade desconhecida (&x;)";
    QTest::newRow("& solto") << QByteArray("<a>a & b</a>") << "<a>!\"&\" sem uma referência válida";
    QTest::newRow("referência a NUL") << QByteArray("<a>&#0;</a>") << "<a>!referência a um caractere inválido (&#0;)";
    QTest::newRow("caractere de controle") << QByteArray("<a>\x01</a>") << "<a>!caractere inválido em XML (código 1)";
    QTest::newRow("Latin-1") << QByteArray("<a>\xE7</a>") << "<a>!texto que não está em UTF-8";
    QTest::newRow("UTF-16 declarado") << QByteArray("<?xml version='1.0' encoding='UTF-16'?><a/>")
                                      << "!codificação UTF-16 não suportada (use UTF-8)";
    QTest::newRow("comentário sem fim") << QByteArray("<a><!-- x") << "<a>!comentário sem fim";
    QTest::newRow("CDATA sem fim") << QByteArray("<a><![CDATA[x") << "<a>!seção CDATA sem fim";
    QTest::newRow("atributo sem aspas") << QByteArray("<a id=1/>") << "!valor de atributo sem aspas no elemento <a>";
    QTest::newRow("atributo repetido") << QByteArray("<a id='1' id='2'/>") << "!atributo repetido no elemento <a>";
    QTest::newRow("< em atributo") << QByteArray("<a id='<'/>") << "!\"<\" no valor de um atributo do elemento <a>";
    // 300 nested openings: 256 are returned, and the refusal comes when the next one would pass
    // the limit.
    QTest::newRow("aninhamento profundo") << QByteArray("<a>").repeated(300)
                                          << QString("<a>").repeated(256) + "!elementos aninhados em mais de 256 níveis";
}

void TestLeitorXml::documentos()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, esperado);
    // Size 1 puts a cut between every pair of bytes; xml.size() + 1 delivers the whole document in
    // one call.
    for (const qsizetype pedaco : {qsizetype(1), qsizetype(3), qsizetype(7), xml.size() + 1})
        QCOMPARE(ler(xml, pedaco), esperado);
}

void TestLeitorXml::textoLongoEmPedacos()
{
    // A text longer than a piece, with references and characters of several
    // bytes across every cut: handed over whole, in order.
    const QByteArray unidade = "ab&amp;\xC3\xA7\xF0\x9F\x98\x80&#x41;";
    const QString texto = QString::fromUtf8("ab&ç😀A");
    const QByteArray xml = "<a>" + unidade.repeated(20000) + "</a>";
    // Each unit is 19 bytes and 4093 is not a multiple of that, so cuts land at shifting offsets
    // inside references and multibyte sequences; 65536 and the full size test larger pieces.
    for (const qsizetype pedaco : {qsizetype(4093), qsizetype(65536), xml.size()})
        QCOMPARE(ler(xml, pedaco), "<a>[" + texto.repeated(20000) + "]</a>");
}

QTEST_GUILESS_MAIN(TestLeitorXml)
#include "tst_leitor_xml.moc"
