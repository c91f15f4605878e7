// scripts/install.sh run against a build tree into a temporary folder.
#include "platform/IniArquivo.h"
#include "platform/RegistroSistema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Creates the parent folders first, so a file several levels below the build tree is written in
// one call. A failed open is recorded as a test failure and returns from this helper only, so the
// calling test goes on to its own checks.
void gravar(const QString &caminho, const QByteArray &conteudo, bool executavel)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    // The owner execute bits are added to the current permissions so the script can be started
    // directly by its path, as instala() does with the installed copy of Zelmora.
    if (executavel)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

// Each test function, and each data row, gets a new temporary folder holding a build tree, an
// installation prefix and a system configuration folder, and runs the install script with bash
// against them.
class TesteInstallSh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void instala_data();
    void instala();
    void recusaSemOQueInstalar_data();
    void recusaSemOQueInstalar();

private:
    // Runs the script with `argumentos` and `entrada` on its standard input.
    int executar(const QStringList &argumentos, const QByteArray &entrada, QByteArray *erros = nullptr);
    // These paths are derived from m_pasta, so they change with every init() and disappear with
    // the temporary folder.
    QString build() const { return m_pasta->filePath(QStringLiteral("build")); }
    QString prefixo() const { return m_pasta->filePath(QStringLiteral("opt/Zelmora")); }
    QString etc() const { return m_pasta->filePath(QStringLiteral("etc")); }

    // Replaced by init() before every test function and data row, so each run starts with no
    // prefix and no registry store.
    std::unique_ptr<QTemporaryDir> m_pasta;
};

// The setup program and the library are copied from paths fixed at build time into build/install.
// recusaSemOQueInstalar deletes one of them and expects the script to refuse and to name the
// missing file.
void TesteInstallSh::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pasta->isValid());
    // A build tree with the installation tools and two stand-in programs; the
    // stand-in for Zelmora shows the settings file it starts on.
    QVERIFY(QDir().mkpath(build() + QStringLiteral("/install")));
    QVERIFY(QFile::copy(QStringLiteral(ZELMORA_SETUP), build() + QStringLiteral("/install/zelmora-setup")));
    QVERIFY(
        QFile::copy(QStringLiteral(TXINSTALL_ARQUIVO), build() + QStringLiteral("/install/libtxInstall.so")));
    // This script prints the Zelmora.ini that sits beside its own path. instala() uses it to show
    // that the installed program reads the settings written next to it.
    gravar(build() + QStringLiteral("/app/Zelmora"),
           "#!/bin/sh\nexec cat \"$(dirname \"$0\")/Zelmora.ini\"\n", true);
    gravar(build() + QStringLiteral("/cli/zelmora-cli"), "#!/bin/sh\necho cli\n", true);
}

// Returns the script's exit code. It returns -1 when bash does not start, does not finish within
// 30 seconds, or ends abnormally, so a caller that compares the result with 0 treats all three as
// failure.
int TesteInstallSh::executar(const QStringList &argumentos, const QByteArray &entrada, QByteArray *erros)
{
    QProcess p;
    p.setProgram(QStringLiteral("bash"));
    p.setArguments(QStringList{QStringLiteral(INSTALL_SH)} + argumentos);
    p.start();
    if (!p.waitForStarted())
        return -1;
    // The whole input is written and the channel is closed before waiting. A script that prompts
    // therefore sees end of input after the given lines instead of blocking until the timeout.
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return -1;
    // Standard error is read only after the process has finished, so it holds everything the
    // script printed there.
    if (erros)
        *erros = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Name and company reach the script in three ways: as options, as answers on standard input, and
// as an empty first answer followed by the real one. The last row shows that the script asks again
// rather than accepting an empty name. The accented letters and '&' check that the values arrive
// unchanged.
void TesteInstallSh::instala_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QByteArray>("entrada");
    QTest::newRow("nome e empresa nas opções")
        << QStringList{"--name", "José da Silva", "--company", "Ação & Cia."} << QByteArray();
    QTest::newRow("nome e empresa perguntados")
        << QStringList{} << QByteArray("José da Silva\nAção & Cia.\n");
    QTest::newRow("nome vazio é perguntado de novo")
        << QStringList{} << QByteArray("\nJosé da Silva\nAção & Cia.\n");
}

void TesteInstallSh::instala()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QByteArray, entrada);
    QByteArray erros;
    const int codigo = executar(
        QStringList{"--build", build(), "--prefix", prefixo(), "--system-config", etc()} + argumentos,
        entrada, &erros);
    // The script's standard error is used as the failure text.
    QVERIFY2(codigo == 0, erros.constData());

    // The programs of the build tree, not the installation tools.
    QCOMPARE(QDir(prefixo()).entryList(QDir::Files, QDir::Name),
             QStringList({"Zelmora", "Zelmora.ini", "zelmora-cli"}));
    QVERIFY(QFileInfo(prefixo() + QStringLiteral("/Zelmora")).isExecutable());
    QVERIFY(QFileInfo(prefixo() + QStringLiteral("/Dados")).isDir());

    IniArquivo ini(prefixo() + QStringLiteral("/Zelmora.ini"));
    QVERIFY(ini.carregar());
    QCOMPARE(ini.ler("CurrentVersion", "Name"), QStringLiteral("José da Silva"));
    QCOMPARE(ini.ler("CurrentVersion", "Company"), QStringLiteral("Ação & Cia."));
    // RootDirectory must be the absolute prefix and ServerName its Dados subfolder.
    QCOMPARE(ini.ler("CurrentVersion", "RootDirectory"), prefixo());
    QCOMPARE(ini.ler("CurrentVersion", "ServerName"), prefixo() + QStringLiteral("/Dados"));
    QCOMPARE(ini.ler("CurrentVersion", "AliasType"), QStringLiteral("PARADOX"));
    QVERIFY(!ini.ler("HomePages", "Update").isEmpty());

    // The identity stays in the local machine's registry.
    qputenv("ZELMORA_SYSTEM_CONFIG_DIR", etc().toLocal8Bit());
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    QVERIFY(reg.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zelmora\\CurrentVersion"), false));
    QCOMPARE(reg.lerTexto(QStringLiteral("RootDirectory")), prefixo());

    // The installed program finds the settings next to itself.
    QProcess programa;
    programa.start(prefixo() + QStringLiteral("/Zelmora"), {});
    QVERIFY(programa.waitForFinished(10000));
    QVERIFY(programa.readAllStandardOutput().contains("Name=José da Silva"));

    // Installing again replaces the programs and keeps the settings file's other keys.
    ini.escrever("Preferences", "MainColor", "Default");
    QVERIFY(ini.gravar());
    // An empty --company with no standard input must still succeed and store Company as an empty
    // value, while Name is replaced by the new one.
    QCOMPARE(executar({"--build", build(), "--prefix", prefixo(), "--system-config", etc(), "--name", "Ana",
                       "--company", ""},
                      QByteArray()),
             0);
    QVERIFY(ini.carregar());
    QCOMPARE(ini.ler("CurrentVersion", "Name"), QStringLiteral("Ana"));
    QCOMPARE(ini.ler("CurrentVersion", "Company"), QString());
    QCOMPARE(ini.ler("Preferences", "MainColor"), QStringLiteral("Default"));
}

// Each row gives a file to delete from the build tree, the --system-config path relative to the
// temporary folder, and text expected on standard error. The last row deletes nothing but points
// the system configuration at a path below a regular file, where no folder can be created.
void TesteInstallSh::recusaSemOQueInstalar_data()
{
    QTest::addColumn<QString>("remover");
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("sem o programa de instalação") << "install/zelmora-setup"
                                                  << "etc"
                                                  << "zelmora-setup";
    QTest::newRow("sem a biblioteca") << "install/libtxInstall.so"
                                      << "etc"
                                      << "libtxInstall.so";
    QTest::newRow("registro da máquina sem permissão") << ""
                                                       << "arquivo/etc"
                                                       << "--system-config";
}

void TesteInstallSh::recusaSemOQueInstalar()
{
    QFETCH(QString, remover);
    QFETCH(QString, registro);
    QFETCH(QString, motivo);
    if (!remover.isEmpty())
        QVERIFY(QFile::remove(build() + QLatin1Char('/') + remover));
    // The regular file is written in every row, but only the last row's --system-config path
    // passes through it.
    gravar(m_pasta->filePath(QStringLiteral("arquivo")), "um arquivo comum", false);

    QByteArray erros;
    const int codigo = executar({"--build", build(), "--prefix", prefixo(), "--system-config",
                                 m_pasta->filePath(registro), "--name", "Ana", "--company", "X"},
                                QByteArray(), &erros);
    QVERIFY(codigo != 0);
    QVERIFY2(erros.contains(motivo.toUtf8()), erros.constData());
    // After a refusal the prefix must not exist, so the script has to check everything before
    // creating any folder.
    QVERIFY(!QFileInfo::exists(prefixo()));
}

QTEST_GUILESS_MAIN(TesteInstallSh)
#include "tst_install_sh.moc"
