// The backup archive engine against gzip on the same data folder, and its
// resident memory on a 2 GB file. Run by hand:
//   bench_backup [FOLDER]            the 200 MB comparison (data made in FOLDER/dados when missing)
//   bench_backup --memoria [FOLDER]  peak resident memory while backing up and restoring a 2 GB file
//   bench_backup --vivo [FOLDER]     a live 400 MB database, another process committing, against
//                                    tar | pigz -1 and zstd -1 -T2 (time, size, peak memory)
// FOLDER defaults to $TMPDIR/zelmora-bench-backup.
#include "tools/CodecBloco.h"
#include "tools/CopiaBanco.h"
#include "tools/FluxoSQLite.h"
#include "tools/OperacaoBackup.h"
#include "tools/TtxBackup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
// Flushes after each line, so progress shows before long steps even when stdout is a pipe or a
// file.
void dizer(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

// Deterministic pseudo-random numbers (xorshift).
struct Sorteio {
    quint64 x;
    // Or-ing in 1 keeps the state nonzero, because a zero state stays zero under these shifts. As
    // a result, seeds 10 and 11 start from the same state.
    explicit Sorteio(quint64 semente) : x(semente | 1) {}
    quint64 proximo()
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    }
    // Reduces by modulo, so n must be positive. For example, ate(3) yields 0, 1 or 2.
    int ate(int n) { return int(proximo() % quint64(n)); }
};

QStringList vocabulario()
{
    // Some syllables appear twice in the table and are therefore drawn more often.
    static const char *const silabas[] = {
        "ca", "da", "ção", "pro", "je",  "to",  "re", "gis", "tro", "con", "ta", "gem", "fun", "ar",  "qui",
        "vo", "lo", "gi",  "co",  "in",  "ter", "no", "ex",  "en",  "tra", "sa", "í",   "con", "sul", "apli",
        "ti", "vo", "me",  "lho", "ria", "cli", "en", "te",  "pe",  "di",  "do", "fa",  "tu",  "ra"};
    QStringList palavras;
    // With the seed fixed, every call builds the same 400 words, so the generated data repeats
    // from run to run.
    Sorteio s(11);
    for (int i = 0; i < 400; ++i) {
        QString p;
        // Each word has 2 to 4 syllables.
        const int n = 2 + s.ate(3);
        for (int j = 0; j < n; ++j)
            p += QString::fromUtf8(silabas[s.ate(int(std::size(silabas)))]);
        palavras << p;
    }
    return palavras;
}

QString frase(Sorteio &s, const QStringList &palavras, int minimo, int maximo)
{
    QStringList r;
    // The range is inclusive: frase(s, p, 2, 6) draws 2 + ate(5), which gives 2 to 6 words.
    const int n = minimo + s.ate(maximo - minimo + 1);
    for (int i = 0; i < n; ++i)
        r << palavras.at(s.ate(int(palavras.size())));
    return r.join(QLatin1Char(' '));
}

qint64 tamanhoPasta(const QString &pasta, QStringList *arquivos = nullptr)
{
    qint64 total = 0;
    // Counts regular files only, descending into subfolders.
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
        if (arquivos)
            arquivos->append(it.filePath());
    }
    // Sorted so that the n-th file is the same on every run; comparar pairs it with the n-th
    // output name.
    if (arquivos)
        arquivos->sort();
    return total;
}

// A database of function point counts (about 120 MB), CSV exports of it
// (about 50 MB) and attachments that do not compress (30 MB).
bool gerarDados(const QString &pasta)
{
    QDir().mkpath(pasta + QStringLiteral("/exportacoes"));
    QDir().mkpath(pasta + QStringLiteral("/anexos"));
    const QStringList palavras = vocabulario();
    Sorteio s(7);
    {
        // A named connection. The inner scope destroys db and q before removeDatabase is called
        // below, because removeDatabase expects no live handles.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(pasta + QStringLiteral("/Zelmora.sqlite"));
        if (!db.open()) {
            dizer(QStringLiteral("Não foi possível criar o banco: ") + db.lastError().text());
            return false;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "CREATE TABLE FUNCAO (ID_FTT INTEGER PRIMARY KEY, CO_APLICATIVO VARCHAR(10), "
            "CO_PROJETO VARCHAR(10), NO_FUNCAO VARCHAR(80), TP_FUNCAO VARCHAR(3), "
            "DS_COMPLEXIDADE VARCHAR(10), QT_DER INTEGER, QT_ALR INTEGER, NU_PONTOS NUMERIC(8,2), "
            "DS_FUNCAO VARCHAR(400), DT_INCLUSAO DATE)"));
        // One transaction covers all 260000 inserts; with autocommit, each row would be its own
        // transaction.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO FUNCAO VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        static const char *const tipos[] = {"ALI", "AIE", "EE", "SE", "CE", "EEC"};
        static const char *const complexidades[] = {"Simples", "Média", "Complexa"};
        QFile csv;
        for (int i = 0; i < 260000; ++i) {
            // The same values feed both the table row and the CSV line, so the exports mirror the
            // table.
            const QVariantList v = {i,
                                    QStringLiteral("APL%1").arg(s.ate(300), 4, 10, QLatin1Char('0')),
                                    QStringLiteral("PRJ%1").arg(s.ate(5000), 5, 10, QLatin1Char('0')),
                                    frase(s, palavras, 2, 6).toUpper(),
                                    QString::fromLatin1(tipos[s.ate(6)]),
                                    QString::fromUtf8(complexidades[s.ate(3)]),
                                    1 + s.ate(60),
                                    1 + s.ate(10),
                                    double(s.ate(1500)) / 100.0,
                                    frase(s, palavras, 5, 40),
                                    QStringLiteral("2004-%1-%2")
                                        .arg(1 + s.ate(12), 2, 10, QLatin1Char('0'))
                                        .arg(1 + s.ate(28), 2, 10, QLatin1Char('0'))};
            for (int c = 0; c < v.size(); ++c)
                q.bindValue(c, v.at(c));
            q.exec();
            // A new CSV starts every 26000 rows: i = 0, 26000, … 234000 give funcoes_0 to
            // funcoes_9. At i = 0, close() acts on a file that was never opened.
            if (i % 26000 == 0) {
                csv.close();
                csv.setFileName(pasta + QStringLiteral("/exportacoes/funcoes_%1.csv").arg(i / 26000));
                csv.open(QIODevice::WriteOnly);
            }
            QStringList campos;
            for (const QVariant &x : v)
                campos << x.toString();
            // Fields are separated by ';' and each line ends in CRLF. Each value is written as its
            // QVariant text, for example 12.5 for the points.
            csv.write(campos.join(QLatin1Char(';')).toUtf8() + "\r\n");
        }
        db.commit();
        // The indexes are built after the commit, outside the bulk transaction.
        q.exec(QStringLiteral("CREATE INDEX IX_FUNCAO_NOME ON FUNCAO (NO_FUNCAO)"));
        q.exec(QStringLiteral("CREATE INDEX IX_FUNCAO_PROJETO ON FUNCAO (CO_APLICATIVO, CO_PROJETO)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    // Writes six attachments of five 1 MiB blocks each, from the generator that continues after
    // the rows. These bytes barely compress, and they repeat between runs.
    for (int i = 0; i < 6; ++i) {
        QFile f(pasta + QStringLiteral("/anexos/anexo_%1.pdf").arg(i));
        f.open(QIODevice::WriteOnly);
        QByteArray bloco(1 << 20, Qt::Uninitialized);
        for (int m = 0; m < 5; ++m) {
            // Steps of 8 bytes cover the block exactly, since 1 << 20 is a multiple of 8.
            for (qsizetype j = 0; j < bloco.size(); j += 8) {
                const quint64 x = s.proximo();
                memcpy(bloco.data() + j, &x, 8);
            }
            f.write(bloco);
        }
    }
    return true;
}

struct Medida {
    double segundos = 0;
    qint64 bytes = 0;
    double cpu = 0; // user + system seconds of the processes it ran
};

// The load average over the last minute: other work shares the cores.
QString cargaMaquina()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // Returns the first field of /proc/loadavg, or an empty string when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().split(' ').value(0)) : QString();
}

// User + system seconds of the finished child processes so far.
double cpuFilhos()
{
    rusage uso{};
    // Counts only children that have already been waited for, so callers take the difference
    // around a finished process.
    getrusage(RUSAGE_CHILDREN, &uso);
    // Example: 1 s 500000 µs of user time and 0 s 250000 µs of system time give 1.75.
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Runs gzip once per file, as `gzip ARGS -c FILE > OUT`.
Medida gzip(const QStringList &argumentos, const QStringList &entradas, const QStringList &saidas)
{
    Medida m;
    QElapsedTimer relogio;
    relogio.start();
    // Compresses one file after another, each in its own gzip process. The time therefore includes
    // every process start and uses one core at a time.
    for (qsizetype i = 0; i < entradas.size(); ++i) {
        QProcess p;
        p.setStandardOutputFile(saidas.at(i));
        p.start(QStringLiteral("gzip"), argumentos + QStringList{QStringLiteral("-c"), entradas.at(i)});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            dizer(QStringLiteral("gzip falhou em ") + entradas.at(i));
    }
    // Wall time of the whole loop. cpu stays 0, because only comando and vivo fill it.
    m.segundos = relogio.nsecsElapsed() / 1e9;
    for (const QString &s : saidas)
        m.bytes += QFileInfo(s).size();
    return m;
}

// Median time of three runs (the output of the last one).
Medida mediana(const std::function<Medida()> &medir)
{
    // Runs three times in sequence. Each run overwrites the same outputs, so the byte count taken
    // is the last run's.
    QList<Medida> m = {medir(), medir(), medir()};
    const qint64 bytes = m.last().bytes;
    // Sorted by time, the middle element is the median. For example, times 2.1, 1.9 and 2.4 give
    // the run of 2.1 s.
    std::sort(m.begin(), m.end(), [](const Medida &a, const Medida &b) { return a.segundos < b.segundos; });
    return {m[1].segundos, bytes, m[1].cpu};
}

Medida backup(const QString &dados, const QString &arquivo, TtxBackup::TZCompressionLevel nivel, int threads)
{
    // The previous archive is removed, so the size read afterwards is this run's output.
    QFile::remove(arquivo);
    TtxBackup b;
    b.setArchivePath(QFileInfo(arquivo).absolutePath());
    b.setArchiveName(QFileInfo(arquivo).fileName());
    b.setCompressionLevel(nivel);
    b.setThreads(threads);
    QElapsedTimer relogio;
    relogio.start();
    // Passes a mask under the data folder. A failure only prints a message; the time and size are
    // returned either way.
    if (!b.Backup({dados + QStringLiteral("/*.*")}))
        dizer(QStringLiteral("O backup falhou: código %1").arg(b.ErrorCode()));
    return {relogio.nsecsElapsed() / 1e9, QFileInfo(arquivo).size()};
}

Medida restaurar(const QString &arquivo, const QString &destino, int threads)
{
    // The destination is emptied first, so tamanhoPasta counts only what this restore wrote.
    QDir(destino).removeRecursively();
    TtxBackup b;
    b.setArchivePath(QFileInfo(arquivo).absolutePath());
    b.setArchiveName(QFileInfo(arquivo).fileName());
    // With rpRelative, the files come back below destino. comparar looks for each one at destino
    // followed by its full original path.
    b.setRestorePath(TtxBackup::rpRelative);
    b.setThreads(threads);
    QElapsedTimer relogio;
    relogio.start();
    if (!b.Restore(destino))
        dizer(QStringLiteral("A restauração falhou: código %1").arg(b.ErrorCode()));
    return {relogio.nsecsElapsed() / 1e9, tamanhoPasta(destino)};
}

QByteArray resumo(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha1);
    // addData reads the device to its end, so the hash covers the whole file.
    h.addData(&f);
    return h.result();
}

QString linha(const QString &nome, const Medida &m, qint64 entrada, const Medida *referencia = nullptr)
{
    // Example: 200 MB in 2 s with 50 MB of output prints 100.0 MB/s and 25.0 %. The negative width
    // left-aligns the name in 34 columns.
    QString r = QStringLiteral("| %1 | %2 s | %3 MB/s | %4 MB (%5 %) |")
                    .arg(nome, -34)
                    .arg(m.segundos, 6, 'f', 2)
                    .arg(entrada / 1e6 / m.segundos, 7, 'f', 1)
                    .arg(m.bytes / 1e6, 7, 'f', 1)
                    .arg(100.0 * m.bytes / entrada, 5, 'f', 1);
    // Against the reference, 4 s versus 2 s prints 2.0× faster, and 52 MB versus 50 MB prints +4.0
    // %. A smaller size carries its own minus sign, so "+" is added only when the size is not
    // smaller.
    if (referencia)
        r += QStringLiteral(" %1× mais rápido, tamanho %2%3 % |")
                 .arg(referencia->segundos / m.segundos, 0, 'f', 1)
                 .arg(m.bytes >= referencia->bytes ? QStringLiteral("+") : QString())
                 .arg(100.0 * (m.bytes - referencia->bytes) / referencia->bytes, 0, 'f', 1);
    else
        r += QStringLiteral(" |");
    return r;
}

// Single-thread throughput of each library on the blocks of one file.
void compararBibliotecas(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    // The whole file is held in memory, so the timing excludes reading from disk.
    const QByteArray dados = f.readAll();
    dizer(QStringLiteral("\nUma thread, blocos de 16384 bytes de %1 (%2 MB):")
              .arg(QFileInfo(arquivo).fileName())
              .arg(dados.size() / 1e6, 0, 'f', 1));
    dizer(QStringLiteral("| biblioteca | nível | compressão | tamanho | expansão |"));
    dizer(QStringLiteral("|---|---|---|---|---|"));
    // libdeflate 12 (its slowest, near-optimal parsing) shows the smallest
    // output independent 16384-byte blocks allow.
    for (auto biblioteca : {CodecBloco::Biblioteca::Zlib, CodecBloco::Biblioteca::Libdeflate}) {
        for (int nivel : {1, -1, 9, 12}) {
            // Level 12 is run for libdeflate only; zlib skips it.
            if (nivel == 12 && biblioteca == CodecBloco::Biblioteca::Zlib)
                continue;
            CodecBloco codec(nivel, biblioteca);
            QList<QByteArray> blocos;
            qint64 tamanho = 0;
            QElapsedTimer relogio;
            relogio.start();
            // Cuts the data into TamanhoBloco pieces, with a shorter last piece. For example,
            // 40000 bytes give 16384, 16384 and 7232.
            for (qsizetype i = 0; i < dados.size(); i += CodecBloco::TamanhoBloco) {
                const qsizetype n = qMin(CodecBloco::TamanhoBloco, dados.size() - i);
                QByteArray z;
                // Blocks the codec does not report as Comprimido are counted at their raw size and
                // are left out of the expansion pass.
                if (codec.comprimir(dados.constData() + i, n, z) == CodecBloco::Resultado::Comprimido)
                    blocos << z;
                else
                    z = QByteArray(dados.constData() + i, n);
                // Each block, compressed or raw, adds 4 bytes on top of its own size.
                tamanho += z.size() + 4;
            }
            const double tc = relogio.nsecsElapsed() / 1e9;
            relogio.restart();
            QByteArray parte;
            // Expands only the compressed blocks, all into the one reused buffer parte. The
            // printed rate divides the full input size by this time.
            for (const QByteArray &z : std::as_const(blocos))
                codec.expandir(z.constData(), z.size(), parte);
            const double te = relogio.nsecsElapsed() / 1e9;
            dizer(QStringLiteral("| %1 | %2 | %3 MB/s | %4 MB | %5 MB/s |")
                      .arg(biblioteca == CodecBloco::Biblioteca::Zlib ? QStringLiteral("zlib")
                                                                      : QStringLiteral("libdeflate"))
                      .arg(nivel)
                      .arg(dados.size() / 1e6 / tc, 0, 'f', 1)
                      .arg(tamanho / 1e6, 0, 'f', 2)
                      .arg(dados.size() / 1e6 / te, 0, 'f', 1));
        }
    }
}

int comparar(const QString &base)
{
    const QString dados = base + QStringLiteral("/dados");
    // The data is generated only when the database is missing, so later runs reuse the same
    // folder.
    if (!QFileInfo::exists(dados + QStringLiteral("/Zelmora.sqlite"))) {
        dizer(QStringLiteral("Gerando a pasta de dados em ") + dados + QStringLiteral("..."));
        if (!gerarDados(dados))
            return 1;
    }
    QStringList arquivos;
    const qint64 total = tamanhoPasta(dados, &arquivos);
    dizer(QStringLiteral("Pasta %1: %2 arquivos, %3 MB; %4 núcleos.")
              .arg(dados)
              .arg(arquivos.size())
              .arg(total / 1e6, 0, 'f', 1)
              .arg(QThread::idealThreadCount()));

    const QString saida = base + QStringLiteral("/saida");
    // The output folder is rebuilt on every run so old results cannot be measured.
    QDir(saida).removeRecursively();
    QDir().mkpath(saida + QStringLiteral("/gz1"));
    QDir().mkpath(saida + QStringLiteral("/gz6"));
    QDir().mkpath(saida + QStringLiteral("/gunzip"));
    QStringList gz1, gz6, gunzip;
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        gz1 << saida + QStringLiteral("/gz1/%1.gz").arg(i);
        gz6 << saida + QStringLiteral("/gz6/%1.gz").arg(i);
        gunzip << saida + QStringLiteral("/gunzip/%1").arg(i);
    }
    // Warm the page cache so that every contender reads from memory.
    for (const QString &a : std::as_const(arquivos))
        resumo(a);

    const QString txk = saida + QStringLiteral("/arquivo.txk");
    const QString restaurado = saida + QStringLiteral("/restaurado");
    // Measures gzip -1 before the Rápido backups and gzip -6 before the Padrão ones. txk is
    // rewritten by every backup, so after padrao it holds the Padrão archive made with threads 0,
    // which both restores read.
    const Medida g1 = mediana([&] { return gzip({QStringLiteral("-1")}, arquivos, gz1); });
    const Medida rapido = mediana([&] { return backup(dados, txk, TtxBackup::clFastest, 0); });
    const Medida rapido1 = mediana([&] { return backup(dados, txk, TtxBackup::clFastest, 1); });
    const Medida g6 = mediana([&] { return gzip({QStringLiteral("-6")}, arquivos, gz6); });
    const Medida padrao1 = mediana([&] { return backup(dados, txk, TtxBackup::clDefault, 1); });
    const Medida padrao = mediana([&] { return backup(dados, txk, TtxBackup::clDefault, 0); });
    // Decompresses the -6 outputs. Their summed size should equal total, which the check below
    // verifies.
    const Medida gd = mediana([&] { return gzip({QStringLiteral("-d")}, gz6, gunzip); });
    if (gd.bytes != total)
        dizer(QStringLiteral("gzip -d não devolveu todos os bytes"));
    const Medida rest1 = mediana([&] { return restaurar(txk, restaurado, 1); });
    const Medida rest = mediana([&] { return restaurar(txk, restaurado, 0); });

    // The restored files are the originals.
    int diferentes = 0;
    for (const QString &a : std::as_const(arquivos)) {
        // Each original is compared with its copy at the destination plus the original absolute
        // path.
        if (resumo(a) != resumo(restaurado + a))
            ++diferentes;
    }

    dizer(QString());
    dizer(QStringLiteral("| operação | tempo | vazão | saída | comparação |"));
    dizer(QStringLiteral("|---|---|---|---|---|"));
    dizer(linha(QStringLiteral("gzip -1"), g1, total));
    dizer(linha(QStringLiteral("backup Rápido"), rapido, total, &g1));
    dizer(linha(QStringLiteral("backup Rápido, 1 thread"), rapido1, total, &g1));
    dizer(linha(QStringLiteral("gzip -6"), g6, total));
    dizer(linha(QStringLiteral("backup Padrão"), padrao, total, &g6));
    dizer(linha(QStringLiteral("backup Padrão, 1 thread"), padrao1, total, &g6));
    // Copied into a named object, because linha takes the reference by pointer.
    Medida gdSaida = gd;
    dizer(linha(QStringLiteral("gzip -d (dos arquivos -6)"), gdSaida, total));
    Medida r = rest, r1 = rest1;
    // The restore rows take gzip -d's byte count, so their size equals the reference and the
    // difference column reads 0.0 %.
    r.bytes = r1.bytes = gd.bytes;
    dizer(linha(QStringLiteral("restauração (do arquivo Padrão)"), r, total, &gdSaida));
    dizer(linha(QStringLiteral("restauração, 1 thread"), r1, total, &gdSaida));
    dizer(QStringLiteral("\nArquivos restaurados diferentes do original: %1").arg(diferentes));

    compararBibliotecas(dados + QStringLiteral("/Zelmora.sqlite"));
    QDir(saida).removeRecursively();
    // The exit code is 1 as soon as any restored file differs.
    return diferentes == 0 ? 0 : 1;
}

// Peak resident memory since the last reset, in kB.
qint64 picoResidente()
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    // Example: "VmHWM:    5120 kB" becomes "5120 kB" after mid(6) and trimmed, then its first word
    // is taken, giving 5120.
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // Returns -1 when there is no VmHWM line.
    return -1;
}

void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // When the file cannot be opened for writing, nothing is written and the peak is left as it
    // was.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

int memoria(const QString &base)
{
    const QString pasta = base + QStringLiteral("/memoria");
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta + QStringLiteral("/dados"));
    const QString grande = pasta + QStringLiteral("/dados/grande.db");
    // 2 << 30 is 2147483648 bytes, written as 2048 chunks of one megabyte.
    const qint64 tamanho = qint64(2) << 30;
    {
        // Half text, half noise, written one megabyte at a time.
        QFile f(grande);
        f.open(QIODevice::WriteOnly);
        const QStringList palavras = vocabulario();
        Sorteio s(3);
        QByteArray texto;
        // Appends whole phrases until the text reaches at least 1 MiB, then cuts it to exactly 1
        // << 20 bytes.
        while (texto.size() < (1 << 20))
            texto += frase(s, palavras, 5, 30).toUtf8() + "\r\n";
        texto.resize(1 << 20);
        QByteArray ruido(1 << 20, Qt::Uninitialized);
        for (qint64 escrito = 0; escrito < tamanho; escrito += 1 << 20) {
            // Odd megabytes (1, 3, …) get fresh noise each time, so no two noise chunks repeat;
            // even megabytes repeat the same text.
            if ((escrito >> 20) % 2) {
                for (qsizetype j = 0; j < ruido.size(); j += 8) {
                    const quint64 x = s.proximo();
                    memcpy(ruido.data() + j, &x, 8);
                }
                f.write(ruido);
            } else {
                f.write(texto);
            }
        }
    }
    dizer(QStringLiteral("Arquivo de %1 bytes em %2").arg(tamanho).arg(grande));
    // Each phase starts with zerarPico, so the picoResidente that follows speaks for that phase
    // alone.
    zerarPico();
    const qint64 inicial = picoResidente();
    const Medida b = backup(pasta + QStringLiteral("/dados"), pasta + QStringLiteral("/grande.txk"),
                            TtxBackup::clFastest, 0);
    const qint64 noBackup = picoResidente();
    zerarPico();
    const Medida r =
        restaurar(pasta + QStringLiteral("/grande.txk"), pasta + QStringLiteral("/restaurado"), 0);
    const qint64 naRestauracao = picoResidente();
    // The comparison expects the restored file under restaurado at its full original path.
    const bool igual = resumo(grande) == resumo(pasta + QStringLiteral("/restaurado") + grande);
    dizer(QStringLiteral("| fase | tempo | pico residente |"));
    dizer(QStringLiteral("|---|---|---|"));
    dizer(QStringLiteral("| antes | | %1 MB |").arg(inicial / 1024.0, 0, 'f', 1));
    dizer(QStringLiteral("| backup Rápido | %1 s | %2 MB |")
              .arg(b.segundos, 0, 'f', 1)
              .arg(noBackup / 1024.0, 0, 'f', 1));
    dizer(QStringLiteral("| restauração | %1 s | %2 MB |")
              .arg(r.segundos, 0, 'f', 1)
              .arg(naRestauracao / 1024.0, 0, 'f', 1));
    dizer(QStringLiteral("Restaurado igual ao original: %1")
              .arg(igual ? QStringLiteral("sim") : QStringLiteral("não")));
    QDir(pasta).removeRecursively();
    return igual ? 0 : 1;
}
// A database of about 400 MB in WAL mode, made once.
QString bancoVivo(const QString &base)
{
    const QString pasta = base + QStringLiteral("/vivo");
    const QString arquivo = pasta + QStringLiteral("/Zelmora.sqlite");
    // 380 << 20 is 398458880 bytes; an existing database past that size is reused as it is.
    if (QFileInfo(arquivo).size() > (380 << 20))
        return arquivo;
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    dizer(QStringLiteral("Gerando o banco de 400 MB em %1 ...").arg(arquivo));
    const QStringList palavras = vocabulario();
    Sorteio s(5);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vivo"));
        db.setDatabaseName(arquivo);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("CREATE TABLE FUNCAO (ID_FTT INTEGER PRIMARY KEY, CO_APLICATIVO VARCHAR(10), "
                              "NO_FUNCAO VARCHAR(80), QT_DER INTEGER, DS_FUNCAO VARCHAR(400))"));
        // ESTACAO stays empty here; estacao fills it from another process while the measurements
        // run.
        q.exec(QStringLiteral("CREATE TABLE ESTACAO (N INTEGER PRIMARY KEY, T TEXT)"));
        // Adds batches of 20000 rows until the main file plus its WAL reach 400 << 20 = 419430400
        // bytes. Counting both files includes pages not yet checkpointed.
        for (int lote = 0; QFileInfo(arquivo).size() + QFileInfo(arquivo + QStringLiteral("-wal")).size() < (400 << 20); ++lote) {
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO FUNCAO VALUES (?,?,?,?,?)"));
            for (int i = 0; i < 20000; ++i) {
                // Batch number times 20000 plus i gives every row a distinct key.
                q.addBindValue(lote * 20000 + i);
                q.addBindValue(QStringLiteral("APL%1").arg(s.ate(300)));
                q.addBindValue(frase(s, palavras, 2, 6).toUpper());
                q.addBindValue(1 + s.ate(60));
                q.addBindValue(frase(s, palavras, 10, 50));
                q.exec();
            }
            db.commit();
        }
        q.exec(QStringLiteral("CREATE INDEX IX_FUNCAO_NOME ON FUNCAO (NO_FUNCAO)"));
        // A TRUNCATE checkpoint copies the WAL into the main file and empties the WAL, so the size
        // that vivo reads covers the whole content.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vivo"));
    return arquivo;
}

// Another station: one small commit every few milliseconds until killed.
int estacao(const QString &arquivo)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("estacao"));
    db.setDatabaseName(arquivo);
    // Waits up to 10000 ms for the lock instead of failing while a backup holds it.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    // The loop never ends; the process stops only when it is killed.
    for (qint64 n = 1;; ++n) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO ESTACAO VALUES (?, ?)"));
        // Keys cycle through 0 to 4999, so INSERT OR REPLACE keeps at most 5000 rows while every
        // statement is still a separate committed write.
        q.addBindValue(n % 5000);
        q.addBindValue(QString(200, QLatin1Char('e')) + QString::number(n));
        q.exec();
        if (n % 100 == 0) {
            // Prints the count every 100 commits. vivo keeps the last line, so its figure is a
            // multiple of 100.
            std::printf("%lld\n", n);
            std::fflush(stdout);
        }
        QThread::msleep(2);
    }
}

// One backup at "Rápido" in a process of its own, as zelmora-cli runs it;
// prints its peak resident memory in kB.
int umBackup(const QString &arquivo, const QString &banco)
{
    QFile::remove(arquivo);
    OperacaoBackup operacao;
    LocalBanco local;
    local.arquivo = banco;
    operacao.definirBanco(local);
    operacao.motor().setArchivePath(QFileInfo(arquivo).absolutePath());
    operacao.motor().setArchiveName(QFileInfo(arquivo).fileName());
    operacao.motor().setCompressionLevel(TtxBackup::clFastest);
    // Backs up the database file itself through OperacaoBackup, rather than a folder mask.
    if (!operacao.Backup({banco})) {
        dizer(operacao.erro());
        return 1;
    }
    // Prints the peak in kB on stdout for vivo to parse. No reset happens here, so it covers the
    // whole process.
    std::printf("%lld\n", picoResidente());
    return 0;
}

Medida comando(const QString &linha, const QString &saida)
{
    const double cpu = cpuFilhos();
    QElapsedTimer relogio;
    relogio.start();
    QProcess p;
    // Runs through bash -c, so pipes and redirections in the line work.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), linha});
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        dizer(QStringLiteral("Falhou: ") + linha + QLatin1Char('\n') + QString::fromLocal8Bit(p.readAllStandardError()));
    // The CPU delta includes bash and the pipeline programs it waited for, because they count as
    // descendants that have been waited for.
    return {relogio.nsecsElapsed() / 1e9, QFileInfo(saida).size(), cpuFilhos() - cpu};
}

// The backup of a live database of 400 MB while another process commits,
// beside tar | pigz -1 and zstd -1 -T2 of the same file.
int vivo(const QString &base)
{
    const QString banco = bancoVivo(base);
    const qint64 tamanho = QFileInfo(banco).size();
    const QString aspas = QStringLiteral("'%1'");
    QProcess outra;
    // Starts this same program in --estacao mode on the database.
    outra.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--estacao"), banco});
    // estacao prints its first line only after 100 commits, so this wait of up to 10 s starts the
    // measurements with writes already flowing.
    outra.waitForReadyRead(10000);
    // Warm page cache for everyone.
    comando(QStringLiteral("cat %1 > /dev/null").arg(aspas.arg(banco)), QString());

    qint64 pico = 0;
    const QString arquivo = base + QStringLiteral("/vivo.txk");
    // Runs our backup as a child process, so its CPU shows in cpuFilhos and its peak memory is its
    // own. pico keeps the value from the last of the three runs.
    const Medida nosso = mediana([&] {
        const double cpu = cpuFilhos();
        QElapsedTimer relogio;
        relogio.start();
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--um-backup"), arquivo, banco});
        p.waitForFinished(-1);
        const double segundos = relogio.nsecsElapsed() / 1e9;
        pico = QString::fromLatin1(p.readAllStandardOutput()).trimmed().toLongLong();
        if (p.exitCode() != 0)
            dizer(QStringLiteral("O backup falhou."));
        return Medida{segundos, QFileInfo(arquivo).size(), cpuFilhos() - cpu};
    });
    const QString pasta = QFileInfo(banco).absolutePath();
    const QString tgz = base + QStringLiteral("/vivo.tar.gz");
    const Medida pigz = mediana([&] {
        // tar streams the database file through pigz at level 1.
        return comando(QStringLiteral("tar cf - -C %1 Zelmora.sqlite | pigz -1 > %2").arg(aspas.arg(pasta), aspas.arg(tgz)), tgz);
    });
    const QString zst = base + QStringLiteral("/vivo.zst");
    const Medida zstd = mediana([&] {
        // zstd at level 1 with two worker threads; -f lets each run overwrite the previous output.
        return comando(QStringLiteral("zstd -1 -T2 -q -f %1 -o %2").arg(aspas.arg(banco), aspas.arg(zst)), zst);
    });
    // The writer is killed only after all three tools have run, so it keeps committing through
    // every measurement.
    outra.kill();
    outra.waitForFinished();
    int commits = 0;
    // The last non-empty line holds the latest count printed.
    for (const QByteArray &l : outra.readAllStandardOutput().split('\n'))
        if (!l.trimmed().isEmpty())
            commits = l.trimmed().toInt();

    dizer(QStringLiteral("Banco vivo de %1 MB, outra estação gravando (%2 commits durante a medida); %3 núcleos.")
              .arg(tamanho / 1048576.0, 0, 'f', 0)
              .arg(commits)
              .arg(QThread::idealThreadCount()));
    dizer(QStringLiteral("| ferramenta | tempo (mediana de 3) | CPU (usuário + sistema) | tamanho | pico residente |"));
    dizer(QStringLiteral("|---|---|---|---|---|"));
    dizer(QStringLiteral("| backup Rápido (instantâneo consistente) | %1 s | %2 s | %3 MB | %4 MB |")
              .arg(nosso.segundos, 0, 'f', 2)
              .arg(nosso.cpu, 0, 'f', 2)
              .arg(nosso.bytes / 1048576.0, 0, 'f', 1)
              .arg(pico / 1024.0, 0, 'f', 1));
    dizer(QStringLiteral("| tar \\| pigz -1 | %1 s | %2 s | %3 MB | |")
              .arg(pigz.segundos, 0, 'f', 2)
              .arg(pigz.cpu, 0, 'f', 2)
              .arg(pigz.bytes / 1048576.0, 0, 'f', 1));
    dizer(QStringLiteral("| zstd -1 -T2 | %1 s | %2 s | %3 MB | |")
              .arg(zstd.segundos, 0, 'f', 2)
              .arg(zstd.cpu, 0, 'f', 2)
              .arg(zstd.bytes / 1048576.0, 0, 'f', 1));
    // Both ratios divide pigz's figure by ours, so values above 1 favour the backup.
    dizer(QStringLiteral("Backup / pigz: %1× mais rápido (tempo), %2× menos CPU; carga da máquina: %3")
              .arg(pigz.segundos / nosso.segundos, 0, 'f', 2)
              .arg(pigz.cpu / nosso.cpu, 0, 'f', 2)
              .arg(cargaMaquina()));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // The helper modes are matched by exact argc before the default path, and each creates its own
    // QCoreApplication.
    if (argc == 3 && std::strcmp(argv[1], "--estacao") == 0) {
        QCoreApplication app(argc, argv);
        return estacao(QString::fromLocal8Bit(argv[2]));
    }
    // Helpers of estresse_kill.sh: the program's integrity check, and the
    // codes of the applications starting with M (the content's mark).
    if (argc == 3 && std::strcmp(argv[1], "--integridade") == 0) {
        QCoreApplication app(argc, argv);
        QString erro;
        // Prints "ok", or the error folded onto one line by simplified().
        const bool ok = CopiaBanco::verificarSQLite(QString::fromLocal8Bit(argv[2]), &erro);
        dizer(ok ? QStringLiteral("ok") : erro.simplified());
        return ok ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--marca") == 0) {
        QCoreApplication app(argc, argv);
        QStringList marcas;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marca"));
            db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
            // Opened read-only, so the check never writes to the database it inspects.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                // Prints the codes starting with M, sorted and joined by commas. The line is empty
                // when nothing matches or the database fails to open.
                q.exec(QStringLiteral("select CO_APLICATIVO from APLICATI where substr(CO_APLICATIVO, 1, 1) = 'M' "
                                      "order by 1"));
                while (q.next())
                    marcas << q.value(0).toString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("marca"));
        dizer(marcas.join(QLatin1Char(',')));
        return 0;
    }
    // Where the time of a snapshot goes: opening (with its first pass) and
    // reading it whole, without compression.
    if (argc == 3 && std::strcmp(argv[1], "--fluxo") == 0) {
        QCoreApplication app(argc, argv);
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        auto fluxo = FluxoSQLite::abrir(QString::fromLocal8Bit(argv[2]), &erro);
        if (!fluxo) {
            dizer(erro);
            return 1;
        }
        const double abertura = relogio.nsecsElapsed() / 1e9;
        QByteArray bloco(16384, Qt::Uninitialized);
        // Reads 16384-byte chunks until read returns 0 or a negative value.
        qint64 total = 0, n;
        while ((n = fluxo->read(bloco.data(), bloco.size())) > 0)
            total += n;
        dizer(QStringLiteral("abertura %1 s, leitura %2 s, %3 bytes de %4%5")
                  .arg(abertura, 0, 'f', 2)
                  .arg(relogio.nsecsElapsed() / 1e9 - abertura, 0, 'f', 2)
                  .arg(total)
                  .arg(fluxo->size())
                  .arg(fluxo->falhou() ? QStringLiteral(" (") + fluxo->erro() + QLatin1Char(')') : QString()));
        // The archive engine alone on the same bytes read as a plain file.
        relogio.restart();
        TtxBackup b;
        b.setArchivePath(QDir::tempPath());
        b.setArchiveName(QStringLiteral("zelmora-bench-plano.txk"));
        // The result is not checked; only the time is printed, and the archive is then removed
        // from the temporary folder.
        b.Backup({QString::fromLocal8Bit(argv[2])});
        dizer(QStringLiteral("motor sobre o arquivo: %1 s").arg(relogio.nsecsElapsed() / 1e9, 0, 'f', 2));
        QFile::remove(b.FullArchiveName());
        return 0;
    }
    // This mode needs both the archive path and the database path, hence argc 4.
    if (argc == 4 && std::strcmp(argv[1], "--um-backup") == 0) {
        QCoreApplication app(argc, argv);
        return umBackup(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // --vivo is removed before the folder is read, so the first remaining argument is the folder.
    // --vivo also takes precedence over --memoria.
    if (args.removeAll(QStringLiteral("--vivo")) > 0)
        return vivo(QDir(args.isEmpty() ? QDir::tempPath() + QStringLiteral("/zelmora-bench-backup") : args.first())
                         .absolutePath());
    // --memoria is removed the same way, so it does not become the folder.
    const bool modoMemoria = args.removeAll(QStringLiteral("--memoria")) > 0;
    const QString base =
        args.isEmpty() ? QDir::tempPath() + QStringLiteral("/zelmora-bench-backup") : args.first();
    // The folder is created before its absolute path is taken and handed to the chosen mode.
    QDir().mkpath(base);
    return modoMemoria ? memoria(QDir(base).absolutePath()) : comparar(QDir(base).absolutePath());
}
