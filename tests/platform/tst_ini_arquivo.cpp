// The INI codec shared by the settings file, the registry store and the
// backup profiles.
#include "platform/IniArquivo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TesteIniArquivo : public QObject
{
    Q_OBJECT

private slots:
    void idaEVolta_data();
    void idaEVolta();
    void chavesNaoTocadasSobrevivem();
    void secaoVaziaEApagarSemPerderSecao();
    void conteudoIlegivel_data();
    void conteudoIlegivel();
};

void TesteIniArquivo::idaEVolta_data()
{
    // Each row writes one value into a new file and reads it back through a second instance that
    // only has the file.
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("chave com espaços") << "DB OPEN"
                                       << "SQLPASSTHRU MODE"
                                       << "SHARED AUTOCOMMIT";
    QTest::newRow("valor acentuado") << "CurrentVersion"
                                     << "Company"
                                     << "Ação & Companhia Ltda.";
    QTest::newRow("seção e chave acentuadas") << "Preferências"
                                              << "Situação"
                                              << "São Paulo – ç";
    // Backslashes must be stored as they are, not taken as escapes.
    QTest::newRow("caminho com barras invertidas") << "Software\\Borland\\BLW32"
                                                   << "BLAPIPATH"
                                                   << "C:\\BDE\\";
    QTest::newRow("valor vazio") << "CurrentVersion"
                                 << "MappedLetter"
                                 << "";
}

void TesteIniArquivo::idaEVolta()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QTemporaryDir pasta;
    // The sub folder does not exist yet: carregar() on a missing file still succeeds, and gravar()
    // has to create the folder.
    const QString caminho = pasta.filePath("sub/Zelmora.ini");
    {
        IniArquivo ini(caminho);
        QVERIFY(ini.carregar());
        ini.escrever(secao, chave, valor);
        QVERIFY2(ini.gravar(), qPrintable(ini.erro()));
    }
    IniArquivo ini(caminho);
    QVERIFY(ini.carregar());
    // A file written from scratch holds exactly the one section and the one key.
    QCOMPARE(ini.secoes(), QStringList{secao});
    QCOMPARE(ini.chaves(secao), QStringList{chave});
    QCOMPARE(ini.ler(secao, chave, QStringLiteral("ausente")), valor);
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Checks the bytes on disk: key and value joined by '=' with no spaces, encoded in UTF-8.
    QVERIFY(f.readAll().contains((chave + QLatin1Char('=') + valor).toUtf8()));
}

void TesteIniArquivo::chavesNaoTocadasSobrevivem()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("Zelmora.ini");
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A hand-written file with a comment, a key containing a space and a second section, none of
    // which the edit below touches.
    f.write("; escrito à mão\n[Preferences]\nMainColor=Default\nMinha Chave=meu valor\n[Outra]\nx=1\n");
    f.close();

    IniArquivo ini(caminho);
    QVERIFY(ini.carregar());
    // Only this value changes, and the rest of the file must come back as it was.
    ini.escrever(QStringLiteral("Preferences"), QStringLiteral("MainColor"), QStringLiteral("UnDefault"));
    QVERIFY(ini.gravar());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray depois = f.readAll();
    QVERIFY(depois.contains("; escrito à mão"));
    QVERIFY(depois.contains("MainColor=UnDefault"));
    QVERIFY(depois.contains("Minha Chave=meu valor"));
    // The second section keeps its lines together after the rewrite.
    QVERIFY(depois.contains("[Outra]\nx=1"));
}

void TesteIniArquivo::secaoVaziaEApagarSemPerderSecao()
{
    // With no path, the object is used in memory only here.
    IniArquivo ini;
    ini.criarSecao(QStringLiteral("Vazia"));
    ini.escrever(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
    // The third argument keeps section S after its last key is removed. By default, as with T
    // below, the section goes with the key.
    QVERIFY(ini.apagarChave(QStringLiteral("S"), QStringLiteral("a"), true));
    // Sections are listed in creation order, and the empty one made by criarSecao stays.
    QCOMPARE(ini.secoes(), QStringList({"Vazia", "S"}));
    ini.escrever(QStringLiteral("T"), QStringLiteral("b"), QStringLiteral("2"));
    QVERIFY(ini.apagarChave(QStringLiteral("T"), QStringLiteral("b")));
    QCOMPARE(ini.secoes(), QStringList({"Vazia", "S"})); // the old behaviour: the section goes
}

void TesteIniArquivo::conteudoIlegivel_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // The explicit length keeps the trailing NUL, which a plain string literal would drop.
    QTest::newRow("byte nulo") << QByteArray("[A]\nx=1\0", 8);
    QTest::newRow("UTF-8 inválido") << QByteArray("[A]\nx=\xE7\xE3o\n");
}

void TesteIniArquivo::conteudoIlegivel()
{
    QFETCH(QByteArray, conteudo);
    IniArquivo ini(QStringLiteral("/tmp/exemplo.ini"));
    // carregarTexto parses the bytes it is given rather than reading the path.
    QVERIFY(!ini.carregarTexto(conteudo));
    QVERIFY(ini.erro().contains(QStringLiteral("danificado")));
    // A rejected text leaves no sections behind.
    QVERIFY(ini.secoes().isEmpty());
}

QTEST_GUILESS_MAIN(TesteIniArquivo)
#include "tst_ini_arquivo.moc"
