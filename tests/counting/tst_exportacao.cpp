// The spreadsheet export: the binary sheet byte for byte (records, code
// page, lengths in bytes, the project head with the enhancement's
// development project), XLSX through a temporary file that never replaces
// a good file with a broken one, and zelmora-cli's exports read back by
// independent readers (xlrd, openpyxl) and the CSV imported again. The
// command-line part on SQLite and on Firebird.
#include "BancoFirebirdTeste.h"
#include "cli/Cli.h"
#include "core/Banco.h"
#include "counting/EscritorXlsx.h"
#include "counting/ExportacaoPlanilha.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace
{

using Linha = std::map<QString, QVariant>;

// The fields are the union of the rows' keys in first-seen order; std::map yields each row's keys
// sorted, so the first row's fields come alphabetically. percorrer ignores the field list it is
// given, passes a null QVariant for a key a row lacks, and stops as soon as the callback returns
// false.
LinhasExportacao linhas(const QList<Linha> &dados)
{
    LinhasExportacao l;
    for (const Linha &d : dados)
        for (const auto &[campo, valor] : d)
            if (!l.campos.contains(campo))
                l.campos << campo;
    // dados and campos are captured by copy, so percorrer stays usable after the caller's list is
    // gone.
    l.percorrer = [dados, campos = l.campos](const QStringList &,
                                             const std::function<bool(const QVariantList &)> &linha) {
        for (const Linha &d : dados) {
            QVariantList valores;
            for (const QString &campo : campos) {
                const auto it = d.find(campo);
                valores << (it == d.end() ? QVariant() : it->second);
            }
            if (!linha(valores))
                return;
        }
    };
    return l;
}

// Two bytes, low byte first: 0x0204 becomes 04 02.
QByteArray u16(int v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
    return b;
}

// Cell record laid out as type, length, row, column, a zero, text length, then the text; the
// length counts the four two-byte fields after it plus the text, hence size + 8.
QByteArray registro(int linha, int coluna, const QByteArray &texto)
{
    return u16(0x0204) + u16(texto.size() + 8) + u16(linha) + u16(coluna) + u16(0) + u16(texto.size()) +
           texto;
}

// M1 for the enhancement category and P1 otherwise; the development project is P1 in both cases.
Contexto sessao(const QString &categoria)
{
    Contexto s;
    s.AplicativoCorrente = "SIS";
    s.ProjetoCorrente = categoria == "MELHORIA" ? "M1" : "P1";
    s.CategoriaCorrente = categoria;
    s.ProjetoDesenvolvimento = "P1";
    return s;
}

// Debian's interpreter, where python3-xlrd and python3-openpyxl install.
QString python()
{
    // Otherwise whichever python3 the PATH finds.
    return QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
}

bool temModulo(const char *modulo)
{
    // True only when the import exits with 0; an interpreter that cannot start gives a nonzero
    // result, and so does a missing module.
    return QProcess::execute(python(), {"-c", QString("import %1").arg(modulo)}) == 0;
}

// The cells of a sheet as the reader gives them: "linha,coluna" -> text.
QMap<QString, QString> lerComPython(const QString &arquivo, bool xlsx)
{
    // Keys come out 0-based on both sheets: openpyxl counts from 1, hence the -1; xlrd already
    // counts from 0. Empty cells are skipped, and the binary sheet's text is read as cp1252.
    const QString script =
        xlsx ? "import json,sys,openpyxl\n"
               "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
               "print(json.dumps([[c.row-1,c.column-1,c.value] for r in ws.iter_rows() for c in r "
               "if c.value is not None]))\n"
             : "import json,sys,xlrd\n"
               "s=xlrd.open_workbook(sys.argv[1],encoding_override='cp1252').sheet_by_index(0)\n"
               "print(json.dumps([[r,c,s.cell_value(r,c)] for r in range(s.nrows) for c in range(s.ncols) "
               "if s.cell_type(r,c)!=0]))\n";
    QProcess p;
    p.start(python(), {"-c", script, arquivo});
    p.waitForFinished(60000);
    QMap<QString, QString> celulas;
    // A failed reader gives an empty map, so the comparisons that follow fail instead of aborting
    // the test.
    if (p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return celulas;
    }
    const QJsonArray a = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const auto &v : a) {
        const QJsonArray c = v.toArray();
        // Values pass through QVariant to text, so a number read as 7 becomes "7".
        celulas.insert(QString("%1,%2").arg(c.at(0).toInt()).arg(c.at(1).toInt()),
                       c.at(2).toVariant().toString());
    }
    return celulas;
}

} // namespace

class TestExportacao : public QObject
{
    Q_OBJECT
private slots:
    void bytesDeUmaListaDeDesenvolvimento();
    void paginaDeCodigo_data();
    void paginaDeCodigo();
    void projetoDeDesenvolvimentoNaMelhoria_data();
    void projetoDeDesenvolvimentoNaMelhoria();
    void processos();
    void xlsxQueFalhaPreservaArquivo();
    void xlsFalhaSemArquivoParcial();

    void linhaDeComando_data();
    void linhaDeComando();
    void xlsxLargurasCabecalhoNumeros();
    void xlsxTextosNumerosEMuitasLinhas();
    void xlsxCelulaForaDeOrdemRecusada();
    void exportacoesComoAntes_data();
    void exportacoesComoAntes();

private:
    // Exit status with what the command wrote to stdout and to stderr; cli() trims the stderr
    // part.
    struct Resultado {
        int status;
        QString saida, erros;
    };
    Resultado cli(const QStringList &args);
};

void TestExportacao::bytesDeUmaListaDeDesenvolvimento()
{
    // The first row carries CO_PROJETO_D, yet the expected cells hold no development project
    // column or head cell: the development sheet does not write it.
    const Planilha p = PlanilhaFuncoes(linhas({{{"FUNCAO", "ALI"},
                                                {"DESCRICAO", "Cliente"},
                                                {"REG_LOGICOS", 1},
                                                {"ITENS_DADOS", 10},
                                                {"COMPLEXIDADE", "Simples"},
                                                {"PONTOS_FUNCAO", 7.0},
                                                {"CO_PROJETO_D", "P0"}},
                                               {{"FUNCAO", "AIE"},
                                                {"DESCRICAO", "Tabela de CEP"},
                                                {"REG_LOGICOS", 2},
                                                {"ITENS_DADOS", 25},
                                                {"COMPLEXIDADE", "Média"},
                                                {"PONTOS_FUNCAO", 7.5}}}),
                                       "DADOS", sessao("DESENVOLVIMENTO"));
    // Leading record of six two-byte fields (12 bytes), which paginaDeCodigo skips with mid(12).
    QByteArray esperado = u16(0x0809) + u16(8) + u16(0) + u16(0x10) + u16(0) + u16(0);
    // Layout: title at row 1, subtitle at row 2, head labels at row 4 with their values at row 5,
    // headings at row 7, data from row 8, all from column 1; 7.0 is written "7" and 7.5 "7.5".
    const QList<std::tuple<int, int, QByteArray>> celulas{
        {1, 1, "ZOR - An\xE1lise de Pontos de Fun\xE7\xE3o"},
        {2, 1,
         "Fun\xE7\xF5"
         "es do Tipo Dados"},
        {4, 1, "Aplicativo"},
        {4, 2, "Projeto"},
        {4, 3, "Categoria"},
        {5, 1, "SIS"},
        {5, 2, "P1"},
        {5, 3, "DESENVOLVIMENTO"},
        {7, 1, "Fun\xE7\xE3o"},
        {7, 2, "Descri\xE7\xE3o"},
        {7, 3, "Registros L\xF3gicos"},
        {7, 4, "Itens de Dados"},
        {7, 5, "Complexidade"},
        {7, 6, "Pontos de Fun\xE7\xE3o"},
        {8, 1, "ALI"},
        {8, 2, "Cliente"},
        {8, 3, "1"},
        {8, 4, "10"},
        {8, 5, "Simples"},
        {8, 6, "7"},
        {9, 1, "AIE"},
        {9, 2, "Tabela de CEP"},
        {9, 3, "2"},
        {9, 4, "25"},
        {9, 5,
         "M\xE9"
         "dia"},
        {9, 6, "7.5"},
    };
    // Records are expected in the list's row-then-column order, so the sheet must emit its cells
    // in that order.
    for (const auto &[l, c, t] : celulas)
        esperado += registro(l, c, t);
    // The sheet ends with this fixed four-byte record.
    esperado += QByteArray("\x0A\x00\x00\x00", 4);
    // Compared as spaced hex so a mismatch prints readable bytes.
    QCOMPARE(p.biff().toHex(' '), esperado.toHex(' '));
    // The cell of "ALI" as the layout gives it.
    QVERIFY(p.biff().contains(QByteArray("\x04\x02\x0B\x00\x08\x00\x01\x00\x00\x00\x03\x00"
                                         "ALI",
                                         15)));
}

void TestExportacao::paginaDeCodigo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "Cliente" << QByteArray("Cliente");
    // Characters the code page holds map to one byte each, as in the 0x80–0x9F range below.
    QTest::newRow("latin1") << "Inclusão Ñ ü" << QByteArray("Inclus\xE3o \xD1 \xFC");
    QTest::newRow("faixa 80-9f") << "€ – “x” ‰" << QByteArray("\x80 \x96 \x93x\x94 \x89");
    // Each character outside the code page becomes one "?"; a character outside the basic plane,
    // though two UTF-16 units, also gives one.
    QTest::newRow("fora da pagina") << "日本" << QByteArray("??");
    QTest::newRow("fora do plano basico") << "a😀b" << QByteArray("a?b");
    QTest::newRow("vazio") << "" << QByteArray();
}

void TestExportacao::paginaDeCodigo()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextoWindows1252Substituto(texto).toHex(' '), bytes.toHex(' '));
    // The record's length counts bytes, not characters.
    Planilha p;
    p.celula(0, 0, texto);
    // After the 12-byte leading record: type and length at offsets 0–3, text length at 10–11;
    // "a😀b" is 4 UTF-16 units but 3 bytes, so both fields must say 3 (length 11).
    const QByteArray b = p.biff().mid(12);
    QCOMPARE(b.mid(0, 4), u16(0x0204) + u16(bytes.size() + 8));
    QCOMPARE(b.mid(10, 2), u16(bytes.size()));
}

void TestExportacao::projetoDeDesenvolvimentoNaMelhoria_data()
{
    QTest::addColumn<QStringList>("projetosD");
    QTest::addColumn<QString>("celula");
    // The head shows the first CO_PROJETO_D that is not blank ("  " counts as blank), and the
    // session's development project P1 when every row is an inclusion.
    QTest::newRow("primeira linha") << QStringList{"P0", ""} << "P0";
    QTest::newRow("primeira nao vazia") << QStringList{"", "  ", "P0"} << "P0";
    QTest::newRow("so inclusoes") << QStringList{"", ""} << "P1";
}

void TestExportacao::projetoDeDesenvolvimentoNaMelhoria()
{
    QFETCH(QStringList, projetosD);
    QFETCH(QString, celula);
    QList<Linha> dados;
    for (const QString &d : projetosD)
        dados.append(
            {{"FUNCAO", "EE"}, {"DESCRICAO", "Inclui"}, {"CO_PROJETO_D", d}, {"MELHORIA", "INCLUSÃO"}});
    const Planilha p = PlanilhaFuncoes(linhas(dados), "TRANSACAO", sessao("MELHORIA"));
    QMap<QString, QString> c;
    for (const auto &x : p.celulas())
        c.insert(QString("%1,%2").arg(x.linha).arg(x.coluna), x.texto);
    // On the enhancement sheet the development project is a fourth head column; transaction sheets
    // head column 3 "Arquivos Lógicos", and column 7 carries each row's mark.
    QCOMPARE(c.value("4,4"), QString("Projeto de Desenvolvimento"));
    QCOMPARE(c.value("5,4"), celula);
    QCOMPARE(c.value("2,1"), QString("Funções do Tipo Transação"));
    QCOMPARE(c.value("7,3"), QString("Arquivos Lógicos"));
    QCOMPARE(c.value("7,7"), QString("Melhoria"));
    QCOMPARE(c.value("8,7"), QString("INCLUSÃO"));
}

void TestExportacao::processos()
{
    const Linha l{{"FUNCAO_T", "EE"},   {"DESCRICAO_T", "Inclui cliente"}, {"MELHORIA_T", "INCLUSÃO"},
                  {"FUNCAO_D", "ALI"},  {"DESCRICAO_D", "Cliente"},        {"MELHORIA_D", QVariant()},
                  {"OPERACAO", "Grava"}};
    QStringList d, m;
    // The development layout drops both MELHORIA columns.
    const Planilha pd = PlanilhaProcessos(linhas({l}), sessao("DESENVOLVIMENTO"));
    for (const auto &x : pd.celulas())
        if (x.linha >= 7)
            d << QString("%1,%2=%3").arg(x.linha).arg(x.coluna).arg(x.texto);
    QCOMPARE(d, (QStringList{"7,1=Função Transação", "7,2=Descrição", "7,3=Função Dados", "7,4=Descrição",
                             "7,5=Operação", "8,1=EE", "8,2=Inclui cliente", "8,3=ALI", "8,4=Cliente",
                             "8,5=Grava"}));
    const Planilha pm = PlanilhaProcessos(linhas({l}), sessao("MELHORIA"));
    for (const auto &x : pm.celulas())
        if (x.linha >= 7)
            m << QString("%1,%2=%3").arg(x.linha).arg(x.coluna).arg(x.texto);
    // The enhancement layout adds a Melhoria column after each description; the null MELHORIA_D
    // still yields a cell with empty text ("8,6=").
    QCOMPARE(m, (QStringList{"7,1=Função Transação", "7,2=Descrição", "7,3=Melhoria", "7,4=Função Dados",
                             "7,5=Descrição", "7,6=Melhoria", "7,7=Operação", "8,1=EE", "8,2=Inclui cliente",
                             "8,3=INCLUSÃO", "8,4=ALI", "8,5=Cliente", "8,6=", "8,7=Grava"}));
    // The second cell written, right after the title, is the subtitle.
    QCOMPARE(pm.celulas().at(1).texto, QString("Estrutura de Processos"));
}

void TestExportacao::xlsxQueFalhaPreservaArquivo()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("funcoes.xlsx");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An existing file whose content must survive the failed write.
    f.write("planilha anterior");
    f.close();
    Planilha p;
    p.celula(0, 0, "ok");
    p.celula(1, 0, QString(40000, 'x')); // longer than a cell holds
    QString erro;
    QVERIFY(!GravarPlanilha(arquivo, p, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("planilha anterior"));
    f.close();
    // Hidden files are listed too, so a leftover temporary file would show up here.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"funcoes.xlsx"});

    Planilha boa;
    boa.celula(3, 2, "Função");
    // A good sheet does replace the old content, again leaving a single file.
    QVERIFY2(GravarPlanilha(arquivo, boa, &erro), qPrintable(erro));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"funcoes.xlsx"});
    if (!temModulo("openpyxl"))
        QSKIP("python3-openpyxl is not installed (scripts/install-deps.sh)");
    const auto c = lerComPython(arquivo, true);
    QCOMPARE(c.value("3,2"), QString("Função"));
    QCOMPARE(c.size(), 1);
}

void TestExportacao::xlsFalhaSemArquivoParcial()
{
    QTemporaryDir pasta;
    Planilha p;
    p.celula(0, 0, "x");
    QString erro;
    // A folder that does not exist fails for both formats; the XLSX message says so, and no
    // partial file is left for the XLS written afterwards.
    QVERIFY(!GravarPlanilha(pasta.filePath("nao/existe/funcoes.xls"), p, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!GravarPlanilha(pasta.filePath("nao/existe/funcoes.xlsx"), p, &erro));
    QVERIFY(erro.contains("não existe"));
    QVERIFY(GravarPlanilha(pasta.filePath("funcoes.xls"), p, &erro));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"funcoes.xls"});
}

// Runs the command line in this process over two string streams, flushed before they are read.
TestExportacao::Resultado TestExportacao::cli(const QStringList &args)
{
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    Cli c(s, e);
    const int status = c.executar(args);
    s.flush();
    e.flush();
    return {status, saida, erros.trimmed()};
}

void TestExportacao::linhaDeComando_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestExportacao::linhaDeComando()
{
    QFETCH(QString, motor);
    QTemporaryDir home;
    // For Firebird, Zelmora.ini in the temporary home points the commands at a fresh test
    // database; for SQLite no ini is written.
    if (motor == "firebird") {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        const QString fb = BancoFirebirdTeste::criar("tst_exportacao", &erro);
        QVERIFY2(!fb.isEmpty(), qPrintable(erro));
        IniArquivo ini(QDir(home.path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, fb);
        QVERIFY(ini.gravar());
    }
    // Every command gets this home, so the runs never touch the user's own files.
    const QStringList h{"--home", home.path()};
    auto ok = [&](const QStringList &a) {
        const Resultado r = cli(h + a);
        if (r.status != 0)
            qWarning() << a << r.erros;
        return r.status == 0;
    };
    QVERIFY(ok({"init"}));
    QVERIFY(ok({"app", "add", "SIS", "Sistema Integrado", "Ana"}));
    QVERIFY(ok({"project", "add", "SIS", "P1", "Base", "DESENVOLVIMENTO"}));
    // More rows than a page of the list, with texts outside the code page.
    QByteArray csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
    csv += "ALI;\"Cadastro de Veículos; frota\";2;25\n";
    csv += "AIE;Tabela – CEP € 日;1;5\n";
    for (int i = 0; i < 298; ++i)
        csv += QString("ALI;Arquivo %1;%2;%3\n").arg(i).arg(i % 7).arg(i % 60).toUtf8();
    const QString entrada = QDir(home.path()).filePath("entrada.csv");
    QFile f(entrada);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    QVERIFY(ok({"functions", "import", "SIS", "P1", entrada}));

    const QString xls = QDir(home.path()).filePath("funcoes.xls");
    const Resultado r = cli(h + QStringList{"functions", "export", "SIS", "P1", "DADOS", xls});
    QCOMPARE(r.status, 0);
    // All 300 rows exported, not only a page.
    QCOMPARE(r.saida.trimmed(), QString("300 linhas exportadas."));
    QVERIFY(QFile::exists(xls));
    // An unknown function group gives status 2; an unknown project gives the message checked
    // below.
    QCOMPARE(cli(h + QStringList{"functions", "export", "SIS", "P1", "OUTRO", xls}).status, 2);
    QCOMPARE(cli(h + QStringList{"functions", "export", "SIS", "PX", "DADOS", xls}).erros,
             QString("Projeto não registrado!"));

    if (temModulo("xlrd")) {
        const auto c = lerComPython(xls, false);
        QCOMPARE(c.value("1,1"), QString("ZOR - Análise de Pontos de Função"));
        QCOMPARE(c.value("5,3"), QString("DESENVOLVIMENTO"));
        QCOMPARE(c.value("8,2"), QString("Cadastro de Veículos; frota"));
        // The character outside the code page turns into "?" in the binary sheet, while the XLSX
        // below keeps it.
        QCOMPARE(c.value("9,2"), QString("Tabela – CEP € ?"));
        // Complexity and points are filled in by the import from the counts 2 and 25.
        QCOMPARE(c.value("8,5"), QString("Média"));
        QCOMPARE(c.value("8,6"), QString("10"));
        // Data starts at row 8, so the 300 rows end at 307; the loop's i = 297 follows the two
        // special rows and lands on that last row.
        QCOMPARE(c.value("307,2"), QString("Arquivo 297"));
        QVERIFY(!c.contains("308,1"));
    } else {
        qWarning("python3-xlrd is not installed (scripts/install-deps.sh): the XLS is not read back");
    }
    const QString xlsx = QDir(home.path()).filePath("funcoes.xlsx");
    QVERIFY(ok({"functions", "export", "SIS", "P1", "DADOS", xlsx}));
    if (temModulo("openpyxl")) {
        const auto c = lerComPython(xlsx, true);
        QCOMPARE(c.value("9,2"), QString("Tabela – CEP € 日"));
        QCOMPARE(c.value("307,2"), QString("Arquivo 297"));
    }
    // The CSV reads back into another project with the same functions.
    const QString saida = QDir(home.path()).filePath("funcoes.csv");
    QVERIFY(ok({"functions", "export", "SIS", "P1", "DADOS", saida}));
    QVERIFY(ok({"app", "add", "OUT", "Outro", "Bruno"}));
    QVERIFY(ok({"project", "add", "OUT", "P1", "Cópia", "DESENVOLVIMENTO"}));
    const Resultado imp = cli(h + QStringList{"functions", "import", "OUT", "P1", saida});
    QCOMPARE(imp.status, 0);
    QCOMPARE(imp.saida.trimmed(), QString("300 funções importadas."));
    const QString s2 = QDir(home.path()).filePath("funcoes2.csv");
    QVERIFY(ok({"functions", "export", "OUT", "P1", "DADOS", s2}));
    QFile a(saida), b(s2);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Exporting the copied project gives the same bytes, so the CSV export and import preserve
    // every field they carry.
    QCOMPARE(b.readAll(), a.readAll());

    // The structure of an application without one still writes the head.
    const QString est = QDir(home.path()).filePath("processos.xls");
    QVERIFY(ok({"structure", "export", "SIS", "P1", est}));
}

// The XLSX sheet: widths of the columns, the head frozen down to the
// headings, numbers stored as numbers and texts as texts; the CSV and the
// binary sheet of the same rows as before.
void TestExportacao::xlsxLargurasCabecalhoNumeros()
{
    if (!temModulo("openpyxl"))
        QSKIP("python3-openpyxl is not installed (scripts/install-deps.sh)");
    // "=Cliente" is a text a spreadsheet would take as a formula; ITENS_DADOS comes as a 64-bit
    // integer and must still be stored as a number.
    LinhasExportacao l = linhas({{{"FUNCAO", "ALI"},
                                  {"DESCRICAO", "=Cliente"},
                                  {"REG_LOGICOS", 3},
                                  {"ITENS_DADOS", qlonglong(25)},
                                  {"COMPLEXIDADE", "Média"},
                                  {"PONTOS_FUNCAO", 7.5}}});
    // Asking for width 50 on DESCRICAO gives column C a width of 52; the other widths come from
    // the exporter.
    l.tamanhos.insert("DESCRICAO", 50);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("funcoes.xlsx");
    const ResultadoExportacao r = ExportarLista(arquivo, l, "DADOS", sessao("DESENVOLVIMENTO"));
    QVERIFY2(r.gravado, qPrintable(r.erro));
    QCOMPARE(r.linhas, qint64(1));
    QProcess p;
    p.start(python(),
            {"-c",
             "import sys,openpyxl\n"
             "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
             "print(ws.freeze_panes)\n"
             "print(' '.join(str(int(ws.column_dimensions[c].width)) for c in 'BCDEFG'))\n"
             "print(' '.join(ws.cell(9,c).data_type+':'+str(ws.cell(9,c).value) for c in range(2,8)))\n",
             arquivo});
    QVERIFY(p.waitForFinished(60000));
    const QStringList saida = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n');
    // "A9" freezes rows 1–8, the head down to the headings; openpyxl's row 9 is the first data
    // row.
    QCOMPARE(saida.value(0), QString("A9"));
    QCOMPARE(saida.value(1), QString("8 52 19 16 14 18"));
    QCOMPARE(saida.value(2), QString("s:ALI s:=Cliente n:3 n:25 s:Média n:7.5"));

    const QString csv = pasta.filePath("funcoes.csv");
    QVERIFY(ExportarLista(csv, l, "DADOS", sessao("DESENVOLVIMENTO")).gravado);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The CSV keeps only four fields, with REG_LOGICOS and ITENS_DADOS as CONTAGEM1 and CONTAGEM2,
    // and prefixes "=Cliente" with an apostrophe.
    QCOMPARE(f.readAll(), QByteArray("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;'=Cliente;3;25\n"));
    const QString xls = pasta.filePath("funcoes.xls");
    QVERIFY(ExportarLista(xls, l, "DADOS", sessao("DESENVOLVIMENTO")).gravado);
    QFile g(xls);
    QVERIFY(g.open(QIODevice::ReadOnly));
    // The .xls file is exactly the bytes biff() builds from the same rows.
    QCOMPARE(g.readAll().toHex(' '),
             PlanilhaFuncoes(l, "DADOS", sessao("DESENVOLVIMENTO")).biff().toHex(' '));
}

// The sheet's XML passes through the compressor in blocks: more rows than
// one block, texts with XML's own characters, blanks at the ends, tabs and
// line breaks, characters outside the basic plane; numbers whole,
// fractional, negative and large.
void TestExportacao::xlsxTextosNumerosEMuitasLinhas()
{
    if (!temModulo("openpyxl"))
        QSKIP("python3-openpyxl is not installed (scripts/install-deps.sh)");
    const QStringList textos{"a & b < c > d", " espaço ", "linha\numa\ttab", "😀 日 €", "\"aspas\" 'apóstrofo'",
                             "]]>", "=SOMA(A1)"};
    const QList<double> numeros{0, 7.5, -3, 0.1, 1e20, 123456789.25};
    Planilha p;
    QMap<QString, QString> esperadas;
    for (int linha = 0; linha < 20000; ++linha) {
        // Every third row ends in 0 instead of its number, so identical texts repeat across rows.
        const QString t = textos.at(linha % textos.size()) + QString::number(linha % 3 ? linha : 0);
        p.celula(linha, 0, t);
        p.celula(linha, 2, numeros.at(linha % numeros.size()));
        esperadas.insert(QString("%1,0").arg(linha), t);
        // The expected text of a number is QVariant's, which the loop below compares as a double.
        esperadas.insert(QString("%1,2").arg(linha), QVariant(numeros.at(linha % numeros.size())).toString());
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("muitas.xlsx");
    QString erro;
    QVERIFY2(GravarPlanilha(arquivo, p, &erro), qPrintable(erro));
    const auto lidas = lerComPython(arquivo, true);
    // Equal sizes mean no cell was lost or added across the 20000 rows.
    QCOMPARE(lidas.size(), esperadas.size());
    for (auto it = esperadas.begin(); it != esperadas.end(); ++it) {
        const QString lida = lidas.value(it.key());
        // openpyxl gives a whole number as an int ("7" for 7.0).
        if (it.key().endsWith(",2"))
            QCOMPARE(lida.toDouble(), it.value().toDouble());
        else
            QCOMPARE(lida, it.value());
    }
}

void TestExportacao::xlsxCelulaForaDeOrdemRecusada()
{
    // Written straight to the file as they come, cells must come in order:
    // one that does not is refused with a message, not lost in silence; so
    // is a row past the sheet's last.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EscritorXlsx x(b);
    // Row 3 first, then row 2: the second call is refused.
    QVERIFY(x.texto(3, 1, "depois"));
    QVERIFY(!x.texto(2, 1, "antes"));
    QVERIFY2(x.erro().contains("fora de ordem"), qPrintable(x.erro()));
    // After an error, terminar() fails too, so the output is never reported as complete.
    QVERIFY(!x.terminar());
    QBuffer c;
    c.open(QIODevice::WriteOnly);
    EscritorXlsx y(c);
    // LinhasMaximas - 1 is the last row accepted; LinhasMaximas itself is refused.
    QVERIFY(y.numero(EscritorXlsx::LinhasMaximas - 1, 0, 1));
    QVERIFY(!y.numero(EscritorXlsx::LinhasMaximas, 0, 1));
    QVERIFY2(y.erro().contains("não comporta"), qPrintable(y.erro()));
}

void TestExportacao::exportacoesComoAntes_data()
{
    // Same engine rows as linhaDeComando.
    linhaDeComando_data();
}

// Every export of a development and of an enhancement project, functions of
// both kinds and the process structure, byte for byte as the files kept
// beside this test (ZOR_GRAVAR_EXPORTACOES=1 writes them anew), on both
// engines; the XLSX holds the cells of the XLS, numbers as numbers.
void TestExportacao::exportacoesComoAntes()
{
    QFETCH(QString, motor);
    QTemporaryDir home;
    if (motor == "firebird") {
        if (!BancoFirebirdTeste::disponivel())
            QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        QString erro;
        const QString fb = BancoFirebirdTeste::criar("tst_exportacao_antes", &erro);
        QVERIFY2(!fb.isEmpty(), qPrintable(erro));
        IniArquivo ini(QDir(home.path()).filePath("Zelmora.ini"));
        BancoFirebirdTeste::configurar(ini, fb);
        QVERIFY(ini.gravar());
    }
    const QStringList h{"--home", home.path()};
    auto ok = [&](const QStringList &a) {
        const Resultado r = cli(h + a);
        if (r.status != 0)
            qWarning() << a << r.erros;
        return r.status == 0;
    };
    // Each call overwrites entrada.csv before importing it into SIS.
    auto importar = [&](const QString &projeto, const QByteArray &csv) {
        const QString entrada = QDir(home.path()).filePath("entrada.csv");
        QFile f(entrada);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(csv);
        f.close();
        return ok({"functions", "import", "SIS", projeto, entrada});
    };
    // Texts a spreadsheet would take as formulas, separators, quotes,
    // characters outside the binary sheet's code page, more rows than a page.
    QByteArray csv("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
    const QList<QByteArray> estranhas{"=SOMA(A1)",      "+1",       "-2", "@x", "a;b", "\"aspas\"\"\"",
                                      "Veículo – € 日", " espaço ", "😀"};
    for (int i = 0; i < 300; ++i) {
        const QByteArray e = estranhas.at(i % estranhas.size());
        // Every fourth row, and every text holding the separator or starting with a quote, goes in
        // bare; the others get "Item i " in front. For i = 4 the text is "a;b", written as
        // "\"a;b\""; for i = 1 it is "Item 1 +1".
        const QByteArray d = i % 4 == 0 || e.contains(';') || e.startsWith('"')
                                 ? e
                                 : "Item " + QByteArray::number(i) + " " + e;
        csv += (i % 2 ? "ALI;" : "AIE;") + (d.startsWith('"') ? d : (d.contains(';') ? "\"" + d + "\"" : d)) +
               ";" + QByteArray::number(i % 7) + ";" + QByteArray::number(i % 60) + "\n";
        // One transaction per data row, cycling EE, SE, CE.
        csv += (i % 3 == 0   ? "EE;"
                : i % 3 == 1 ? "SE;"
                             : "CE;") +
               QByteArray("Processo ") + QByteArray::number(i) + ";" + QByteArray::number(i % 4) + ";" +
               QByteArray::number(i % 30) + "\n";
    }
    QVERIFY(ok({"init"}));
    QVERIFY(ok({"app", "add", "SIS", "Sistema Integrado", "Ana"}));
    QVERIFY(ok({"project", "add", "SIS", "P1", "Base", "DESENVOLVIMENTO"}));
    QVERIFY(importar("P1", csv));
    // Opens the same home straight through TfDMZor and pairs transactions and data functions of
    // the same project where (7·ID_FTT + ID_FTD) mod 997 is 0, for example 100 and 297 (700 + 297
    // = 997); only ESTR_TT_M takes a CO_PROJETO column.
    auto estrutura = [&](const QString &sufixo, const QString &projeto) {
        qputenv("ZELMORA_HOME", QDir(home.path()).absolutePath().toLocal8Bit());
        Configuracao configuracao;
        Contexto contexto;
        TfDMZor dm(configuracao, contexto);
        if (!dm.db_ZorBeforeConnect())
            return false;
        const QString colunasProjeto = projeto.isEmpty() ? QString() : QStringLiteral("CO_PROJETO, ");
        const QString valorProjeto = projeto.isEmpty() ? QString() : QStringLiteral("tt.CO_PROJETO, ");
        dm.banco().executar(
            QStringLiteral("insert into ESTR_TT_%1 (ID_FTT, CO_APLICATIVO, %2ID_FTD, OPERACAO) "
                           "select tt.ID_FTT, tt.CO_APLICATIVO, %3td.ID_FTD, ? from FUN_TT_%1 tt, "
                           "FUN_TD_%1 td where tt.CO_APLICATIVO = td.CO_APLICATIVO and "
                           "tt.CO_PROJETO = td.CO_PROJETO and mod(tt.ID_FTT * 7 + td.ID_FTD, 997) = 0")
                .arg(sufixo, colunasProjeto, valorProjeto),
            {QStringLiteral("Grava")});
        return true;
    };
    QVERIFY(estrutura("D", {}));
    // With P1 finalized, M1 is added as an enhancement and gets 40 new data and 40 new transaction
    // functions before its own structure.
    QVERIFY(ok({"project", "finalize", "SIS", "P1"}));
    QVERIFY(ok({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"}));
    QByteArray novas("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
    for (int i = 0; i < 40; ++i)
        novas += "ALI;Nova " + QByteArray::number(i) + ";" + QByteArray::number(i % 5) + ";" +
                 QByteArray::number(i % 50 + 1) + "\nEE;Nova " + QByteArray::number(i) + ";1;3\n";
    QVERIFY(importar("M1", novas));
    QVERIFY(estrutura("M", "M1"));

    const QString pastaEsperada = QStringLiteral(ZOR_EXPORTACOES_ESPERADAS);
    // Expected files are rewritten only from SQLite; Firebird always compares, so both engines
    // must produce the same bytes.
    const bool gravar = qEnvironmentVariableIntValue("ZOR_GRAVAR_EXPORTACOES") == 1 && motor == "sqlite";
    struct Caso {
        QStringList args;
        QString nome;
    };
    const QList<Caso> casos{{{"functions", "export", "SIS", "P1", "DADOS"}, "p1_dados"},
                            {{"functions", "export", "SIS", "P1", "TRANSACAO"}, "p1_transacao"},
                            {{"structure", "export", "SIS", "P1"}, "p1_estrutura"},
                            {{"functions", "export", "SIS", "M1", "DADOS"}, "m1_dados"},
                            {{"functions", "export", "SIS", "M1", "TRANSACAO"}, "m1_transacao"},
                            {{"structure", "export", "SIS", "M1"}, "m1_estrutura"}};
    for (const Caso &caso : casos) {
        for (const QString extensao : {".xls", ".csv"}) {
            const QString arquivo = QDir(home.path()).filePath(caso.nome + extensao);
            QVERIFY2(ok(caso.args + QStringList{arquivo}), qPrintable(caso.nome));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QFile esperado(QDir(pastaEsperada).filePath(caso.nome + extensao));
            // When rewriting, the file becomes the new expectation and the comparison is skipped.
            if (gravar) {
                QVERIFY(esperado.open(QIODevice::WriteOnly));
                esperado.write(bytes);
                continue;
            }
            QVERIFY2(esperado.open(QIODevice::ReadOnly), qPrintable(esperado.fileName()));
            // The whole file must match; the message names the case and extension that differ.
            QVERIFY2(bytes == esperado.readAll(), qPrintable(caso.nome + extensao));
        }
        // The XLSX is compared only when both readers are installed.
        if (!temModulo("xlrd") || !temModulo("openpyxl"))
            continue;
        const QString xlsx = QDir(home.path()).filePath(caso.nome + ".xlsx");
        QVERIFY(ok(caso.args + QStringList{xlsx}));
        const auto celulasXls = lerComPython(QDir(home.path()).filePath(caso.nome + ".xls"), false);
        const auto celulasXlsx = lerComPython(xlsx, true);
        // More than the eight head cells, so data cells are compared as well.
        QVERIFY(celulasXls.size() > 8);
        for (auto it = celulasXls.begin(); it != celulasXls.end(); ++it) {
            // Texts outside the code page are "?" in the binary sheet only.
            if (it.value().contains('?'))
                continue;
            QCOMPARE(celulasXlsx.value(it.key()), it.value());
        }
    }
}

QTEST_MAIN(TestExportacao)
#include "tst_exportacao.moc"
