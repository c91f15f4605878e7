/*
 * Drives the Cli class in-process, with its output and error streams captured into strings, to
 * check contract counting under metric guides. initTestCase_data makes every test run once per
 * database engine. init gives each run a fresh home, points it at a newly created Firebird
 * database when that engine is selected, and runs init. projetos builds the shared application and
 * its two projects, csv writes each import file, and contrato reads the counted figures back as
 * JSON, so tests compare numbers rather than formatted text. Exit status 0 means success, 1 a
 * refused operation and 2 a usage error.
 */
#include "BancoFirebirdTeste.h"
#include "cli/Cli.h"
#include "platform/IniArquivo.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Counting for contracts through zelmora-cli, on SQLite and on Firebird: a
// development project and an enhancement imported with marks and impact
// factors, items not measurable, the contract's figures.
class TestCliContrato : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();

    void contagemParaContrato();
    void importacaoMarcadaRecusada_data();
    void importacaoMarcadaRecusada();
    void erroDeUso_data();
    void erroDeUso();

private:
    // Holds the exit status, standard output as written, and standard error trimmed so that
    // messages compare exactly.
    struct Resultado {
        int status;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args);
    void ok(const QStringList &args);
    QJsonObject contrato(const QString &projeto);
    QString csv(const QString &conteudo);
    // SIS/P1 finalized (ALI Cliente 7, ALI Produto 7, EE Incluir 3, EEC Carga
    // 4) under "SISP 2.1", and SIS/M1 active, which inherits the guide.
    void projetos();

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCliContrato::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestCliContrato::init()
{
    QFETCH_GLOBAL(QString, motor);
    m_home = std::make_unique<QTemporaryDir>();
    // The configuration file is written before init, so init and every later command use the
    // Firebird database. When the server is unavailable, the row is skipped rather than failed.
    if (motor == "firebird") {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        const QString fb = BancoFirebirdTeste::criar("tst_cli_contrato", &erro);
        QVERIFY2(!fb.isEmpty(), qPrintable(erro));
        IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, fb);
        QVERIFY(ini.gravar());
    }
    ok({"init"});
}

TestCliContrato::Resultado TestCliContrato::cli(const QStringList &args)
{
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    // Both streams are flushed before the strings are read, because QTextStream buffers what it
    // writes.
    const int status = c.executar(QStringList{"--home", m_home->path()} + args);
    s.flush();
    e.flush();
    return {status, saida, erros.trimmed()};
}

void TestCliContrato::ok(const QStringList &args)
{
    const Resultado r = cli(args);
    // Fails the calling test, using the command line and the error text as the message.
    QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.erros));
}

QJsonObject TestCliContrato::contrato(const QString &projeto)
{
    const Resultado r = cli({"count", "SIS", projeto, "--contract", "--json"});
    // A failed count gives a warning and an empty object; its missing keys read as zero or null in
    // the comparisons.
    if (r.status != 0)
        qWarning() << r.erros;
    return QJsonDocument::fromJson(r.saida.toUtf8()).object();
}

QString TestCliContrato::csv(const QString &conteudo)
{
    // Every import uses the same file name, and WriteOnly truncates it, so each call replaces the
    // previous contents.
    const QString caminho = QDir(m_home->path()).filePath("funcoes.csv");
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo.toUtf8());
    return caminho;
}

void TestCliContrato::projetos()
{
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
    ok({"functions", "import", "SIS", "P1",
        csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;10\nALI;Produto;1;19\nEE;Incluir;1;1\n"
            "EEC;Carga;3;4\n")});
    ok({"project", "guide", "SIS", "P1", "SISP 2.1"});
    // Finalizing after the guide is set fixes both. The count test relies on this to see the guide
    // change refused and EEC Carga left out.
    ok({"project", "finalize", "SIS", "P1"});
    ok({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
}

void TestCliContrato::contagemParaContrato()
{
    Resultado r = cli({"guide", "list"});
    // The listing is compared exactly and in this order, so any added or renamed guide changes it.
    QCOMPARE(r.saida, QStringLiteral("IFPUG\nSISP 2.0\nSISP 2.1\n"));
    r = cli({"guide", "show", "SISP 2.1"});
    QCOMPARE(r.status, 0);
    // Shown values use a decimal comma and a percent sign, and the default impact factor is
    // flagged with (padrão).
    QVERIFY2(r.saida.contains("Exclusão") && r.saida.contains("30,00 %") && r.saida.contains("50,00 % (padrão)") &&
                 r.saida.contains("Página estática"),
             qPrintable(r.saida));
    QCOMPARE(cli({"guide", "show", "SISP 9"}).erros, QStringLiteral("Guia de métricas não registrado: SISP 9"));

    projetos();
    // Development: every function an inclusion; the finalization removed the
    // conversion input, so nothing is paid as conversion.
    QJsonObject o = contrato("P1");
    QCOMPARE(o["GUIA"].toString(), QStringLiteral("SISP 2.1"));
    // 17 = ALI Cliente 7 + ALI Produto 7 + EE Incluir 3. EEC Carga's 4 is absent, which leaves
    // three functions.
    QCOMPARE(o["INCLUSAO"].toObject()["PF_CONTRATO"].toDouble(), 17.0);
    QCOMPARE(o["INCLUSAO"].toObject()["FUNCOES"].toInt(), 3);
    QCOMPARE(o["CONVERSAO"].toObject()["PF_CONTRATO"].toDouble(), 0.0);
    QCOMPARE(o["PF_CONTRATO"].toDouble(), 17.0);
    // The contract value is JSON null here, not 0.
    QVERIFY(o["VALOR"].isNull());
    QCOMPARE(cli({"project", "guide", "SIS", "P1", "--none"}).erros, QStringLiteral("O projeto já foi finalizado!"));

    // The enhancement started with the guide; lines mark what it does.
    ok({"functions", "import", "SIS", "M1",
        csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2;MELHORIA;FATOR_IMPACTO\n"
            "ALI;Nova tabela;1;51;;\n"
            "ALI;CLIENTE;2;20;ALTERACAO;75\n"
            "EE;incluir;1;1;EXCLUSÃO;\n"
            "SE;Relatório;2;6;INCLUSÃO\n"
            "ALI;Produto;2;20;Alteração;\n")});
    // An item is named either by its number or by its name. The first line has quantity 3 and a
    // description; the second has quantity 1 and no description.
    ok({"inm", "add", "SIS", "M1", "1", "3", "Rótulos da tela de clientes"});
    ok({"inm", "add", "SIS", "M1", "página estática", "1"});
    r = cli({"inm", "list", "SIS", "M1"});
    // 1,80 is three cosmetic changes at 0,6 each.
    QVERIFY2(r.saida.contains("Alteração cosmética de transação") && r.saida.contains("1,80") &&
                 r.saida.contains("Rótulos da tela de clientes"),
             qPrintable(r.saida));

    // Included 10 + 5; altered Cliente 10 × 75 % and Produto 10 × 50 % (the
    // default); deleted 3 × 30 %; items 4 × 0,6.
    o = contrato("M1");
    // Worked through: inclusion 10 (Nova tabela) + 5 (Relatório) = 15; alteration 7.5 + 5 = 12.5
    // out of 20 points; exclusion 3 × 0.3 = 0.9; items 1.8 + 0.6 = 2.4. The contract total is 15 +
    // 12.5 + 0.9 + 2.4 = 30.8.
    QCOMPARE(o["INCLUSAO"].toObject()["PONTOS"].toDouble(), 15.0);
    QCOMPARE(o["INCLUSAO"].toObject()["PF_CONTRATO"].toDouble(), 15.0);
    QCOMPARE(o["ALTERACAO"].toObject()["PONTOS"].toDouble(), 20.0);
    QCOMPARE(o["ALTERACAO"].toObject()["PF_CONTRATO"].toDouble(), 12.5);
    QCOMPARE(o["ALTERACAO"].toObject()["FUNCOES"].toInt(), 2);
    QCOMPARE(o["EXCLUSAO"].toObject()["PF_CONTRATO"].toDouble(), 0.9);
    QCOMPARE(o["CONVERSAO"].toObject()["PF_CONTRATO"].toDouble(), 0.0);
    // For ALI alone: 10 for Nova tabela, 7.5 for Cliente and 5 for Produto, 22.5 in all.
    QCOMPARE(o["POR_TIPO"].toObject()["ALI"].toDouble(), 22.5);
    QCOMPARE(o["ITENS"].toArray().size(), 2);
    QCOMPARE(o["ITENS"].toArray().at(0).toObject()["PONTOS"].toDouble(), 1.8);
    QCOMPARE(o["PONTOS_ITENS"].toDouble(), 2.4);
    QCOMPARE(o["PF_CONTRATO"].toDouble(), 30.8);
    // No adjustment factor is reported for a contract count.
    QVERIFY(o["FATOR_AJUSTE"].isNull());

    // Text for people.
    r = cli({"count", "SIS", "M1", "--contract"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.saida.contains("PF do Contrato") && r.saida.contains("30,80"), qPrintable(r.saida));

    // The report, read back from the PDF: every function line by line, the items, the totals.
    const QString pasta = QDir(m_home->path()).filePath("pdf");
    r = cli({"report", "all", "SIS", "M1", "--dir", pasta});
    QCOMPARE(r.status, 0);
    const QString pdf = QDir(pasta).filePath("SIS_M1_contagem-contrato.pdf");
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(r.erros));
    QProcess leitor;
    // pdftotext must be on the path. -layout keeps each table row on one line so the regular
    // expression below can match it, and the trailing - sends the text to standard output.
    leitor.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(leitor.waitForFinished(60000));
    const QString texto = QString::fromUtf8(leitor.readAllStandardOutput());
    for (const char *esperado :
         {"Contagem para Contrato", "Guia de Métricas: SISP 2.1", "ALTERAÇÃO", "EXCLUSÃO", "Nova tabela",
          "75,00 %", "7,50", "30,00 %", "0,90", "Itens Não Mensuráveis", "Rótulos da tela de clientes",
          "Alteração cosmética de transação", "PF do Contrato", "30,80", "Valor do Contrato"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), qPrintable(QString::fromUtf8(esperado) + "\n" + texto));
    // The line of the altered Cliente: points, factor, contract points in that order.
    static const QRegularExpression cliente("Cliente\\s+ALTERAÇÃO\\s+Média\\s+10,00\\s+75,00 %\\s+7,50");
    QVERIFY2(cliente.match(texto).hasMatch(), qPrintable(texto));
    // A project without a guide has no contract report; the others are written.
    ok({"app", "add", "OUT", "Outro", "Ana"});
    ok({"project", "add", "OUT", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
    r = cli({"report", "all", "OUT", "P1", "--dir", pasta});
    // The contract report fails for this project, yet the other reports are still written to the
    // same folder.
    QVERIFY2(r.erros.contains("contagem-contrato: O projeto não tem guia de métricas."), qPrintable(r.erros));
    QVERIFY(QFileInfo::exists(QDir(pasta).filePath("OUT_P1_funcoes-dados.pdf")));

    // Under IFPUG the plain figures: the items keep the guide, so they go first.
    QCOMPARE(cli({"project", "guide", "SIS", "M1", "IFPUG"}).status, 1);
    QCOMPARE(cli({"project", "guide", "SIS", "M1", "--none"}).status, 1);
    QCOMPARE(cli({"count", "SIS", "M1", "--contract"}).status, 0);
}

void TestCliContrato::importacaoMarcadaRecusada_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("mensagem");
    // Line numbers count the header as 1 and the valid SE line as 2, so the tested line is 3 and a
    // second tested line is 4.
    QTest::newRow("função fora da base") << "ALI;Fornecedor;1;1;ALTERAÇÃO;"
                                         << "Linha 3: nenhuma função ALI \"Fornecedor\" na base do projeto.";
    QTest::newRow("fator fora da lista") << "ALI;Produto;1;1;ALTERAÇÃO;60"
                                         << "Linha 3: o fator de impacto 60,00 % não está na lista do guia SISP 2.1.";
    QTest::newRow("fator numa inclusão") << "ALI;Outra;1;1;;50"
                                         << "Linha 3: FATOR_IMPACTO vale só para uma linha de ALTERAÇÃO.";
    QTest::newRow("marca desconhecida") << "ALI;Produto;1;1;MUDANÇA;"
                                        << "Linha 3: MELHORIA \"MUDANÇA\" desconhecida";
    QTest::newRow("fator não numérico") << "ALI;Produto;1;1;ALTERAÇÃO;muito"
                                        << "Linha 3: FATOR_IMPACTO deve ser um percentual";
    QTest::newRow("mesma função duas vezes") << "ALI;Produto;1;1;EXCLUSÃO;\nALI;produto;1;1;ALTERAÇÃO;"
                                             << "Linha 4: a função ALI \"produto\" já foi indicada na linha 3.";
    // The header has six fields, so a line with seven is refused.
    QTest::newRow("campos demais") << "ALI;Produto;1;1;ALTERAÇÃO;50;x"
                                   << "Linha 3: esperados 6 campos separados por \";\", encontrados 7.";
}

void TestCliContrato::importacaoMarcadaRecusada()
{
    QFETCH(QString, linha);
    QFETCH(QString, mensagem);
    projetos();
    const Resultado r =
        cli({"functions", "import", "SIS", "M1",
             csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2;MELHORIA;FATOR_IMPACTO\nSE;Nova;1;1;;\n" + linha + "\n")});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
    // Nothing of the file was saved.
    const QJsonObject o = contrato("M1");
    QCOMPARE(o["PF_CONTRATO"].toDouble(), 0.0);
}

void TestCliContrato::erroDeUso_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("guide sem verbo") << QStringList{"guide"};
    QTest::newRow("guide show sem nome") << QStringList{"guide", "show"};
    QTest::newRow("project guide sem guia") << QStringList{"project", "guide", "SIS", "M1"};
    QTest::newRow("count --contract com --estimated") << QStringList{"count", "SIS", "M1", "--contract", "--estimated"};
    QTest::newRow("inm add sem quantidade") << QStringList{"inm", "add", "SIS", "M1", "1"};
}

void TestCliContrato::erroDeUso()
{
    QFETCH(QStringList, args);
    const Resultado r = cli(args);
    // Status 2 and the usage text mark argument errors. The project row fails this way even though
    // SIS was never added here, so arguments are checked before any lookup.
    QCOMPARE(r.status, 2);
    QVERIFY(r.erros.contains("Uso: zelmora-cli"));
}

QTEST_MAIN(TestCliContrato)
#include "tst_cli_contrato.moc"
