/*
 * Checks the count figures that Contagem produces and the report documents that RelatoriosProjeto
 * builds from them, with every test run once per database engine. Each test first writes a
 * project, its functions and, where needed, influence degrees or structure rows through
 * BaseRelatorios. It then reads the result through FigurasContagem or through a
 * DocumentoRelatorio, whose pages hold named elements. The helpers t and coluna look those
 * elements up by name, so the assertions pin both the printed text and the field that carries it.
 * Reports that take a date get one fixed timestamp, so the footer can be matched literally. The
 * last test renders every report to PDF and reads its text back with pdftotext.
 */
#include "BaseRelatorios.h"
#include "core/Contagem.h"
#include "reports/RelatoriosProjeto.h"
#include "reports/RenderizadorRelatorio.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The project reports and the count figures they print, over both engines.
class TestRelatorios : public QObject
{
    Q_OBJECT
private slots:
    // Declares the engine column. Every test below runs once per row, and init reads the row to
    // prepare that engine's database.
    void initTestCase_data();
    void init();

    void contagemDetalhadaD();
    void contagemDetalhadaM();
    void contagensEstimadaEIndicativa();
    void marcadoresDeContagemVazia();
    void contagemSemTamanhoRecusaRelatorio();
    void funcoesDadosD();
    void funcoesTransacaoMIgnoraMelhoriaVaziaENula();
    void processosMelhoriaSoDoProjeto();
    void processosDesenvolvimentoDistinct();
    void pdfDeCadaRelatorio();

private:
    // Returns the trimmed text of the element named `nome` on page `pagina`, which must be an
    // existing page index. A missing element yields a marker text instead of a null dereference,
    // so a wrong layout fails the comparison with a readable value.
    static QString t(const DocumentoRelatorio &d, const QString &nome, int pagina = 0)
    {
        const ElementoPagina *e = d.paginas.at(pagina).elemento(nome);
        return e ? e->texto.trimmed() : QStringLiteral("<ausente>");
    }
    // Collects the texts of every element named `nome`, page after page and in element order,
    // without trimming them. List reports repeat a name once per row, so this reads a whole
    // printed column in order.
    static QStringList coluna(const DocumentoRelatorio &d, const QString &nome)
    {
        QStringList r;
        for (const PaginaRelatorio &p : d.paginas)
            for (const ElementoPagina &e : p.elementos)
                if (e.nome == nome)
                    r << e.texto;
        return r;
    }
    // Database holder shared by all tests. init prepares it again for the engine of the current
    // row.
    BaseRelatorios m_base;
    // Fixed generation timestamp passed to the reports, so the date in the footer is known in
    // advance.
    const QDateTime m_data{QDate(2026, 5, 6), QTime(7, 8, 9)};
};

void TestRelatorios::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

// Runs before each test. When the engine is not usable here, preparar sets `pular` and the test is
// skipped; any other failure to prepare fails it. The application SIS, which every test uses, is
// then registered.
void TestRelatorios::init()
{
    QFETCH_GLOBAL(QString, motor);
    bool pular = false;
    if (!m_base.preparar(motor, "tst_relatorios", pular)) {
        if (pular)
            QSKIP(qPrintable(m_base.erro()));
        QFAIL(qPrintable(m_base.erro()));
    }
    m_base.aplicativo("SIS");
}

void TestRelatorios::contagemDetalhadaD()
{
    // Worked count: two ALI of 7 give 14, and one EE of 3 plus one EEC of 4 bring the raw total to
    // 21. With factor 1.0 the adjusted total stays 21.
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 1.0);
    m_base.funcao(true, 1, "SIS", "D1", "ALI", 7);
    m_base.funcao(true, 2, "SIS", "D1", "ALI", 7);
    m_base.funcao(false, 3, "SIS", "D1", "EE", 3);
    m_base.funcao(false, 4, "SIS", "D1", "EEC", 4);
    // Fourteen influence degrees: items 1 to 5 hold 1 to 5 and item 14 holds 5. So lblItem05 is 5
    // and lblTotal is 1+2+3+4+5+5 = 20.
    m_base.graus("SIS", "D1", {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 5});
    const FigurasContagem f = FigurasContagem::de(Contagem(m_base.banco()).DetalhadaD("SIS", "D1"));
    // Expected counts in nomesFuncoes order: ALI first with 14, EE third with 3, EEC sixth with 4,
    // and 0 for the rest.
    const QStringList esperado{"14", "0", "3", "0", "0", "4"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.texto(FigurasContagem::nomesFuncoes().at(i)).trimmed(), esperado.at(i));
    // Untrimmed, the figure is right-aligned to eight characters: six spaces, then 14.
    QCOMPARE(f.texto("lblALI"), QStringLiteral("      14"));
    QCOMPARE(f.texto("lblPontosBrutos").trimmed(), QStringLiteral("21,00"));
    QCOMPARE(f.texto("lblFatorAjuste").trimmed(), QStringLiteral("1,00"));
    QCOMPARE(f.texto("lblAjustados").trimmed(), QStringLiteral("21,00"));
    QCOMPARE(f.texto("lblTamanhoApl"), QStringLiteral("Muito Pequeno"));
    QCOMPARE(f.texto("lblItem05").trimmed(), QStringLiteral("5"));
    QCOMPARE(f.texto("lblTotal").trimmed(), QStringLiteral("20"));

    // The report is built from the same rows, so its figures, trimmed by t, must match the
    // FigurasContagem values above.
    const DocumentoRelatorio d = RelatoriosProjeto::gerar(m_base.banco(), "contagem-detalhada",
                                                          {"SIS", "D1", "DESENVOLVIMENTO"}, m_data);
    QCOMPARE(d.paginas.size(), 1);
    QCOMPARE(t(d, "lblTitulo"), QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Detalhada"));
    QCOMPARE(t(d, "lblAplicativo"), QStringLiteral("SIS"));
    QCOMPARE(t(d, "lblProjeto"), QStringLiteral("D1"));
    QCOMPARE(t(d, "lblCategoria"), QStringLiteral("DESENVOLVIMENTO"));
    QCOMPARE(t(d, "lblALI"), QStringLiteral("14"));
    QCOMPARE(t(d, "lblEEC"), QStringLiteral("4"));
    QCOMPARE(t(d, "lblAjustados"), QStringLiteral("21,00"));
    QCOMPARE(t(d, "lblTamanhoApl"), QStringLiteral("Muito Pequeno"));
    QCOMPARE(t(d, "lblTotal"), QStringLiteral("20"));
    // The footer elements carry the page count and the fixed timestamp.
    QCOMPARE(t(d, "QRSysData3"), QStringLiteral("Página 1 de 1"));
    QCOMPARE(t(d, "QRSysData4"), QStringLiteral("06/05/2026 07:08:09"));
    // The file name joins the application, the project and the report key.
    QCOMPARE(d.nomeArquivo, QStringLiteral("SIS_D1_contagem-detalhada.pdf"));
    QVERIFY(d.paginas.first().textos().contains("Entrada de Dados Online"));
}

void TestRelatorios::contagemDetalhadaM()
{
    m_base.projeto("SIS", "M1", "MELHORIA");
    // Enhancement factors: 1.00 before the change and 1.10 after it.
    m_base.fatoresMelhoria("SIS", "M1", 1.00, 1.10);
    m_base.funcao(true, 1, "SIS", "M1", "ALI", 10, "Inc", "INCLUSÃO", true);
    m_base.funcao(true, 2, "SIS", "M1", "AIE", 5, "Alt", "ALTERAÇÃO", true);
    m_base.funcao(false, 3, "SIS", "M1", "EE", 8, "Exc", "EXCLUSÃO", true);
    const FigurasContagem f = FigurasContagem::de(Contagem(m_base.banco()).DetalhadaM("SIS", "M1"));
    QCOMPARE(f.texto("lblInc").trimmed(), QStringLiteral("10"));
    QCOMPARE(f.texto("lblAlt").trimmed(), QStringLiteral("5"));
    QCOMPARE(f.texto("lblCon").trimmed(), QStringLiteral("0"));
    QCOMPARE(f.texto("lblExc").trimmed(), QStringLiteral("8"));
    QCOMPARE(f.texto("lblFatAjusteAnt").trimmed(), QStringLiteral("1,00"));
    QCOMPARE(f.texto("lblFatAjusteAtu").trimmed(), QStringLiteral("1,10"));
    // 24,50 matches (10 + 5) x 1,10 + 8 x 1,00. Included and altered points use the later factor,
    // and excluded points use the earlier one.
    QCOMPARE(f.texto("lblPontosAjustados").trimmed(), QStringLiteral("24,50"));
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "contagem-detalhada", {"SIS", "M1", "MELHORIA"});
    QCOMPARE(t(d, "lblPontosAjustados"), QStringLiteral("24,50"));
    QVERIFY(d.paginas.first().textos().contains("Pontos do Projeto"));
    // The enhancement layout has no ALI element at all, not even an empty one.
    QVERIFY(!d.paginas.first().elemento("lblALI"));
}

void TestRelatorios::contagensEstimadaEIndicativa()
{
    // Factor 0.65 scales both approximations below.
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 0.65);
    qint64 id = 1;
    // Every function carries 99 points, and none of the figures below uses that value: the
    // estimated and indicative counts depend only on the kind and number of functions.
    const QList<QPair<QString, int>> kinds{{"ALI", 3}, {"AIE", 2}, {"EE", 10},
                                           {"SE", 4},  {"CE", 6},  {"EEC", 1}};
    for (const auto &[kind, n] : kinds)
        for (int i = 0; i < n; ++i)
            m_base.funcao(kind == "ALI" || kind == "AIE", id++, "SIS", "D1", kind, 99);
    // One Contagem serves both counts and the recount after the factor changes.
    Contagem c(m_base.banco());
    const FigurasContagem e = FigurasContagem::de(c.Estimada("SIS", "D1"));
    // Estimated count: EE 10 x 4 = 40 and CE 6 x 4 = 24 are part of the 119 raw points, and 119 x
    // 0,65 = 77,35.
    QCOMPARE(e.texto("lblPontosBrutos").trimmed(), QStringLiteral("119,00"));
    QCOMPARE(e.texto("lblAjustados").trimmed(), QStringLiteral("77,35"));
    QCOMPARE(e.texto("lblCE").trimmed(), QStringLiteral("24"));
    const FigurasContagem i = FigurasContagem::de(c.Indicativa("SIS", "D1"));
    // Indicative count: the 3 ALI give 105, or 35 each, and the 2 AIE give the other 30, or 15
    // each. Then 135 x 0,65 = 87,75.
    QCOMPARE(i.texto("lblPontosBrutos").trimmed(), QStringLiteral("135,00"));
    QCOMPARE(i.texto("lblAjustados").trimmed(), QStringLiteral("87,75"));
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "contagem-indicativa", {"SIS", "D1", "DESENVOLVIMENTO"});
    QCOMPARE(t(d, "lblTitulo"),
             QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Indicativa"));
    // The indicative report prints the transaction kinds as placeholders; only the data functions
    // show figures.
    for (const char *n : {"lblEE", "lblSE", "lblCE", "lblEEC"})
        QCOMPARE(t(d, n), QStringLiteral(".........."));
    QCOMPARE(t(d, "lblALI"), QStringLiteral("105"));
    // An estimated report right after: its own title and figures only.
    const DocumentoRelatorio e2 =
        RelatoriosProjeto::gerar(m_base.banco(), "contagem-estimada", {"SIS", "D1", "DESENVOLVIMENTO"});
    QCOMPARE(t(e2, "lblTitulo"), QStringLiteral("Análise de Pontos de Função - Contagem de Pontos Estimada"));
    QCOMPARE(t(e2, "lblEE"), QStringLiteral("40"));
    // 119 x 1.07 = 127,33.
    m_base.banco().executar("update PONTOS_D set FATOR_AJUSTE = 1.07");
    QCOMPARE(FigurasContagem::de(c.Estimada("SIS", "D1")).texto("lblAjustados").trimmed(),
             QStringLiteral("127,33"));
    // Estimated and indicative counts refuse an enhancement project.
    m_base.projeto("SIS", "M1", "MELHORIA");
    // gerar must throw Recusa here; reaching QFAIL means the report was built anyway.
    try {
        RelatoriosProjeto::gerar(m_base.banco(), "contagem-estimada", {"SIS", "M1", "MELHORIA"});
        QFAIL("gerou");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("O projeto corrente não é de DESENVOLVIMENTO!"));
    }
}

void TestRelatorios::marcadoresDeContagemVazia()
{
    // vazias builds the figures of a count with no data. Each field holds a dot placeholder, and
    // its length depends on the field group: functions, points or items.
    const FigurasContagem d = FigurasContagem::vazias(ResultadoContagem::Tipo::DetalhadaD);
    for (const QString &n : FigurasContagem::nomesFuncoes())
        QCOMPARE(d.texto(n), QStringLiteral(".........."));
    for (const QString &n : FigurasContagem::nomesPontos())
        QCOMPARE(d.texto(n), QStringLiteral("...................."));
    for (const QString &n : FigurasContagem::nomesItens())
        QCOMPARE(d.texto(n), QStringLiteral("....."));
    QCOMPARE(d.texto("lblTotal"), QStringLiteral("....."));
    // Without figures there is no size band, and temTamanho returns false.
    QCOMPARE(d.texto("lblTamanhoApl"), QStringLiteral("Sem definição"));
    QVERIFY(!d.temTamanho());
    const FigurasContagem m = FigurasContagem::vazias(ResultadoContagem::Tipo::DetalhadaM);
    for (const QString &n : FigurasContagem::nomesMelhoria())
        QCOMPARE(m.texto(n), QStringLiteral(".........."));
    // The report prints placeholders as they are.
    const DocumentoRelatorio r = RelatoriosProjeto::pontosFuncao(m, {"A", "P", "MELHORIA"}).montar();
    // montar copies the placeholders unchanged into the enhancement report.
    QCOMPARE(t(r, "lblFatAjusteAtu"), QStringLiteral(".........."));
    QCOMPARE(t(r, "lblItem14"), QStringLiteral("....."));
}

void TestRelatorios::contagemSemTamanhoRecusaRelatorio()
{
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 1.0);
    // A single EE of 0 points leaves 0,00 adjusted points and no size band.
    m_base.funcao(false, 1, "SIS", "D1", "EE", 0);
    const FigurasContagem f = FigurasContagem::de(Contagem(m_base.banco()).DetalhadaD("SIS", "D1"));
    QCOMPARE(f.texto("lblAjustados").trimmed(), QStringLiteral("0,00"));
    QCOMPARE(f.texto("lblTamanhoApl"), QStringLiteral("Sem definição"));
    // Both the detailed and the indicative reports refuse a project without a size, with the same
    // message.
    for (const char *nome : {"contagem-detalhada", "contagem-indicativa"}) {
        try {
            RelatoriosProjeto::gerar(m_base.banco(), nome, {"SIS", "D1", "DESENVOLVIMENTO"});
            QFAIL("gerou");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), QStringLiteral("Projeto sem tamanho definido!"));
        }
    }
}

void TestRelatorios::funcoesDadosD()
{
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 1.10);
    m_base.funcao(true, 1, "SIS", "D1", "ALI", 7, "Zebra");
    m_base.funcao(true, 2, "SIS", "D1", "ALI", 10, "Área");
    m_base.funcao(true, 3, "SIS", "D1", "AIE", 5, "Boleto");
    m_base.funcao(true, 4, "SIS", "D1", "ALI", 5, "abacaxi");
    // A function of another project in the same application, which the list must leave out.
    m_base.funcao(true, 9, "SIS", "OUTRO", "ALI", 50, "De outro projeto");
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "funcoes-dados", {"SIS", "D1", "DESENVOLVIMENTO"}, m_data);
    QCOMPARE(t(d, "lblTitulo"), QStringLiteral("Análise de Pontos de Função - Lista de Funções Tipo Dados"));
    // Rows are ordered by function kind, AIE before ALI, then by description regardless of case
    // and accent: abacaxi, Área, Zebra.
    QCOMPARE(coluna(d, "DESCRICAO"), (QStringList{"Boleto", "abacaxi", "Área", "Zebra"}));
    QCOMPARE(coluna(d, "FUNCAO"), (QStringList{"AIE", "ALI", "ALI", "ALI"}));
    // 7 + 10 + 5 + 5 = 27 points, and 27 x 1,1 = 29,70. The factor itself prints without a
    // trailing zero.
    QCOMPARE(t(d, "qrTotalPontos"), QStringLiteral("27,00"));
    QCOMPARE(t(d, "qrFatorAjuste"), QStringLiteral("1,1"));
    QCOMPARE(t(d, "qrPontosAjustados"), QStringLiteral("29,70"));
    QVERIFY(d.paginas.first().textos().contains("RLR"));
    // Worked example: 7, 10 and 5 points with factor 1.10 -> 22,00 and 24,20.
    m_base.banco().executar("delete from FUN_TD_D where ID_FTD = 4");
    const DocumentoRelatorio e =
        RelatoriosProjeto::gerar(m_base.banco(), "funcoes-dados", {"SIS", "D1", "DESENVOLVIMENTO"});
    QCOMPARE(t(e, "qrTotalPontos"), QStringLiteral("22,00"));
    QCOMPARE(t(e, "qrPontosAjustados"), QStringLiteral("24,20"));
    // Without a totals row: empty factor, zero adjusted points.
    m_base.banco().executar("delete from PONTOS_D");
    const DocumentoRelatorio s =
        RelatoriosProjeto::gerar(m_base.banco(), "funcoes-dados", {"SIS", "D1", "DESENVOLVIMENTO"});
    // t returns empty text rather than the missing marker, so the element is present but printed
    // blank.
    QCOMPARE(t(s, "qrFatorAjuste"), QString());
    QCOMPARE(t(s, "qrPontosAjustados"), QStringLiteral("0,00"));
}

void TestRelatorios::funcoesTransacaoMIgnoraMelhoriaVaziaENula()
{
    m_base.projeto("SIS", "M1", "MELHORIA");
    m_base.fatoresMelhoria("SIS", "M1", 1.00, 1.10);
    m_base.funcao(false, 1, "SIS", "M1", "EE", 4, "Inclui", "INCLUSÃO", true);
    m_base.funcao(false, 2, "SIS", "M1", "SE", 6, "Altera", "ALTERAÇÃO", true);
    m_base.funcao(false, 3, "SIS", "M1", "EE", 4, "Converte", "CONVERSÃO", true);
    m_base.funcao(false, 4, "SIS", "M1", "CE", 3, "Exclui", "EXCLUSÃO", true);
    // The rows with an empty and a null enhancement kind carry 9 points each. They must appear
    // neither in the list nor in any total.
    m_base.funcao(false, 5, "SIS", "M1", "CE", 9, "Vazia", "", true);
    m_base.funcao(false, 6, "SIS", "M1", "CE", 9, "Nula", QString(), true);
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "funcoes-transacao", {"SIS", "M1", "MELHORIA"});
    QCOMPARE(t(d, "lblTitulo"),
             QStringLiteral("Análise de Pontos de Função - Lista de Funções Tipo Transação"));
    // Rows are ordered by kind (CE, EE, SE), then by description within EE.
    QCOMPARE(coluna(d, "DESCRICAO"), (QStringList{"Exclui", "Converte", "Inclui", "Altera"}));
    QCOMPARE(t(d, "qrPontosIncluidos"), QStringLiteral("4,00"));
    QCOMPARE(t(d, "qrPontosAlterados"), QStringLiteral("6,00"));
    QCOMPARE(t(d, "qrPontosConvertidos"), QStringLiteral("4,00"));
    QCOMPARE(t(d, "qrPontosExcluidos"), QStringLiteral("3,00"));
    QCOMPARE(t(d, "qrFatorAjusteD"), QStringLiteral("1"));
    QCOMPARE(t(d, "qrFatorAjusteM"), QStringLiteral("1,1"));
    // 18,40 matches (4 + 6 + 4) x 1,1 + 3 x 1. Included, altered and converted points use the
    // later factor, and excluded points use the earlier one.
    QCOMPARE(t(d, "qrPontosAjustados"), QStringLiteral("18,40"));
    const QStringList textos = d.paginas.first().textos();
    QVERIFY(textos.contains("Melh.") && textos.contains("ALR"));
    // Each enhancement kind is printed as its short code.
    QVERIFY(textos.contains("INC") && textos.contains("CON") && textos.contains("EXC") &&
            textos.contains("ALT"));
}

void TestRelatorios::processosMelhoriaSoDoProjeto()
{
    m_base.projeto("SIS", "M1", "MELHORIA");
    m_base.projeto("SIS", "M2", "MELHORIA");
    // Both projects get functions and a structure row with the same ids 10 and 20, so only the
    // project key tells their rows apart.
    for (const QString p : {"M1", "M2"}) {
        m_base.funcao(false, 10, "SIS", p, "EE", 4, "Cadastrar " + p, "ALTERAÇÃO", true);
        m_base.funcao(true, 20, "SIS", p, "ALI", 7, "Cliente " + p, "ALTERAÇÃO", true);
        m_base.estrutura(true, 10, 20, "SIS", p, "Grava");
    }
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "processos", {"SIS", "M2", "MELHORIA"});
    // Only M2's transaction appears in the FUNCAO column, once. Its data function shows up among
    // the page texts but not in that column.
    QCOMPARE(coluna(d, "FUNCAO"), QStringList{"EE"});
    const QStringList textos = d.paginas.first().textos();
    QVERIFY(textos.contains("Cadastrar M2") && textos.contains("Cliente M2") && textos.contains("Grava"));
    QVERIFY(!textos.contains("Cadastrar M1"));
    QVERIFY(textos.contains("Operação"));
}

void TestRelatorios::processosDesenvolvimentoDistinct()
{
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO");
    m_base.funcao(false, 10, "SIS", "D1", "SE", 4, "Relatório");
    m_base.funcao(false, 11, "SIS", "D1", "CE", 4, "Consulta");
    m_base.funcao(true, 20, "SIS", "D1", "ALI", 7, "Cliente");
    m_base.funcao(true, 21, "SIS", "D1", "ALI", 7, "Cliente");
    // SE 10 reads two ALI, both named Cliente, and CE 11 reads one. Each transaction is still
    // listed once, CE before SE.
    m_base.estrutura(false, 10, 20, "SIS", "D1", "Lê");
    m_base.estrutura(false, 10, 21, "SIS", "D1", "Lê");
    m_base.estrutura(false, 11, 20, "SIS", "D1", "Lê");
    const DocumentoRelatorio d =
        RelatoriosProjeto::gerar(m_base.banco(), "processos", {"SIS", "D1", "DESENVOLVIMENTO"});
    QCOMPARE(coluna(d, "FUNCAO"), (QStringList{"CE", "SE"}));
}

void TestRelatorios::pdfDeCadaRelatorio()
{
    // Skipped where pdftotext is not found on the search path, since the checks need it to read
    // each PDF back.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) não instalado");
    m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 1.0);
    m_base.funcao(true, 1, "SIS", "D1", "ALI", 7, "Cadastro de Clientes");
    m_base.funcao(false, 2, "SIS", "D1", "EE", 3, "Incluir Cliente");
    m_base.estrutura(false, 2, 1, "SIS", "D1", "Grava");
    QTemporaryDir pasta;
    // For each report key, the texts its PDF must hold besides the shared header and footer. QMap
    // walks the keys in sorted order.
    const QMap<QString, QStringList> esperado{
        {"contagem-detalhada",
         {"Contagem de Pontos Detalhada", "Arquivos Lógicos Internos", "Muito Pequeno"}},
        {"contagem-estimada", {"Contagem de Pontos Estimada", "Itens de Influência"}},
        {"contagem-indicativa", {"Contagem de Pontos Indicativa", ".........."}},
        {"funcoes-dados", {"Lista de Funções Tipo Dados", "Cadastro de Clientes", "Total de Pontos"}},
        {"funcoes-transacao", {"Lista de Funções Tipo Transação", "Incluir Cliente", "Pontos Ajustados"}},
        {"processos", {"Processos", "Incluir Cliente", "Cadastro de Clientes", "Grava"}}};
    for (auto i = esperado.begin(); i != esperado.end(); ++i) {
        const DocumentoRelatorio d =
            RelatoriosProjeto::gerar(m_base.banco(), i.key(), {"SIS", "D1", "DESENVOLVIMENTO"}, m_data);
        // ZOR_PASTA_PDF keeps the files for a look (pdftoppm -png).
        const QString destino = qEnvironmentVariable("ZOR_PASTA_PDF", pasta.path());
        // Files are named by d.nomeArquivo, so each report gets its own file in the folder.
        const QString arquivo = QDir(destino).filePath(d.nomeArquivo);
        QString erro;
        // gravarPdf returns false on failure and fills `erro`, which becomes the failure message.
        QVERIFY2(RenderizadorRelatorio::gravarPdf(d, arquivo, &erro), qPrintable(erro));
        QProcess p;
        p.start(pdftotext, {arquivo, "-"});
        // Waits up to 20 seconds for pdftotext. The "-" target makes it write the text to standard
        // output.
        QVERIFY(p.waitForFinished(20000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // Every report shares the application label, the single-page footer and the fixed
        // timestamp.
        QVERIFY2(texto.contains("Aplicativo:") && texto.contains("Página 1 de 1") &&
                     texto.contains("06/05/2026 07:08:09"),
                 qPrintable(texto));
        for (const QString &e : i.value())
            QVERIFY2(texto.contains(e), qPrintable(i.key() + ": " + e + "\n" + texto));
    }
}

QTEST_MAIN(TestRelatorios)
#include "tst_relatorios.moc"
