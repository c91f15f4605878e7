/*
 * Checks the installed desktop application. initTestCase installs the build tree with cmake into a
 * temporary prefix, and the later cases inspect files under that prefix. They also run the
 * installed programs as child processes with chosen environments and build and inspect a Debian
 * package. rodar runs every child process and returns its status and merged output. When an
 * external validator or dpkg-deb is missing, that case is skipped rather than failed.
 * PastaInstalacaoPara is called directly on fake directory layouts.
 */
#include "core/Utilitarios.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Base name of the desktop entry, metainfo and icon files, and the desktop entry's Icon value.
const QString Id = QStringLiteral("com.tarvex.Zelmora");

struct Saida {
    // Stays -1 when the process did not start, timed out or crashed, so callers test status == 0.
    int status = -1;
    QString texto; // stdout and stderr
};

// The espera timeout is in milliseconds, 120000 by default. Channels are merged, so texto holds
// stdout and stderr in the order written.
Saida rodar(const QString &programa, const QStringList &argumentos,
            const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment(),
            int espera = 120000)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    Saida s;
    if (!p.waitForStarted()) {
        s.texto = QStringLiteral("%1 não iniciou: %2").arg(programa, p.errorString());
        return s;
    }
    if (!p.waitForFinished(espera)) {
        // After a timeout the process is killed and reaped; status remains -1.
        p.kill();
        p.waitForFinished();
        s.texto = QStringLiteral("%1 não terminou a tempo").arg(programa);
        return s;
    }
    s.texto = QString::fromUtf8(p.readAll());
    // A crash gives -1 instead of an exit code that might read as success.
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return s;
}

QString ferramenta(const QString &nome)
{
    // Empty when the program is not found on PATH; callers skip on empty.
    return QStandardPaths::findExecutable(nome);
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arquivosInstalados();
    void entradaMenuEMetainfo();
    void pastaInstalacao_data();
    void pastaInstalacao();
    void programaInstaladoUsaPastaDoUsuario();
    void versaoEAjuda();
    void pacoteDebian();

private:
    QTemporaryDir m_dir;
    QString m_prefixo;
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Every later case reads this prefix, so the install must succeed here.
    m_prefixo = m_dir.filePath(QStringLiteral("prefixo"));
    const Saida s =
        rodar(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(ZOR_BUILD_DIR),
                                        QStringLiteral("--prefix"), m_prefixo});
    QVERIFY2(s.status == 0, qPrintable(s.texto));
}

void TestDesktop::arquivosInstalados()
{
    const QDir p(m_prefixo);
    for (const char *programa : {"bin/Zelmora", "bin/zelmora-cli", "bin/zelmora-setup"}) {
        const QFileInfo fi(p.filePath(QString::fromLatin1(programa)));
        QVERIFY2(fi.isFile() && fi.isExecutable(), programa);
    }
    // The library where an installation program's dlopen finds it, and its header.
    QStringList bibliotecas;
    // Exactly one of lib and lib64 must hold the library.
    for (const QString &pasta : {QStringLiteral("lib"), QStringLiteral("lib64")})
        if (QFile::exists(p.filePath(pasta + QStringLiteral("/libtxInstall.so"))))
            bibliotecas << pasta;
    QCOMPARE(bibliotecas.size(), 1);
    QVERIFY(QFile::exists(p.filePath(QStringLiteral("include/txInstall.h"))));
    QVERIFY(QFile::exists(p.filePath(QStringLiteral("share/zelmora/README.md"))));
    QVERIFY(QFile::exists(p.filePath(QStringLiteral("share/applications/%1.desktop").arg(Id))));
    QVERIFY(QFile::exists(p.filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(Id))));

    QFile svg(p.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(Id)));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString arquivo =
            p.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(lado).arg(Id));
        QImage imagem(arquivo);
        QVERIFY2(!imagem.isNull(), qPrintable(arquivo));
        QCOMPARE(imagem.size(), QSize(lado, lado));
        // A picture, not an empty square: some opaque points and a transparent corner.
        QCOMPARE(qAlpha(imagem.pixel(0, 0)), 0);
        QVERIFY(qAlpha(imagem.pixel(lado * 3 / 4, lado * 3 / 4 - 1)) > 0);
    }
}

void TestDesktop::entradaMenuEMetainfo()
{
    const QString desktop = QDir(m_prefixo).filePath(QStringLiteral("share/applications/%1.desktop").arg(Id));
    QFile arquivo(desktop);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QHash<QString, QString> entrada;
    // Key is the text before the first '='; section(1) keeps the rest whole even if it contains
    // more '='. A repeated key keeps its last value.
    for (const QString &linha : QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n')))
        if (linha.contains(QLatin1Char('=')))
            entrada.insert(linha.section(QLatin1Char('='), 0, 0), linha.section(QLatin1Char('='), 1));
    // Started by name from the menu, as the package puts it on the PATH.
    QCOMPARE(entrada.value(QStringLiteral("Exec")), QStringLiteral("Zelmora"));
    QCOMPARE(entrada.value(QStringLiteral("Icon")), Id);
    QCOMPARE(entrada.value(QStringLiteral("Categories")), QStringLiteral("Office;ProjectManagement;"));
    QCOMPARE(entrada.value(QStringLiteral("GenericName")), QStringLiteral("Análise de Pontos de Função"));

    // QSKIP ends the whole case, so without this tool the metainfo checks are skipped too.
    if (ferramenta(QStringLiteral("desktop-file-validate")).isEmpty())
        QSKIP(
            "desktop-file-validate não está instalado (pacote desktop-file-utils, scripts/install-deps.sh)");
    Saida s = rodar(QStringLiteral("desktop-file-validate"), {desktop});
    // Any output, warnings included, fails the check.
    QVERIFY2(s.status == 0 && s.texto.trimmed().isEmpty(), qPrintable(s.texto));

    if (ferramenta(QStringLiteral("appstreamcli")).isEmpty())
        QSKIP("appstreamcli não está instalado (pacote appstream, scripts/install-deps.sh)");
    const QString metainfo =
        QDir(m_prefixo).filePath(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(Id));
    s = rodar(QStringLiteral("appstreamcli"),
              {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(s.status == 0, qPrintable(s.texto));
    QFile xml(metainfo);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    // The metainfo must list a release for the built version ZOR_VERSAO.
    QVERIFY(xml.readAll().contains(
        QStringLiteral("<release version=\"%1\"").arg(QStringLiteral(ZOR_VERSAO)).toUtf8()));
}

void TestDesktop::pastaInstalacao_data()
{
    // The relative program folder, e.g. "usr/bin", and the files placed around it.
    QTest::addColumn<QString>("programa"); // relative to a temporary folder
    QTest::addColumn<QStringList>("arquivos");
    QTest::addColumn<bool>("pastaDoUsuario");
    const QString marca = QStringLiteral("share/zelmora/README.md");
    QTest::newRow("sistema") << "usr/bin" << QStringList{marca} << true;
    QTest::newRow("árvore de compilação") << "build/app" << QStringList{} << false;
    QTest::newRow("bin sem share/zelmora") << "opt/bin" << QStringList{} << false;
    // The setup program's installation keeps the settings next to the program.
    QTest::newRow("bin com Zelmora.ini")
        << "usr/bin" << QStringList{marca, QStringLiteral("usr/bin/Zelmora.ini")} << false;
}

void TestDesktop::pastaInstalacao()
{
    QFETCH(QString, programa);
    QFETCH(QStringList, arquivos);
    QFETCH(bool, pastaDoUsuario);
    QTemporaryDir raiz;
    const QDir r(raiz.path());
    QVERIFY(r.mkpath(programa));
    // Paths under share/ go beside the program's parent: for "usr/bin", "share/zelmora/README.md"
    // becomes "usr/share/zelmora/README.md". Other paths, like "usr/bin/Zelmora.ini", stay as
    // given.
    for (QString a : arquivos) {
        if (a.startsWith(QLatin1String("share/")))
            a.prepend(QFileInfo(programa).path() + QLatin1Char('/'));
        QVERIFY(r.mkpath(QFileInfo(a).path()));
        QFile f(r.filePath(a));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A user-folder layout resolves to "<GenericDataLocation>/Zelmora"; the others to the
    // program's own folder.
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString esperado =
        pastaDoUsuario ? QDir(dados).filePath(QStringLiteral("Zelmora")) : r.filePath(programa);
    QCOMPARE(PastaInstalacaoPara(r.filePath(programa)), esperado);
}

void TestDesktop::programaInstaladoUsaPastaDoUsuario()
{
    QTemporaryDir casa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // With ZELMORA_HOME and XDG_DATA_HOME removed and HOME set to a temporary folder, the expected
    // user folder is "<casa>/.local/share/Zelmora".
    ambiente.remove(QStringLiteral("ZELMORA_HOME"));
    ambiente.remove(QStringLiteral("XDG_DATA_HOME"));
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    const QString cli = QDir(m_prefixo).filePath(QStringLiteral("bin/zelmora-cli"));
    Saida s = rodar(cli, {QStringLiteral("init")}, ambiente);
    QVERIFY2(s.status == 0, qPrintable(s.texto));
    const QDir usuario(casa.filePath(QStringLiteral(".local/share/Zelmora")));
    QVERIFY2(usuario.exists(QStringLiteral("Zelmora.ini")), qPrintable(s.texto));
    QVERIFY(usuario.exists(QStringLiteral("dados/Zelmora.sqlite")));
    // Nothing is written beside the installed program.
    QVERIFY(!QFile::exists(QDir(m_prefixo).filePath(QStringLiteral("bin/Zelmora.ini"))));

    // $ZELMORA_HOME still wins.
    const QString outra = casa.filePath(QStringLiteral("outra"));
    ambiente.insert(QStringLiteral("ZELMORA_HOME"), outra);
    s = rodar(cli, {QStringLiteral("init")}, ambiente);
    QVERIFY2(s.status == 0, qPrintable(s.texto));
    QVERIFY(QFile::exists(QDir(outra).filePath(QStringLiteral("Zelmora.ini"))));

    // A program outside such a layout (a build tree) keeps its own folder.
    ambiente.remove(QStringLiteral("ZELMORA_HOME"));
    // The copy has no share/zelmora beside its folder, so it writes Zelmora.ini next to itself.
    const QString copia = casa.filePath(QStringLiteral("build/cli/zelmora-cli"));
    QVERIFY(QDir().mkpath(QFileInfo(copia).path()));
    QVERIFY(QFile::copy(QStringLiteral(ZOR_CLI), copia));
    s = rodar(copia, {QStringLiteral("init")}, ambiente);
    QVERIFY2(s.status == 0, qPrintable(s.texto));
    QVERIFY(QFile::exists(casa.filePath(QStringLiteral("build/cli/Zelmora.ini"))));
}

void TestDesktop::versaoEAjuda()
{
    // Answered before the window system is reached: no display needed.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // With no display variables, a version or help answer shows the program exits before needing a
    // window system.
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString programa = QDir(m_prefixo).filePath(QStringLiteral("bin/Zelmora"));
    Saida s = rodar(programa, {QStringLiteral("--version")}, ambiente);
    QCOMPARE(s.status, 0);
    QCOMPARE(s.texto, QStringLiteral("Zelmora %1\n").arg(QStringLiteral(ZOR_VERSAO)));
    s = rodar(programa, {QStringLiteral("--help")}, ambiente);
    QCOMPARE(s.status, 0);
    QVERIFY2(s.texto.startsWith(QStringLiteral("Uso: Zelmora [opções]\n")), qPrintable(s.texto));
    QVERIFY(s.texto.contains(QStringLiteral("--version")));
    // An unknown option is refused with a pointer to the help.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    s = rodar(programa, {QStringLiteral("--nada")}, ambiente);
    // An unknown option ends with exit status 2.
    QCOMPARE(s.status, 2);
    QVERIFY2(s.texto.contains(QStringLiteral("opção desconhecida: --nada")), qPrintable(s.texto));
}

void TestDesktop::pacoteDebian()
{
    if (ferramenta(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb não está instalado");
    QTemporaryDir saida;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The script finds the build through ZELMORA_BUILD_DIR; packaging gets 600000 ms (ten
    // minutes).
    ambiente.insert(QStringLiteral("ZELMORA_BUILD_DIR"), QStringLiteral(ZOR_BUILD_DIR));
    Saida s = rodar(
        QStringLiteral("bash"),
        {QStringLiteral(ZOR_SOURCE_DIR "/scripts/package.sh"), QStringLiteral("--output"), saida.path()},
        ambiente, 600000);
    QVERIFY2(s.status == 0, qPrintable(s.texto));
    const Saida arq = rodar(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    const QString nome =
        QStringLiteral("zelmora_%1_%2.deb").arg(QStringLiteral(ZOR_VERSAO), arq.texto.trimmed());
    const QString deb = QDir(saida.path()).filePath(nome);
    QVERIFY2(QFile::exists(deb), qPrintable(s.texto));
    // The script's last output line must be the path of the package it wrote.
    QCOMPARE(s.texto.trimmed().split(QLatin1Char('\n')).last(), deb);

    // The files: everything under /usr, the programs, the library, the desktop files.
    s = rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    QCOMPARE(s.status, 0);
    QStringList arquivos;
    for (const QString &linha : s.texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The path is the last space-separated field of each listing line; entries ending in '/'
        // are directories and skipped.
        const QString caminho = linha.section(QLatin1Char(' '), -1);
        if (!caminho.endsWith(QLatin1Char('/')))
            arquivos << caminho;
    }
    for (const QString &a : arquivos)
        QVERIFY2(a.startsWith(QLatin1String("./usr/")), qPrintable(a));
    for (const QString &esperado :
         {QStringLiteral("./usr/bin/Zelmora"), QStringLiteral("./usr/bin/zelmora-cli"),
          QStringLiteral("./usr/bin/zelmora-setup"), QStringLiteral("./usr/include/txInstall.h"),
          QStringLiteral("./usr/share/zelmora/README.md"),
          QStringLiteral("./usr/share/applications/%1.desktop").arg(Id),
          QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(Id),
          QStringLiteral("./usr/share/icons/hicolor/scalable/apps/%1.svg").arg(Id),
          QStringLiteral("./usr/share/icons/hicolor/48x48/apps/%1.png").arg(Id)})
        QVERIFY2(arquivos.contains(esperado), qPrintable(esperado));
    // Matches the library directly in usr/lib or one folder below it, e.g. a multiarch folder, and
    // requires exactly one match.
    QVERIFY(arquivos.filter(QRegularExpression(QStringLiteral("^\\./usr/lib(/[^/]+)?/libtxInstall\\.so$")))
                .size() == 1);

    // Dependencies: the shared libraries of the binaries, and what is loaded at run time.
    s = rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Depends")});
    QCOMPARE(s.status, 0);
    QStringList dependencias;
    for (const QString &d : s.texto.split(QLatin1Char(','), Qt::SkipEmptyParts))
        dependencias << d.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *d : {"libqt6sql6-sqlite", "libqt6sql6-ibase", "qt6-translations-l10n", "libqt6core6",
                          "libqt6gui6", "libqt6widgets6", "libqt6sql6", "libsodium23", "libc6", "libstdc++6"})
        QVERIFY2(dependencias.contains(QString::fromLatin1(d)), qPrintable(s.texto));
    s = rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package")});
    QCOMPARE(s.texto.trimmed(), QStringLiteral("zelmora"));

    // Removing the package leaves the users' data: the maintainer scripts
    // only refresh the library cache.
    QTemporaryDir controle;
    // Extracts the control files; pre* and post* select the maintainer scripts.
    s = rodar(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), deb, controle.path()});
    QCOMPARE(s.status, 0);
    const QStringList scripts =
        QDir(controle.path()).entryList({QStringLiteral("pre*"), QStringLiteral("post*")});
    for (const QString &nomeScript : scripts) {
        QFile f(QDir(controle.path()).filePath(nomeScript));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QString &linha : texto.split(QLatin1Char('\n'))) {
            const QString l = linha.trimmed();
            // Allowed lines: blanks, comments, set -e, ldconfig, and the if/fi testing the
            // script's first argument. Anything else, such as a removal of data, fails.
            QVERIFY2(l.isEmpty() || l.startsWith(QLatin1Char('#')) || l == QLatin1String("set -e") ||
                         l == QLatin1String("ldconfig") || l == QLatin1String("fi") ||
                         l.startsWith(QLatin1String("if [ \"$1\" = ")),
                     qPrintable(nomeScript + QStringLiteral(": ") + l));
        }
    }
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
