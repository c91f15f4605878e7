// The zelmora-cli commands backup, restore and contents of files and masks,
// called as the command line calls them, in an installation folder without
// settings.
#include "CapturaSaida.h"
#include "ConstrutorArquivoTeste.h"

#include "cli/ComandosManutencao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Creates any missing parent folders first, so callers can write straight into nested paths such
// as dados/fase.db. If the open fails, QVERIFY records the failure and returns from this helper
// only.
void gravar(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// A missing file yields the marker text instead of an empty array, so comparing it against
// expected content fails with a visible value.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The status starts at -1, so a value of 0, 1 or 2 can only come from the command itself.
struct Execucao {
    int status = -1;
    QString saida;
    QString erros;
};

// Runs a maintenance command in this process, the way the command line would. Its output and
// errors are read from the capture object after the command returns, while that object is still
// alive.
Execucao executar(const QString &comando, const QStringList &argumentos)
{
    Execucao e;
    CapturaSaida captura;
    e.status = executarComandoManutencao(comando, argumentos);
    e.saida = captura.saida();
    e.erros = captura.erros();
    return e;
}
} // namespace

class TesteComandosManutencao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void erroDeUso_data();
    void erroDeUso();
    void backupConteudoERestauracao();
    void restaurarNasTresFormas_data();
    void restaurarNasTresFormas();
    void falhasComMensagemDoSistema_data();
    void falhasComMensagemDoSistema();
    void volumeAusenteNaoTrava();

private:
    // One installation folder serves the whole run; it is created with the test object and removed
    // when the object is destroyed.
    QTemporaryDir m_instalacao;
    // Replaced in init() for every test function. Resetting the pointer destroys the previous
    // QTemporaryDir, which removes its folder, so each test starts from the same two data files.
    std::unique_ptr<QTemporaryDir> m_pasta;
    // Builds paths inside the current test's folder, e.g. caminho("dados/fase.db") gives
    // <temporary folder>/dados/fase.db.
    QString caminho(const QString &relativo) const { return m_pasta->filePath(relativo); }
};

void TesteComandosManutencao::initTestCase()
{
    QVERIFY(m_instalacao.isValid());
    // Set once for the whole process, so every command in every test sees the same empty
    // installation folder.
    qputenv("ZELMORA_HOME", QFile::encodeName(m_instalacao.path()));
}

void TesteComandosManutencao::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    // The 50000-byte size is what the contents listing must report later (", 50000 bytes").
    gravar(caminho("dados/fase.db"), ConstrutorArquivoTeste::textoRepetitivo(50000, 1));
    gravar(caminho("dados/leia-me.txt"), "Zelmora");
}

// Each row is a command line that must be rejected as a usage error; motivo is a piece of text the
// error output must contain.
void TesteComandosManutencao::erroDeUso_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("backup sem máscara") << "backup" << QStringList{"a.txk"} << "ao menos um arquivo";
    QTest::newRow("nível fora de 0..3") << "backup" << QStringList{"a.txk", "x", "--level", "4"} << "--level";
    QTest::newRow("nível não numérico")
        << "backup" << QStringList{"a.txk", "x", "--level", "max"} << "--level";
    QTest::newRow("nível sem valor") << "backup" << QStringList{"a.txk", "x", "--level"} << "--level";
    QTest::newRow("volume pequeno demais")
        << "backup" << QStringList{"a.txk", "x", "--volume-size", "1000"} << "--volume-size";
    QTest::newRow("opção desconhecida") << "backup" << QStringList{"a.txk", "x", "--rapido"} << "--rapido";
    QTest::newRow("restore sem arquivo") << "restore" << QStringList{} << "Indique um arquivo";
    QTest::newRow("restore com dois locais")
        << "restore" << QStringList{"a.txk", "--original", "--absolute", "/t"} << "só uma";
    QTest::newRow("restore relativo sem pasta")
        << "restore" << QStringList{"a.txk", "--relative"} << "Indique a pasta de destino...";
    QTest::newRow("contents com dois arquivos")
        << "contents" << QStringList{"a.txk", "b.txk"} << "Indique um arquivo";
    QTest::newRow("comando desconhecido") << "copiar" << QStringList{"a.txk"} << "copiar";
}

void TesteComandosManutencao::erroDeUso()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    const Execucao e = executar(comando, argumentos);
    // Usage errors end with status 2, unlike failures while running, which end with 1 (see
    // falhasComMensagemDoSistema).
    QCOMPARE(e.status, 2);
    QVERIFY2(e.erros.contains(motivo), qPrintable(e.erros));
    QVERIFY(e.erros.contains(QStringLiteral("Uso:")));
    QVERIFY(e.saida.isEmpty());
    // The archive name is relative, so it would land in the current directory. A rejected command
    // must not create it.
    QVERIFY(!QFile::exists(QStringLiteral("a.txk")));
}

void TesteComandosManutencao::backupConteudoERestauracao()
{
    const QString arquivo = caminho("backups/zelmora.txk");
    QDir().mkpath(caminho("backups"));
    // The first backup takes the whole dados folder, two files, at level 2.
    Execucao e = executar("backup", {arquivo, caminho("dados"), "--level", "2"});
    QCOMPARE(e.status, 0);
    QVERIFY2(
        e.saida.startsWith(QStringLiteral("Backup concluído!\n\nTotal: 2 arquivos\nCopiados: 2 arquivos\n"
                                          "Compressão: ")),
        qPrintable(e.saida));
    QVERIFY(e.erros.isEmpty()); // no progress: stderr is not a terminal

    e = executar("contents", {arquivo});
    QCOMPARE(e.status, 0);
    // One line per archived file. Each line starts with the file's full path and ends with its
    // size.
    const QStringList linhas = e.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[0].startsWith(caminho("dados/fase.db") + QStringLiteral(", ")));
    QVERIFY(linhas[0].endsWith(QStringLiteral(", 50000 bytes")));

    // Append the new files to those already listed, over volumes of 40000 bytes.
    gravar(caminho("dados/novo.txt"), "novo");
    gravar(caminho("dados/ruido.bin"), ConstrutorArquivoTeste::bytesAleatorios(60000, 2));
    // --append adds the two new files to the existing archive. The 60000-byte file over 40000-byte
    // volumes must produce a second volume, zelmora.002, next to zelmora.txk.
    e = executar("backup", {arquivo, caminho("dados/novo.txt"), caminho("dados/ruido.bin"), "--append",
                            "--volume-size", "40000"});
    QCOMPARE(e.status, 0);
    QVERIFY(QFile::exists(caminho("backups/zelmora.002")));
    e = executar("contents", {arquivo});
    // Four newlines means four listed files: the two from the first backup plus the two appended.
    QCOMPARE(e.saida.count(QLatin1Char('\n')), 4);

    // Update: only files that still exist are restored.
    QVERIFY(QFile::remove(caminho("dados/leia-me.txt")));
    gravar(caminho("dados/ruido.bin"), "mudou");
    // After leia-me.txt is deleted and ruido.bin is changed, --update restores the three files
    // still on disk. The changed ruido.bin is overwritten with its archived bytes, and the deleted
    // file stays absent.
    e = executar("restore", {arquivo, "--update"});
    QCOMPARE(e.status, 0);
    QVERIFY2(e.saida.startsWith(
                 QStringLiteral("Restauração concluída!\n\nTotal: 4 arquivos\nCopiados: 3 arquivos")),
             qPrintable(e.saida));
    QVERIFY(!QFile::exists(caminho("dados/leia-me.txt")));
    QCOMPARE(ler(caminho("dados/ruido.bin")), ConstrutorArquivoTeste::bytesAleatorios(60000, 2));
}

void TesteComandosManutencao::restaurarNasTresFormas_data()
{
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<QString>("alvo");
    QTest::newRow("--original") << QStringList{"--original"} << "dados/fase.db";
    // The placeholder stands for the source folder's absolute path without its leading slash. For
    // example, /tmp/x/dados becomes destino/tmp/x/dados/fase.db, so --relative rebuilds the full
    // original path under the destination.
    QTest::newRow("--relative") << QStringList{"--relative", "<destino>"} << "destino/<dados>/fase.db";
    // --absolute puts files directly in the destination, without their folders.
    QTest::newRow("--absolute") << QStringList{"--absolute", "<destino>"} << "destino/fase.db";
}

void TesteComandosManutencao::restaurarNasTresFormas()
{
    QFETCH(QStringList, opcoes);
    QFETCH(QString, alvo);
    const QString arquivo = caminho("zelmora.txk");
    // Only fase.db matches the mask, and it is deleted right after the backup, so finding it at
    // alvo proves the restore wrote it there.
    QCOMPARE(executar("backup", {arquivo, caminho("dados/*.db")}).status, 0);
    QVERIFY(QFile::remove(caminho("dados/fase.db")));
    opcoes.replaceInStrings(QStringLiteral("<destino>"), caminho("destino"));
    // mid(1) drops the leading '/' of the absolute path so it can be appended under destino.
    alvo.replace(QStringLiteral("<dados>"), caminho("dados").mid(1));
    const Execucao e = executar("restore", QStringList{arquivo} + opcoes);
    QCOMPARE(e.status, 0);
    QCOMPARE(ler(caminho(alvo)), ConstrutorArquivoTeste::textoRepetitivo(50000, 1));
}

// Each row must fail at run time with status 1. <pasta> becomes the test's folder and <referencia>
// becomes the reference archives in the test data.
void TesteComandosManutencao::falhasComMensagemDoSistema_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("restore de arquivo inexistente")
        << "restore" << QStringList{"<pasta>/nao-ha.txk"} << "Erro ao ler o arquivo <pasta>/nao-ha.txk";
    QTest::newRow("contents de arquivo inexistente")
        << "contents" << QStringList{"<pasta>/nao-ha.txk"} << "Erro ao ler o arquivo <pasta>/nao-ha.txk";
    QTest::newRow("backup em pasta inexistente")
        << "backup" << QStringList{"<pasta>/nao-ha/z.txk", "<pasta>/dados/*.db"}
        << "Erro ao criar o arquivo <pasta>/nao-ha/z.txk";
    QTest::newRow("backup sem arquivos") << "backup" << QStringList{"<pasta>/z.txk", "<pasta>/dados/*.xyz"}
                                         << "Nenhum arquivo encontrado para o backup";
    QTest::newRow("restore de arquivo danificado")
        << "restore" << QStringList{"<referencia>/assinatura-errada.txk", "--absolute", "<pasta>/destino"}
        << "Assinatura TX1 não encontrada.";
    QTest::newRow("restore com nomes inseguros")
        << "restore" << QStringList{"<referencia>/nome-com-pai.txk", "--relative", "<pasta>/destino"}
        << "Nome inseguro no backup, arquivo ignorado: ";
    QTest::newRow("contents de lista que expande demais")
        << "contents" << QStringList{"<referencia>/lista-expande-demais.txk"} << "Erro na compressão";
}

void TesteComandosManutencao::falhasComMensagemDoSistema()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mensagem);
    argumentos.replaceInStrings(QStringLiteral("<pasta>"), m_pasta->path());
    argumentos.replaceInStrings(QStringLiteral("<referencia>"), QStringLiteral(ZOR_TEST_DATA "/backup"));
    // The expected message carries the same real path as the arguments, because the error quotes
    // it.
    mensagem.replace(QStringLiteral("<pasta>"), m_pasta->path());
    const Execucao e = executar(comando, argumentos);
    QCOMPARE(e.status, 1);
    QVERIFY2(e.erros.contains(mensagem), qPrintable(e.erros));
    // No success text, no listing: what was done is in the message.
    QVERIFY2(e.saida.isEmpty(), qPrintable(e.saida));
    // This also covers the rows whose target is <pasta>/z.txk: a failed backup must leave no
    // archive behind.
    QVERIFY(!QFile::exists(caminho("z.txk")));
}

void TesteComandosManutencao::volumeAusenteNaoTrava()
{
    // 100000 bytes over 40000-byte volumes makes the backup span at least two volumes, so removing
    // zelmora.002 leaves the restore without a volume it needs.
    gravar(caminho("dados/ruido.bin"), ConstrutorArquivoTeste::bytesAleatorios(100000, 3));
    const QString arquivo = caminho("zelmora.txk");
    QCOMPARE(executar("backup", {arquivo, caminho("dados"), "--volume-size", "40000"}).status, 0);
    QVERIFY(QFile::remove(caminho("zelmora.002")));
    // stdin is not a terminal under the test runner: nobody can bring the volume.
    const Execucao e = executar("restore", {arquivo, "--absolute", caminho("destino")});
    QCOMPARE(e.status, 1);
    // The restore still prompts for disk 2, then fails with the read error for the missing volume
    // instead of waiting for input.
    QVERIFY2(e.erros.contains(QStringLiteral("Coloque o disquete n. 2 e tecle <Enter>")),
             qPrintable(e.erros));
    QVERIFY(e.erros.contains(QStringLiteral("Erro ao ler o arquivo ") + caminho("zelmora.002")));
    QVERIFY2(e.saida.isEmpty(), qPrintable(e.saida));
}

QTEST_GUILESS_MAIN(TesteComandosManutencao)
#include "tst_comandos_manutencao.moc"
