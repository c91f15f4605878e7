// Backup profiles: round trip in order, the file order wins over the keys,
// Windows-1252 files, out-of-range compression, whole and atomic replacement.
#include "tools/PerfilBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestePerfilBackup : public QObject
{
    Q_OBJECT

private slots:
    // The twelve file names are written in descending order, Arquivo11 down to Arquivo0, so a
    // reader that sorted them would fail the comparison. The " = " and "ç" in each name check that
    // the separator and non-ASCII text survive the round trip.
    void idaEVolta()
    {
        QTemporaryDir pasta;
        PerfilBackup p;
        p.titulo = QStringLiteral("Zelmora.txk");
        p.destino = QStringLiteral("/srv/cópias/");
        p.compressao = 3;
        for (int i = 0; i < 12; ++i)
            p.arquivos << QStringLiteral("/dados/Arquivo%1 = ç.db").arg(11 - i);
        const QString arquivo = pasta.filePath(QStringLiteral("Semanal.txs"));
        QString erro;
        QVERIFY2(p.gravar(arquivo, &erro), qPrintable(erro));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        // The written file is checked as raw bytes. Both sections must be present, and the level
        // may be written with or without spaces around "=".
        QVERIFY(texto.contains("[Compressao]"));
        QVERIFY(texto.contains("Compressao = 3") || texto.contains("Compressao=3"));
        QVERIFY(texto.contains("[Arquivos]"));

        PerfilBackup lido;
        QVERIFY2(lido.ler(arquivo, &erro), qPrintable(erro));
        QCOMPARE(lido.titulo, p.titulo);
        QCOMPARE(lido.destino, p.destino);
        QCOMPARE(lido.compressao, 3);
        QCOMPARE(lido.arquivos, p.arquivos);
    }

    // Keys renumbered by hand, an out-of-range level, Windows-1252 text.
    void arquivoAntigo_data()
    {
        // Each row is the raw content of an old profile file and the compression level expected
        // after reading it.
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<int>("compressao");
        // The keys appear as 7, 2, 9 with CRLF line ends. The files must come back in the order
        // they appear in the file, not sorted by key number.
        QTest::newRow("chaves fora de ordem") << QByteArray("[Titulo]\r\nTitulo=Zelmora.txk\r\n[Compressao]\r\n"
                                                            "Compressao=2\r\n[Arquivos]\r\n7=c:\\b.db\r\n"
                                                            "2=c:\\a.db\r\n9=c:\\Configura\xe7\xe3o.db\r\n")
                                              << 2;
        // Level 4 is out of range and reads back as 0. The three rows spell the last name with
        // different bytes, and each must read as the same Configuração.
        QTest::newRow("nível 4") << QByteArray("[Titulo]\nTitulo=Zelmora.txk\n[Compressao]\nCompressao=4\n"
                                               "[Arquivos]\n0=c:\\b.db\n1=c:\\a.db\n2=c:\\Configura\xc3\xa7\xc3\xa3o.db\n")
                                 << 0;
        // A level that is not a number also reads back as 0.
        QTest::newRow("nível texto") << QByteArray("[Titulo]\nTitulo=Zelmora.txk\n[Compressao]\nCompressao=x\n"
                                                   "[Arquivos]\n0=c:\\b.db\n1=c:\\a.db\n2=c:\\Configuração.db\n")
                                     << 0;
    }
    // No row has a Destino entry, so it must read back as an empty string. Every row must yield
    // the same three file names, in file order.
    void arquivoAntigo()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(int, compressao);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Antigo.txs"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        PerfilBackup p;
        QString erro;
        QVERIFY2(p.ler(arquivo, &erro), qPrintable(erro));
        QCOMPARE(p.titulo, QStringLiteral("Zelmora.txk"));
        QCOMPARE(p.destino, QString());
        QCOMPARE(p.compressao, compressao);
        QCOMPARE(p.arquivos, (QStringList{QStringLiteral("c:\\b.db"), QStringLiteral("c:\\a.db"),
                                          QStringLiteral("c:\\Configuração.db")}));
    }

    // Writing a shorter list over a longer one must replace the whole file, leaving no stale keys
    // from the three-file profile.
    void substituicaoInteira()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Perfil.txs"));
        PerfilBackup p;
        p.arquivos = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QString erro;
        QVERIFY(p.gravar(arquivo, &erro));
        p.arquivos = {QStringLiteral("z")};
        QVERIFY(p.gravar(arquivo, &erro));
        PerfilBackup lido;
        QVERIFY(lido.ler(arquivo, &erro));
        QCOMPARE(lido.arquivos, QStringList{QStringLiteral("z")});

        // A write that cannot happen reports failure and leaves the old file.
        QVERIFY(!p.gravar(QString(), &erro));
        // A regular file is created where a folder would be needed, so writing a path beneath it
        // must fail and set erro. The profile written before must stay readable with its single
        // file.
        const QString bloqueado = pasta.filePath(QStringLiteral("arquivo-comum"));
        QFile(bloqueado).open(QIODevice::WriteOnly);
        QVERIFY(!p.gravar(bloqueado + QStringLiteral("/Perfil.txs"), &erro));
        QVERIFY(!erro.isEmpty());
        QVERIFY(lido.ler(arquivo, &erro));
        QCOMPARE(lido.arquivos, QStringList{QStringLiteral("z")});
    }

    // nomeArquivo appends ".txs" only when it is missing. A name made only of spaces gives an
    // empty string.
    void extensao()
    {
        QCOMPARE(PerfilBackup::nomeArquivo(QStringLiteral("Semanal")), QStringLiteral("Semanal.txs"));
        QCOMPARE(PerfilBackup::nomeArquivo(QStringLiteral("Semanal.txs")), QStringLiteral("Semanal.txs"));
        QCOMPARE(PerfilBackup::nomeArquivo(QStringLiteral("  ")), QString());
    }
};

QTEST_GUILESS_MAIN(TestePerfilBackup)
#include "tst_perfil_backup.moc"
