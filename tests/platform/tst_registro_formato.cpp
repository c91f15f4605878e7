// The registry store's file format rules, shared by the program and the
// installation library.
#include "platform/RegistroFormato.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace F = RegistroFormato;

// Registers the enums with the meta-type system, which QTest data columns and QFETCH require.
Q_DECLARE_METATYPE(F::Tipo)
Q_DECLARE_METATYPE(F::Diagnostico)

namespace
{
// RegistroFormato works on std::string. These helpers move bytes between it and QByteArray
// unchanged, and the list helpers convert QString through UTF-8.
std::string s(const QByteArray &b)
{
    return b.toStdString();
}
QByteArray b(const std::string &s)
{
    return QByteArray::fromStdString(s);
}
std::vector<std::string> lista(const QStringList &l)
{
    std::vector<std::string> r;
    for (const auto &x : l)
        r.push_back(x.toStdString());
    return r;
}
QStringList qlista(const std::vector<std::string> &l)
{
    QStringList r;
    for (const auto &x : l)
        r << QString::fromStdString(x);
    return r;
}
} // namespace

class TesteRegistroFormato : public QObject
{
    Q_OBJECT

private slots:
    void textoIdaEVolta_data();
    void textoIdaEVolta();
    void aspasMalFormadas_data();
    void aspasMalFormadas();
    void tipoDosDados_data();
    void tipoDosDados();
    void normalizarChave_data();
    void normalizarChave();
    void nomeValor_data();
    void nomeValor();
    void caixa_data();
    void caixa();
    void arvoreDeChaves();
    void utf8_data();
    void utf8();
    void diagnostico_data();
    void diagnostico();
    void arquivoDaRaiz_data();
    void arquivoDaRaiz();
    void copiaDanificada();
};

void TesteRegistroFormato::textoIdaEVolta_data()
{
    // texto is the value given, and gravado is the exact form the file stores.
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("gravado");

    // Plain text stays unquoted, even with inner spaces, backslashes or inner quotes.
    QTest::newRow("texto simples fica como está") << QByteArray("Calculadora") << QByteArray("Calculadora");
    QTest::newRow("vazio") << QByteArray("") << QByteArray("");
    QTest::newRow("acentos em UTF-8") << QByteArray("Ação é ótima") << QByteArray("Ação é ótima");
    QTest::newRow("espaços internos") << QByteArray("BLOCK SIZE 2048") << QByteArray("BLOCK SIZE 2048");
    QTest::newRow("caminho com barras invertidas")
        << QByteArray("C:\\Zelmora\\BDE") << QByteArray("C:\\Zelmora\\BDE");
    QTest::newRow("aspas no meio") << QByteArray("a \"b\" c") << QByteArray("a \"b\" c");
    // Quoting starts once the text would not survive as it is: spaces at the ends, a leading
    // quote, or a prefix that would read as another value type.
    QTest::newRow("espaços nas pontas") << QByteArray("  x ") << QByteArray("\"  x \"");
    // Inside quotes, tab, CR and LF become \t, \r and \n.
    QTest::newRow("tabulação no fim") << QByteArray("x\t") << QByteArray("\"x\\t\"");
    QTest::newRow("quebras de linha") << QByteArray("a\nb\r\nc") << QByteArray("\"a\\nb\\r\\nc\"");
    // A leading quote is escaped and the whole text is quoted: "citado" with its quotes is stored
    // as "\"citado\"".
    QTest::newRow("começa com aspas") << QByteArray("\"citado\"") << QByteArray("\"\\\"citado\\\"\"");
    QTest::newRow("parece dword") << QByteArray("dword:1") << QByteArray("\"dword:1\"");
    // The type prefixes match without regard to case, so HEX:01 is quoted too.
    QTest::newRow("parece hex em maiúsculas") << QByteArray("HEX:01") << QByteArray("\"HEX:01\"");
    QTest::newRow("parece hex(2)") << QByteArray("hex(2):00") << QByteArray("\"hex(2):00\"");
    // Other control characters become \x followed by two hex digits.
    QTest::newRow("caractere de controle") << QByteArray("a\x01z") << QByteArray("\"a\\x01z\"");
    // Backslashes are doubled only once the text is quoted. Here the leading space forces quotes,
    // so the one backslash of C:\x becomes two inside them, while the row with Windows paths keeps
    // single ones.
    QTest::newRow("barra invertida entre aspas") << QByteArray(" C:\\x") << QByteArray("\" C:\\\\x\"");
}

void TesteRegistroFormato::textoIdaEVolta()
{
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, gravado);
    // Every encoded form must read back as text and decode to the input.
    const std::string dados = F::codificarTexto(s(texto));
    QCOMPARE(b(dados), gravado);
    QCOMPARE(F::tipoDosDados(dados), F::Tipo::Texto);
    QCOMPARE(b(F::decodificarTexto(dados)), texto);
}

void TesteRegistroFormato::aspasMalFormadas_data()
{
    // Data that starts with a quote but does not parse as quoted text decodes to itself,
    // unchanged.
    QTest::addColumn<QByteArray>("dados");
    QTest::newRow("sem aspas de fechamento") << QByteArray("\"abc");
    QTest::newRow("escape desconhecido") << QByteArray("\"a\\qb\"");
    QTest::newRow("aspas soltas no meio") << QByteArray("\"a\"b\"");
    // \x needs two hex digits, so one digit is incomplete.
    QTest::newRow("hex incompleto") << QByteArray("\"a\\x4\"");
    // The backslash escapes the last quote, so no closing quote is left.
    QTest::newRow("barra no fim") << QByteArray("\"a\\\"");
}

void TesteRegistroFormato::aspasMalFormadas()
{
    QFETCH(QByteArray, dados);
    QCOMPARE(b(F::decodificarTexto(s(dados))), dados);
}

void TesteRegistroFormato::tipoDosDados_data()
{
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<F::Tipo>("tipo");
    // Any of the type prefixes followed by a colon marks data that is not text, whatever its case.
    QTest::newRow("dword") << QByteArray("dword:0000002a") << F::Tipo::NaoTexto;
    QTest::newRow("DWORD maiúsculo") << QByteArray("DWORD:1") << F::Tipo::NaoTexto;
    QTest::newRow("qword") << QByteArray("qword:00") << F::Tipo::NaoTexto;
    QTest::newRow("binário") << QByteArray("hex:01,02") << F::Tipo::NaoTexto;
    QTest::newRow("lista de textos") << QByteArray("hex(7):41,00,00,00") << F::Tipo::NaoTexto;
    // Without the colon, hex is just a word. Quoted data and empty data are text as well.
    QTest::newRow("palavra que começa com hex") << QByteArray("hexadecimal") << F::Tipo::Texto;
    QTest::newRow("dword entre aspas") << QByteArray("\"dword:1\"") << F::Tipo::Texto;
    QTest::newRow("vazio") << QByteArray("") << F::Tipo::Texto;
}

void TesteRegistroFormato::tipoDosDados()
{
    QFETCH(QByteArray, dados);
    QFETCH(F::Tipo, tipo);
    QCOMPARE(F::tipoDosDados(s(dados)), tipo);
}

void TesteRegistroFormato::normalizarChave_data()
{
    QTest::addColumn<QByteArray>("chave");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QByteArray>("normalizada");
    // Backslashes at the ends are dropped and doubled ones are merged, and both spellings of the
    // root give the empty key.
    QTest::newRow("barras nas pontas")
        << QByteArray("\\Software\\Tarvex\\") << true << QByteArray("Software\\Tarvex");
    QTest::newRow("sem barra inicial")
        << QByteArray("Software\\Tarvex") << true << QByteArray("Software\\Tarvex");
    QTest::newRow("barras dobradas") << QByteArray("Software\\\\Tarvex") << true
                                     << QByteArray("Software\\Tarvex");
    QTest::newRow("espaço dentro do nome") << QByteArray("\\Software\\Borland\\Database Engine") << true
                                           << QByteArray("Software\\Borland\\Database Engine");
    QTest::newRow("raiz vazia") << QByteArray("") << true << QByteArray("");
    QTest::newRow("raiz com barra") << QByteArray("\\") << true << QByteArray("");
    // Each name between backslashes is checked: here the second one starts with a space, and in
    // the next row the first one ends with one.
    QTest::newRow("nome começa com espaço") << QByteArray("A\\ B") << false << QByteArray();
    QTest::newRow("nome termina com espaço") << QByteArray("A \\B") << false << QByteArray();
    QTest::newRow("colchete de fechamento") << QByteArray("A]B") << false << QByteArray();
    QTest::newRow("quebra de linha") << QByteArray("A\nB") << false << QByteArray();
    // Invalid UTF-8 in a key name is rejected, like ']' and line breaks.
    QTest::newRow("UTF-8 inválido") << QByteArray("A\xC3") << false << QByteArray();
}

void TesteRegistroFormato::normalizarChave()
{
    QFETCH(QByteArray, chave);
    QFETCH(bool, valida);
    QFETCH(QByteArray, normalizada);
    std::string r;
    QCOMPARE(F::normalizarChave(s(chave), r), valida);
    // r is compared only when the key is valid, and its content after a rejection is not checked.
    if (valida)
        QCOMPARE(b(r), normalizada);
}

void TesteRegistroFormato::nomeValor_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<bool>("valido");
    // Inner spaces and accents are allowed. An empty name, '=', a first character of ;, # or [,
    // spaces at the ends and a line break are not.
    QTest::newRow("simples") << QByteArray("Key0") << true;
    QTest::newRow("com espaços internos") << QByteArray("BLOCK SIZE") << true;
    QTest::newRow("acentuado") << QByteArray("Versão") << true;
    QTest::newRow("vazio") << QByteArray("") << false;
    QTest::newRow("com igual") << QByteArray("a=b") << false;
    QTest::newRow("começa com ponto e vírgula") << QByteArray(";x") << false;
    QTest::newRow("começa com cerquilha") << QByteArray("#x") << false;
    QTest::newRow("começa com colchete") << QByteArray("[x") << false;
    QTest::newRow("espaço no início") << QByteArray(" x") << false;
    QTest::newRow("espaço no fim") << QByteArray("x ") << false;
    QTest::newRow("quebra de linha") << QByteArray("a\nb") << false;
}

void TesteRegistroFormato::nomeValor()
{
    QFETCH(QByteArray, nome);
    QFETCH(bool, valido);
    QCOMPARE(F::nomeValorValido(s(nome)), valido);
}

void TesteRegistroFormato::caixa_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("iguais");
    QTest::newRow("ASCII") << QByteArray("SOFTWARE\\Tarvex") << QByteArray("software\\TARVEX") << true;
    QTest::newRow("letras acentuadas") << QByteArray("AÇÃO É") << QByteArray("ação é") << true;
    // Case folding does not strip accents.
    QTest::newRow("acento não é letra sem acento") << QByteArray("Ação") << QByteArray("Acao") << false;
    // × and ÷ sit 0x20 apart, as upper- and lower-case Latin-1 letters do, yet they are not a case
    // pair and must stay different.
    QTest::newRow("vezes não é dividido") << QByteArray("×") << QByteArray("÷") << false;
    // Whole names are compared, so a prefix is not a match.
    QTest::newRow("prefixo não basta") << QByteArray("Tools") << QByteArray("Tool") << false;
}

void TesteRegistroFormato::caixa()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, iguais);
    QCOMPARE(F::mesmoNome(s(a), s(b)), iguais);
}

void TesteRegistroFormato::arvoreDeChaves()
{
    // Sections as a file would list them, with mixed case and a name that starts the same way as
    // Tarvex.
    const auto secoes =
        lista({"Software\\Tarvex\\Zelmora\\Forms\\TfPreview", "Software\\Tarvex\\Zor\\Tools",
               "SOFTWARE\\TARVEX\\ZELMORA\\HomePages", "Software\\Borland\\BLW32", "Software\\TarvexOutra"});
    // Lists the direct children of the key, matched without regard to case. Each child appears
    // once, in the spelling and order in which it first appears, so the upper-case ZELMORA section
    // adds nothing new.
    QCOMPARE(qlista(F::subchaves(secoes, "Software\\tarvex")), QStringList({"Zelmora", "Zor"}));
    QCOMPARE(qlista(F::subchaves(secoes, "")), QStringList({"Software"}));
    // TarvexOutra is a child of its own, not part of Tarvex.
    QCOMPARE(qlista(F::subchaves(secoes, "Software")), QStringList({"Tarvex", "Borland", "TarvexOutra"}));
    // A key with no section below it has no subkeys.
    QVERIFY(F::subchaves(secoes, "Software\\Borland\\BLW32").empty());

    QVERIFY(F::chaveExiste(secoes, "software\\tarvex\\zelmora\\forms")); // only implied by a section below
    QVERIFY(F::chaveExiste(secoes, ""));
    // Only whole names match: Tarv is the start of Tarvex, not a key.
    QVERIFY(!F::chaveExiste(secoes, "Software\\Tarv"));
    // A key counts as inside itself, but names that merely start the same way do not put one key
    // inside another.
    QVERIFY(F::dentroDe("Software\\TarvexOutra", "Software\\TarvexOutra"));
    QVERIFY(!F::dentroDe("Software\\TarvexOutra", "Software\\Tarvex"));
    // localizar gives the index of the section whose name matches without regard to case. It
    // returns -1 for a key that exists only because sections lie below it.
    QCOMPARE(F::localizar(secoes, "software\\borland\\blw32"), 3);
    QCOMPARE(F::localizar(secoes, "Software\\Borland"), -1);
    QCOMPARE(b(F::chavePai("Software\\Tarvex\\Zor")), QByteArray("Software\\Tarvex"));
    // A top-level key has an empty parent.
    QCOMPARE(b(F::chavePai("Software")), QByteArray());
}

void TesteRegistroFormato::utf8_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("ASCII") << QByteArray("abc") << true;
    QTest::newRow("acentos") << QByteArray("ação") << true;
    // Well-formed four-byte sequences pass.
    QTest::newRow("quatro bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("Latin-1") << QByteArray("a\xE7\xE3o") << false;
    QTest::newRow("truncado no fim") << QByteArray("a\xC3") << false;
    // The check is strict: overlong forms, surrogate halves and code points past U+10FFFF fail, as
    // does a sequence cut off at the end.
    QTest::newRow("forma longa") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("metade de par substituto") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("acima de U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
}

void TesteRegistroFormato::utf8()
{
    QFETCH(QByteArray, texto);
    QFETCH(bool, valido);
    QCOMPARE(F::utf8Valido(s(texto)), valido);
}

void TesteRegistroFormato::diagnostico_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<F::Diagnostico>("diagnostico");
    QTest::newRow("vazio") << QByteArray() << F::Diagnostico::Integro;
    // Comments starting with ; or #, CRLF endings, blank lines holding spaces, and spaces around
    // '=' are all sound.
    QTest::newRow("seções, valores e comentários")
        << QByteArray("; c\n# d\n[A\\B]\r\nx=1\n  \ny = 2\n[C]\n") << F::Diagnostico::Integro;
    // A leading byte order mark is accepted.
    QTest::newRow("marca de ordem de bytes")
        << QByteArray("\xEF\xBB\xBF[A]\nx=ç\n") << F::Diagnostico::Integro;
    // The length 9 keeps the NUL and the byte after it in the data.
    QTest::newRow("byte nulo") << QByteArray("[A]\nx=1\0y", 9) << F::Diagnostico::Ilegivel;
    // Bytes that are not text make the whole file Ilegivel, while readable text with bad lines is
    // only LinhasInvalidas.
    QTest::newRow("texto em Latin-1") << QByteArray("[A]\nx=a\xE7\xE3o\n") << F::Diagnostico::Ilegivel;
    QTest::newRow("linha sem igual") << QByteArray("[A]\nx 1\n") << F::Diagnostico::LinhasInvalidas;
    QTest::newRow("seção sem fechamento") << QByteArray("[A\nx=1\n") << F::Diagnostico::LinhasInvalidas;
    QTest::newRow("nome vazio") << QByteArray("[A]\n=1\n") << F::Diagnostico::LinhasInvalidas;
}

void TesteRegistroFormato::diagnostico()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(F::Diagnostico, diagnostico);
    // The view carries the size, so data past the NUL reaches diagnosticar.
    QCOMPARE(F::diagnosticar(std::string_view(conteudo.constData(), size_t(conteudo.size()))), diagnostico);
}

void TesteRegistroFormato::arquivoDaRaiz_data()
{
    // usuario picks the root, and variavel is the environment value, where a null value means
    // unset.
    QTest::addColumn<bool>("usuario");
    QTest::addColumn<QByteArray>("variavel");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::newRow("usuário: XDG_CONFIG_HOME")
        << true << QByteArray("/x/cfg") << QByteArray("/x/cfg/Tarvex/registry.ini");
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
    QTest::newRow("usuário: relativo é ignorado")
        << true << QByteArray("rel/cfg") << QByteArray("/casa/teste/.config/Tarvex/registry.ini");
    QTest::newRow("usuário: sem variável")
        << true << QByteArray() << QByteArray("/casa/teste/.config/Tarvex/registry.ini");
    // A trailing slash in the folder is not doubled.
    QTest::newRow("máquina: pasta com barra no fim")
        << false << QByteArray("/y/etc/") << QByteArray("/y/etc/Tarvex/registry.ini");
    // Without the variable, the machine root falls back to /etc/xdg.
    QTest::newRow("máquina: sem variável")
        << false << QByteArray() << QByteArray("/etc/xdg/Tarvex/registry.ini");
}

void TesteRegistroFormato::arquivoDaRaiz()
{
    QFETCH(bool, usuario);
    QFETCH(QByteArray, variavel);
    QFETCH(QByteArray, arquivo);
    // Each root reads its own variable.
    const char *nome = usuario ? "XDG_CONFIG_HOME" : "ZELMORA_SYSTEM_CONFIG_DIR";
    const QByteArray antes = qgetenv(nome);
    const QByteArray casaAntes = qgetenv("HOME");
    // HOME is fixed so that the fallback path is known.
    qputenv("HOME", "/casa/teste");
    // A null QByteArray, not an empty one, means the variable is unset.
    if (variavel.isNull())
        qunsetenv(nome);
    else
        qputenv(nome, variavel);
    const std::string r = F::arquivoDaRaiz(usuario ? F::Raiz::UsuarioAtual : F::Raiz::MaquinaLocal);
    // The environment is restored before QCOMPARE, which returns from the test on failure and
    // would otherwise skip the restore.
    qputenv(nome, antes);
    qputenv("HOME", casaAntes);
    QCOMPARE(b(r), arquivo);
}

void TesteRegistroFormato::copiaDanificada()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString arquivo = pasta.filePath("registry.ini");
    // Two rounds: the second finds registry.ini.danificado taken and uses the next name.
    for (const char *conteudo : {"primeiro", "segundo"}) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        std::string copia, erro;
        QVERIFY2(F::guardarDanificado(arquivo.toStdString(), copia, erro), erro.c_str());
        // The damaged file is moved away, not copied.
        QVERIFY(!QFile::exists(arquivo));
        QFile c(QString::fromStdString(copia));
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray(conteudo));
    }
    // Only the two kept copies remain, and the second one ends in -2.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files, QDir::Name),
             QStringList({"registry.ini.danificado", "registry.ini.danificado-2"}));

    // Nothing to keep when the file is already gone.
    std::string copia, erro;
    // A missing file counts as success, with an empty copy path.
    QVERIFY(F::guardarDanificado(arquivo.toStdString(), copia, erro));
    QVERIFY(copia.empty());
}

QTEST_GUILESS_MAIN(TesteRegistroFormato)
#include "tst_registro_formato.moc"
