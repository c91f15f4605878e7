/*
 * Drives zelmora-cli in-process to import function lists from XLSX workbooks, running every test
 * once on SQLite and once on Firebird. Each test gets a fresh home folder. For Firebird, init()
 * also writes a Zelmora.ini there and skips the test when no server is available. init() then
 * creates application SIS and project P1, which every import targets. Workbooks are produced by
 * running python3 scripts. Results are read back through a separate "teste" connection in valor(),
 * which cleanup() removes so the next test's home database is opened afresh.
 */
#include "BancoFirebirdTeste.h"
#include "cli/Cli.h"
#include "data/FuncoesSQLite.h"
#include "platform/IniArquivo.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Import of functions from XLSX workbooks through zelmora-cli, on SQLite and
// on Firebird. The workbooks are written by openpyxl or, for inline strings,
// by Python's zipfile, both independent of the reader under test.
class TestImportarXlsx : public QObject
{
    Q_OBJECT
private slots:
    // Global data: every test function runs once per row, so once per database engine.
    void initTestCase_data();
    void init();
    void cleanup();

    void importaPlanilha();
    void linhaRecusadaComNumero();
    void arquivoDanificado_data();
    void arquivoDanificado();
    void planilhaHostil_data();
    void planilhaHostil();
    void idaEVoltaPelaExportacao();

private:
    struct Resultado {
        int status;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args);
    void ok(const QStringList &args);
    // Runs a Python script writing `nome` in the home folder; returns its path.
    QString python(const QString &nome, const QString &script);
    QString planilha(const QString &nome, const QString &linhas);
    QVariant valor(const QString &comando, const QVariantList &valores = {});
    QString funcoes(const QString &projeto);

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_fb;
};

void TestImportarXlsx::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

// Runs before each test: a new home, an optional Firebird database, then init, app add and project
// add. These must run in this order, since each one needs the previous step.
void TestImportarXlsx::init()
{
    QFETCH_GLOBAL(QString, motor);
    m_home = std::make_unique<QTemporaryDir>();
    m_fb.clear();
    if (motor == "firebird") {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        m_fb = BancoFirebirdTeste::criar("tst_importar_xlsx", &erro);
        QVERIFY2(!m_fb.isEmpty(), qPrintable(erro));
        // The settings file is written into the same home that cli() passes with --home, so the
        // CLI uses the Firebird database just created.
        IniArquivo ini(QDir(m_home->path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, m_fb);
        QVERIFY(ini.gravar());
    }
    ok({"init"});
    ok({"app", "add", "SIS", "Sistema", "Ana"});
    ok({"project", "add", "SIS", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
}

void TestImportarXlsx::cleanup()
{
    // valor() reuses an open "teste" connection. Without removing it, the next test would read the
    // previous test's database instead of its new home's.
    if (QSqlDatabase::contains("teste"))
        QSqlDatabase::removeDatabase("teste");
}

TestImportarXlsx::Resultado TestImportarXlsx::cli(const QStringList &args)
{
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    // --home is always prepended, so every call works only inside this test's temporary folder.
    // Errors are trimmed; output is left as is.
    const int status = c.executar(QStringList{"--home", m_home->path()} + args);
    s.flush();
    e.flush();
    return {status, saida, erros.trimmed()};
}

void TestImportarXlsx::ok(const QStringList &args)
{
    const Resultado r = cli(args);
    // On failure the message shows the full command and its error text.
    QVERIFY2(r.status == 0, qPrintable(args.join(' ') + ": " + r.erros));
}

QString TestImportarXlsx::python(const QString &nome, const QString &script)
{
    const QString caminho = QDir(m_home->path()).filePath(nome);
    QProcess p;
    // The script comes through -c and the target path as sys.argv[1]. If it fails or runs past 30
    // seconds, only a warning is logged and the path is still returned.
    p.start("/usr/bin/python3", {"-c", script, caminho});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning() << "python3:" << p.readAllStandardError();
    return caminho;
}

// A workbook by openpyxl whose first sheet has the rows `linhas` (a Python
// list of lists; None leaves a cell or, as a whole row, the row empty) and a
// second sheet that must not be read.
QString TestImportarXlsx::planilha(const QString &nome, const QString &linhas)
{
    // Rows and columns are numbered from 1, so Python row i is row i of the sheet. A None row
    // writes nothing and leaves that row empty. The second sheet 'Outra' holds 'XX' in A1, which
    // would be rejected as an unknown function if it were read.
    return python(nome, "import sys, openpyxl\n"
                        "wb = openpyxl.Workbook()\n"
                        "ws = wb.active\n"
                        "for i, l in enumerate(" +
                            linhas +
                            ", 1):\n"
                            "    for j, v in enumerate(l or [], 1):\n"
                            "        if v is not None: ws.cell(row=i, column=j, value=v)\n"
                            "wb.create_sheet('Outra')['A1'] = 'XX'\n"
                            "wb.save(sys.argv[1])\n");
}

QVariant TestImportarXlsx::valor(const QString &comando, const QVariantList &valores)
{
    // The connection is opened on first use and reused until cleanup(). SQLite reads
    // dados/Zelmora.sqlite in the home folder; Firebird opens the database created in init().
    QSqlDatabase db = QSqlDatabase::contains("teste") ? QSqlDatabase::database("teste") : QSqlDatabase();
    if (!db.isValid()) {
        if (m_fb.isEmpty()) {
            db = QSqlDatabase::addDatabase("QSQLITE", "teste");
            db.setDatabaseName(QDir(m_home->path()).filePath("dados/Zelmora.sqlite"));
            db.open();
            registrarFuncoesSQLite(db);
        } else {
            QString erro;
            db = BancoFirebirdTeste::abrir(m_fb, "teste", &erro);
        }
    }
    QSqlQuery q(db);
    q.prepare(comando);
    // Values bind by position, matching the '?' markers in the order given.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        qWarning() << comando << q.lastError().text();
    QStringList linhas;
    while (q.next()) {
        QStringList campos;
        // Each row is written as its fields joined by '|', and rows are joined by newlines.
        for (int i = 0; i < q.record().count(); ++i)
            campos << q.value(i).toString();
        linhas << campos.join('|');
    }
    q.finish();
    if (!db.transaction() || !db.commit()) // end Firebird's snapshot so the next read sees new data
        db.rollback();
    // A single one-column row comes back as that value alone, so valor("select count(*)
    // ...").toInt() gives a number. Anything else comes back as the joined text, e.g.
    // "ALI|Cliente|1|10|Simples|7".
    return linhas.size() == 1 && !linhas[0].contains('|') ? QVariant(linhas[0]) : QVariant(linhas.join('\n'));
}

// Every function of a project, one line each, in a fixed order.
QString TestImportarXlsx::funcoes(const QString &projeto)
{
    // The data-function table and the transaction table are joined with a newline, each sorted by
    // description. Two projects with the same functions therefore give identical text.
    return valor("select FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from "
                 "FUN_TD_D "
                 "where CO_PROJETO = ? order by DESCRICAO",
                 {projeto})
               .toString() +
           "\n" +
           valor("select FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO from "
                 "FUN_TT_D "
                 "where CO_PROJETO = ? order by DESCRICAO",
                 {projeto})
               .toString();
}

void TestImportarXlsx::importaPlanilha()
{
    // Shared strings, numbers, a blank row, spaces around, a lower-case kind, a header in another case.
    const QString arquivo = planilha(
        "funcoes.XLSX", "[['Funcao', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], ['ALI', 'Cliente', 1, 10],"
                        " None, ['ee', ' Incluir cliente ', '2', 5], ['EEC', 'Carga; \"legado\"', 3, 4]]");
    // Of the five sheet rows, the header and the empty row are not imported. The three rows left
    // come back with trimmed spaces, the kind in upper case and the text '2' taken as a number.
    const Resultado r = cli({"functions", "import", "SIS", "P1", arquivo});
    QVERIFY2(r.status == 0, qPrintable(r.erros));
    QCOMPARE(r.saida.trimmed(), QStringLiteral("3 funções importadas."));
    QCOMPARE(funcoes("P1"), QStringLiteral("ALI|Cliente|1|10|Simples|7\n"
                                           "EEC|Carga; \"legado\"|3|4|Média|4\n"
                                           "EE|Incluir cliente|2|5|Média|4"));

    // Inline strings (rich runs joined), rows and cells without references.
    const QString inline_ = python(
        "inline.xlsx",
        "import sys, zipfile\n"
        "ns = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
        "rel = 'xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"'\n"
        "def c(t): return '<c t=\"inlineStr\"><is><t>' + t + '</t></is></c>'\n"
        "rows = '<row>' + c('FUNCAO') + c('DESCRICAO') + c('CONTAGEM1') + c('CONTAGEM2') + '</row>'\n"
        "rows += '<row><c t=\"inlineStr\"><is><r><t>A</t></r><r><t>IE</t></r></is></c>' + c('Tabela &amp; "
        "Cia') + "
        "'<c><v>2</v></c><c><v>30</v></c></row>'\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('xl/workbook.xml', '<workbook ' + ns + ' ' + rel + '><sheets><sheet name=\"F\" "
        "sheetId=\"1\" "
        "r:id=\"rId7\"/></sheets></workbook>')\n"
        "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId7\" "
        "Type=\"x\" Target=\"planilhas/f.xml\"/></Relationships>')\n"
        "z.writestr('xl/planilhas/f.xml', '<worksheet ' + ns + '><sheetData>' + rows + "
        "'</sheetData></worksheet>')\n"
        "z.close()\n");
    // The inline workbook names its sheet through relationship rId7 with target planilhas/f.xml,
    // so the import must follow the workbook's relationships rather than a fixed sheet path. It
    // must also join the rich runs A and IE into AIE and unescape &amp;.
    ok({"functions", "import", "SIS", "P1", inline_});
    QCOMPARE(
        valor("select FUNCAO || '/' || REG_LOGICOS || '/' || ITENS_DADOS from FUN_TD_D where DESCRICAO = ?",
              {"Tabela & Cia"})
            .toString(),
        QStringLiteral("AIE/2/30"));
}

void TestImportarXlsx::linhaRecusadaComNumero()
{
    // Row 6 (rows 3 and 4 empty) is the spreadsheet's number, not the count of lines read.
    const QString arquivo = planilha(
        "ruim.xlsx",
        "[['FUNCAO', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], ['ALI', 'Cliente', 1, 10], None, None,"
        " ['EE', 'Incluir', 1, 1], ['XX', 'Outra', 1, 1], ['EE', 'Excluir', 1.5, 1],"
        " ['EE', 'Alterar', 1, 1, 'sobra'], ['EE', 'Consultar', 1], ['SE', 'Linha\\nquebrada', 1, 1]]");
    // Rows 1 to 10: header, ALI, two empty rows, EE, then five bad rows, each reported with its
    // own sheet row number.
    const Resultado r = cli({"functions", "import", "SIS", "P1", arquivo});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.erros.contains("Linha 6: função \"XX\" desconhecida"), qPrintable(r.erros));
    QVERIFY2(r.erros.contains(
                 "Linha 7: CONTAGEM1 deve ser um número inteiro não negativo de até 2147483647: \"1.5\"."),
             qPrintable(r.erros));
    QVERIFY2(r.erros.contains("Linha 8: esperados 4 campos separados por \";\", encontrados 5."),
             qPrintable(r.erros));
    QVERIFY2(r.erros.contains("Linha 9: CONTAGEM2 deve ser"), qPrintable(r.erros));
    QVERIFY2(r.erros.contains("Linha 10: a descrição \"Linha\\x0Aquebrada\" contém caractere de controle."),
             qPrintable(r.erros));
    // Rows 2 and 5 are valid but are not stored either: one rejected row leaves both tables empty.
    QVERIFY2(r.erros.contains("Nenhuma função foi importada."), qPrintable(r.erros));
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt() + valor("select count(*) from FUN_TT_D").toInt(),
             0);

    const QString cabecalho =
        planilha("cab.xlsx", "[['FUNCAO', 'DESCRICAO', 'CONTAGEM1'], ['ALI', 'X', 1, 1]]");
    // A header with three columns is refused at row 1, before any data row is judged.
    const Resultado c = cli({"functions", "import", "SIS", "P1", cabecalho});
    QCOMPARE(c.status, 1);
    QVERIFY2(c.erros.contains("Linha 1: o cabeçalho deve ser FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2."),
             qPrintable(c.erros));
}

// Each dano is Python code that rewrites the bytes d of a sound workbook; mensagem is the text the
// errors must start with.
void TestImportarXlsx::arquivoDanificado_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<QString>("mensagem");
    const QString m = "O arquivo não é uma planilha XLSX válida ou está danificado: ";
    // Cutting the file in half loses the end, where the compressed archive's directory lies.
    QTest::newRow("truncado") << "d = d[:len(d) // 2]"
                              << m + "o diretório do arquivo compactado não foi encontrado";
    QTest::newRow("CSV com nome de XLSX")
        << "d = b'FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\\nALI;X;1;1\\n'" << m + "o diretório";
    QTest::newRow("vazio") << "d = b''" << m + "o diretório";
    // The sheet's size in the central directory changed: far beyond the bound, or smaller than its content.
    const QString tamanho =
        "import struct\n"
        "i = d.find(b'PK\\x01\\x02')\n"
        "while d[i + 46:i + 70] != b'xl/worksheets/sheet1.xml': i = d.find(b'PK\\x01\\x02', i + 4)\n"
        "d = d[:i + 24] + struct.pack('<I', %1) + d[i + 28:]";
    // 3000000000 still fits the unsigned 32-bit '<I' field, but it is refused as too large.
    QTest::newRow("tamanho declarado enorme")
        << tamanho.arg(3000000000u) << "A planilha XLSX é grande demais: ";
    QTest::newRow("tamanho declarado menor")
        << tamanho.arg(10) << m + "xl/worksheets/sheet1.xml é maior do que o declarado";
    // Flips 64 bytes starting 40 bytes after the sheet name's first occurrence. Only the common
    // prefix of the message is required.
    QTest::newRow("dados corrompidos") << "i = d.find(b'xl/worksheets/sheet1.xml') + 40\n"
                                          "d = d[:i] + bytes(b ^ 0x55 for b in d[i:i + 64]) + d[i + 64:]"
                                       << m;
}

void TestImportarXlsx::arquivoDanificado()
{
    QFETCH(QString, dano);
    QFETCH(QString, mensagem);
    const QString bom = planilha(
        "bom.xlsx", "[['FUNCAO', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], ['ALI', 'Cliente', 1, 10]]");
    // The damaged copy is written by a second script from the sound file's bytes, with the damage
    // code placed between reading and writing.
    const QString ruim = python("ruim.xlsx", "import sys\nd = open('" + bom + "', 'rb').read()\n" + dano +
                                                 "\nopen(sys.argv[1], 'wb').write(d)\n");
    const Resultado r = cli({"functions", "import", "SIS", "P1", ruim});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.erros.startsWith(mensagem), qPrintable(r.erros));
    // A damaged workbook must leave the data-function table empty.
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), 0);
}

// Hostile workbooks written by hand: each row builds a workbook from the
// Python code of `preparo` (it may change `linhas`, `antes`, `depois`,
// `compartilhados` or `metodo`), then damages its bytes `d` with `dano`.
void TestImportarXlsx::planilhaHostil_data()
{
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("dano");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mensagem");
    const QString m = "O arquivo não é uma planilha XLSX válida ou está danificado: ";
    const QString folha = "xl/worksheets/sheet1.xml";
    // Offset of the central directory record of the sheet.
    const QString central = "i = d.find(b'PK\\x01\\x02')\n"
                            "while d[i + 46:i + 70] != b'xl/worksheets/sheet1.xml': i = d.find(b'PK\\x01\\x02', i + 4)\n";

    // The value is changed after the archive was written. With ZIP_STORED it appears as plain
    // bytes, so only the checksum can catch the change.
    QTest::newRow("algarismo trocado depois da soma") << "" << "d = d.replace(b'<v>10</v>', b'<v>19</v>')" << 1
                                                      << m + "a soma de verificação de " + folha + " não confere.";
    // Flips the lowest bit of the byte at offset 16 of the sheet's directory record. The stored
    // data is untouched, yet the mismatch must be reported.
    QTest::newRow("soma trocada no diretório")
        << "" << central + "d = d[:i + 16] + bytes([d[i + 16] ^ 1]) + d[i + 17:]" << 1
        << m + "a soma de verificação de " + folha + " não confere.";
    QTest::newRow("soma trocada, compactado")
        << "metodo = zipfile.ZIP_DEFLATED" << central + "d = d[:i + 16] + bytes([d[i + 16] ^ 1]) + d[i + 17:]" << 1
        << m + "a soma de verificação de " + folha + " não confere.";
    // Adds 100 to the size in the directory record, so reading runs out of data before reaching
    // the declared size.
    QTest::newRow("tamanho declarado maior que os dados")
        << "" << "import struct\n" + central + "d = d[:i + 24] + struct.pack('<I', struct.unpack('<I', d[i + 24:i + 28])[0] + 100) + d[i + 28:]"
        << 1 << m + folha + " está incompleto.";
    QTest::newRow("conteúdo depois do fim") << "depois = '<x/>'" << "" << 1
                                            << m + "XML inválido em " + folha + ": conteúdo depois do fim do documento.";
    // 100000 nested elements go far beyond the 256-level limit named in the message.
    QTest::newRow("aninhamento profundo") << "antes = '<a>' * 100000 + '</a>' * 100000" << "" << 1
                                          << m + "XML inválido em " + folha + ": elementos aninhados em mais de 256 níveis.";
    // A million unclosed <b> elements inside one value, compressed, must stop at the same nesting
    // limit.
    QTest::newRow("aninhamento profundo, compactado")
        << "metodo = zipfile.ZIP_DEFLATED\nlinhas = cab + '<row r=\"2\"><c><v>' + '<b>' * 1000000 + '</v></c></row>'" << ""
        << 1 << m + "XML inválido em " + folha + ": elementos aninhados em mais de 256 níveis.";
    // The declaration is refused, not processed, so the entity it defines is never expanded.
    QTest::newRow("DOCTYPE") << "prologo = '<!DOCTYPE w [<!ENTITY a \"aaaa\">]>'" << "" << 1
                             << m + "XML inválido em " + folha + ": declaração DOCTYPE não é permitida.";
    QTest::newRow("entidade desconhecida") << "linhas = cab + linha.replace('Cliente', '&a;')" << "" << 1
                                           << m + "XML inválido em " + folha + ": entidade desconhecida (&a;).";
    QTest::newRow("comentário sem fim") << "depois = '<!-- ' + 'x' * 100000" << "" << 1
                                        << m + "XML inválido em " + folha + ": comentário sem fim.";
    // Removing the last 6 characters drops '</row>', so the row is closed by </sheetData>.
    QTest::newRow("elemento sem fim") << "linhas = cab + linha[:-6]" << "" << 1
                                      << m + "XML inválido em " + folha + ": o elemento <row> termina com </sheetData>.";
    QTest::newRow("texto em Latin-1") << "linhas = cab + linha.replace('Cliente', 'Cli\\xe9nte')\ncodificar = 'latin-1'" << ""
                                      << 1 << m + "XML inválido em " + folha + ": texto que não está em UTF-8.";
    // A 70000-byte first cell passes the 65536-byte row limit. This is reported as a row error,
    // without the damaged-file prefix.
    QTest::newRow("primeira célula longa") << "linhas = '<row r=\"1\">' + c('F' * 70000) + '</row>' + linha" << "" << 1
                                           << "Linha 1: a linha tem mais de 65536 bytes.";
    // The 70000-byte shared string counts toward the size of row 2, where it is referenced.
    QTest::newRow("texto compartilhado longo e outro")
        << "compartilhados = ['D' * 70000, 'X']\n"
           "linhas = cab + '<row r=\"2\">' + c('ALI') + '<c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c><v>1</v></c></row>'"
        << "" << 1 << "Linha 2: a linha tem mais de 65536 bytes.";
    // An index written as 100 zeros is refused as pointing to a missing text, even though the list
    // holds entry 0.
    QTest::newRow("índice de texto longo")
        << "compartilhados = ['X']\nlinhas = cab + '<row r=\"2\">' + c('ALI') + '<c r=\"B2\" t=\"s\"><v>' + '0' * 100 + '</v></c></row>'"
        << "" << 1 << m + "a célula B2 aponta um texto inexistente.";
    // Bulky but sound: read whole and imported.
    QTest::newRow("comentário de 16 MB") << "metodo = zipfile.ZIP_DEFLATED\nantes = '<!--' + '-x' * 8388608 + '-->'" << "" << 0
                                         << "1 funções importadas.";
    // The & inside CDATA stays literal text, and the 100000-byte processing instruction after the
    // rows is skipped.
    QTest::newRow("CDATA e instrução de processamento")
        << "linhas = cab + linha.replace('Cliente', '<![CDATA[Cli&ente]]>') + '<?pi ' + 'p' * 100000 + '?>'" << "" << 0
        << "1 funções importadas.";
}

void TestImportarXlsx::planilhaHostil()
{
    QFETCH(QString, preparo);
    QFETCH(QString, dano);
    QFETCH(int, status);
    QFETCH(QString, mensagem);
    // Defaults come before preparo, so a row can override any of them. The sheet and the archive
    // are built after preparo, and dano changes the finished bytes d. sharedStrings.xml is written
    // only when compartilhados is set.
    const QString arquivo = python(
        "hostil.xlsx",
        "import sys, io, zipfile\n"
        "ns = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
        "rel = 'xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"'\n"
        "def c(t): return '<c t=\"inlineStr\"><is><t>' + t + '</t></is></c>'\n"
        "cab = '<row r=\"1\">' + c('FUNCAO') + c('DESCRICAO') + c('CONTAGEM1') + c('CONTAGEM2') + '</row>'\n"
        "linha = '<row r=\"2\">' + c('ALI') + c('Cliente') + '<c><v>1</v></c><c><v>10</v></c></row>'\n"
        "linhas = cab + linha\n"
        "antes = depois = prologo = ''\n"
        "compartilhados = None\n"
        "metodo = zipfile.ZIP_STORED\n"
        "codificar = 'utf-8'\n" +
            preparo +
            "\n"
            "folha = prologo + '<worksheet ' + ns + '>' + antes + '<sheetData>' + linhas + '</sheetData></worksheet>' + depois\n"
            "b = io.BytesIO()\n"
            "z = zipfile.ZipFile(b, 'w', metodo)\n"
            "z.writestr('xl/workbook.xml', '<workbook ' + ns + ' ' + rel + '><sheets><sheet name=\"F\" sheetId=\"1\" "
            "r:id=\"rId1\"/></sheets></workbook>')\n"
            "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"x\" Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
            "z.writestr('xl/worksheets/sheet1.xml', folha.encode(codificar))\n"
            "if compartilhados is not None:\n"
            "    z.writestr('xl/sharedStrings.xml', '<sst ' + ns + '>' + ''.join('<si><t>' + t + '</t></si>' for t in "
            "compartilhados) + '</sst>')\n"
            "z.close()\n"
            "d = b.getvalue()\n" +
            dano + "\nopen(sys.argv[1], 'wb').write(d)\n");
    const Resultado r = cli({"functions", "import", "SIS", "P1", arquivo});
    QCOMPARE(r.status, status);
    // Success is reported on output and failure on errors, so the expected text is looked for in
    // the matching stream.
    const QString texto = status == 0 ? r.saida.trimmed() : r.erros;
    QVERIFY2(texto.contains(mensagem), qPrintable(texto.left(2000)));
    QVERIFY2(!texto.contains(".."), qPrintable(texto.left(2000)));
    // One function stored on success and none on failure: a refused workbook leaves the table
    // unchanged.
    QCOMPARE(valor("select count(*) from FUN_TD_D").toInt(), status == 0 ? 1 : 0);
}

void TestImportarXlsx::idaEVoltaPelaExportacao()
{
    // The six functions cover both export kinds, and 'Ação & preço' checks that accents and '&'
    // survive being written and read again.
    ok({"functions", "import", "SIS", "P1",
        planilha("origem.xlsx",
                 "[['FUNCAO', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], ['ALI', 'Cliente', 1, 10],"
                 " ['AIE', 'Ação & preço', 2, 20], ['EE', 'Incluir', 3, 16], ['EEC', 'Carga', 1, 4],"
                 " ['SE', 'Relatório', 2, 6], ['CE', 'Consulta', 1, 1]]")});
    const QString dados = QDir(m_home->path()).filePath("dados.xlsx");
    const QString transacoes = QDir(m_home->path()).filePath("transacoes.xlsx");
    ok({"functions", "export", "SIS", "P1", "DADOS", dados});
    ok({"functions", "export", "SIS", "P1", "TRANSACAO", transacoes});
    // Captured before P2 exists, as the reference both exported workbooks must reproduce.
    const QString origem = funcoes("P1");
    ok({"app", "add", "OUT", "Outro", "Bia"});
    ok({"project", "add", "OUT", "P2", "Desenvolvimento", "DESENVOLVIMENTO"});
    ok({"functions", "import", "OUT", "P2", dados});
    ok({"functions", "import", "OUT", "P2", transacoes});
    QCOMPARE(funcoes("P2"), origem);
    // Five newlines: AIE and ALI give one in the data part, one joins the two parts, and the four
    // transactions give three.
    QCOMPARE(origem.count('\n'), 5);
}

QTEST_GUILESS_MAIN(TestImportarXlsx)
#include "tst_importar_xlsx.moc"
