// The search conditions of the register lists and the condition in force
// they narrow, run on the engines' real queries: SQLite always, Firebird
// when the test server is available. No windows.
#include "AmbienteRegistros.h"

#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/FuncoesSQLite.h"
#include "data/TfDMZor.h"
#include "registers/CondicaoPesquisa.h"
#include "registers/FiltroLista.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

// Each slot runs once per engine row of initTestCase_data. The two fields keep one prepared
// database between slots, and init clears and reseeds it before every slot.
class TestPesquisaLista : public QObject
{
    Q_OBJECT
private slots:
    // Global data: QTest runs every slot once for "sqlite" and once for "firebird". init skips the
    // Firebird row when no server is found.
    void initTestCase_data();
    void init();

    // Each _data slot fills the table for the slot of the same name without the suffix, and QTest
    // runs that slot once per row.
    void condicaoEncontra_data();
    void condicaoEncontra();
    void textoInvalidoRecusado_data();
    void textoInvalidoRecusado();
    void textoVazioNaoFiltra();
    void pesquisasSucessivasEstreitam();
    void mesmaPesquisaNaoSeRepete();
    void semClausulaFixaAbreWhere();
    void colunaQualificadaNaJuncao();
    void funcoesAchamAsMesmasLinhas();
    void copiasCriadasEmBancoExistente_data();
    void copiasCriadasEmBancoExistente();

private:
    // Codes the query `consulta` lists under `filtro`, in code order.
    QStringList codigos(const QString &consulta, const FiltroLista &filtro, const QString &campoCodigo);
    // Wraps the query that criarConsulta returns in a unique_ptr. It is then released when the
    // slot ends, including the early returns of QCOMPARE and QVERIFY.
    std::unique_ptr<Conjunto> abrirConsulta(const QString &consulta);
    // Runs every search in a fixed list over three columns of FUN_TD_D and compares the rows found
    // with a reference query on the engine's own folding.
    void conferirPesquisas();

    // Prepared for one engine at a time. The next init reuses it while m_motor still matches the
    // engine row.
    AmbienteRegistros m_ambiente;
    // Engine m_ambiente was last prepared for. It starts empty, so the first init always prepares.
    QString m_motor;
};

void TestPesquisaLista::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

// Order matters: skip Firebird if absent, prepare only on an engine change, clear all rows, then
// seed. The six resources cover the cases the data rows rely on. They include accented and plain
// case (1, 2), lower case (3), cedilla and tilde (4), an apostrophe (5) and a percent sign (6).
// CARGA_HORARIA 8 appears on rows 1 and 3, and CUSTO_HORA 85.5 on rows 1 and 4.
void TestPesquisaLista::init()
{
    QFETCH_GLOBAL(QString, motor);
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_pesquisa_lista", &erro), qPrintable(erro));
        m_motor = motor;
    }
    m_ambiente.limpar();
    Banco &b = m_ambiente.banco();
    const QString recurso =
        "insert into Recurso (CO_RECURSO, DESCRICAO, CARGA_HORARIA, CUSTO_HORA) values (?, ?, ?, ?)";
    b.executar(recurso, {1, "Análise de Sistemas", 8, 85.5});
    b.executar(recurso, {2, "ANÁLISE DE NEGÓCIO", 6, 120.0});
    b.executar(recurso, {3, "gerente de projetos", 8, 150.25});
    b.executar(recurso, {4, "Programação e Ação", 4, 85.5});
    b.executar(recurso, {5, "Caixa d'água", 2, 10.0});
    b.executar(recurso, {6, "Teste 100% automático", 1, 1.0});
    m_ambiente.aplicativo("SIS");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_ambiente.projeto("SIS", "P2", "MELHORIA");
    // Only P2's creation date is set here, so the two projects differ in date and a date search
    // picks out one of them.
    b.executar("update PROJETO set DT_CRIACAO = ? where CO_PROJETO = ?", {QDate(2024, 12, 31), "P2"});
}

std::unique_ptr<Conjunto> TestPesquisaLista::abrirConsulta(const QString &consulta)
{
    return std::unique_ptr<Conjunto>(ConsultasCadastro::criarConsulta(consulta, m_ambiente.banco()));
}

// The filter's text and bound values go to the query as they are, and the rows are ordered by the
// code column's expression. A database error becomes the single entry "<erro>" and a warning with
// message and SQL. The caller's comparison then fails visibly instead of the exception leaving the
// slot.
QStringList TestPesquisaLista::codigos(const QString &consulta, const FiltroLista &filtro,
                                       const QString &campoCodigo)
{
    auto c = abrirConsulta(consulta);
    c->definirFiltro(filtro.texto(), filtro.valores());
    // The column's expression is used, not the bare name, so ordering also resolves in queries
    // that join tables.
    c->definirOrdem(" order by " + c->expressao(campoCodigo));
    try {
        c->abrir();
    } catch (const ErroBanco &e) {
        qWarning("%s [%s]", qPrintable(e.texto()), qPrintable(e.sql()));
        return {"<erro>"};
    }
    QStringList r;
    for (int i = 0; i < c->quantidade(); ++i)
        r << c->valor(i, c->indiceCampo(campoCodigo)).toString();
    return r;
}

// Every row is checked against the data seeded by init. For example, "de" lies inside "Análise de
// Sistemas", "ANÁLISE DE NEGÓCIO" and "gerente de projetos" but not in rows 4 to 6, giving 1, 2,
// 3.
void TestPesquisaLista::condicaoEncontra_data()
{
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("pesquisa");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("esperados");

    const QString r = "qryRecurso", p = "qryProjeto";
    QTest::newRow("texto sem acento acha os acentuados, em qualquer caixa")
        << r << "DESCRICAO"
        << "analise"
        << "CO_RECURSO" << QStringList{"1", "2"};
    QTest::newRow("texto acentuado em maiúsculas acha o minúsculo sem acento")
        << r << "DESCRICAO"
        << "GERÊNTE"
        << "CO_RECURSO" << QStringList{"3"};
    QTest::newRow("cedilha e til ignorados") << r << "DESCRICAO"
                                             << "acao"
                                             << "CO_RECURSO" << QStringList{"4"};
    QTest::newRow("parte do meio do texto") << r << "DESCRICAO"
                                            << "de"
                                            << "CO_RECURSO" << QStringList{"1", "2", "3"};
    QTest::newRow("apóstrofo no texto vai como valor") << r << "DESCRICAO"
                                                       << "d'água"
                                                       << "CO_RECURSO" << QStringList{"5"};
    QTest::newRow("espaços em volta são ignorados") << r << "DESCRICAO"
                                                    << "  sistemas  "
                                                    << "CO_RECURSO" << QStringList{"1"};
    // Forty-five letters: the expected result is an empty list, not a refusal, since
    // condicaoEncontra requires Resultado::Condicao for every row.
    QTest::newRow("texto mais longo que a coluna não acha nada")
        << r << "DESCRICAO" << QString(45, QChar('x')) << "CO_RECURSO" << QStringList{};
    QTest::newRow("letra que se desdobra na comparação (ß)") << r << "DESCRICAO"
                                                             << "ßßßß"
                                                             << "CO_RECURSO" << QStringList{};
    // An integer column compares for equality: "8" gives rows 1 and 3, not partial matches such as
    // 85.
    QTest::newRow("inteiro igual") << r << "CARGA_HORARIA"
                                   << "8"
                                   << "CO_RECURSO" << QStringList{"1", "3"};
    QTest::newRow("código inteiro") << r << "CO_RECURSO"
                                    << "2"
                                    << "CO_RECURSO" << QStringList{"2"};
    // The comma is the decimal separator. "85,50" equals 85.5, stored on resources 1 and 4. The
    // surrounding spaces in the next row are trimmed before parsing.
    QTest::newRow("moeda com vírgula decimal") << r << "CUSTO_HORA"
                                               << "85,50"
                                               << "CO_RECURSO" << QStringList{"1", "4"};
    QTest::newRow("moeda sem parte decimal") << r << "CUSTO_HORA"
                                             << "  150,25 "
                                             << "CO_RECURSO" << QStringList{"3"};
    // Dates are typed day first. The next row shows leading zeros are optional: "1/4/2024" is read
    // as the first of April.
    QTest::newRow("data dia/mês/ano") << p << "DT_CRIACAO"
                                      << "31/12/2024"
                                      << "CO_PROJETO" << QStringList{"P2"};
    QTest::newRow("data sem zeros à esquerda") << p << "DT_CRIACAO"
                                               << "1/4/2024"
                                               << "CO_PROJETO" << QStringList{"P1"};
    QTest::newRow("código de texto de outra tabela") << p << "CATEGORIA"
                                                     << "melhoria"
                                                     << "CO_PROJETO" << QStringList{"P2"};
}

// compor must yield a condition whose text holds a placeholder. It is then added behind a fixed
// clause that keeps every row, so only the condition narrows the list that codigos returns.
void TestPesquisaLista::condicaoEncontra()
{
    QFETCH(QString, consulta);
    QFETCH(QString, campo);
    QFETCH(QString, pesquisa);
    QFETCH(QString, codigo);
    QFETCH(QStringList, esperados);

    auto c = abrirConsulta(consulta);
    CondicaoPesquisa condicao;
    QString erro;
    QCOMPARE(CondicaoPesquisa::compor(*c, campo, pesquisa, &condicao, &erro),
             CondicaoPesquisa::Resultado::Condicao);
    // Every value is bound: the typed text never enters the statement.
    QVERIFY(!condicao.texto().contains(pesquisa.trimmed()));
    QVERIFY(condicao.texto().contains("?"));
    FiltroLista filtro(" where " + c->expressao(codigo) + " is not null ");
    QVERIFY(filtro.acrescentar(condicao));
    QCOMPARE(codigos(consulta, filtro, codigo), esperados);
}

// Each refusal is checked word for word, including the column's caption in brackets after the
// rejected text.
void TestPesquisaLista::textoInvalidoRecusado_data()
{
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("pesquisa");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("letras numa coluna de inteiros")
        << "qryRecurso"
        << "CARGA_HORARIA"
        << "oito"
        << "Pesquisa inválida: \"oito\" não é um número inteiro (coluna Carga Horária/Dia).";
    QTest::newRow("decimal numa coluna de inteiros")
        << "qryRecurso"
        << "CO_RECURSO"
        << "1,5"
        << "Pesquisa inválida: \"1,5\" não é um número inteiro (coluna Código).";
    QTest::newRow("inteiro grande demais")
        << "qryRecurso"
        << "CO_RECURSO"
        << "99999999999"
        << "Pesquisa inválida: \"99999999999\" está fora do intervalo dos números inteiros (coluna Código).";
    QTest::newRow("letras numa coluna de moeda")
        << "qryRecurso"
        << "CUSTO_HORA"
        << "caro"
        << "Pesquisa inválida: \"caro\" não é um número (coluna Custo/Hora).";
    // The point separates thousands only, as everywhere in the program.
    QTest::newRow("ponto decimal numa coluna de moeda")
        << "qryRecurso"
        << "CUSTO_HORA"
        << "150.25"
        << "Pesquisa inválida: \"150.25\" não é um número (coluna Custo/Hora).";
    // With the point reserved for thousands, "1.50" is neither a thousands group nor a decimal, so
    // it is refused like "150.25".
    QTest::newRow("ponto antes de dois dígitos numa coluna de moeda")
        << "qryRecurso"
        << "CUSTO_HORA"
        << "1.50"
        << "Pesquisa inválida: \"1.50\" não é um número (coluna Custo/Hora).";
    QTest::newRow("dia que não existe")
        << "qryProjeto"
        << "DT_CRIACAO"
        << "31/02/2024"
        << "Pesquisa inválida: \"31/02/2024\" não é uma data no formato dd/mm/aaaa "
           "(coluna Dt. Criação).";
    // Twelfth day of month 31 does not exist, so month-first input is refused rather than swapped.
    QTest::newRow("data no formato do mês primeiro")
        << "qryProjeto"
        << "DT_CRIACAO"
        << "12/31/2024"
        << "Pesquisa inválida: \"12/31/2024\" não é uma data no formato dd/mm/aaaa (coluna Dt. Criação).";
}

// A refusal fills erro with the message and leaves the condition empty, so nothing can be added to
// a filter.
void TestPesquisaLista::textoInvalidoRecusado()
{
    QFETCH(QString, consulta);
    QFETCH(QString, campo);
    QFETCH(QString, pesquisa);
    QFETCH(QString, mensagem);

    auto c = abrirConsulta(consulta);
    CondicaoPesquisa condicao;
    QString erro;
    QCOMPARE(CondicaoPesquisa::compor(*c, campo, pesquisa, &condicao, &erro),
             CondicaoPesquisa::Resultado::Invalida);
    QCOMPARE(erro, mensagem);
    QVERIFY(condicao.vazia());
}

// Blank text and an unknown column both give Nenhuma rather than Invalida. Neither leaves a
// condition behind. The error argument is omitted here.
void TestPesquisaLista::textoVazioNaoFiltra()
{
    auto c = abrirConsulta("qryRecurso");
    CondicaoPesquisa condicao;
    QCOMPARE(CondicaoPesquisa::compor(*c, "DESCRICAO", "   ", &condicao),
             CondicaoPesquisa::Resultado::Nenhuma);
    QCOMPARE(CondicaoPesquisa::compor(*c, "NAO_EXISTE", "x", &condicao),
             CondicaoPesquisa::Resultado::Nenhuma);
    QVERIFY(condicao.vazia());
}

// Trace: "de" alone gives 1, 2, 3. Adding CARGA_HORARIA 8 (rows 1 and 3) narrows this to 1, 3. The
// text search was added first, yet the filter places the equality before it. The values follow the
// same order, so each placeholder keeps its value.
void TestPesquisaLista::pesquisasSucessivasEstreitam()
{
    auto c = abrirConsulta("qryRecurso");
    FiltroLista filtro(" where CO_RECURSO is not null ");
    CondicaoPesquisa texto, numero;
    QCOMPARE(CondicaoPesquisa::compor(*c, "DESCRICAO", "de", &texto), CondicaoPesquisa::Resultado::Condicao);
    QCOMPARE(CondicaoPesquisa::compor(*c, "CARGA_HORARIA", "8", &numero),
             CondicaoPesquisa::Resultado::Condicao);

    QVERIFY(filtro.acrescentar(texto));
    QCOMPARE(codigos("qryRecurso", filtro, "CO_RECURSO"), (QStringList{"1", "2", "3"}));
    QVERIFY(filtro.acrescentar(numero));
    QCOMPARE(codigos("qryRecurso", filtro, "CO_RECURSO"), (QStringList{"1", "3"}));
    // Both conditions in force after the fixed one, joined by " and "; the
    // equality before the text search.
    QVERIFY(texto.custosa());
    QVERIFY(!numero.custosa());
    QCOMPARE(filtro.texto(),
             " where CO_RECURSO is not null  and " + numero.texto() + " and " + texto.texto());
    QCOMPARE(filtro.valores(), numero.valores() + texto.valores());
}

// Identical column and text are refused the second time, and the list of conditions stays at one.
// "análise" and "negócio" together match only "ANÁLISE DE NEGÓCIO", resource 2.
void TestPesquisaLista::mesmaPesquisaNaoSeRepete()
{
    auto c = abrirConsulta("qryRecurso");
    FiltroLista filtro(" where CO_RECURSO is not null ");
    CondicaoPesquisa a, b, outra;
    CondicaoPesquisa::compor(*c, "DESCRICAO", "análise", &a);
    CondicaoPesquisa::compor(*c, "DESCRICAO", "análise", &b);
    CondicaoPesquisa::compor(*c, "DESCRICAO", "negócio", &outra);
    QVERIFY(filtro.acrescentar(a));
    QVERIFY(!filtro.acrescentar(b));
    QCOMPARE(filtro.condicoes().size(), size_t(1));
    // The same column with another text is another condition.
    QVERIFY(filtro.acrescentar(outra));
    QCOMPARE(codigos("qryRecurso", filtro, "CO_RECURSO"), QStringList{"2"});
}

// With no fixed clause the first condition opens the where itself, with no leading " and ".
void TestPesquisaLista::semClausulaFixaAbreWhere()
{
    auto c = abrirConsulta("qryRecurso");
    FiltroLista filtro;
    QVERIFY(filtro.vazio());
    CondicaoPesquisa condicao;
    CondicaoPesquisa::compor(*c, "CO_RECURSO", "5", &condicao);
    QVERIFY(filtro.acrescentar(condicao));
    QCOMPARE(filtro.texto(), " where " + condicao.texto());
    QCOMPARE(codigos("qryRecurso", filtro, "CO_RECURSO"), QStringList{"5"});
}

// Resources 1 and 3 both join team rows of P1. Only 3's description holds "gerente", so the
// qualified r.DESCRICAO condition must pick it alone.
void TestPesquisaLista::colunaQualificadaNaJuncao()
{
    // The team query joins four tables: its columns are searched by their
    // qualified names.
    Banco &b = m_ambiente.banco();
    b.executar("insert into Ambiente (CO_AMBIENTE, DESCRICAO, ESFORCO, PRODUTIVIDADE) values (?, ?, ?, ?)",
               {7, "Java Web", 10.0, 0.1});
    b.executar("insert into Equipe (CO_APLICATIVO, CO_PROJETO, CO_AMBIENTE, CO_RECURSO, QT_RECURSO) "
               "values (?, ?, ?, ?, ?)",
               {"SIS", "P1", 7, 1, 2});
    b.executar("insert into Equipe (CO_APLICATIVO, CO_PROJETO, CO_AMBIENTE, CO_RECURSO, QT_RECURSO) "
               "values (?, ?, ?, ?, ?)",
               {"SIS", "P1", 7, 3, 1});
    auto c = abrirConsulta("qryEquipe");
    CondicaoPesquisa condicao;
    QCOMPARE(CondicaoPesquisa::compor(*c, "DESC_RECURSO", "GERENTE", &condicao),
             CondicaoPesquisa::Resultado::Condicao);
    QVERIFY(condicao.texto().contains("r.DESCRICAO"));
    // The query's own fixed clause is kept and the application code is bound as a value, so the
    // joined rows stay as the list shows them.
    FiltroLista filtro(c->filtro() + " and c.CO_APLICATIVO = ? ", {"SIS"});
    filtro.acrescentar(condicao);
    QCOMPARE(codigos("qryEquipe", filtro, "CO_RECURSO"), QStringList{"3"});
}

namespace
{

// Descriptions that fold in every way the engines know: accents, case,
// letters that unfold (ß, ligatures), letters without a plain base, symbols.
const QStringList Descricoes{"Média de vendas", "MEDIA", "Straße", "Øresund", "ÆØÅ æøå", "Ñandú",
                             "ÿ×÷", "plain ASCII 123", "Ação Çedilha", "1º relatório – anual",
                             "Caixa d'água", "100% automático", "İstanbul", "ŞEKER şeker", "über alles",
                             "ﬁm da ﬁla", "ÀÉÎÕÜ ÇÑÝ", "a_b",
                             // İ, whose full lower case is longer; a Kelvin sign, whose lower case is "k".
                             QString(50, QChar(0x130)), QString(QChar(0x212A)) + "elvin"};

// Row i gets ID_FTD i+1. FUNCAO alternates AIE on odd IDs and ALI on even IDs. COMPLEXIDADE is
// "Complexa" on IDs 1, 4, 7 and so on, and "Média" elsewhere. Row 99 leaves DESCRICAO and
// COMPLEXIDADE out of the insert, so a row without them takes part in every search.
void inserirFuncoes(Banco &b)
{
    for (int i = 0; i < Descricoes.size(); ++i)
        b.executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, "
                   "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {i + 1, "SIS", "P1", i % 2 ? "ALI" : "AIE", Descricoes.at(i), 1, 10,
                    i % 3 ? "Média" : "Complexa", 7.0});
    b.executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO) values (?, ?, ?, ?)",
               {99, "SIS", "P1", "ALI"});
}

} // namespace

// 34 searches over three columns make 102 comparisons. Each one builds the list's condition under
// a bound application filter and compares the IDs found with the reference.
void TestPesquisaLista::conferirPesquisas()
{
    Banco &b = m_ambiente.banco();
    const QStringList pesquisas{"media", "MÉDIA", "strasse", "straße", "ss", "oresund", "ø", "aeoa", "æ",
                                "nandu", "y", "ascii", "acao", "cedilha", "º", "1o", "relatorio", "d'agua",
                                "100%", "a_b", "_", "istanbul", "seker", "uber", "fim", "fi", "a", "aeiou cny",
                                "–", "complexa", "i", "iii", "kelvin", "k"};
    auto referencia = [&](const QString &campo, const QString &pesquisa) {
        // The reference pattern is the trimmed search folded by semAcento and wrapped in % on both
        // sides, so it matches the text anywhere in the column.
        const QString valor = "%" + semAcento(pesquisa.trimmed()) + "%";
        // SQLite folds the column with zor_semacento. Firebird compares it under the case- and
        // accent-insensitive UNICODE_CI_AI collation, with the parameter cast to a UTF8 varchar as
        // long as the pattern.
        const QString sql =
            m_motor == "sqlite"
                ? QString("select ID_FTD from FUN_TD_D where zor_semacento(%1) like ? order by ID_FTD").arg(campo)
                : QString("select ID_FTD from FUN_TD_D where %1 collate UNICODE_CI_AI like "
                          "cast(? as varchar(%2) character set UTF8) order by ID_FTD")
                      .arg(campo)
                      .arg(valor.size());
        QSqlQuery q = b.executar(sql, {valor});
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    };
    auto c = abrirConsulta("qryFunTDd");
    for (const QString &campo : {QString("DESCRICAO"), QString("COMPLEXIDADE"), QString("FUNCAO")})
        for (const QString &pesquisa : pesquisas) {
            CondicaoPesquisa condicao;
            QCOMPARE(CondicaoPesquisa::compor(*c, campo, pesquisa, &condicao), CondicaoPesquisa::Resultado::Condicao);
            FiltroLista filtro(" where CO_APLICATIVO = ? ", {"SIS"});
            filtro.acrescentar(condicao);
            const QStringList achados = codigos("qryFunTDd", filtro, "ID_FTD");
            // Sorted by numeric value to match the reference's order by ID_FTD. The failure
            // message still prints the list as codigos returned it.
            QStringList ordenados = achados;
            std::sort(ordenados.begin(), ordenados.end(),
                      [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });
            QVERIFY2(ordenados == referencia(campo, pesquisa),
                     qPrintable(campo + " \"" + pesquisa + "\": " + achados.join(',') + " / " +
                                referencia(campo, pesquisa).join(',')));
        }
}

// Rows 2 and 8 are changed between the two runs, so the second run checks results against the new
// values, not the ones inserted.
void TestPesquisaLista::funcoesAchamAsMesmasLinhas()
{
    // Over the function tables the search reads a folded copy (Firebird) or
    // folds in one pass (SQLite); it finds exactly the rows the engine's own
    // folding of the column finds, also after the rows change.
    Banco &b = m_ambiente.banco();
    inserirFuncoes(b);
    conferirPesquisas();
    // A failed QCOMPARE inside conferirPesquisas returns only from that helper. This check stops
    // the slot from running a second pass after a failure.
    if (QTest::currentTestFailed())
        return;
    b.executar("update FUN_TD_D set DESCRICAO = ?, COMPLEXIDADE = ? where ID_FTD = ?", {"Nada a ver", "Simples", 2});
    b.executar("update FUN_TD_D set DESCRICAO = ? where ID_FTD = ?", {"Médias ÀS VEZES", 8});
    conferirPesquisas();
}

void TestPesquisaLista::copiasCriadasEmBancoExistente_data()
{
    QTest::addColumn<bool>("copiasAnteriores");
    QTest::newRow("sem cópias") << false;
    QTest::newRow("cópias da versão anterior, em UTF8, com letras fora do ASCII") << true;
}

// Drops the current trigger and the three _PESQ columns. In the second row it then rebuilds copies
// that keep any letter through LOWER. db_ZorBeforeConnect must then bring the database back to the
// current trigger and ASCII copies.
void TestPesquisaLista::copiasCriadasEmBancoExistente()
{
    // A Firebird database of an earlier version, without the folded copies or
    // with copies that kept any letter, is brought to the current copies when
    // the program connects: plain ASCII or null, kept by the current trigger.
    QFETCH(bool, copiasAnteriores);
    if (m_motor != "firebird")
        QSKIP("SQLite folds in the query itself");
    Banco &antes = m_ambiente.banco();
    inserirFuncoes(antes);
    const QStringList colunas{"FUNCAO", "DESCRICAO", "COMPLEXIDADE"};
    // The trigger goes first because it refers to the _PESQ columns that are dropped next.
    antes.transacao([&] { antes.executar("drop trigger FUN_TD_D_PESQUISA"); });
    for (const QString &c : colunas)
        antes.transacao([&] { antes.executar("alter table FUN_TD_D drop " + c + "_PESQ"); });
    if (copiasAnteriores) {
        // Column widths for the rebuilt copies. The trigger body assigns each copy the lower case
        // of its own column.
        const QMap<QString, int> larguras{{"FUNCAO", 6}, {"DESCRICAO", 100}, {"COMPLEXIDADE", 16}};
        QString corpo;
        for (const QString &c : colunas) {
            antes.transacao([&] {
                antes.executar(QString("alter table FUN_TD_D add %1_PESQ varchar(%2)").arg(c).arg(larguras[c]));
            });
            corpo += QString("NEW.%1_PESQ = LOWER(NEW.%1); ").arg(c);
        }
        antes.transacao([&] {
            antes.executar("create trigger FUN_TD_D_PESQ for FUN_TD_D active before insert or update position 0 "
                           "as begin " + corpo + "end");
        });
        // Assigning FUNCAO to itself fires the before-update trigger on every row, which fills the
        // new copies from the existing data.
        antes.transacao([&] { antes.executar("update FUN_TD_D set FUNCAO = FUNCAO"); });
        // Row 3 is "Straße". Its copy still holding "ß" confirms a non-ASCII value is present
        // before connecting.
        QCOMPARE(antes.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 3").toString(), QString("straße"));
    }

    QVERIFY2(m_ambiente.dm().db_ZorBeforeConnect(), qPrintable(m_ambiente.dm().erro()));
    Banco &b = m_ambiente.banco();
    const QString gatilho = "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?";
    QCOMPARE(b.valor(gatilho, {"FUN_TD_D_PESQUISA"}).toInt(), 1);
    QCOMPARE(b.valor(gatilho, {"FUN_TD_D_PESQ"}).toInt(), 0);
    // The underscore is escaped so it matches literally. All three copies must now use the ASCII
    // character set.
    QCOMPARE(b.valor("select count(*) from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                     "rf.RDB$FIELD_SOURCE join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = "
                     "f.RDB$CHARACTER_SET_ID where rf.RDB$RELATION_NAME = 'FUN_TD_D' and trim(rf.RDB$FIELD_NAME) "
                     "like '%\\_PESQ' escape '\\' and cs.RDB$CHARACTER_SET_NAME = 'ASCII'")
                 .toInt(),
             3);
    // Row 17 is "ÀÉÎÕÜ ÇÑÝ", folded to "aeiou cny". Row 1 has COMPLEXIDADE "Complexa", and row 20
    // starts with a Kelvin sign that folds to "k".
    QCOMPARE(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 17").toString(), QString("aeiou cny"));
    QCOMPARE(b.valor("select COMPLEXIDADE_PESQ from FUN_TD_D where ID_FTD = 1").toString(), QString("complexa"));
    QCOMPARE(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 20").toString(), QString("kelvin"));
    // Letters the copy does not fold leave it null.
    QVERIFY(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 3").isNull());
    QVERIFY(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 99").isNull());
    // The trigger keeps them current from then on, and a second connection changes nothing.
    b.executar("update FUN_TD_D set DESCRICAO = ? where ID_FTD = ?", {"Ação", 1});
    QCOMPARE(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 1").toString(), QString("acao"));
    b.executar("update FUN_TD_D set DESCRICAO = ? where ID_FTD = ?", {"Straße", 8});
    QVERIFY(b.valor("select DESCRICAO_PESQ from FUN_TD_D where ID_FTD = 8").isNull());
    // A second connection must leave exactly one current trigger. The searches must then still
    // agree with the reference.
    QVERIFY2(m_ambiente.dm().db_ZorBeforeConnect(), qPrintable(m_ambiente.dm().erro()));
    QCOMPARE(m_ambiente.banco().valor(gatilho, {"FUN_TD_D_PESQUISA"}).toInt(), 1);
    conferirPesquisas();
}

QTEST_GUILESS_MAIN(TestPesquisaLista)
#include "tst_pesquisa_lista.moc"
