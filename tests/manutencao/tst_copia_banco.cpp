// Backups of a database that other programs keep writing, restores over a
// live database, failed, stopped and damaged archives, on both engines.
#include "BancoFirebirdTeste.h"
#include "BancoTeste.h"
#include "tools/CopiaBanco.h"
#include "tools/OperacaoBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

// Another station: inserts rows in transactions of 20 and prints the last
// committed number after each commit, until killed.
int escritor(const QString &arquivo)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("escritor"));
    db.setDatabaseName(arquivo);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return 1;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    const QString texto(1500, QLatin1Char('x'));
    for (int n = 1; n < 200000;) {
        db.transaction();
        q.prepare(QStringLiteral("insert into T (n, texto) values (?, ?)"));
        for (int i = 0; i < 20; ++i, ++n) {
            q.addBindValue(n);
            q.addBindValue(texto + QString::number(n));
            if (!q.exec())
                return 2;
        }
        if (!db.commit())
            return 3;
        std::printf("%d\n", n - 1);
        std::fflush(stdout);
    }
    return 0;
}

QString criarBanco(const QString &pasta, int linhas)
{
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("Zelmora.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("criacao"));
        db.setDatabaseName(arquivo);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("create table T (n integer primary key, texto text)"));
        q.exec(QStringLiteral("create index T_TEXTO on T (texto)"));
        db.transaction();
        for (int n = 1; n <= linhas; ++n)
            q.exec(QStringLiteral("insert into T values (%1, 'linha %1')").arg(n));
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("criacao"));
    return arquivo;
}

// count(*) and max(n) of T in a SQLite file, through a connection of its own.
QPair<int, int> contar(const QString &arquivo)
{
    QPair<int, int> r{-1, -1};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contagem"));
        db.setDatabaseName(arquivo);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*), coalesce(max(n), 0) from T")) && q.next())
                r = {q.value(0).toInt(), q.value(1).toInt()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("contagem"));
    return r;
}

LocalBanco local(const QString &arquivo)
{
    LocalBanco b;
    b.arquivo = arquivo;
    return b;
}

void definirArquivo(TtxBackup &motor, const QString &arquivo)
{
    motor.setArchivePath(QFileInfo(arquivo).absolutePath());
    motor.setArchiveName(QFileInfo(arquivo).fileName());
}

} // namespace

class TesteCopiaBanco : public QObject
{
    Q_OBJECT

private slots:
    // The data folder copied while another process writes restores to a
    // whole database holding every row committed before the copy began, and
    // no row of a transaction left half done.
    void backupDuranteEscrita()
    {
        for (int repeticao = 0; repeticao < 3; ++repeticao) {
            QTemporaryDir pasta;
            const QString dados = pasta.filePath(QStringLiteral("dados"));
            const QString banco = criarBanco(dados, 0);
            QProcess outro;
            outro.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escritor"), banco});
            QVERIFY(outro.waitForStarted());
            int confirmadas = 0;
            while (confirmadas < 400 && outro.waitForReadyRead(10000))
                while (outro.canReadLine())
                    confirmadas = outro.readLine().trimmed().toInt();
            QVERIFY2(confirmadas >= 400, "o outro processo não gravou");
            QVERIFY(QFile::exists(banco + QStringLiteral("-wal")));

            OperacaoBackup operacao;
            operacao.definirBanco(local(banco));
            const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
            definirArquivo(operacao.motor(), arquivo);
            while (outro.canReadLine())
                confirmadas = outro.readLine().trimmed().toInt();
            QVERIFY2(operacao.Backup({dados + QStringLiteral("/*")}), qPrintable(operacao.erro()));
            outro.kill();
            outro.waitForFinished();

            OperacaoBackup leitura;
            definirArquivo(leitura.motor(), arquivo);
            const QStringList nomes = leitura.NomesArquivados();
            QCOMPARE(nomes.size(), qsizetype(1));
            QVERIFY(nomes.first().endsWith(QLatin1String("/Zelmora.sqlite")));

            const QString restaurados = pasta.filePath(QStringLiteral("restaurados"));
            leitura.motor().setRestorePath(TtxBackup::rpAbsolute);
            QVERIFY2(leitura.Restore(restaurados), qPrintable(leitura.erro()));
            QCOMPARE(QDir(restaurados).entryList(QDir::Files), QStringList{QStringLiteral("Zelmora.sqlite")});
            const QString copia = QDir(restaurados).filePath(QStringLiteral("Zelmora.sqlite"));
            QString erro;
            QVERIFY2(CopiaBanco::verificarSQLite(copia, &erro), qPrintable(erro));
            const auto [linhas, maior] = contar(copia);
            QVERIFY2(linhas >= confirmadas, qPrintable(QStringLiteral("%1 < %2").arg(linhas).arg(confirmadas)));
            QCOMPARE(linhas, maior);
            QCOMPARE(linhas % 20, 0);
        }
    }

    void restaurarSobreBancoAberto()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 100);
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outra"));
        outra.setDatabaseName(banco);
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));

        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        {
            OperacaoBackup operacao;
            operacao.definirBanco(local(banco));
            definirArquivo(operacao.motor(), arquivo);
            QVERIFY2(operacao.Backup(OperacaoBackup::ListaPadrao(dados, local(banco))), qPrintable(operacao.erro()));
        }
        // Later work of the other station, partly still in its WAL.
        QVERIFY(q.exec(QStringLiteral("delete from T where n > 50")));
        outra.transaction();
        for (int n = 1001; n <= 1500; ++n)
            QVERIFY(q.exec(QStringLiteral("insert into T values (%1, 'nova %1')").arg(n)));
        outra.commit();
        QVERIFY(QFileInfo(banco + QStringLiteral("-wal")).size() > 0);

        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        restauracao.definirPastaSeguranca(pasta.filePath(QStringLiteral("seguranca")));
        definirArquivo(restauracao.motor(), arquivo);
        restauracao.motor().setRestorePath(TtxBackup::rpOriginal);
        QVERIFY(restauracao.ContemBanco());
        QCOMPARE(restauracao.Destinos().value(0), QDir::cleanPath(banco));
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        QVERIFY(restauracao.bancoSubstituido());

        // The open connection sees the restored content at once.
        QVERIFY(q.exec(QStringLiteral("select count(*), max(n) from T")) && q.next());
        QCOMPARE(q.value(0).toInt(), 100);
        QCOMPARE(q.value(1).toInt(), 100);
        q.finish();
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        q.finish();
        outra.close();
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(banco, &erro), qPrintable(erro));
        QCOMPARE(contar(banco), qMakePair(100, 100));
        QCOMPARE(contar(restauracao.copiaSeguranca()), qMakePair(550, 1500));
        QSqlDatabase::removeDatabase(QStringLiteral("outra"));
        // Nothing of the copy's temporary folder was written anywhere.
        QVERIFY(!QDir(dados).entryList(QDir::Files).contains(QStringLiteral("Zelmora.sqlite-journal")));
    }

    // An archive of older versions holding the live file and its WAL: both
    // are checked together before anything is replaced.
    void arquivoAntigoComWal()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 10);
        const QString arquivo = pasta.filePath(QStringLiteral("Antigo.txk"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
            db.setDatabaseName(banco);
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            for (int n = 11; n <= 30; ++n)
                q.exec(QStringLiteral("insert into T values (%1, 'wal %1')").arg(n));
            // The plain file copy of older versions.
            TtxBackup antigo;
            definirArquivo(antigo, arquivo);
            QVERIFY(antigo.Backup({banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm")}));
            q.exec(QStringLiteral("delete from T"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("wal"));
        QCOMPARE(contar(banco).first, 0);
        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        definirArquivo(restauracao.motor(), arquivo);
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        QCOMPARE(contar(banco), qMakePair(30, 30));
        QString erro;
        QVERIFY2(CopiaBanco::verificarSQLite(banco, &erro), qPrintable(erro));
    }

    // A damaged database in the archive changes nothing.
    void bancoDanificadoNaoSubstitui()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 5);
        const QString falso = pasta.filePath(QStringLiteral("falso/Zelmora.sqlite"));
        QDir().mkpath(QFileInfo(falso).path());
        QFile::copy(banco, falso);
        {
            QFile f(falso);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(4096, '\x5a'));
        }
        const QString arquivo = pasta.filePath(QStringLiteral("Ruim.txk"));
        TtxBackup motor;
        definirArquivo(motor, arquivo);
        QVERIFY(motor.Backup({falso}));
        OperacaoBackup restauracao;
        restauracao.definirBanco(local(banco));
        definirArquivo(restauracao.motor(), arquivo);
        restauracao.motor().setRestorePath(TtxBackup::rpAbsolute);
        QVERIFY(restauracao.ContemBanco(dados));
        QVERIFY(!restauracao.Restore(dados));
        QVERIFY(!restauracao.cancelado());
        QVERIFY(restauracao.erro().contains(QLatin1String("nada foi alterado")));
        QCOMPARE(contar(banco), qMakePair(5, 5));
    }

    void falhaEInterrupcao()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        criarBanco(dados, 3000);
        QFile outro(QDir(dados).filePath(QStringLiteral("grande.bin")));
        QVERIFY(outro.open(QIODevice::WriteOnly));
        outro.write(QByteArray(8 << 20, 'a'));
        outro.close();

        OperacaoBackup falha;
        definirArquivo(falha.motor(), pasta.filePath(QStringLiteral("arquivo-comum")) + QStringLiteral("/x.txk"));
        QFile(pasta.filePath(QStringLiteral("arquivo-comum"))).open(QIODevice::WriteOnly);
        QVERIFY(!falha.Backup({dados + QStringLiteral("/*")}));
        QVERIFY(!falha.cancelado());
        QVERIFY(!falha.erro().isEmpty());

        OperacaoBackup parada;
        const QString arquivo = pasta.filePath(QStringLiteral("Parado.txk"));
        definirArquivo(parada.motor(), arquivo);
        connect(&parada.motor(), &TtxBackup::OnFileProgress, this,
                [&parada](const QString &, quint16, TtxBackup::TZOperation, bool &) { parada.Cancel(); },
                Qt::DirectConnection);
        QVERIFY(!parada.Backup({dados + QStringLiteral("/*")}));
        QVERIFY(parada.cancelado());
        QVERIFY(!QFile::exists(arquivo));
    }

    void verificarArquivo()
    {
        QTemporaryDir pasta;
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        const QString banco = criarBanco(dados, 2000);
        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        OperacaoBackup operacao;
        definirArquivo(operacao.motor(), arquivo);
        QVERIFY(operacao.Backup({banco}));
        QCOMPARE(QFile::permissions(arquivo) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY2(operacao.Verificar(), qPrintable(operacao.erro()));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(64, '\xff'));
        }
        QVERIFY(!operacao.Verificar());
        QVERIFY(!operacao.erro().isEmpty());
    }

    void firebird()
    {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QTemporaryDir pasta;
        auto banco = std::make_unique<BancoTeste>(Motor::Firebird, QStringLiteral("copia_banco"));
        QVERIFY2(banco->preparar(), qPrintable(banco->erro()));
        const QString inserir =
            QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, 'x', 'y')");
        banco->banco().executar(inserir, {QStringLiteral("A1")});
        const LocalBanco local{true, banco->arquivo(), BancoFirebirdTeste::host(), BancoFirebirdTeste::usuario(),
                               BancoFirebirdTeste::senha()};
        const QString arquivo = pasta.filePath(QStringLiteral("Zelmora.txk"));
        {
            OperacaoBackup operacao;
            operacao.definirBanco(local);
            definirArquivo(operacao.motor(), arquivo);
            const QStringList lista = OperacaoBackup::ListaPadrao(pasta.filePath(QStringLiteral("vazia")), local);
            QCOMPARE(lista, QStringList{local.designacao()});
            QVERIFY2(operacao.Backup(lista), qPrintable(operacao.erro()));
            QVERIFY(operacao.NomesArquivados().value(0).endsWith(QLatin1String(".fbk")));
        }
        banco->banco().executar(inserir, {QStringLiteral("A2")});

        OperacaoBackup restauracao;
        restauracao.definirBanco(local);
        restauracao.definirPastaSeguranca(pasta.filePath(QStringLiteral("seguranca")));
        definirArquivo(restauracao.motor(), arquivo);
        QVERIFY(restauracao.ContemBanco());
        // Another station attached: refused, nothing changed.
        QVERIFY(!restauracao.Restore());
        QVERIFY2(restauracao.erro().contains(QStringLiteral("outras estações")), qPrintable(restauracao.erro()));
        QCOMPARE(banco->banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 2);

        // The program's own connection closes for the replacement and reopens after.
        const QString conexao = banco->conexao();
        connect(&restauracao, &OperacaoBackup::antesSubstituirBanco, this,
                [conexao] { QSqlDatabase::database(conexao, false).close(); });
        connect(&restauracao, &OperacaoBackup::depoisSubstituirBanco, this,
                [conexao] { QSqlDatabase::database(conexao, false).open(); });
        QVERIFY2(restauracao.Restore(), qPrintable(restauracao.erro()));
        QCOMPARE(banco->banco().valor(QStringLiteral("select count(*) from APLICATI")).toInt(), 1);
        QVERIFY(QFileInfo(restauracao.copiaSeguranca()).size() > 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--escritor") == 0) {
        QCoreApplication app(argc, argv);
        return escritor(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TesteCopiaBanco teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_copia_banco.moc"
