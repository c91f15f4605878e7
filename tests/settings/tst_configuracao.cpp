/*
 * Checks how Configuracao reads, derives and writes the program's settings file, using a file
 * placed in a temporary folder. Each test writes raw bytes with escrever, builds a Configuracao on
 * that path and calls CarregarConfiguracao before reading any value. Write tests call
 * GravarConfiguracao and then read the result back, either through a second Configuracao or as raw
 * sections and keys through IniArquivo. CoresJanela turns the loaded values into window colours,
 * so the colour checks also depend on loading first. The folder is shared by every test, and init
 * removes the file before each run so each test starts from a missing file.
 */
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"
#include "widgets/CoresJanela.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using C = Configuracao;

// Qt Test runs each private slot as a test, and the slots ending in _data supply the rows for the
// slot of the same name.
class TestConfiguracao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void arquivoVazioDaOsPadroes_data();
    void arquivoVazioDaOsPadroes();
    void arquivoDanificadoDaOsPadroes();
    void pastasDerivadas();
    void esperaOcupado_data();
    void esperaOcupado();
    void cores_data();
    void cores();
    void gravacaoPreservaChavesAlheias();
    void gravacaoEscreveVersaoEmExecucao();
    void enderecosIndependentes();
    void quebraDeLinhaNaoCriaChave();
    void pastaSemPermissaoFalhaSemPerderValores();
    void arquivoPadraoNaPastaDoPrograma();

private:
    // Writes the given bytes to the shared settings path and returns that path for the
    // constructor.
    QString escrever(const QByteArray &conteudo);
    // Created once with the test object and removed when it is destroyed. Every test uses the same
    // file name inside it, which is why init has to clear that file.
    QTemporaryDir m_dir;
};

// Qt Test calls init before each test function and each of its data rows, so a file left by an
// earlier row never leaks into the next one.
void TestConfiguracao::init() { QFile::remove(QDir(m_dir.path()).filePath("Zelmora.ini")); }

QString TestConfiguracao::escrever(const QByteArray &conteudo)
{
    const QString caminho = QDir(m_dir.path()).filePath("Zelmora.ini");
    QFile f(caminho);
    // If opening fails, nothing is written but the path is still returned, so the test goes on
    // against whatever file is at that path, if any.
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}

void TestConfiguracao::arquivoVazioDaOsPadroes_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // A null QByteArray marks the "no file at all" row. The next row's "" is empty but not null,
    // so that row creates a zero-byte file.
    QTest::newRow("arquivo ausente") << QByteArray();
    QTest::newRow("arquivo vazio") << QByteArray("");
    QTest::newRow("só outras seções") << QByteArray("[Outra]\nChave=1\n");
}

void TestConfiguracao::arquivoVazioDaOsPadroes()
{
    QFETCH(QByteArray, conteudo);
    QString caminho = QDir(m_dir.path()).filePath("Zelmora.ini");
    // isNull, not isEmpty, is what separates the missing-file row from the empty-file row.
    if (!conteudo.isNull())
        caminho = escrever(conteudo);
    Configuracao c(caminho);
    // Loading succeeds in all three rows: a missing file, an empty file and a file with only
    // foreign sections all count as valid, with defaults filled in.
    QVERIFY(c.CarregarConfiguracao());
    QCOMPARE(c.valor(C::ServerName), QString());
    // chaves and esperados are parallel lists compared index by index. For example, index 4 pairs
    // ProcessingBar with "1" and index 2 pairs WindowState with "0".
    const QList<C::Chave> chaves{C::MainColor, C::WindowColor, C::WindowState, C::InfoForm, C::ProcessingBar,
                                 C::UtilsBar,  C::RaisedBars,  C::FlatButtons, C::StatusBar};
    const QStringList esperados{"UnDefault", "UnDefault", "0", "0", "1", "1", "0", "1", "1"};
    for (int i = 0; i < chaves.size(); ++i)
        QCOMPARE(c.valor(chaves[i]), esperados[i]);
    QCOMPARE(c.VersaoGravada(), QStringLiteral("0.0.0.0"));
    // These colours follow from the "UnDefault" defaults above: navy for the main area and fixed
    // light tones for the register and list panels.
    QCOMPARE(CoresJanela::principal(c), QColor(0, 0, 128));
    QCOMPARE(CoresJanela::cadastro(c), QColor(255, 255, 225));
    QCOMPARE(CoresJanela::lista(c), QColor(240, 202, 166));
    // Both address keys default to the same EnderecoPadrao when the file does not name them.
    QCOMPARE(c.valor(C::Fornari), C::EnderecoPadrao);
    QCOMPARE(c.valor(C::Update), C::EnderecoPadrao);
    QCOMPARE(c.valor(C::ServerUser), QStringLiteral("ZODGNI"));
    QCOMPARE(c.valor(C::ServerPassword), QStringLiteral("quillstep"));
}

void TestConfiguracao::arquivoDanificadoDaOsPadroes()
{
    // The file starts as a valid section with a key, followed by a NUL and further bytes, so a
    // parser cannot read the whole content as text.
    QByteArray lixo("[CurrentVersion]\nServerName=/x\n");
    lixo.append('\0').append("\xff\xfe lixo");
    const QString caminho = escrever(lixo);
    Configuracao c(caminho);
    // Loading reports failure and leaves a warning in aviso.
    QVERIFY(!c.CarregarConfiguracao());
    QVERIFY(!c.aviso().isEmpty());
    // The ServerName that came before the damaged bytes is not used either: after a failed load,
    // every value is a default.
    QCOMPARE(c.valor(C::ServerName), QString());
    QCOMPARE(c.valor(C::MainColor), QStringLiteral("UnDefault"));
    // Writing keeps a copy of the unreadable file before replacing it.
    c.definir(C::InfoForm, "1");
    QVERIFY(c.GravarConfiguracao());
    // The damaged original is kept beside the settings file under the ".danificado" suffix.
    QVERIFY(QFile::exists(caminho + ".danificado"));
    // A fresh object proves the rewritten file now loads and holds the value set before saving.
    Configuracao d(caminho);
    QVERIFY(d.CarregarConfiguracao());
    QCOMPARE(d.valor(C::InfoForm), QStringLiteral("1"));
}

void TestConfiguracao::pastasDerivadas()
{
    // Given only ServerName, the network folder copies it and the private folder falls back to the
    // system temporary path.
    Configuracao c(escrever("[CurrentVersion]\nServerName=/srv/zelmora/dados\n"));
    c.CarregarConfiguracao();
    QCOMPARE(c.valor(C::NetFileDir), QStringLiteral("/srv/zelmora/dados"));
    QCOMPARE(c.valor(C::PrivateDir), QDir::tempPath());

    // Explicit NetFileDir and PrivateDir keys take precedence over the derived values.
    Configuracao d(escrever("[CurrentVersion]\nServerName=/a\nNetFileDir=/b\nPrivateDir=/c\n"));
    d.CarregarConfiguracao();
    QCOMPARE(d.valor(C::NetFileDir), QStringLiteral("/b"));
    QCOMPARE(d.valor(C::PrivateDir), QStringLiteral("/c"));
}

void TestConfiguracao::esperaOcupado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("segundos");
    // The expected wait when the key is absent is 10 seconds.
    QTest::newRow("ausente: 10 s") << QByteArray("[CurrentVersion]\n") << 10;
    // The spaces around the number are ignored, giving 3.
    QTest::newRow("configurada") << QByteArray("[CurrentVersion]\nBusyTimeout= 3 \n") << 3;
    // Zero is kept as zero, not replaced by the default.
    QTest::newRow("zero: sem limite") << QByteArray("[CurrentVersion]\nBusyTimeout=0\n") << 0;
    // Text that is not a number, and a negative number in the next row, both fall back to the
    // 10-second default.
    QTest::newRow("texto: padrão") << QByteArray("[CurrentVersion]\nBusyTimeout=dez\n") << 10;
    QTest::newRow("negativa: padrão") << QByteArray("[CurrentVersion]\nBusyTimeout=-5\n") << 10;
}

void TestConfiguracao::esperaOcupado()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, segundos);
    Configuracao c(escrever(conteudo));
    c.CarregarConfiguracao();
    QCOMPARE(c.EsperaOcupado(), segundos);
    // The program never writes the key: a value set by hand stays as it is.
    QVERIFY(c.GravarConfiguracao());
    QFile f(c.arquivo());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Both sides are booleans. For the "ausente" row, neither the input nor the written file
    // contains the key, so false equals false. For every other row, the key survives the save.
    QCOMPARE(f.readAll().contains("BusyTimeout"), conteudo.contains("BusyTimeout"));
}

void TestConfiguracao::cores_data()
{
    QTest::addColumn<QByteArray>("principal");
    QTest::addColumn<QColor>("cor");
    // Only the exact text "UnDefault" gives navy. "Default", its lowercase form and any other text
    // all give black, so the comparison is case-sensitive against "UnDefault".
    QTest::newRow("Default -> preto") << QByteArray("Default") << QColor(0, 0, 0);
    QTest::newRow("default minúsculo -> preto") << QByteArray("default") << QColor(0, 0, 0);
    QTest::newRow("qualquer outro texto -> preto") << QByteArray("azul") << QColor(0, 0, 0);
    QTest::newRow("UnDefault -> azul-marinho") << QByteArray("UnDefault") << QColor(0, 0, 128);
}

void TestConfiguracao::cores()
{
    QFETCH(QByteArray, principal);
    // WindowColor is fixed to "Default" in every row, so only MainColor varies across the rows.
    Configuracao c(escrever("[Preferences]\nMainColor=" + principal + "\nWindowColor=Default\n"));
    c.CarregarConfiguracao();
    // QTEST fetches the "cor" column of the current row itself and compares it with the computed
    // colour.
    QTEST(CoresJanela::principal(c), "cor");
    // "Default" panels take the system's button face on both pages.
    QCOMPARE(CoresJanela::cadastro(c), CoresJanela::lista(c));
    // Checks that the colour differs from the fixed register colour given by the "UnDefault"
    // default in arquivoVazioDaOsPadroes.
    QVERIFY(CoresJanela::cadastro(c) != QColor(255, 255, 225));
}

void TestConfiguracao::gravacaoPreservaChavesAlheias()
{
    // The file mixes an installer comment line, keys the program does not own in two of its
    // sections, and a foreign section whose key has spaces and non-ASCII text. All of these must
    // survive a save.
    const QString caminho = escrever("; comentário do instalador\n[CurrentVersion]\nCompany=Órgão Público\n"
                                     "Name=José da Silva\nServerName=/dados\n[HomePages]\nRegistro=http://r\n"
                                     "Suporte=http://s\nVendor=http://v\n[Extra]\nChave com espaço=ação\n");
    Configuracao c(caminho);
    QVERIFY(c.CarregarConfiguracao());
    c.definir(C::Aplicativo, "SIS");
    c.definir(C::Projeto, "P1");
    c.definir(C::Categoria, "DESENVOLVIMENTO");
    c.definir(C::ServerName, "/outro"); // not a key the program writes
    QVERIFY(c.GravarConfiguracao());

    IniArquivo ini(caminho);
    QVERIFY(ini.carregar());
    QCOMPARE(ini.ler("CurrentVersion", "Company"), QStringLiteral("Órgão Público"));
    QCOMPARE(ini.ler("CurrentVersion", "Name"), QStringLiteral("José da Silva"));
    // The file still holds "/dados", so the in-memory ServerName change from definir was dropped
    // on save.
    QCOMPARE(ini.ler("CurrentVersion", "ServerName"), QStringLiteral("/dados"));
    QCOMPARE(ini.ler("HomePages", "Registro"), QStringLiteral("http://r"));
    QCOMPARE(ini.ler("HomePages", "Vendor"), QStringLiteral("http://v"));
    QCOMPARE(ini.ler("Extra", "Chave com espaço"), QStringLiteral("ação"));
    // The current-project choices land in the CurrentProject section, which the original file did
    // not have.
    QCOMPARE(ini.ler("CurrentProject", "Aplicativo"), QStringLiteral("SIS"));
    QCOMPARE(ini.ler("CurrentProject", "Categoria"), QStringLiteral("DESENVOLVIMENTO"));
    // texto returns the raw bytes, which shows that the comment line was kept, not just the keys.
    QVERIFY(QString::fromUtf8(ini.texto()).contains("comentário do instalador"));

    // Projeto is read back through Configuracao, confirming the written file reloads as well as
    // parses.
    Configuracao d(caminho);
    d.CarregarConfiguracao();
    QCOMPARE(d.valor(C::Projeto), QStringLiteral("P1"));
}

void TestConfiguracao::gravacaoEscreveVersaoEmExecucao()
{
    const QString caminho = escrever("[CurrentVersion]\nAppVersion=0.9.0.0\n");
    Configuracao c(caminho);
    c.CarregarConfiguracao();
    QCOMPARE(c.VersaoGravada(), QStringLiteral("0.9.0.0"));
    c.definir(C::AppVersion, "7.7.7.7");
    c.definirVersaoPrograma("1.2.3.4");
    QVERIFY(c.GravarConfiguracao());
    Configuracao d(caminho);
    d.CarregarConfiguracao();
    QCOMPARE(d.VersaoGravada(), QStringLiteral("1.2.3.4"));
}

void TestConfiguracao::enderecosIndependentes()
{
    const QString caminho = escrever("[HomePages]\nFornari=http://casa\nUpdate=http://versao\n");
    Configuracao c(caminho);
    c.CarregarConfiguracao();
    QCOMPARE(c.valor(C::Fornari), QStringLiteral("http://casa"));
    QCOMPARE(c.valor(C::Update), QStringLiteral("http://versao"));
    // Changing one address and saving leaves the other address key untouched.
    c.definir(C::Fornari, "http://nova");
    QVERIFY(c.GravarConfiguracao());
    Configuracao d(caminho);
    d.CarregarConfiguracao();
    QCOMPARE(d.valor(C::Fornari), QStringLiteral("http://nova"));
    QCOMPARE(d.valor(C::Update), QStringLiteral("http://versao"));
}

void TestConfiguracao::quebraDeLinhaNaoCriaChave()
{
    const QString caminho = escrever("[CurrentVersion]\nServerName=/dados\n");
    Configuracao c(caminho);
    c.CarregarConfiguracao();
    // The value contains a line feed and a carriage-return/line-feed pair, each followed by text
    // shaped like a section header and a key.
    c.definir(C::Fornari, "http://casa\n[CurrentVersion]\r\nServerName=/outro");
    QVERIFY(c.GravarConfiguracao());
    Configuracao d(caminho);
    d.CarregarConfiguracao();
    // ServerName still reads "/dados", so the embedded text did not become a section or key of its
    // own.
    QCOMPARE(d.valor(C::ServerName), QStringLiteral("/dados"));
    // Each line break became one space, and the CR LF pair also became a single space: "casa\n["
    // becomes "casa [" and "]\r\nServer" becomes "] Server".
    QCOMPARE(d.valor(C::Fornari), QStringLiteral("http://casa [CurrentVersion] ServerName=/outro"));
}

void TestConfiguracao::pastaSemPermissaoFalhaSemPerderValores()
{
    // The folder does not exist under /proc and cannot be created there. The load result is not
    // checked, because only the save is under test.
    Configuracao c(QStringLiteral("/proc/zelmora-inexistente/Zelmora.ini"));
    c.CarregarConfiguracao();
    c.definir(C::InfoForm, "1");
    // The save reports failure and leaves text in erro, while the value set before the save is
    // still readable in memory.
    QVERIFY(!c.GravarConfiguracao());
    QVERIFY(!c.erro().isEmpty());
    QCOMPARE(c.valor(C::InfoForm), QStringLiteral("1"));
}

void TestConfiguracao::arquivoPadraoNaPastaDoPrograma()
{
    // The test environment points ZELMORA_HOME at a private folder.
    const QString home = qEnvironmentVariable("ZELMORA_HOME");
    QVERIFY(!home.isEmpty());
    // arquivoPadrao joins the folder from the environment variable with the settings file name.
    QCOMPARE(Configuracao::arquivoPadrao(), QDir(home).filePath("Zelmora.ini"));
}

// GUILESS runs the tests under a core application with no widgets, which is enough here because
// CoresJanela only computes QColor values.
QTEST_GUILESS_MAIN(TestConfiguracao)
#include "tst_configuracao.moc"
