// The archive component on temporary folders: backup and restore at every
// level, append and update modes, volumes, the three placements, cancelling,
// every error code with its message, the fixture archives, and the work
// running off the interface thread.
#include "ArquivosReferencia.h"
#include "ConstrutorArquivoTeste.h"
#include "DispositivoFalho.h"
#include "RegistroEventos.h"
#include "TtxBackupEmMemoria.h"

#include "tools/CodecBloco.h"
#include "tools/LeitorArquivoBackup.h"
#include "tools/TtxBackup.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

// Registers both enums with Qt's meta-type system, so the data functions can put them in QTest
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(TtxBackup::TZCompressionLevel)
Q_DECLARE_METATYPE(TtxBackup::TZRestorePath)

namespace
{
using B = ConstrutorArquivoTeste;

// Default modification time for every source file. Restored files are compared against it, so it
// is in local time, like the times QFileInfo::lastModified reports.
const QDateTime DataFixa(QDate(2004, 3, 15), QTime(10, 20, 30), Qt::LocalTime);

// Writes a source file, creating its folder first, then stamps it with the given time. The flush
// comes before setFileTime so that no buffered bytes reach the disk after the stamp; otherwise
// closing the QFile would move the time again.
void gravar(const QString &caminho, const QByteArray &conteudo, const QDateTime &data = DataFixa)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(caminho));
    f.write(conteudo);
    f.flush();
    f.setFileTime(data, QFileDevice::FileModificationTime);
}

// Reads a whole file. A missing or unreadable file gives the marker "<ausente>" instead of an
// empty array, so a missing file never compares equal to an expected empty content.
QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Every file below `pasta`, hidden ones included, relative and sorted.
QStringList arquivosSob(const QString &pasta)
{
    QStringList r;
    // Hidden and System are included so that leftover dot-named temporaries and special entries
    // show up in the comparisons. Sorting makes the result independent of the file system's order.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(pasta).relativeFilePath(it.next());
    r.sort();
    return r;
}

// One file entry as decoded by percorrer: the name and the raw date field. It also holds the
// length field of each block (negative for blocks kept as they are, as the level test reads them),
// each block's expanded size and the joined content.
struct EntradaLida {
    QString nome;
    qint32 data = 0;
    QList<qint32> comprimentos;
    QList<int> expandidos;
    QByteArray conteudo;
};

// Header fields and entries of a decoded archive. valido becomes true only when the walk reaches
// the end mark with no reader error and no bytes left over.
struct ArquivoLido {
    QByteArray nomeArquivo;
    qint32 total = 0;
    qint32 quantidade = 0;
    qint64 bytesDados = 0;
    QList<EntradaLida> entradas;
    bool valido = false;
};

// Walks a whole one-volume archive.
ArquivoLido percorrer(const QByteArray &bytes)
{
    ArquivoLido a;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorArquivoBackup leitor(&buffer);
    LeitorArquivoBackup::Cabecalho c;
    // If the header cannot be read, the result has no entries and valido stays false.
    if (!leitor.lerCabecalho(c))
        return a;
    a.nomeArquivo = c.nomeArquivo;
    a.total = c.totalBytes;
    a.quantidade = c.quantidade;
    CodecBloco codec(0);
    LeitorArquivoBackup::Entrada e;
    // Entries are read until one is not a file entry. The end mark is expected to be that entry,
    // which the validity check below confirms.
    while (leitor.lerEntrada(e) && e.tipo == LeitorArquivoBackup::Entrada::Tipo::Arquivo) {
        EntradaLida lida;
        lida.nome = QString::fromUtf8(e.nome);
        // An entry missing its date or its signature ends the walk with valido still false.
        if (!leitor.lerData(lida.data) || !leitor.lerAssinatura())
            return a;
        // bytesDados gets four bytes per entry here. For each block it also gets the four-byte
        // length plus the stored bytes. CompressionRatio is checked against this figure divided by
        // the header's total.
        a.bytesDados += 4;
        LeitorArquivoBackup::Bloco bloco;
        // A zero length field ends the blocks of the current file.
        while (leitor.lerBloco(bloco) && bloco.comprimento != 0) {
            lida.comprimentos << bloco.comprimento;
            a.bytesDados += 4 + bloco.dados.size();
            QByteArray parte = bloco.dados;
            // Stored blocks are used as they are; only compressed blocks go through the codec. A
            // failed expansion ends the walk with valido false.
            if (bloco.comprimido() && !codec.expandir(bloco.dados.constData(), bloco.dados.size(), parte))
                return a;
            lida.expandidos << int(parte.size());
            lida.conteudo += parte;
        }
        a.entradas << lida;
    }
    // All three conditions must hold: no reader error, the last entry read is the end mark, and
    // the buffer has no trailing bytes.
    a.valido = leitor.erro() == LeitorArquivoBackup::Erro::Nenhum &&
               e.tipo == LeitorArquivoBackup::Entrada::Tipo::FimArquivo && buffer.atEnd();
    return a;
}

// Expected content of a file restored from a reference archive, chosen by the end of its name. Any
// other name is taken as the read-me file.
QByteArray conteudoDeReferencia(const QString &nome)
{
    if (nome.endsWith(QLatin1String("fase.db")))
        return ArquivosReferencia::fase();
    if (nome.endsWith(QStringLiteral("aleatório.bin")))
        return ArquivosReferencia::aleatorio();
    return ArquivosReferencia::leiaMe();
}

// Divides and rounds half to even, for num ≥ 0 and den > 0. Examples: 5/2 gives q 2, r 1; 2r
// equals den and q is even, so the result is 2. 7/2 gives q 3 and r 1; q is odd, so 4. 8/3 gives r
// 2, and 4 > 3, so 3.
qint64 arredondarPar(qint64 num, qint64 den)
{
    const qint64 q = num / den, r = num % den;
    return (2 * r > den || (2 * r == den && (q & 1))) ? q + 1 : q;
}
} // namespace

// Each test gets a fresh temporary folder holding the sources under "origem", the restore target
// under "destino" and the archive at backups/teste.txk.
class TesteTtxBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void propriedades();
    void idaEVoltaEmCadaNivel_data();
    void idaEVoltaEmCadaNivel();
    void formatoCampoACampo();
    void paraleloIgualAoSequencial_data();
    void paraleloIgualAoSequencial();
    void mascaras_data();
    void mascaras();
    void anexarJuntaListaAnterior();
    void anexarArquivoIlegivelNaoOSubstitui();
    void atualizarSoArquivosExistentes();
    void tresLocais_data();
    void tresLocais();
    void volumesNumerados();
    void volumeAusenteSemQuemOColoque();
    void eventosEmOrdemNaThreadDaInterface();
    void perguntasRespondidasNaThreadDaInterface();
    void cancelarPeloProgressoParaNoProximoBloco();
    void cancelarMantemArquivoAnterior();
    void temporariosAbandonadosSaemNaProximaVez();
    void destruidoDuranteAOperacao_data();
    void destruidoDuranteAOperacao();
    void aplicacaoEncerradaDuranteAOperacao();
    void excecaoNoTrabalhoViraCodigoDeErro_data();
    void excecaoNoTrabalhoViraCodigoDeErro();
    void cancelarRestauracaoMantemOsJaRestaurados();
    void errosNoBackup_data();
    void errosNoBackup();
    void falhaDeGravacaoNoMeio();
    void errosNaRestauracao_data();
    void errosNaRestauracao();
    void destinoQueNaoPodeSerCriado();
    void eloParaForaDaPastaERecusado();
    void pastaTrocadaPorEloNaHoraDeCriar();
    void arquivosDeReferenciaRestauram_data();
    void arquivosDeReferenciaRestauram();
    void conteudoDeArquivoDeReferencia();
    void listaQueExpandeDemaisERecusada_data();
    void listaQueExpandeDemaisERecusada();

private:
    QString origem() const { return m_pasta->filePath(QStringLiteral("origem")); }
    QString destino() const { return m_pasta->filePath(QStringLiteral("destino")); }
    QString arquivo() const { return m_pasta->filePath(QStringLiteral("backups/teste.txk")); }
    void configurar(TtxBackup &b) const;

    // Recreated by init before every test and reset by cleanup. Resetting it deletes the folder
    // together with whatever the test left behind.
    std::unique_ptr<QTemporaryDir> m_pasta;
};

void TesteTtxBackup::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pasta->isValid());
    // The archive's folder and the restore target must exist before a test runs. Source folders
    // are created on demand by gravar.
    QDir().mkpath(QFileInfo(arquivo()).path());
    QDir().mkpath(destino());
}

void TesteTtxBackup::cleanup()
{
    m_pasta.reset();
}

void TesteTtxBackup::configurar(TtxBackup &b) const
{
    // The component keeps the folder and the file name apart, so the archive's full path is split
    // between the two setters.
    b.setArchivePath(QFileInfo(arquivo()).path());
    b.setArchiveName(QFileInfo(arquivo()).fileName());
}

void TesteTtxBackup::propriedades()
{
    // First the defaults of every property, then how the setters normalise what they are given.
    TtxBackup b;
    QCOMPARE(b.ArchiveName(), QStringLiteral("backup.txk"));
    QCOMPARE(b.BackupOption(), TtxBackup::boFull);
    QCOMPARE(b.RestoreOption(), TtxBackup::roOverride);
    QCOMPARE(b.CompressionLevel(), TtxBackup::clFastest);
    QCOMPARE(b.Language(), TtxBackup::lgPortuguese);
    QCOMPARE(b.FileEntry(), TtxBackup::feCreate);
    QCOMPARE(b.RestorePath(), TtxBackup::rpOriginal);
    QCOMPARE(b.Version(), QStringLiteral("1.0"));
    QCOMPARE(b.VolumeSize(), 0);
    QCOMPARE(b.CompressionRatio(), 0);
    // Blank path: the program's folder.
    QCOMPARE(b.FullArchiveName(), QCoreApplication::applicationDirPath() + QStringLiteral("/backup.txk"));

    // The name setter keeps only the last path component of what it is given; whitespace alone
    // brings back the default name.
    b.setArchiveName(QStringLiteral("/outra/pasta/Zelmora.TXK"));
    QCOMPARE(b.ArchiveName(), QStringLiteral("Zelmora.TXK")); // name part, case kept
    b.setArchiveName(QStringLiteral("  "));
    QCOMPARE(b.ArchiveName(), QStringLiteral("backup.txk"));
    b.setArchivePath(QStringLiteral("sem-pasta"));
    // A relative folder name is expected to give the current directory as the archive path.
    QCOMPARE(b.ArchivePath(), QDir::currentPath());
    b.setArchivePath(QStringLiteral("/srv/Backups"));
    QCOMPARE(b.FullArchiveName(), QStringLiteral("/srv/Backups/backup.txk"));

    // Sizes below VolumeMinimo are raised to it; negative sizes become 0, which is the value used
    // elsewhere for a single archive without volumes.
    b.setVolumeSize(1000);
    QCOMPARE(b.VolumeSize(), TtxBackup::VolumeMinimo);
    b.setVolumeSize(-5);
    QCOMPARE(b.VolumeSize(), 0);
    // NomeVolume replaces the name's extension with the volume number in three digits. When the
    // name part has no extension, as with "backup" under "/a.d", the number is appended and the
    // dot in the folder is left alone; 13 becomes "013".
    QCOMPARE(TtxBackup::NomeVolume(QStringLiteral("/a/b.txk"), 2), QStringLiteral("/a/b.002"));
    QCOMPARE(TtxBackup::NomeVolume(QStringLiteral("/a.d/backup"), 13), QStringLiteral("/a.d/backup.013"));

    // Nothing happens without the archive.
    RegistroEventos r(b);
    // Restore with no archive present returns false and raises no event.
    QVERIFY(!b.Restore(QString()));
    QVERIFY(r.eventos.isEmpty());
}

void TesteTtxBackup::idaEVoltaEmCadaNivel_data()
{
    QTest::addColumn<TtxBackup::TZCompressionLevel>("nivel");
    QTest::newRow("Nenhum") << TtxBackup::clNone;
    QTest::newRow("Rápido") << TtxBackup::clFastest;
    QTest::newRow("Padrão") << TtxBackup::clDefault;
    QTest::newRow("Máximo") << TtxBackup::clMaximum;
}

void TesteTtxBackup::idaEVoltaEmCadaNivel()
{
    QFETCH(TtxBackup::TZCompressionLevel, nivel);
    // Covers an empty file, compressible text, noise that does not compress, a read-only source
    // and a file in a subfolder.
    const QMap<QString, QByteArray> arquivos = {
        {QStringLiteral("vazio.txt"), QByteArray()},
        {QStringLiteral("texto.txt"), B::textoRepetitivo(40000, 7)},
        {QStringLiteral("ruido.bin"), B::bytesAleatorios(40000, 8)},
        {QStringLiteral("somente-leitura.txt"), QByteArray("só leitura")},
        {QStringLiteral("sub/leia-me.txt"), QByteArray("Zelmora\r\n")},
    };
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it)
        gravar(origem() + QLatin1Char('/') + it.key(), it.value());
    // Read bits only: the backup must still be able to read the file, and the restore must still
    // write it back.
    QFile::setPermissions(origem() + QStringLiteral("/somente-leitura.txt"),
                          QFile::ReadOwner | QFile::ReadGroup);

    TtxBackup b;
    configurar(b);
    b.setCompressionLevel(nivel);
    RegistroEventos r(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.*")}));
    QVERIFY2(r.mensagens.isEmpty(), qPrintable(r.mensagens.join(QLatin1Char('\n'))));
    QCOMPARE(b.FileCount(), 5);
    QCOMPARE(b.Copied(), 5);

    const ArquivoLido lido = percorrer(ler(arquivo()));
    QVERIFY(lido.valido);
    QStringList nomes;
    for (const EntradaLida &e : lido.entradas)
        nomes << e.nome;
    const QString o = origem() + QLatin1Char('/');
    // The list entry comes first, then the folder's own files in name order, then the files of
    // sub.
    QCOMPARE(nomes, QStringList({"FILE:ENTRY", o + "ruido.bin", o + "somente-leitura.txt", o + "texto.txt",
                                 o + "vazio.txt", o + "sub/leia-me.txt"}));
    QCOMPARE(lido.quantidade, 5);
    qint64 soma = 0;
    for (const QByteArray &c : arquivos)
        soma += c.size();
    // The header's total counts every content byte plus the list text carried by the first entry.
    QCOMPARE(qint64(lido.total), soma + lido.entradas[0].conteudo.size());
    QCOMPARE(lido.entradas[4].comprimentos, QList<qint32>()); // empty file: signature then 0
    // 40000 bytes of text are cut into parts of 16384: 16384 + 16384 + 7232 = 40000.
    QCOMPARE(lido.entradas[3].expandidos, QList<int>({16384, 16384, 7232}));
    // Full parts of noise are stored; the short last part becomes a stream a
    // little longer than itself, which still fits in a block.
    QCOMPARE(lido.entradas[1].comprimentos.mid(0, 2), QList<qint32>({-16384, -16384}));
    QVERIFY(lido.entradas[1].comprimentos[2] > 7232);
    // Checks, for each of the three text blocks, whether it was stored or compressed.
    for (int i = 0; i < 3; ++i) {
        // Level 0 cannot fit a full part and the stream's framing in a block.
        const bool armazenado = nivel == TtxBackup::clNone && i < 2;
        QCOMPARE(lido.entradas[3].comprimentos[i] < 0, armazenado);
    }
    // The ratio is 100 minus the archive's data bytes as a percentage of the total, rounded half
    // to even. For example, 30000 data bytes over a total of 80000 is 37.5, which rounds to 38, so
    // the ratio is 62.
    QCOMPARE(b.CompressionRatio(), int(100 - arredondarPar(100 * lido.bytesDados, lido.total)));

    // rpRelative puts each file under destino at its full original path, so the expected target is
    // destino() + o + key.
    b.setRestorePath(TtxBackup::rpRelative);
    QVERIFY(b.Restore(destino()));
    QCOMPARE(b.Copied(), 5);
    for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it) {
        const QString restaurado = destino() + o + it.key();
        QCOMPARE(ler(restaurado), it.value());
        QCOMPARE(QFileInfo(restaurado).lastModified(), DataFixa);
    }
}

void TesteTtxBackup::formatoCampoACampo()
{
    // Reads a one-file archive field by field. Every integer is 32-bit little endian, read through
    // i32 at an offset p that advances past each field.
    const QString nome = origem() + QStringLiteral("/Fase.db");
    gravar(nome, QByteArray("Zelmora"));
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({nome}));
    const QByteArray a = ler(arquivo());
    const QByteArray n = nome.toUtf8();
    const QByteArray arq = b.FullArchiveName().toUtf8();
    // The list text for a single file: the full name, a TAB, the date field, "=", the size 7, then
    // CR LF.
    const QByteArray lista = n + "\t812601999=7\r\n";
    auto i32 = [&](qsizetype p) { return qFromLittleEndian<qint32>(a.constData() + p); };
    // Expands a zlib stream into at most 100 bytes, which is enough for the list and for
    // "Zelmora". The result is cut to the length that uncompress reports.
    auto inflar = [](const QByteArray &z) {
        QByteArray s(100, '\0');
        uLongf t = 100;
        uncompress(reinterpret_cast<Bytef *>(s.data()), &t, reinterpret_cast<const Bytef *>(z.constData()),
                   uLong(z.size()));
        s.resize(qsizetype(t));
        return s;
    };
    qsizetype p = 0;
    // Header: the length of the archive's full name, followed by the name itself.
    QCOMPARE(i32(p), arq.size());
    QCOMPARE(a.mid(p + 4, arq.size()), arq); // full name as written, case kept
    p += 4 + arq.size();
    // Next come the total (7 content bytes plus the list text) and the file count, 1.
    QCOMPARE(i32(p), 7 + lista.size());
    QCOMPARE(i32(p + 4), 1);
    p += 8;
    // The list entry: name length 10, the name "FILE:ENTRY", then its four-byte date.
    QCOMPARE(i32(p), 10);
    QCOMPARE(a.mid(p + 4, 10), QByteArray("FILE:ENTRY"));
    p += 14 + 4; // name and date of the list
    // The signature "TX1" with its zero byte, a positive length marking a compressed block, then
    // the zlib data.
    QCOMPARE(a.mid(p, 4), QByteArray("TX1\0", 4));
    const qint32 z1 = i32(p + 4);
    QVERIFY(z1 > 0);
    QCOMPARE(inflar(a.mid(p + 8, z1)), lista);
    p += 8 + z1;
    // A zero length closes the list's blocks.
    QCOMPARE(i32(p), 0);
    p += 4;
    // The file entry: name length, name, date, signature, block length and data.
    QCOMPARE(i32(p), n.size());
    QCOMPARE(a.mid(p + 4, n.size()), n);
    p += 4 + n.size();
    QCOMPARE(i32(p), 812601999); // 15/03/2004 10:20:30
    QCOMPARE(a.mid(p + 4, 4), QByteArray("TX1\0", 4));
    const qint32 z2 = i32(p + 8);
    // 0x78 is the first byte of a zlib stream using deflate's 32 KiB window, so the block holds a
    // plain zlib stream.
    QCOMPARE(uchar(a.at(p + 12)), uchar(0x78));
    QCOMPARE(inflar(a.mid(p + 12, z2)), QByteArray("Zelmora"));
    p += 12 + z2;
    QCOMPARE(i32(p), 0);     // end of the file's data
    QCOMPARE(i32(p + 4), 0); // end of the archive
    // Nothing follows the two closing zeros.
    QCOMPARE(a.size(), p + 8);
}

void TesteTtxBackup::paraleloIgualAoSequencial_data()
{
    QTest::addColumn<qint64>("volume");
    QTest::newRow("um arquivo") << qint64(0);
    QTest::newRow("volumes de 40000 bytes") << qint64(40000);
}

// Runs the same backup with one thread and with four, with and without volumes, and requires
// archives that are equal byte for byte.
void TesteTtxBackup::paraleloIgualAoSequencial()
{
    QFETCH(qint64, volume);
    // Three text files of 150000 bytes and three noise files of about 70000 bytes, each with its
    // own seed.
    for (int i = 0; i < 6; ++i) {
        const QByteArray c =
            i % 2 ? B::bytesAleatorios(70000 + i, quint32(i)) : B::textoRepetitivo(150000, quint32(i));
        gravar(origem() + QStringLiteral("/arquivo%1.dat").arg(i), c);
    }
    QList<QByteArray> resultados;
    for (int threads : {1, 4}) {
        TtxBackup b;
        configurar(b);
        b.setFileEntry(TtxBackup::feNoCreate);
        b.setCompressionLevel(TtxBackup::clDefault);
        b.setVolumeSize(volume);
        b.setThreads(threads);
        RegistroEventos r(b);
        QVERIFY(b.Backup({origem() + QStringLiteral("/*.dat")}));
        QByteArray tudo;
        // The archive and any volumes in the archive folder are joined with their names and then
        // removed. This way the next run starts from an empty folder.
        for (const QString &f : arquivosSob(QFileInfo(arquivo()).path())) {
            tudo += f.toUtf8() + ':' + ler(QFileInfo(arquivo()).path() + QLatin1Char('/') + f);
            QFile::remove(QFileInfo(arquivo()).path() + QLatin1Char('/') + f);
        }
        resultados << tudo;
    }
    // Over 200000 bytes shows that the noise really went into the archive.
    QVERIFY(resultados[0].size() > 200000);
    QVERIFY(resultados[0] == resultados[1]);
}

void TesteTtxBackup::mascaras_data()
{
    QTest::addColumn<QStringList>("mascaras");
    QTest::addColumn<QStringList>("lista");
    // sub.db matches "*.db" and is searched; sub does not match and is not, so sub/c.db stays out.
    QTest::newRow("*.db desce só em pastas que combinam")
        << QStringList{"*.db"} << QStringList{"a.db", "sub.db/d.db"};
    // "*.*" also takes names without a dot, as "sem-extensao" shows. Matching is by case, since
    // "*.db" leaves out A.DB.
    QTest::newRow("*.* pega tudo menos ocultos, especiais, elos de pasta e o próprio arquivo")
        << QStringList{"*.*"}
        << QStringList{"A.DB", "a.db", "b.txt", "sem-extensao", "sub/c.db", "sub.db/d.db", "sub.db/e.txt"};
    QTest::newRow("nome exato") << QStringList{"b.txt"} << QStringList{"b.txt"};
    QTest::newRow("repetidos entram uma vez")
        << QStringList{"a.db", "*.db", "a.db"} << QStringList{"a.db", "sub.db/d.db"};
    QTest::newRow("máscara sem nada") << QStringList{"*.xyz"} << QStringList{};
}

void TesteTtxBackup::mascaras()
{
    QFETCH(QStringList, mascaras);
    QFETCH(QStringList, lista);
    const QString o = origem() + QLatin1Char('/');
    // Sources for the masks: mixed case, a name with no extension, a hidden file, subfolders whose
    // names do and do not match, and a file with the archive's own name.
    for (const char *n : {"a.db", "A.DB", "b.txt", "sem-extensao", ".oculto.db", "sub/c.db", "sub.db/d.db",
                          "sub.db/e.txt", "teste.txk"})
        gravar(o + QLatin1String(n), "x");
    // A link to a folder and a FIFO, both with names that match "*.db"; neither may enter the
    // list.
    QVERIFY(QFile::link(o + QStringLiteral("sub"), o + QStringLiteral("elo.db")));
    QCOMPARE(mkfifo(QFile::encodeName(o + QStringLiteral("fila.db")).constData(), 0600), 0);

    TtxBackup b;
    // The archive is placed in the searched folder, so the list must skip the archive itself.
    b.setArchivePath(origem()); // the archive itself lies in the folder
    b.setArchiveName(QStringLiteral("teste.txk"));
    RegistroEventos r(b);
    // Answering no at the start stops the backup right after the list is built. The test can then
    // read the list without any archive being written.
    r.aoIniciar = [](QStringList &, bool &acao) { acao = false; };
    QStringList completas;
    for (const QString &m : mascaras)
        completas << o + m;
    QVERIFY(!b.Backup(completas));
    QStringList relativas;
    for (const QString &f : r.listaInicial)
        relativas << QDir(origem()).relativeFilePath(f);
    QCOMPARE(relativas, lista);
    // Stopping at the start leaves no hidden temporary beside the archive.
    QVERIFY(!QFile::exists(o + QStringLiteral(".teste.txk.tmp")));
    QCOMPARE(r.eventos, QStringList{"inicio"});
}

void TesteTtxBackup::anexarJuntaListaAnterior()
{
    const QString a = origem() + QStringLiteral("/a.txt");
    const QString b2 = origem() + QStringLiteral("/b.txt");
    gravar(a, "A");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({a}));
    gravar(b2, "BB");
    // a.txt changes after the first backup, and the second backup names only b.txt.
    gravar(a, "A de novo");
    b.setBackupOption(TtxBackup::boAppend);
    QVERIFY(b.Backup({b2}));
    QCOMPARE(b.FileCount(), 2);
    QStringList linhas;
    b.GetContents(linhas);
    // a.txt shows 9 bytes, the length of "A de novo". Appending therefore takes the earlier list's
    // files again as they are now. Dates show as day/month/year.
    QCOMPARE(linhas, QStringList({a + ", 15/03/2004, 9 bytes", b2 + ", 15/03/2004, 2 bytes"}));
    // Without the archive, append is a full backup.
    QFile::remove(arquivo());
    QVERIFY(b.Backup({b2}));
    QCOMPARE(b.BackupOption(), TtxBackup::boFull);
    QCOMPARE(b.FileCount(), 1);
}

void TesteTtxBackup::anexarArquivoIlegivelNaoOSubstitui()
{
    gravar(arquivo(), "isto não é um backup");
    gravar(origem() + QStringLiteral("/a.txt"), "A");
    TtxBackup b;
    configurar(b);
    b.setBackupOption(TtxBackup::boAppend);
    RegistroEventos r(b);
    // An archive that cannot be read fails with code 101 before the start question.
    QVERIFY(!b.Backup({origem() + QStringLiteral("/a.txt")}));
    QCOMPARE(b.ErrorCode(), 101);
    QCOMPARE(r.mensagens, QStringList{"Erro ao ler o arquivo " + arquivo()});
    QCOMPARE(r.eventos, QStringList{"mensagem"}); // abandoned without start or finish
    // The unreadable file is kept as it was.
    QCOMPARE(ler(arquivo()), QByteArray("isto não é um backup"));
}

void TesteTtxBackup::atualizarSoArquivosExistentes()
{
    gravar(origem() + QStringLiteral("/a.txt"), "novo A");
    gravar(origem() + QStringLiteral("/b.txt"), "novo B");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.txt")}));
    const QString alvoA = destino() + origem() + QStringLiteral("/a.txt");
    // The existing target is newer than the backup and is still replaced. Update restores files
    // that already exist at the target, whatever their date.
    gravar(alvoA, "velho", QDateTime::currentDateTime());
    QFile::setPermissions(alvoA, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    b.setRestoreOption(TtxBackup::roUpdate);
    b.setRestorePath(TtxBackup::rpRelative);
    QVERIFY(b.Restore(destino()));
    QCOMPARE(b.Copied(), 1);
    QCOMPARE(ler(alvoA), QByteArray("novo A"));
    QCOMPARE(QFileInfo(alvoA).lastModified(), DataFixa);
    // The mask 0x7007 keeps the owner and other bits of QFile::Permissions. The existing file's
    // permissions survive the restore.
    QCOMPARE(QFile::permissions(alvoA) & 0x7007, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // b.txt had no target, so update does not create it.
    QVERIFY(!QFile::exists(destino() + origem() + QStringLiteral("/b.txt")));
}

void TesteTtxBackup::tresLocais_data()
{
    QTest::addColumn<TtxBackup::TZRestorePath>("local");
    QTest::addColumn<QString>("alvo"); // relative to the test folder
    // Each row gives the expected target relative to the test folder; <origem> stands for the
    // source path without its leading "/".
    QTest::newRow("Original") << TtxBackup::rpOriginal << "origem/dados/Fase.db";
    QTest::newRow("Relativo") << TtxBackup::rpRelative << "destino/<origem>/dados/Fase.db";
    QTest::newRow("Absoluto") << TtxBackup::rpAbsolute << "destino/Fase.db";
}

void TesteTtxBackup::tresLocais()
{
    QFETCH(TtxBackup::TZRestorePath, local);
    QFETCH(QString, alvo);
    const QString fonte = origem() + QStringLiteral("/dados/Fase.db");
    gravar(fonte, "fase");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/dados/*.db")}));
    // The source is removed first, so finding it again proves the restore.
    QVERIFY(QFile::remove(fonte));
    b.setRestorePath(local);
    // rpOriginal writes back to the recorded paths, so no target folder is passed.
    QVERIFY(b.Restore(local == TtxBackup::rpOriginal ? QString() : destino()));
    alvo.replace(QStringLiteral("<origem>"), origem().mid(1));
    QCOMPARE(ler(m_pasta->filePath(alvo)), QByteArray("fase"));
    QCOMPARE(b.Copied(), 1);
}

void TesteTtxBackup::volumesNumerados()
{
    // 100000 bytes of noise plus a small file, in volumes of 40000, make four volumes.
    const QByteArray ruido = B::bytesAleatorios(100000, 9);
    gravar(origem() + QStringLiteral("/leia.txt"), "leia");
    gravar(origem() + QStringLiteral("/ruido.bin"), ruido);
    TtxBackup b;
    configurar(b);
    b.setVolumeSize(40000);
    RegistroEventos r(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.*")}));
    QStringList volumes = {arquivo()};
    // Volumes after the first are found by name; the loop stops at the first missing number.
    for (int v = 2; QFile::exists(TtxBackup::NomeVolume(arquivo(), v)); ++v)
        volumes << TtxBackup::NomeVolume(arquivo(), v);
    QCOMPARE(volumes.size(), 4);
    QCOMPARE(QFileInfo(volumes[1]).fileName(), QStringLiteral("teste.002"));
    // The backup raises the disk question for every volume, the first one included.
    QCOMPARE(r.discos, QList<int>({1, 2, 3, 4}));
    for (int v = 0; v < volumes.size(); ++v) {
        const QByteArray c = ler(volumes[v]);
        QVERIFY2(c.size() <= 40000, qPrintable(volumes[v]));
        if (v > 0) // no header: the signature of the file going on
            QCOMPARE(c.left(4), QByteArray("TX1\0", 4));
        // Every volume except the last ends with a zero, then the length 12, then the 12 bytes
        // "NEXT:DISK" followed by three digits. So 8 + 12 = 20 trailing bytes are checked.
        if (v + 1 < volumes.size()) {
            const QByteArray continuacao =
                QByteArray("NEXT:DISK") + QByteArray::number(v + 2).rightJustified(3, '0');
            QCOMPARE(c.right(20), QByteArray("\0\0\0\0\x0c\0\0\0", 8) + continuacao);
        } else {
            // The last volume ends with the two zeros that close the file and the archive.
            QCOMPARE(c.right(8), QByteArray(8, '\0'));
        }
    }
    QStringList linhas;
    b.GetContents(linhas);
    QCOMPARE(linhas.size(), 2);

    TtxBackup restaurar;
    configurar(restaurar);
    restaurar.setRestorePath(TtxBackup::rpAbsolute);
    RegistroEventos r2(restaurar);
    QVERIFY(restaurar.Restore(destino()));
    // The restore opens the first volume itself and asks only for the ones after it.
    QCOMPARE(r2.discos, QList<int>({2, 3, 4}));
    QCOMPARE(ler(destino() + QStringLiteral("/ruido.bin")), ruido);
    QCOMPARE(ler(destino() + QStringLiteral("/leia.txt")), QByteArray("leia"));
    QCOMPARE(restaurar.Copied(), 2);
}

void TesteTtxBackup::volumeAusenteSemQuemOColoque()
{
    gravar(origem() + QStringLiteral("/leia.txt"), "leia");
    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(100000, 9));
    TtxBackup b;
    configurar(b);
    b.setVolumeSize(40000);
    RegistroEventos r(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.*")}));
    const QString segundo = TtxBackup::NomeVolume(arquivo(), 2);
    // The second volume is removed, so the restore must fail partway.
    QVERIFY(QFile::remove(segundo));

    TtxBackup restaurar;
    configurar(restaurar);
    restaurar.setRestorePath(TtxBackup::rpAbsolute);
    RegistroEventos r2(restaurar, false);
    QVERIFY(!restaurar.Restore(destino()));
    QCOMPARE(restaurar.ErrorCode(), 101);
    // The restore asks for disk 2, then reports that it cannot read the missing volume, with code
    // 101.
    QCOMPARE(r2.mensagens,
             QStringList({"Coloque o disquete n. 2 e tecle <Enter>", "Erro ao ler o arquivo " + segundo}));
    // The file that went on in the missing volume is not left half restored.
    QCOMPARE(arquivosSob(destino()), QStringList{"leia.txt"});
}

void TesteTtxBackup::eventosEmOrdemNaThreadDaInterface()
{
    gravar(origem() + QStringLiteral("/a.txt"), B::textoRepetitivo(100000, 3));
    gravar(origem() + QStringLiteral("/b.txt"), "b");
    TtxBackup b;
    configurar(b);
    RegistroEventos r(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.txt")}));
    // Among the named events, a backup raises only start and finish; progress comes in between.
    QCOMPARE(r.eventos, QStringList({"inicio", "fim"}));
    QCOMPARE(r.percentuais.first(), 0);
    QCOMPARE(r.percentuais.last(), 100);
    // The percentages start at 0, end at 100 and never go down.
    QVERIFY(std::is_sorted(r.percentuais.cbegin(), r.percentuais.cend()));
    QVERIFY(!r.foraDaThreadPrincipal);

    RegistroEventos r2(b);
    b.setRestorePath(TtxBackup::rpRelative);
    QVERIFY(b.Restore(destino()));
    // The restore announces each of the two files before expanding it.
    QCOMPARE(r2.eventos, QStringList({"inicio", "descomprimir", "descomprimir", "fim"}));
    QCOMPARE(r2.percentuais.last(), 100);
    QVERIFY(!r2.foraDaThreadPrincipal);
}

void TesteTtxBackup::perguntasRespondidasNaThreadDaInterface()
{
    // The start's question is asked before the work opens anything; the
    // questions on the way (the next disk, each file to restore) run on the
    // interface thread while the work waits for their answer.
    const QByteArray ruido = B::bytesAleatorios(100000, 9);
    gravar(origem() + QStringLiteral("/leia.txt"), "leia");
    gravar(origem() + QStringLiteral("/ruido.bin"), ruido);
    gravar(origem() + QStringLiteral("/fora.txt"), "fora");
    TtxBackupEmMemoria b;
    configurar(b);
    b.setVolumeSize(40000);
    QStringList abertos;
    // The factory records every path it is asked to open and writes real files. It refuses a path
    // that already exists.
    b.fabrica = [&](const QString &caminho) -> std::unique_ptr<QIODevice> {
        abertos << caminho;
        auto arquivo = std::make_unique<QFile>(caminho);
        return arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly) ? std::move(arquivo) : nullptr;
    };
    RegistroEventos r(b);
    qsizetype abertosNoInicio = -1;
    r.aoIniciar = [&](QStringList &lista, bool &) {
        abertosNoInicio = abertos.size();
        // Removing fora.txt at the start keeps it out of the archive, which is why the contents
        // show two lines.
        lista.removeAll(origem() + QStringLiteral("/fora.txt"));
    };
    QList<qsizetype> abertosNoPedido;
    r.aoPedirDisco = [&](int, bool &) { abertosNoPedido << abertos.size(); };
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.*")}));
    // No device had been opened when the start question was answered.
    QCOMPARE(abertosNoInicio, 0);
    QCOMPARE(r.discos, QList<int>({1, 2, 3, 4}));
    // The question for volume n comes when n − 1 devices are open, before volume n itself is
    // opened.
    QCOMPARE(abertosNoPedido, QList<qsizetype>({0, 1, 2, 3}));
    QStringList linhas;
    b.GetContents(linhas);
    QCOMPARE(linhas.size(), 2);
    QVERIFY(!r.foraDaThreadPrincipal);

    // Refusing the second disk stops the backup; the archive before stays.
    const QByteArray anterior = ler(arquivo());
    RegistroEventos recusa(b);
    // Yes for volume 1, no for volume 2 and any volume after it.
    recusa.aoPedirDisco = [&](int volume, bool &acao) { acao = volume < 2; };
    abertos.clear();
    QVERIFY(!b.Backup({origem() + QStringLiteral("/*.*")}));
    QCOMPARE(recusa.discos, QList<int>({1, 2}));
    // Only the first volume was opened. A refusal is not an error, so the code stays 0.
    QCOMPARE(abertos.size(), 1);
    QCOMPARE(b.ErrorCode(), 0);
    QCOMPARE(recusa.eventos.last(), QStringLiteral("fim"));
    QCOMPARE(ler(arquivo()), anterior);
    QVERIFY(!recusa.foraDaThreadPrincipal);

    // A file refused when asked is not restored; the others are.
    TtxBackup restaurar;
    configurar(restaurar);
    restaurar.setRestorePath(TtxBackup::rpAbsolute);
    RegistroEventos r2(restaurar);
    QStringList perguntados;
    r2.aoDescomprimir = [&](const QString &alvo, bool &acao) {
        perguntados << QFileInfo(alvo).fileName();
        // Every file is announced before it is written; leia.txt is refused.
        acao = !alvo.endsWith(QLatin1String("leia.txt"));
    };
    QVERIFY(restaurar.Restore(destino()));
    QCOMPARE(perguntados.mid(0, 2), QStringList({"leia.txt", "ruido.bin"}));
    // The rest of ruido.bin is announced again after each of the next volumes.
    QCOMPARE(perguntados.count(QStringLiteral("ruido.bin")), 4);
    QCOMPARE(arquivosSob(destino()), QStringList{"ruido.bin"});
    QCOMPARE(ler(destino() + QStringLiteral("/ruido.bin")), ruido);
    QCOMPARE(r2.discos, QList<int>({2, 3, 4}));
    QVERIFY(!r2.foraDaThreadPrincipal);
}

void TesteTtxBackup::cancelarPeloProgressoParaNoProximoBloco()
{
    // The work runs on another thread; its progress events reach the
    // interface thread while it runs, and a Cancel there stops the backup at
    // the next block. If the interface thread were not processing events, the
    // disk below would wait in vain for the cancel.
    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(1 << 20, 5));
    TtxBackupEmMemoria b;
    configurar(b);
    b.setThreads(1);
    std::atomic<bool> cancelado{false};
    std::atomic<bool> naThreadPrincipal{false};
    std::atomic<qint64> total{0};
    std::atomic<qint64> noCancelamento{-1};
    b.fabrica = [&](const QString &) {
        auto disco = std::make_unique<DispositivoFalho>(1 << 30);
        DispositivoFalho *d = disco.get();
        // Before each write, notes whether it runs on the main thread and how many bytes the
        // device will hold. Once more than 400000 bytes are held, it stalls until the cancel
        // arrives or 10 s pass.
        d->antesDeGravar = [&, d](qint64 tamanho) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                naThreadPrincipal = true;
            total = d->dados().size() + tamanho;
            QElapsedTimer relogio;
            relogio.start();
            while (d->dados().size() > 400000 && !cancelado && relogio.elapsed() < 10000)
                QThread::msleep(1);
        };
        return disco;
    };
    RegistroEventos r(b);
    // At 20 % the interface thread records the bytes written so far and calls Cancel. The flag is
    // set after Cancel, so the stalled writer moves on only once Cancel has run.
    r.aoProgresso = [&](int percentual, bool &) {
        if (percentual >= 20 && !cancelado) {
            noCancelamento = total.load();
            b.Cancel();
            cancelado = true;
        }
    };
    QVERIFY(!b.Backup({origem() + QStringLiteral("/ruido.bin")}));
    QVERIFY(cancelado);
    QVERIFY(!naThreadPrincipal);
    QVERIFY(!r.foraDaThreadPrincipal);
    // At most the block being written and the one whose turn it was.
    QVERIFY2(total - noCancelamento <= 2 * (16384 + 4),
             qPrintable(QStringLiteral("%1 %2").arg(total).arg(noCancelamento)));
    // A cancel leaves no copied file, no error code and no message, still raises the finish event,
    // and no archive appears.
    QCOMPARE(b.Copied(), 0);
    QCOMPARE(b.ErrorCode(), 0);
    QVERIFY(r.mensagens.isEmpty());
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    // The bound above is two blocks: 2 × (16384 data bytes + 4-byte length) = 32776.
    QVERIFY(!QFile::exists(arquivo()));
}

void TesteTtxBackup::cancelarMantemArquivoAnterior()
{
    gravar(origem() + QStringLiteral("/a.txt"), "A");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/a.txt")}));
    const QByteArray anterior = ler(arquivo());

    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(100000, 9));
    // The second backup adds noise and volumes of 40000 so that it reaches the question for volume
    // 2.
    b.setVolumeSize(40000);
    RegistroEventos r(b);
    r.aoPedirDisco = [&](int volume, bool &) {
        if (volume == 2)
            b.Cancel();
    };
    QVERIFY(!b.Backup({origem() + QStringLiteral("/*.*")}));
    // The cancel comes during the question for volume 2. The earlier archive stays as it was, and
    // no volume or temporary is left.
    QCOMPARE(r.discos, QList<int>({1, 2}));
    QCOMPARE(ler(arquivo()), anterior);
    QCOMPARE(arquivosSob(QFileInfo(arquivo()).path()), QStringList{"teste.txk"});
}

void TesteTtxBackup::temporariosAbandonadosSaemNaProximaVez()
{
    // A backup or restore killed midway leaves its hidden file beside the
    // archive or the restored file; the next run over the same name removes
    // it, but never one a running copy still holds.
    const QString pastaArquivo = QFileInfo(arquivo()).path();
    // Three leftovers: one under this archive's name, one under it but held by a lock, and one
    // under another archive's name.
    const QString abandonadoArquivo = pastaArquivo + QStringLiteral("/.teste.txk.morto.tmp");
    const QString emUso = pastaArquivo + QStringLiteral("/.teste.txk.vivo.tmp");
    const QString alheio = pastaArquivo + QStringLiteral("/.outro.txk.morto.tmp");
    for (const QString &f : {abandonadoArquivo, emUso, alheio})
        gravar(f, "resto");
    // flock with LOCK_EX | LOCK_NB holds the file as a running copy would. The lock is released
    // only after the backup.
    const int trava = ::open(QFile::encodeName(emUso).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(trava >= 0);
    QCOMPARE(::flock(trava, LOCK_EX | LOCK_NB), 0);

    gravar(origem() + QStringLiteral("/a.txt"), "A");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/a.txt")}));
    // The archive is its owner's only from its first byte: the file written
    // under the hidden name is the one renamed into place.
    QCOMPARE(QFile::permissions(arquivo()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // Only the unlocked leftover with this archive's name is removed.
    QVERIFY(!QFile::exists(abandonadoArquivo));
    QVERIFY(QFile::exists(emUso));
    QVERIFY(QFile::exists(alheio));
    ::close(trava);

    const QString pastaRestaurada = destino() + origem();
    QDir().mkpath(pastaRestaurada);
    // A leftover beside the file the restore writes. Afterwards it must be gone, with only a.txt
    // remaining.
    const QString abandonadoRestauracao = pastaRestaurada + QStringLiteral("/.a.txt.morto.tmp");
    gravar(abandonadoRestauracao, "resto");
    b.setRestorePath(TtxBackup::rpRelative);
    QVERIFY(b.Restore(destino()));
    QCOMPARE(ler(pastaRestaurada + QStringLiteral("/a.txt")), QByteArray("A"));
    QVERIFY(!QFile::exists(abandonadoRestauracao));
    QCOMPARE(arquivosSob(pastaRestaurada), QStringList{"a.txt"});
}

void TesteTtxBackup::destruidoDuranteAOperacao_data()
{
    QTest::addColumn<QString>("quando");
    QTest::newRow("no evento de progresso") << "progresso";
    QTest::newRow("por um temporizador") << "temporizador";
    QTest::newRow("no evento que espera resposta") << "disco";
}

void TesteTtxBackup::destruidoDuranteAOperacao()
{
    // The window owning the component closes during a backup. Once the
    // component is gone, its worker must have stopped: the slow disk below
    // notes any write that comes after.
    QFETCH(QString, quando);
    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(1 << 20, 5));
    // Allocated on the heap so that the handlers can delete it while Backup is still running.
    auto *b = new TtxBackupEmMemoria;
    configurar(*b);
    b->setThreads(1);
    // Volumes of 100000 make the backup ask for volume 2, which is where the "disco" row deletes
    // it.
    if (quando == QLatin1String("disco"))
        b->setVolumeSize(100000);
    std::atomic<bool> destruido{false};
    std::atomic<bool> gravouDepois{false};
    b->fabrica = [&](const QString &) {
        auto disco = std::make_unique<DispositivoFalho>(1 << 30);
        // Each write sleeps 1 ms, so the backup is still running when the deletion comes. Any
        // write after the destroyed signal is noted.
        disco->antesDeGravar = [&](qint64) {
            if (destruido)
                gravouDepois = true;
            QThread::msleep(1);
        };
        return disco;
    };
    QObject::connect(b, &QObject::destroyed, [&] { destruido = true; });
    bool pedido = false;
    // Acts once, from 10 % on: it deletes either inside the handler or 5 ms later from a timer.
    QObject::connect(b, &TtxBackup::OnFileProgress,
                     [&](const QString &, quint16 percentual, TtxBackup::TZOperation, bool &) {
                         if (pedido || percentual < 10)
                             return;
                         pedido = true;
                         if (quando == QLatin1String("progresso"))
                             delete b;
                         else if (quando == QLatin1String("temporizador"))
                             QTimer::singleShot(5, [&] { delete b; });
                     });
    QObject::connect(b, &TtxBackup::OnExpectDisk, [&](int volume, QChar, TtxBackup::TZOperation, bool &) {
        if (volume == 2)
            delete b;
    });
    bool ok = true;
    bool terminou = false;
    // Backup starts from a timer, so it runs inside the event loop that QTRY_VERIFY_WITH_TIMEOUT
    // keeps turning while it waits.
    QTimer::singleShot(0, [&] {
        ok = b->Backup({origem() + QStringLiteral("/ruido.bin")});
        terminou = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(terminou, 20000);
    QVERIFY(destruido);
    QVERIFY(!ok);
    // No write reached the slow device after the component was destroyed.
    QVERIFY(!gravouDepois);
}

void TesteTtxBackup::aplicacaoEncerradaDuranteAOperacao()
{
    // The application quits during a backup: the loop that kept the window
    // alive ends at once, the backup stops, its finish event is still raised,
    // and the component works again afterwards.
    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(1 << 20, 6));
    TtxBackupEmMemoria b;
    configurar(b);
    b.setThreads(1);
    bool lento = true;
    // While lento is set, writes go to a device that sleeps 1 ms per write; after that they go to
    // real files.
    b.fabrica = [&](const QString &caminho) -> std::unique_ptr<QIODevice> {
        if (!lento) {
            auto arquivo = std::make_unique<QFile>(caminho);
            return arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly) ? std::move(arquivo) : nullptr;
        }
        auto disco = std::make_unique<DispositivoFalho>(1 << 30);
        disco->antesDeGravar = [](qint64) { QThread::msleep(1); };
        return disco;
    };
    RegistroEventos r(b);
    bool pedido = false;
    r.aoProgresso = [&](int percentual, bool &) {
        if (percentual >= 10 && !pedido) {
            pedido = true;
            // Quitting from the progress handler ends the QCoreApplication::exec call below.
            QCoreApplication::quit();
        }
    };
    bool ok = true;
    bool terminou = false;
    QTimer::singleShot(0, [&] {
        ok = b.Backup({origem() + QStringLiteral("/ruido.bin")});
        terminou = true;
    });
    QCoreApplication::exec();
    QVERIFY(pedido);
    QVERIFY(terminou);
    QVERIFY(!ok);
    QCOMPARE(b.ErrorCode(), 0);
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    // After the quit the component is back to no operation. The second run, with real files, must
    // succeed.
    QCOMPARE(b.Mode(), TtxBackup::opNone);

    lento = false;
    r.aoProgresso = nullptr;
    QVERIFY(b.Backup({origem() + QStringLiteral("/ruido.bin")}));
    QCOMPARE(b.Copied(), 1);
}

void TesteTtxBackup::excecaoNoTrabalhoViraCodigoDeErro_data()
{
    QTest::addColumn<QString>("onde");
    QTest::addColumn<int>("codigo");
    QTest::newRow("backup: volume que não se abre") << "volume" << 100;
    QTest::newRow("backup: disco que falha no meio") << "disco" << 100;
    QTest::newRow("restauração: ao criar o segundo arquivo") << "restauracao" << 101;
}

void TesteTtxBackup::excecaoNoTrabalhoViraCodigoDeErro()
{
    QFETCH(QString, onde);
    QFETCH(int, codigo);
    gravar(origem() + QStringLiteral("/a.txt"), B::textoRepetitivo(40000, 1));
    gravar(origem() + QStringLiteral("/b.txt"), B::bytesAleatorios(100000, 2));
    const QStringList lista{origem() + QStringLiteral("/*.txt")};
    TtxBackupEmMemoria b;
    configurar(b);
    bool falhar = true;
    // For "volume" the factory throws bad_alloc on open. For "disco" it hands over a device that
    // throws runtime_error once it holds more than 50000 bytes. Otherwise it gives a real file.
    b.fabrica = [&](const QString &caminho) -> std::unique_ptr<QIODevice> {
        if (onde == QLatin1String("volume") && falhar)
            throw std::bad_alloc();
        auto arquivo = std::make_unique<QFile>(caminho);
        if (onde == QLatin1String("disco") && falhar) {
            auto disco = std::make_unique<DispositivoFalho>(1 << 30);
            DispositivoFalho *d = disco.get();
            disco->antesDeGravar = [d](qint64) {
                if (d->dados().size() > 50000)
                    throw std::runtime_error("falha do disco");
            };
            return disco;
        }
        return arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly) ? std::move(arquivo) : nullptr;
    };
    // Throws when the restore is about to create b.txt.
    b.aoCriarArquivo = [&](const QString &alvo) {
        if (onde == QLatin1String("restauracao") && falhar && alvo.endsWith(QLatin1String("b.txt")))
            throw std::runtime_error("falha ao criar");
    };
    // The restore row needs a good archive first, so that backup runs with failures switched off.
    if (onde == QLatin1String("restauracao")) {
        falhar = false;
        QVERIFY(b.Backup(lista));
        falhar = true;
    }
    RegistroEventos r(b);
    if (onde == QLatin1String("restauracao")) {
        b.setRestorePath(TtxBackup::rpAbsolute);
        QVERIFY(!b.Restore(destino()));
        QCOMPARE(r.mensagens, QStringList{"Erro ao ler o arquivo " + arquivo()});
        // The file before stays whole; nothing else is left behind.
        QCOMPARE(arquivosSob(destino()), QStringList{"a.txt"});
    } else {
        QVERIFY(!b.Backup(lista));
        QCOMPARE(r.mensagens, QStringList{"Erro ao criar o arquivo " + arquivo()});
        QVERIFY(!QFileInfo::exists(arquivo()));
    }
    // An exception during the backup becomes code 100; one during the restore becomes 101.
    QCOMPARE(b.ErrorCode(), codigo);
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    QCOMPARE(b.Mode(), TtxBackup::opNone);

    // The component is usable again.
    falhar = false;
    if (onde == QLatin1String("restauracao")) {
        QVERIFY(b.Restore(destino()));
        QCOMPARE(ler(destino() + QStringLiteral("/b.txt")), B::bytesAleatorios(100000, 2));
    } else {
        QVERIFY(b.Backup(lista));
        QCOMPARE(b.Copied(), 2);
    }
}

void TesteTtxBackup::cancelarRestauracaoMantemOsJaRestaurados()
{
    // Three text files of 40000 bytes, each seeded by its first letter.
    for (const char *n : {"a.txt", "b.txt", "c.txt"})
        gravar(origem() + QLatin1Char('/') + QLatin1String(n), B::textoRepetitivo(40000, uchar(n[0])));
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.txt")}));
    b.setRestorePath(TtxBackup::rpAbsolute);
    RegistroEventos r(b);
    // Cancels when c.txt is announced, before it is written.
    r.aoDescomprimir = [&](const QString &arquivo, bool &) {
        if (arquivo.endsWith(QLatin1String("c.txt")))
            b.Cancel();
    };
    QVERIFY(!b.Restore(destino()));
    // The two files restored earlier stay whole and count as copied; a cancel is not an error.
    QCOMPARE(arquivosSob(destino()), QStringList({"a.txt", "b.txt"}));
    QCOMPARE(ler(destino() + QStringLiteral("/b.txt")), B::textoRepetitivo(40000, 'b'));
    QCOMPARE(b.Copied(), 2);
    QCOMPARE(b.ErrorCode(), 0);
}

void TesteTtxBackup::errosNoBackup_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem"); // <origem> and <arquivo> are replaced
    QTest::newRow("100 pasta do arquivo não existe")
        << "pasta" << 100 << "Erro ao criar o arquivo <origem>/nao-existe/teste.txk";
    QTest::newRow("102 lista sem pasta temporária")
        << "temporaria" << 102 << "Erro ao criar o arquivo FileEntry";
    QTest::newRow("104 item da lista é uma pasta")
        << "item" << 104 << "Erro ao ler o arquivo <origem>/uma-pasta";
    QTest::newRow("104 item da lista é um pipe") << "pipe" << 104 << "Erro ao ler o arquivo <origem>/um-pipe";
    QTest::newRow("108 nome com quebra de linha")
        << "quebra" << 108 << "O nome do arquivo <origem>/a\nb.txt não pode ser gravado no backup";
    QTest::newRow("108 nome fora do Windows-1252")
        << "ideogramas" << 108 << "O nome do arquivo <origem>/日本.txt não pode ser gravado no backup";
}

void TesteTtxBackup::errosNoBackup()
{
    QFETCH(QString, caso);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    mensagem.replace(QStringLiteral("<origem>"), origem());
    gravar(origem() + QStringLiteral("/a.txt"), "A");
    // An earlier archive that every failure must leave untouched.
    gravar(arquivo(), "arquivo anterior");
    TtxBackup b;
    configurar(b);
    RegistroEventos r(b);
    // TMPDIR is saved before the "temporaria" case points it at a missing folder, and restored
    // right after Backup. If the saved value was empty, the variable is unset instead.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (caso == QLatin1String("pasta"))
        b.setArchivePath(origem() + QStringLiteral("/nao-existe/"));
    if (caso == QLatin1String("temporaria"))
        qputenv("TMPDIR", QFile::encodeName(origem() + QStringLiteral("/nao-existe")));
    if (caso == QLatin1String("item")) {
        QDir().mkpath(origem() + QStringLiteral("/uma-pasta"));
        // A folder added to the list at the start question.
        r.aoIniciar = [&](QStringList &lista, bool &) { lista << origem() + QStringLiteral("/uma-pasta"); };
    }
    if (caso == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(origem() + QStringLiteral("/um-pipe")).constData(), 0600), 0);
        r.aoIniciar = [&](QStringList &lista, bool &) { lista << origem() + QStringLiteral("/um-pipe"); };
    }
    if (caso == QLatin1String("quebra"))
        gravar(origem() + QStringLiteral("/a\nb.txt"), "x");
    if (caso == QLatin1String("ideogramas"))
        gravar(origem() + QStringLiteral("/日本.txt"), "x");

    const bool ok = b.Backup({origem() + QStringLiteral("/*.*")});
    qputenv("TMPDIR", tmpdir);
    if (tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    QVERIFY(!ok);
    QCOMPARE(b.ErrorCode(), codigo);
    QCOMPARE(r.mensagens, QStringList{mensagem});
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    // Every failure keeps the earlier archive byte for byte and leaves nothing else in its folder.
    QCOMPARE(ler(arquivo()), QByteArray("arquivo anterior"));
    QCOMPARE(arquivosSob(QFileInfo(arquivo()).path()), QStringList{"teste.txk"});
}

void TesteTtxBackup::falhaDeGravacaoNoMeio()
{
    gravar(origem() + QStringLiteral("/ruido.bin"), B::bytesAleatorios(100000, 4));
    gravar(arquivo(), "arquivo anterior");
    TtxBackupEmMemoria b;
    configurar(b);
    int volumes = 0;
    // Counts each device requested; any path outside the archive's folder gets none.
    b.fabrica = [&](const QString &caminho) {
        ++volumes;
        // The temporary name lies beside the archive.
        if (QFileInfo(caminho).path() != QFileInfo(arquivo()).path())
            return std::unique_ptr<QIODevice>();
        return std::unique_ptr<QIODevice>(new DispositivoFalho(30000));
    };
    RegistroEventos r(b);
    QVERIFY(!b.Backup({origem() + QStringLiteral("/ruido.bin")}));
    // Only one device was requested: the failure stops the backup before anything else is opened.
    QCOMPARE(volumes, 1);
    QCOMPARE(b.ErrorCode(), 100);
    QCOMPARE(r.mensagens, QStringList{"Erro ao criar o arquivo " + arquivo()});
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    QCOMPARE(b.Copied(), 0);
    // The earlier archive stays as it was.
    QCOMPARE(ler(arquivo()), QByteArray("arquivo anterior"));
}

void TesteTtxBackup::errosNaRestauracao_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<bool>("ingles");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("restaurados");
    // The message for a damaged list names "FileEntry"; decompression and signature faults have
    // their own text.
    const QString lista = QStringLiteral("Erro ao ler o arquivo FileEntry");
    const QStringList fase = {"dados/fase.db"};
    QTest::newRow("103 cabeçalho truncado")
        << "truncado-cabecalho.txk" << false << 103 << QStringList{lista} << QStringList{};
    QTest::newRow("103 bloco truncado")
        << "truncado-no-bloco.txk" << false << 103 << QStringList{lista} << fase;
    QTest::newRow("103 comprimento enorme")
        << "comprimento-enorme.txk" << false << 103 << QStringList{lista} << QStringList{};
    QTest::newRow("103 bloco grande demais")
        << "bloco-grande-demais.txk" << false << 103 << QStringList{lista} << QStringList{};
    QTest::newRow("103 sem o zero final")
        << "sem-fim.txk" << false << 103 << QStringList{lista}
        << QStringList{"dados/fase.db", "dados/leia-me.txt", "dados/sub/aleatório.bin"};
    QTest::newRow("105 zlib corrompido")
        << "zlib-corrompido.txk" << false << 105 << QStringList{"Erro na compressão"} << fase;
    QTest::newRow("105 bloco expande demais")
        << "expande-demais.txk" << false << 105 << QStringList{"Erro na compressão"} << QStringList{};
    QTest::newRow("106 assinatura errada")
        << "assinatura-errada.txk" << false << 106 << QStringList{"Assinatura TX1 não encontrada."} << fase;
    QTest::newRow("106 em inglês") << "assinatura-errada.txk" << true << 106
                                   << QStringList{"Signature TX1 not found."} << fase;
    QTest::newRow("109 nomes com ..")
        << "nome-com-pai.txk" << false << 109
        << QStringList{"Nome inseguro no backup, arquivo ignorado: c:\\dados\\..\\..\\zelmora-invasao.txt",
                       "Nome inseguro no backup, arquivo ignorado: /home/ana/../../zelmora-invasao.txt"}
        << fase;
}

void TesteTtxBackup::errosNaRestauracao()
{
    QFETCH(QString, referencia);
    QFETCH(bool, ingles);
    QFETCH(int, codigo);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, restaurados);
    // Each row restores a prepared damaged archive copied into place.
    QVERIFY(QFile::copy(ArquivosReferencia::caminho(referencia), arquivo()));
    TtxBackup b;
    configurar(b);
    b.setLanguage(ingles ? TtxBackup::lgEnglish : TtxBackup::lgPortuguese);
    b.setRestorePath(TtxBackup::rpRelative);
    RegistroEventos r(b);
    QVERIFY(!b.Restore(destino()));
    QCOMPARE(b.ErrorCode(), codigo);
    QCOMPARE(r.mensagens, mensagens);
    QCOMPARE(r.eventos.last(), QStringLiteral("fim"));
    // Files before the damage stay, whole; nothing else is left behind.
    QCOMPARE(arquivosSob(destino()), restaurados);
    for (const QString &f : restaurados)
        QCOMPARE(ler(destino() + QLatin1Char('/') + f), conteudoDeReferencia(f));
    // The ".." names must not have written anything in the test folder or in the folder above it.
    QVERIFY(!QFile::exists(m_pasta->filePath(QStringLiteral("zelmora-invasao.txt"))));
    QVERIFY(!QFile::exists(QDir(m_pasta->path()).filePath(QStringLiteral("../zelmora-invasao.txt"))));
}

void TesteTtxBackup::destinoQueNaoPodeSerCriado()
{
    gravar(origem() + QStringLiteral("/a.txt"), "A");
    gravar(origem() + QStringLiteral("/b.txt"), "B");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/*.txt")}));
    // A folder where the second file should go.
    QDir().mkpath(destino() + QStringLiteral("/b.txt"));
    b.setRestorePath(TtxBackup::rpAbsolute);
    RegistroEventos r(b);
    QVERIFY(!b.Restore(destino()));
    // Code 104, with the target's name in the message. a.txt was restored before the failure and
    // is counted as copied.
    QCOMPARE(b.ErrorCode(), 104);
    QCOMPARE(r.mensagens, QStringList{"Erro ao ler o arquivo " + destino() + "/b.txt"});
    QCOMPARE(arquivosSob(destino()), QStringList{"a.txt"});
    QCOMPARE(b.Copied(), 1);
}

void TesteTtxBackup::eloParaForaDaPastaERecusado()
{
    // destino/dados leads out of the chosen folder: nothing is written there.
    const QString fora = m_pasta->filePath(QStringLiteral("fora"));
    QDir().mkpath(fora);
    // The reference archive's files sit under "dados", so a relative restore would pass through
    // this link.
    QVERIFY(QFile::link(fora, destino() + QStringLiteral("/dados")));
    QVERIFY(QFile::copy(ArquivosReferencia::caminho(QStringLiteral("windows-zlib.txk")), arquivo()));
    TtxBackup b;
    configurar(b);
    b.setRestorePath(TtxBackup::rpRelative);
    RegistroEventos r(b);
    QVERIFY(!b.Restore(destino()));
    QCOMPARE(b.ErrorCode(), 109);
    // One message per file of the reference archive; each one is refused.
    QCOMPARE(r.mensagens.size(), 3);
    QCOMPARE(r.mensagens.first(),
             QStringLiteral("Nome inseguro no backup, arquivo ignorado: c:\\dados\\fase.db"));
    QVERIFY(arquivosSob(fora).isEmpty());
    QVERIFY(!QFile::exists(fora + QStringLiteral("/sub")));
}

void TesteTtxBackup::pastaTrocadaPorEloNaHoraDeCriar()
{
    // Just before the first file is created, its folder is moved away and a
    // link to a folder outside the chosen one takes its name: the file goes
    // into the folder that was opened, the next one meets the link.
    gravar(origem() + QStringLiteral("/dados/a.txt"), "A");
    gravar(origem() + QStringLiteral("/dados/b.txt"), "B");
    TtxBackup b;
    configurar(b);
    QVERIFY(b.Backup({origem() + QStringLiteral("/dados/*.txt")}));

    const QString fora = m_pasta->filePath(QStringLiteral("fora"));
    QDir().mkpath(fora);
    const QString dados = destino() + origem() + QStringLiteral("/dados");
    TtxBackupEmMemoria r;
    configurar(r);
    r.setRestorePath(TtxBackup::rpRelative);
    QStringList criados;
    bool trocada = false;
    // Just before the first file is created, dados is swapped once for a link to fora.
    r.aoCriarArquivo = [&](const QString &alvo) {
        criados << alvo;
        if (!trocada)
            trocada = QDir().rename(dados, dados + QStringLiteral("-movida")) && QFile::link(fora, dados);
    };
    RegistroEventos registro(r);
    QVERIFY(!r.Restore(destino()));
    QVERIFY(trocada);
    // Only a.txt reached the creation step.
    QCOMPARE(criados, QStringList{dados + QStringLiteral("/a.txt")});
    QVERIFY2(arquivosSob(fora).isEmpty(), qPrintable(arquivosSob(fora).join(QLatin1Char(' '))));
    // a.txt went into the folder that had been opened, which now sits under its new name.
    QCOMPARE(ler(dados + QStringLiteral("-movida/a.txt")), QByteArray("A"));
    QCOMPARE(r.ErrorCode(), 109);
    QCOMPARE(registro.mensagens,
             QStringList{"Nome inseguro no backup, arquivo ignorado: " + origem() + "/dados/b.txt"});
    QCOMPARE(r.Copied(), 1);
}

void TesteTtxBackup::arquivosDeReferenciaRestauram_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<TtxBackup::TZRestorePath>("local");
    QTest::addColumn<QStringList>("restaurados");
    QTest::newRow("Windows relativo")
        << "windows-zlib.txk" << TtxBackup::rpRelative
        << QStringList{"dados/fase.db", "dados/leia-me.txt", "dados/sub/aleatório.bin"};
    QTest::newRow("Windows absoluto") << "windows-zlib.txk" << TtxBackup::rpAbsolute
                                      << QStringList{"aleatório.bin", "fase.db", "leia-me.txt"};
    QTest::newRow("Linux relativo") << "linux-libdeflate.txk" << TtxBackup::rpRelative
                                    << QStringList{"home/ana/dados/Leia-me.TXT", "home/ana/dados/fase.db",
                                                   "home/ana/dados/sub/aleatório.bin"};
    // The oldest reference archive restores its single file.
    QTest::newRow("antigo EC2 e FILE:LIST")
        << "antigo-ec2.txk" << TtxBackup::rpRelative << QStringList{"dados/fase.db"};
}

void TesteTtxBackup::arquivosDeReferenciaRestauram()
{
    QFETCH(QString, referencia);
    QFETCH(TtxBackup::TZRestorePath, local);
    QFETCH(QStringList, restaurados);
    QVERIFY(QFile::copy(ArquivosReferencia::caminho(referencia), arquivo()));
    TtxBackup b;
    configurar(b);
    b.setRestorePath(local);
    RegistroEventos r(b);
    QVERIFY(b.Restore(destino()));
    QVERIFY(r.mensagens.isEmpty());
    QCOMPARE(b.Copied(), restaurados.size());
    QCOMPARE(b.FileCount(), restaurados.size());
    QCOMPARE(arquivosSob(destino()), restaurados);
    for (const QString &f : restaurados) {
        QCOMPARE(ler(destino() + QLatin1Char('/') + f), conteudoDeReferencia(f));
        // Restored files get back the recorded date.
        QCOMPARE(QFileInfo(destino() + QLatin1Char('/') + f).lastModified(), DataFixa);
    }
}

void TesteTtxBackup::conteudoDeArquivoDeReferencia()
{
    QVERIFY(QFile::copy(ArquivosReferencia::caminho(QStringLiteral("windows-zlib.txk")), arquivo()));
    TtxBackup b;
    configurar(b);
    RegistroEventos r(b);
    QStringList linhas;
    // Each line reads "name, day/month/year, size bytes".
    b.GetContents(linhas);
    QCOMPARE(linhas, QStringList({"c:\\dados\\fase.db, 15/03/2004, 40000 bytes",
                                  "c:\\dados\\leia-me.txt, 15/03/2004, 19 bytes",
                                  "c:\\dados\\sub\\aleatório.bin, 15/03/2004, 20000 bytes"}));
    QCOMPARE(b.FileCount(), 3);
    // Contents plus the list text: name, TAB, date, "=", size, CR LF per line.
    QCOMPARE(b.TotalBytes(), 60019 + (16 + 13 + 5) + (20 + 13 + 2) + (26 + 13 + 5));
    QVERIFY(r.mensagens.isEmpty());

    // GetContents on a missing archive gives code 101; on a truncated header it gives 103.
    QVERIFY(QFile::remove(arquivo()));
    b.GetContents(linhas);
    QCOMPARE(b.ErrorCode(), 101);
    QVERIFY(QFile::copy(ArquivosReferencia::caminho(QStringLiteral("truncado-cabecalho.txk")), arquivo()));
    b.GetContents(linhas);
    QCOMPARE(b.ErrorCode(), 103);
    QCOMPARE(r.mensagens,
             QStringList({"Erro ao ler o arquivo " + arquivo(), "Erro ao ler o arquivo FileEntry"}));
    // The failed calls leave in place the three lines read before them.
    QCOMPARE(linhas.size(), 3);
}

void TesteTtxBackup::listaQueExpandeDemaisERecusada_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QFile referencia(ArquivosReferencia::caminho(QStringLiteral("lista-expande-demais.txk")));
    QVERIFY(referencia.open(QIODevice::ReadOnly));
    QTest::newRow("mais linhas que arquivos no cabeçalho") << referencia.readAll();

    // The header may claim any count: the lines stay bounded all the same.
    const QByteArray linhas = QByteArray("a\r\n").repeated(5462).left(16384);
    B muitas;
    // The header claims 0x7FFFFFFF files, the largest value a qint32 holds.
    muitas.cabecalho("c:\\zelmora\\backup.txk", 0, 0x7FFFFFFF).entrada("FILE:ENTRY", 0).assinatura();
    const QByteArray z = B::comprimir(linhas, 9, B::Biblioteca::Zlib);
    // Fifty copies of the same compressed block; the two inteiro(0) calls close the blocks and
    // then the archive.
    for (int i = 0; i < 50; ++i)
        muitas.bloco(z);
    QTest::newRow("250.001 linhas") << muitas.inteiro(0).inteiro(0).bytes();

    // One line without end: the text itself is bounded.
    B longa;
    longa.cabecalho("c:\\zelmora\\backup.txk", 0, 1).entrada("FILE:ENTRY", 0).assinatura();
    const QByteArray zLonga = B::comprimir(QByteArray(16384, 'a'), 9, B::Biblioteca::Zlib);
    // 2049 blocks of 16384 bytes expand to 33570816 bytes, one block past 32 MiB (2048 blocks).
    for (int i = 0; i < 2049; ++i)
        longa.bloco(zLonga);
    QTest::newRow("32 MB numa linha") << longa.inteiro(0).inteiro(0).bytes();
}

void TesteTtxBackup::listaQueExpandeDemaisERecusada()
{
    QFETCH(QByteArray, conteudo);
    // The archives stay small only because their blocks compress so well; what is tested is the
    // limit on what they expand to.
    QVERIFY(conteudo.size() < 100000);
    gravar(arquivo(), conteudo);
    TtxBackup b;
    configurar(b);
    RegistroEventos r(b);
    QStringList linhas;
    b.GetContents(linhas);
    // Listing refuses the list with code 105 and returns no lines.
    QCOMPARE(b.ErrorCode(), 105);
    QCOMPARE(r.mensagens, QStringList{"Erro na compressão"});
    QVERIFY(linhas.isEmpty());

    // Appending to it would read the same list: refused, the archive kept.
    gravar(origem() + QStringLiteral("/a.txt"), "A");
    b.setBackupOption(TtxBackup::boAppend);
    QVERIFY(!b.Backup({origem() + QStringLiteral("/a.txt")}));
    // Appending first reads the list, so it fails with code 101, and the archive is kept byte for
    // byte.
    QCOMPARE(b.ErrorCode(), 101);
    QCOMPARE(ler(arquivo()), conteudo);

    // The restore reads the list as the listing does: the same refusal,
    // nothing written, even where the file after the list is whole.
    r.mensagens.clear();
    b.setRestorePath(TtxBackup::rpAbsolute);
    // The restore reads the list first, so it fails with code 105 and writes nothing.
    QVERIFY(!b.Restore(destino()));
    QCOMPARE(b.ErrorCode(), 105);
    QCOMPARE(r.mensagens, QStringList{"Erro na compressão"});
    QVERIFY(arquivosSob(destino()).isEmpty());
}

QTEST_GUILESS_MAIN(TesteTtxBackup)
#include "tst_ttx_backup.moc"
