/*
 * Drives the planning windows through their named controls against a freshly seeded database, once
 * for each engine in the global data. Each test builds a window on a Contexto from sessao and acts
 * through acionar, clicar and digitar or the Gestos helpers, while Dialogo::Respostas records
 * messages and questions and supplies answers and file names. Results are checked in box texts,
 * grid cells, rows read back with itensZero and the document held by the TfQRPreview singleton.
 * init reseeds the tables before every test and cleanup deletes the preview, so no test sees
 * another test's data or report.
 */
#include "BaseRelatorios.h"
#include "Gestos.h"
#include "OutraEstacao.h"
#include "data/ConsultasCadastro.h"
#include "planning/TfCadastrosPlanejamento.h"
#include "planning/TfCustoProjetoEstimar.h"
#include "planning/TfDetalharCustos.h"
#include "planning/TfDetalharFases.h"
#include "planning/TfEquipeRegistrar.h"
#include "reports/TfQRPreview.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// The planning windows on their real controls, over both engines: the
// estimation windows (worked examples, stale results, text files, reports,
// apportioning), the registers and the phase and cost detailing.
//
// Project SIS/D1 (development) has ten data functions of 10 points and factor
// 1 (100 points); SIS/M1 (enhancement) has 100 added points with factor 1.
// Environment 1 "Java": effort 10, productivity 0,1. Both projects have a team
// in environment 1: 2 "Analista" (8 h, 25,00) and 1 "Programador" (6 h, 10,00).
class TestPlanejamentoJanelas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void simuladoExemploETextoEPrevia();
    void resultadoLimpoQuandoEntradaMuda();
    void estimadoTextoApropriacaoERelatorio();
    void janelaPresaAoSeuProjeto();
    void melhoria();
    void totaisDasCaixas();
    void cadastroAmbiente();
    void cadastroEquipe();
    void detalharFases();
    void detalharCustos();
    void outraEstacaoMudaProjeto_data();
    void outraEstacaoMudaProjeto();
    void abreSemTextoCortado_data();
    void abreSemTextoCortado();
    void permanecerEmInclusaoLembrado();

private:
    // Builds the context a window is opened on; the application is always SIS, so only the project
    // and the category vary.
    Contexto sessao(const QString &p, const QString &categoria)
    {
        Contexto c;
        c.AplicativoCorrente = "SIS";
        c.ProjetoCorrente = p;
        c.CategoriaCorrente = categoria;
        return c;
    }
    // Triggers the action found by object name. A missing action fails through QVERIFY2, which
    // returns from this helper only, so the test itself goes on.
    static void acionar(QWidget *w, const char *nome)
    {
        QAction *a = w->findChild<QAction *>(nome);
        QVERIFY2(a, nome);
        a->trigger();
    }
    // Looks the name up as any QAbstractButton, so push buttons, check boxes and radio buttons are
    // all clicked the same way, with their usual signals.
    static void clicar(QWidget *w, const char *nome)
    {
        auto *b = w->findChild<QAbstractButton *>(nome);
        QVERIFY2(b, nome);
        b->click();
    }
    // Reads text() of the named widget of type T, QLineEdit by default. A missing widget yields
    // "<ausente>", so a comparison reports the absence instead of dereferencing null.
    template <typename T = QLineEdit> static QString texto(QWidget *w, const char *nome)
    {
        T *e = w->findChild<T *>(nome);
        return e ? e->text() : QStringLiteral("<ausente>");
    }
    // Replaces the box's text with key events: select all, Delete, then one key per character.
    // Validators and edit signals therefore run as they do when a user types, which the
    // digits-only checks rely on.
    static void digitar(QWidget *w, const char *nome, const QString &t)
    {
        auto *e = w->findChild<QLineEdit *>(nome);
        QVERIFY2(e, nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, t);
    }
    // Reads an expected file from the planejamento folder under ZOR_TEST_DATA. An unreadable file
    // gives an empty array, so the comparison with the saved text fails instead of passing.
    QByteArray fixture(const QString &nome)
    {
        QFile f(QStringLiteral(ZOR_TEST_DATA "/planejamento/") + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads a file a window wrote; it is empty when the file was not created.
    QByteArray ler(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists the item 0 cost row of each phase of project p as phase=value/effective, ordered by
    // phase and joined by spaces. QString::arg formats doubles without the locale, so 1045.45
    // keeps its point. An empty string means the project has no such rows.
    QString itensZero(const QString &p)
    {
        QStringList r;
        QSqlQuery q = m_base.banco().executar("select NU_FASE, VALOR, VALOR_EFETIVO from Custo where "
                                              "CO_PROJETO = ? and ITEM = 0 order by NU_FASE",
                                              {p});
        while (q.next())
            r << QStringLiteral("%1=%2/%3")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble());
        return r.join(' ');
    }
    // Owns the test database and the data module the windows are built on.
    BaseRelatorios m_base;
    // Temporary folder for the text files the windows save; it is removed together with the
    // object.
    QTemporaryDir m_pasta;
};

// Every test runs once per engine, and the row name tags each result.
void TestPlanejamentoJanelas::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestPlanejamentoJanelas::init()
{
    QFETCH_GLOBAL(QString, motor);
    bool pular = false;
    // When preparar fails and sets pular, the test is skipped with the returned message; any other
    // failure fails the test.
    if (!m_base.preparar(motor, "tst_planejamento_janelas", pular)) {
        if (pular)
            QSKIP(qPrintable(m_base.erro()));
        QFAIL(qPrintable(m_base.erro()));
    }
    Banco &b = m_base.banco();
    // All deletes and inserts run in one transaction. Each test therefore starts from the same
    // rows: phases and costs from earlier tests are gone, and the two projects, one environment,
    // two resources and four team rows are created again.
    b.transacao([&] {
        for (const char *t : {"Ambiente", "Recurso", "Equipe", "Custo", "Fase", "Fase_Prj"})
            b.executar(QStringLiteral("delete from %1").arg(t));
        m_base.aplicativo("SIS");
        m_base.projeto("SIS", "D1", "DESENVOLVIMENTO", 1.0);
        // Ten ALI functions of 10 points each give D1 its 100 points.
        for (int i = 1; i <= 10; ++i)
            m_base.funcao(true, i, "SIS", "D1", "ALI", 10);
        m_base.projeto("SIS", "M1", "MELHORIA");
        m_base.fatoresMelhoria("SIS", "M1", 1.0, 1.0);
        m_base.funcao(true, 20, "SIS", "M1", "ALI", 100, "Nova", "INCLUSÃO", true);
        // Environment 1 has an effort of 10 h per point and a productivity of 0.1, which is 1
        // divided by the effort.
        b.executar("insert into Ambiente values (1, 'Java', 10, 0.1)");
        b.executar("insert into Recurso values (1, 'Analista', 8, 25)");
        b.executar("insert into Recurso values (2, 'Programador', 6, 10)");
        // Each project gets resource 1 with quantity 2 and resource 2 with quantity 1, both in
        // environment 1.
        for (const char *p : {"D1", "M1"}) {
            b.executar("insert into Equipe values ('SIS', ?, 1, 1, 2)", {p});
            b.executar("insert into Equipe values ('SIS', ?, 1, 2, 1)", {p});
        }
    });
    // Creates the standard phases after the commit; detalharFases finds six of them, with phase 3
    // at 30,00.
    m_base.dm().CriarFasesPadrao();
}

void TestPlanejamentoJanelas::cleanup()
{
    // Deletes any preview a test opened, so the next test reads only the report it produces
    // itself.
    delete TfQRPreview::instancia();
}

void TestPlanejamentoJanelas::simuladoExemploETextoEPrevia()
{
    TfCustoProjetoDEstimar w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Estimar Custo de Projetos"));
    // 100 points is labelled Muito Pequeno.
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("  100,00"));
    QCOMPARE(texto<QLabel>(&w, "lblDefinicao"), QStringLiteral("Muito Pequeno"));
    // r records each message and question shown from here on and supplies the answers set on it.
    Dialogo::Respostas r;
    // Without an environment the calculation stops with a message and leaves no cost, so saving
    // then reports that nothing was simulated.
    acionar(&w, "btnCalcularCusto");
    QCOMPARE(r.mensagensMostradas(), QStringList{"Selecione o ambiente utilizado para o projeto."});
    acionar(&w, "btnSalvarDados");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Não há custo simulado!"));

    w.definirAmbiente(1);
    QCOMPARE(texto(&w, "edtProdutividade"), QStringLiteral("0,1"));
    acionar(&w, "mnuCalcularCusto");
    // 100 points x 10 h = 1.000 h. With 1 person working 8 h for 22 days a month, 1000 / 176 =
    // 5,6818 months.
    QCOMPARE(texto(&w, "edtTempoMeses"), QStringLiteral("5,6818"));
    QCOMPARE(texto(&w, "edtCustoSimulado"), QStringLiteral("R$1.000,00"));
    // The effort beside the cost: 8 h x 22 days x 1 person x 5,6818 months.
    QCOMPARE(texto(&w, "edtEsforcoHorasSimulado"), QStringLiteral("1.000,00"));
    // 1 person x 22 days x 5,6818 months = 125 person-days.
    QCOMPARE(texto(&w, "edtPessoasDiaSimulado"), QStringLiteral("125,00"));

    const QString arquivo = QDir(m_pasta.path()).filePath("simulado.txt");
    // The file dialog is answered with this path, so btnSalvarDados writes there, and the text is
    // compared byte for byte with the stored file.
    r.responderArquivo(arquivo);
    acionar(&w, "btnSalvarDados");
    QCOMPARE(ler(arquivo), fixture("CustoSimuladoD.txt"));

    // btnTela builds the report into the preview singleton, and its first page is read by element
    // name.
    acionar(&w, "btnTela");
    TfQRPreview *p = TfQRPreview::instancia();
    QVERIFY(p);
    const PaginaRelatorio &pg = p->documento()->paginas.first();
    QCOMPARE(pg.elemento("lblTitulo")->texto, QStringLiteral("Análise de Pontos de Função - Custo Simulado"));
    QCOMPARE(pg.elemento("lblCustoSimulado")->texto, QStringLiteral("R$1.000,00"));
    QCOMPARE(pg.elemento("lblTempoMeses")->texto, QStringLiteral("5,6818"));
    QCOMPARE(pg.elemento("lblAmbiente")->texto, QStringLiteral("Java"));
    QCOMPARE(pg.elemento("lblProjeto")->texto, QStringLiteral("D1"));
}

void TestPlanejamentoJanelas::resultadoLimpoQuandoEntradaMuda()
{
    TfCustoProjetoDEstimar w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    w.definirAmbiente(1);
    Dialogo::Respostas r;
    acionar(&w, "btnCalcularCusto");
    // Typing people clears the cost: nothing to print with an old cost.
    digitar(&w, "edtQtdRecursos", "2");
    QCOMPARE(texto(&w, "edtCustoSimulado"), QString());
    QCOMPARE(texto(&w, "edtEsforcoHorasSimulado"), QString());
    QCOMPARE(texto(&w, "edtPessoasDiaSimulado"), QString());
    // Printing after the clear gives the same message that saving gives, and it is the first
    // message recorded here.
    acionar(&w, "btnImprimir");
    QCOMPARE(r.mensagensMostradas(), QStringList{"Não há custo simulado!"});
    acionar(&w, "btnCalcularCusto");
    // With 2 people: 1000 / (2 x 8 x 22) = 2,8409 months.
    QCOMPARE(texto(&w, "edtTempoMeses"), QStringLiteral("2,8409"));
    // The hourly cost recalculates at once; an unreadable one leaves no cost and no message.
    digitar(&w, "edtCustoHora", "2,00");
    // The cost comes from the rounded months: 2,8409 x 2 x 8 x 22 = 999,9968 h, and at 2,00 per
    // hour that shows as R$1.999,99.
    QCOMPARE(texto(&w, "edtCustoSimulado"), QStringLiteral("R$1.999,99"));
    digitar(&w, "edtCustoHora", "x");
    QCOMPARE(texto(&w, "edtCustoSimulado"), QString());
    // Still only the print message: typing x raised none.
    QCOMPARE(r.mensagensMostradas().size(), 1);
    // The explicit calculation does validate the field and names it.
    acionar(&w, "btnCalcularCusto");
    QVERIFY(r.mensagensMostradas().last().contains("Custo/Hora (R$)"));
    digitar(&w, "edtCustoHora", "1,00");
    // The 30-day button recalculates the simulated cost already calculated.
    clicar(&w, "btn30dias");
    // 1000 / (2 x 8 x 30) = 2,0833 months with 30 working days.
    QCOMPARE(texto(&w, "edtTempoMeses"), QStringLiteral("2,0833"));
    // "Recursos": people from the typed months.
    clicar(&w, "btnRecursos");
    // Switching to Recursos clears the cost until it is calculated again.
    QCOMPARE(texto(&w, "edtCustoSimulado"), QString());
    // Zero months are refused by name, and the cost stays empty.
    digitar(&w, "edtTempoMeses", "0");
    acionar(&w, "btnCalcularCusto");
    QVERIFY(r.mensagensMostradas().last().contains("Tempo (meses)"));
    QCOMPARE(texto(&w, "edtCustoSimulado"), QString());
}

void TestPlanejamentoJanelas::estimadoTextoApropriacaoERelatorio()
{
    // Allocated on the heap so it can be deleted before the report is inspected.
    auto *w = new TfCustoProjetoDEstimar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w->show();
    w->definirAmbiente(1);
    // Tab 1 is the estimated side, which uses the team rows instead of a typed number of people.
    w->findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    Dialogo::Respostas r;
    acionar(w, "btnTela");
    // Before any calculation there is no estimate to show.
    QCOMPARE(r.mensagensMostradas(), QStringList{"Não há custo estimado!"});
    acionar(w, "btnCalcularCusto");
    // The team works 2 x 8 + 1 x 6 = 22 h a day, so 1000 / (22 x 22) = 2,0661 months. The daily
    // cost is 2 x 8 x 25 + 6 x 10 = 460, and 460 x 22 x 2,0661 = 20.908,93.
    QCOMPARE(texto(w, "edtTempoEstimado"), QStringLiteral("2,0661"));
    QCOMPARE(texto(w, "edtCustoEstimado"), QStringLiteral("20.908,93"));
    // (2 x 8 h + 1 x 6 h) x 22 days x 2,0661 months; 3 people x 22 days x 2,0661 months.
    QCOMPARE(texto(w, "edtEsforcoHorasEstimado"), QStringLiteral("999,99"));
    QCOMPARE(texto(w, "edtPessoasDiaEstimado"), QStringLiteral("136,36"));
    // One grid row per team row; column 2 holds the resource description.
    QCOMPARE(w->findChild<QTableWidget *>("DBGrid1")->rowCount(), 2);
    QCOMPARE(w->findChild<QTableWidget *>("DBGrid1")->item(1, 2)->text(), QStringLiteral("Programador"));

    const QString arquivo = QDir(m_pasta.path()).filePath("estimado.txt");
    r.responderArquivo(arquivo);
    acionar(w, "btnSalvarDados");
    QCOMPARE(ler(arquivo), fixture("CustoEstimadoD.txt"));

    // Apportioning: six phases summing exactly; again only after the question.
    clicar(w, "btnApropriarCustos");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Operação concluída!"));
    // Each value is the phase share of 20.908,93 rounded to cents. The last phase takes the
    // remainder, 20.908,93 - 19.863,49 = 1.045,44, so the six values sum exactly. The effective
    // values start at 0.
    QCOMPARE(itensZero("D1"),
             QStringLiteral("1=1045.45/0 2=3136.34/0 3=6272.68/0 4=6272.68/0 5=3136.34/0 6=1045.44/0"));
    // A nonzero effective value makes the next apportioning ask before it writes.
    m_base.banco().executar("update Custo set VALOR_EFETIVO = 7 where NU_FASE = 2");
    r.limparMensagens();
    // When the answer is no, the question is the only thing recorded.
    r.responderNao();
    clicar(w, "btnApropriarCustos");
    QCOMPARE(r.perguntas().size(), 1);
    QVERIFY(r.mensagensMostradas().size() == 1); // the question only
    r.responderSim();
    clicar(w, "btnApropriarCustos");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Operação concluída!"));
    // After yes, the planned values are written again and the effective 7 is kept.
    QVERIFY(itensZero("D1").contains("2=3136.34/7"));

    // The estimated report lists the team rows; it keeps its copy after the window closed.
    acionar(w, "btnTela");
    // Deleting the window before reading shows that the preview's document no longer depends on
    // it.
    delete w;
    const DocumentoRelatorio *d = TfQRPreview::instancia()->documento();
    QVERIFY(d);
    QStringList recursos;
    // The team band repeats qrDBDescRecurso once per team row, in grid order.
    for (const ElementoPagina &e : d->paginas.first().elementos)
        if (e.nome == "qrDBDescRecurso")
            recursos << e.texto;
    QCOMPARE(recursos, (QStringList{"Analista", "Programador"}));
    QCOMPARE(d->paginas.first().elemento("lblTitulo")->texto,
             QStringLiteral("Análise de Pontos de Função - Custo Estimado"));
    QCOMPARE(d->paginas.first().elemento("lblCustoEstimado")->texto, QStringLiteral("20.908,93"));
}

void TestPlanejamentoJanelas::janelaPresaAoSeuProjeto()
{
    // The window is built from the shared context as it is at this moment; later changes to that
    // context must not move the window to another project.
    m_base.contexto() = sessao("D1", "DESENVOLVIMENTO");
    TfCustoProjetoDEstimar w(m_base.dm(), m_base.contexto());
    w.show();
    w.definirAmbiente(1);
    w.findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    acionar(&w, "btnCalcularCusto");
    // The user selects another project meanwhile: the window still works on D1.
    m_base.contexto() = sessao("M1", "MELHORIA");
    Dialogo::Respostas r;
    clicar(&w, "btnApropriarCustos");
    QCOMPARE(r.mensagensMostradas(), QStringList{"Operação concluída!"});
    // Rows appear for D1 and none for M1.
    QVERIFY(!itensZero("D1").isEmpty());
    QCOMPARE(itensZero("M1"), QString());
}

void TestPlanejamentoJanelas::melhoria()
{
    TfCustoProjetoMEstimar w(m_base.dm(), sessao("M1", "MELHORIA"));
    w.show();
    // The enhancement window has no indicative count box, and its 100 points are those of the
    // added function.
    QVERIFY(!w.findChild<QCheckBox *>("ckContagemIndicativa"));
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("  100,00"));
    Dialogo::Respostas r;
    acionar(&w, "btnCalcularCusto");
    QCOMPARE(r.mensagensMostradas(), QStringList{"Selecione o ambiente utilizado para o projeto!"});
    w.definirAmbiente(1);
    acionar(&w, "btnCalcularCusto");
    const QString arquivo = QDir(m_pasta.path()).filePath("simuladoM.txt");
    r.responderArquivo(arquivo);
    // On the simulated tab this window saves through SalvarDados1.
    acionar(&w, "SalvarDados1");
    QCOMPARE(ler(arquivo), fixture("CustoSimuladoM.txt"));
    w.findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    acionar(&w, "btnCalcularCusto");
    r.responderArquivo(arquivo);
    acionar(&w, "btnSalvarDados");
    QCOMPARE(ler(arquivo), fixture("CustoEstimadoM.txt"));
    // Five phases; phase 6 untouched.
    m_base.banco().executar("insert into Custo values ('SIS', 'M1', 6, 0, 'Outro', 5, 0)");
    r.responderSim();
    clicar(&w, "btnApropriarCustos");
    // The same 20.908,93 is split over five phases: 4.181,79 twice, 8.363,57, 3.136,34, and the
    // remainder 1.045,44 on phase 5.
    QCOMPARE(itensZero("M1"),
             QStringLiteral("1=4181.79/0 2=4181.79/0 3=8363.57/0 4=3136.34/0 5=1045.44/0 6=5/0"));
}

void TestPlanejamentoJanelas::totaisDasCaixas()
{
    TfCustoProjetoDEstimar w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    // The indicative count weighs each of the ten ALIs at 35, giving 350 points.
    clicar(&w, "ckContagemIndicativa");
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("  350,00"));
    // The estimated count weighs them at 7, giving 70 points; checking one box unchecks the other.
    clicar(&w, "ckContagemEstimada");
    QVERIFY(!w.findChild<QCheckBox *>("ckContagemIndicativa")->isChecked());
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("   70,00"));
    // Sets an adjustment factor of 1,1 on the points; with the factor box checked again the total
    // is 70 x 1,1 = 77.
    m_base.banco().executar("update PONTOS_D set FATOR_AJUSTE = 1.1");
    clicar(&w, "ckFatorAjuste"); // unchecked: no factor
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("   70,00"));
    clicar(&w, "ckFatorAjuste");
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QStringLiteral("   77,00"));
    // A count that fails is shown and leaves no total.
    Dialogo::Respostas r;
    // Closing the engine's connection makes the next count fail.
    QSqlDatabase::database(m_base.banco().nomeConexao(), false).close();
    clicar(&w, "ckContagemIndicativa");
    QCOMPARE(r.mensagensMostradas().size(), 1);
    QCOMPARE(texto<QLabel>(&w, "lblDefinicao"), QStringLiteral("Sem definição"));
    QCOMPARE(texto<QLabel>(&w, "lblTotalPontos"), QString());
    // With no total, the report is refused.
    acionar(&w, "btnTela");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Projeto sem tamanho definido!"));
}

void TestPlanejamentoJanelas::cadastroAmbiente()
{
    // Allocated on the heap and closed at the end; register windows are driven through the Gestos
    // helpers.
    auto *j = new TfAmbienteRegistrar(m_base.dm());
    j->show();
    Dialogo::Respostas r;
    Gestos::clicar(*j, "btnInclude");
    // The code box takes digits only.
    Gestos::digitar(*j, "edtCodAmbiente", "a3-,");
    QCOMPARE(Gestos::texto(*j, "edtCodAmbiente"), QStringLiteral("3"));
    Gestos::digitar(*j, "edtDescricao", "Cobol");
    Gestos::digitar(*j, "edtEsforco", "8");
    // Productivity follows the effort while typing: 1 / 8 = 0,125.
    QCOMPARE(Gestos::texto(*j, "edtProdutividade"), QStringLiteral("0,125"));
    Gestos::digitar(*j, "edtEsforco", "0");
    // An effort of 0 is refused by name and nothing is inserted, so environment 1 is still the
    // only row.
    Gestos::clicar(*j, "btnSave");
    QVERIFY(r.mensagensMostradas().value(0).contains("Esforço (h/pf)"));
    QCOMPARE(m_base.banco().valor("select count(*) from Ambiente").toInt(), 1);
    Gestos::digitar(*j, "edtEsforco", "3");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(r.mensagensMostradas().size(), 1);
    // 1 / 3 is stored with four decimals as 0.3333, and no new message means the save went
    // through.
    QCOMPARE(m_base.banco().valor("select PRODUTIVIDADE from Ambiente where CO_AMBIENTE = 3").toDouble(),
             0.3333);
    // Deleting environment 1 takes its team rows along, after the question.
    Gestos::clicarCelula(*j, 0, 0);
    r.responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(r.perguntas(), QStringList{"Eliminar o registro e todos os dados relacionados?"});
    // All four team rows pointed to environment 1, and only the new environment 3 remains.
    QCOMPARE(m_base.banco().valor("select count(*) from Equipe").toInt(), 0);
    QCOMPARE(m_base.banco().valor("select count(*) from Ambiente").toInt(), 1);
    j->close();
}

void TestPlanejamentoJanelas::cadastroEquipe()
{
    // Starts with no team rows, so the saved row can be counted alone.
    m_base.banco().executar("delete from Equipe");
    auto *j = new TfEquipeRegistrar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    j->show();
    // The list reads the team query's statement and join as the data module defines them.
    const auto *consulta = ConsultasCadastro::definicao(QStringLiteral("qryEquipe"));
    QCOMPARE(j->SelectBase(), consulta->select.join(QLatin1Char('\n')));
    QCOMPARE(j->Filtro().texto(), consulta->juncao.join(QLatin1Char('\n')));
    Dialogo::Respostas r;
    // Keeps the window in insert mode after each save.
    j->findChild<QCheckBox *>("chkPermanecerInclusao")->setChecked(true);
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(Gestos::texto(*j, "edtCodProjeto"), QStringLiteral("D1"));
    // Leaving a code box shows the description, or says the code is unknown.
    const auto sair = [&](const char *caixa) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(j->findChild<QWidget *>(caixa), &saida);
    };
    Gestos::digitar(*j, "edtCodAmbiente", "9");
    sair("edtCodAmbiente");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Ambiente não registrado!"));
    // An unknown code leaves the description empty.
    QVERIFY(Gestos::texto(*j, "edtDescAmbiente").isEmpty());
    // A code box takes digits only: letters never enter it.
    Gestos::digitar(*j, "edtCodRecurso", "x");
    QVERIFY(Gestos::texto(*j, "edtCodRecurso").isEmpty());
    Gestos::digitar(*j, "edtCodRecurso", "77");
    sair("edtCodRecurso");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Recurso não registrado!"));
    Gestos::digitar(*j, "edtCodAmbiente", "1");
    sair("edtCodAmbiente");
    QCOMPARE(Gestos::texto(*j, "edtDescAmbiente"), QStringLiteral("Java"));
    Gestos::digitar(*j, "edtCodRecurso", "2");
    // A quantity of 0 is refused by name.
    Gestos::digitar(*j, "edtQtdRecurso", "0");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(r.mensagensMostradas().last().contains("Qtd. Recursos"));
    Gestos::digitar(*j, "edtQtdRecurso", "3");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_base.banco().valor("select QT_RECURSO from Equipe where CO_RECURSO = 2").toInt(), 3);
    // "Permanecer em inclusão": ready for the next row with the project filled in.
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QStringLiteral("SIS"));
    QCOMPARE(Gestos::texto(*j, "edtCodProjeto"), QStringLiteral("D1"));
    // Cancel leaves insert mode; the grid then shows the one saved row, with the resource
    // description in column 6.
    Gestos::clicar(*j, "btnCancel");
    QCOMPARE(Gestos::linhas(*j), 1);
    QCOMPARE(Gestos::celula(*j, 0, 6), QStringLiteral("Programador"));
    j->close();
}

void TestPlanejamentoJanelas::detalharFases()
{
    TfDetalharFases w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    auto *grade = w.findChild<QTableWidget *>("grdFases");
    // The six standard phases; column 1 holds the description, column 2 the percentage and column
    // 3 the planned start.
    QCOMPARE(grade->rowCount(), 6);
    QCOMPARE(grade->item(3, 1)->text(), QStringLiteral("Construção"));
    QCOMPARE(grade->item(2, 2)->text(), QStringLiteral("30,00"));
    // No warning is shown while the percentages are the standard ones.
    QVERIFY(w.findChild<QLabel *>("lblAvisos")->isHidden());
    Dialogo::Respostas r;
    // The navigator under the list.
    grade->selectRow(1);
    clicar(&w, "btnUltimo");
    QCOMPARE(grade->currentRow(), 5);
    clicar(&w, "btnPrimeiro");
    QCOMPARE(grade->currentRow(), 0);
    clicar(&w, "btnProximo");
    clicar(&w, "btnProximo");
    clicar(&w, "btnProximo");
    clicar(&w, "btnAnterior");
    QCOMPARE(grade->currentRow(), 2);
    clicar(&w, "btnAlterar");
    QCOMPARE(texto<QLabel>(&w, "lbOperacao"), QStringLiteral("ALTERAR"));
    // The percentage with its two decimals.
    QCOMPARE(texto(&w, "edPercentual"), QStringLiteral("30,00"));
    digitar(&w, "edPercentual", "0,5");
    clicar(&w, "btnConfirma");
    // 0,5 is below the range of 1 to 100.
    QCOMPARE(r.mensagensMostradas(), QStringList{"O percentual deve estar entre 1 e 100!"});
    digitar(&w, "edPercentual", "35");
    digitar(&w, "edDtInicioPrevista", "15/03/2004");
    digitar(&w, "edDtFimPrevista", "01/03/2004");
    clicar(&w, "btnConfirma");
    // A planned end before the start raises no message, so the count stays at one.
    QCOMPARE(r.mensagensMostradas().size(), 1);
    clicar(&w, "btnRetorna");
    // Retorna goes back to the list, which shows the saved start date.
    QCOMPARE(grade->item(2, 3)->text(), QStringLiteral("15/03/2004"));
    const QString avisos = w.findChild<QLabel *>("lblAvisos")->text();
    // With phase 3 now at 35 the six phases sum to 105,00%, and the warning names that phase.
    QVERIFY2(avisos.contains("somam 105,00%") && avisos.contains("Fase 3 (Desenho)"), qPrintable(avisos));
    grade->selectRow(5);
    r.responderSim();
    clicar(&w, "btnExcluir");
    QCOMPARE(r.perguntas(), QStringList{"Excluir a fase 6?"});
    QCOMPARE(grade->rowCount(), 5);

    // Incluir opens empty fields; Confirma needs a phase that exists.
    clicar(&w, "btnIncluir");
    QCOMPARE(texto<QLabel>(&w, "lbOperacao"), QStringLiteral("INCLUIR"));
    QVERIFY(texto(&w, "edPercentual").isEmpty());
    QVERIFY(w.findChild<QLineEdit *>("edNuFase")->isEnabled());
    clicar(&w, "btnConfirma");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Indique uma fase!"));
    digitar(&w, "edNuFase", "99");
    // edNuFaseExit returns false for an unknown phase, shows the message and leaves the
    // description empty.
    QVERIFY(!w.edNuFaseExit());
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Fase não registrada!"));
    QVERIFY(texto(&w, "edDescricao").isEmpty());
    digitar(&w, "edNuFase", "6");
    // Phase 6, deleted from the project above, is still a registered phase and can be added again.
    QVERIFY(w.edNuFaseExit());
    QCOMPARE(texto(&w, "edDescricao"), QStringLiteral("Manutenção Corretiva"));
    digitar(&w, "edPercentual", "5");
    clicar(&w, "btnConfirma");
    clicar(&w, "btnRetorna");
    // Back to six rows, with tab 0 still visible.
    QCOMPARE(grade->rowCount(), 6);
    QVERIFY(w.findChild<QTabWidget *>()->isTabVisible(0));
}

void TestPlanejamentoJanelas::detalharCustos()
{
    Banco &b = m_base.banco();
    // D1 gets three rows in phases 3 and 1; the M1 row must not be listed.
    b.executar("insert into Custo values ('SIS', 'D1', 3, 0, 'Desenho', 300, 0)");
    b.executar("insert into Custo values ('SIS', 'D1', 3, 1, 'Licenças', 1234.57, 1000)");
    b.executar("insert into Custo values ('SIS', 'D1', 1, 0, 'Proposta', 50, 10)");
    b.executar("insert into Custo values ('SIS', 'M1', 3, 0, 'Outro projeto', 999, 0)");
    TfDetalharCustos w(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w.show();
    QCOMPARE(w.findChild<QTableWidget *>("grdCustos")->rowCount(), 3);
    // 300 + 1.234,57 + 50 = 1.584,57.
    QCOMPARE(texto(&w, "edValorTotal"), QStringLiteral("1.584,57"));
    // The chart sums the planned values per phase: 300 + 1.234,57 = 1.534,57 for phase 3.
    QCOMPARE(w.valoresGrafico(),
             (QList<QPair<QString, double>>{{"1 - Proposta", 50.0}, {"3 - Desenho", 1534.57}}));
    Dialogo::Respostas r;
    // The filter: a phase number only.
    digitar(&w, "edNuFasePesq", "3");
    // Carregar applies the filter and returns whether it succeeded; phase 3 alone sums to
    // 1.534,57.
    QVERIFY(w.Carregar());
    QCOMPARE(texto(&w, "edValorTotal"), QStringLiteral("1.534,57"));
    // A filter that is more than a number is refused with one message, and the two rows loaded
    // before stay listed.
    w.findChild<QLineEdit *>("edNuFasePesq")->setText("3 or 1=1");
    QVERIFY(!w.Carregar());
    QCOMPARE(r.mensagensMostradas().size(), 1);
    QCOMPARE(w.itens().size(), 2);
    // The filter stays at 3 for the rest of the test.
    w.findChild<QLineEdit *>("edNuFasePesq")->setText("3");

    // A new item of phase 3 gets number 2.
    clicar(&w, "btnIncluir");
    digitar(&w, "edNuFase", "3");
    // Leaving the phase box fills in the phase description.
    QVERIFY(w.edNuFaseExit());
    QCOMPARE(texto(&w, "edDescricao"), QStringLiteral("Desenho"));
    digitar(&w, "edDescricaoCusto", "Servidor");
    // A negative planned value is refused by name.
    digitar(&w, "edValorPrevisto", "-1");
    clicar(&w, "btnConfirma");
    QVERIFY(r.mensagensMostradas().last().contains("Valor Previsto"));
    digitar(&w, "edValorPrevisto", "100,43");
    clicar(&w, "btnConfirma");
    // Phase 3 already has items 0 and 1, so the new item is 2.
    QCOMPARE(b.valor("select ITEM from Custo where DESCRICAO = 'Servidor'").toInt(), 2);
    clicar(&w, "btnRetorna");
    // 1.534,57 + 100,43 = 1.635,00.
    QCOMPARE(texto(&w, "edValorTotal"), QStringLiteral("1.635,00"));

    // "Listar": the report of the listed rows with their totals.
    clicar(&w, "btnListar");
    const DocumentoRelatorio *d = TfQRPreview::instancia()->documento();
    QVERIFY(d);
    QCOMPARE(d->paginas.first().elemento("lblTitulo")->texto, QStringLiteral("Detalhamento de Custos"));
    // The base report's header line above the title, as on the other reports.
    QVERIFY(d->paginas.first().elemento("lbTituloAplicativo"));
    QCOMPARE(d->paginas.first().elemento("lbTituloAplicativo")->texto,
             QStringLiteral("ZOR - Análise de Pontos de Função"));
    QCOMPARE(d->paginas.first().elemento("lblNomeAplicativo")->texto, QStringLiteral("- Aplicativo SIS"));
    QCOMPARE(d->paginas.first().elemento("qrTotalPrevisto")->texto, QStringLiteral("1.635,00"));
    // These are the totals of the listed phase 3 rows: the planned total is 1.635,00, and the
    // effective total is the 1.000 from Licenças, since the other rows have 0.
    QCOMPARE(d->paginas.first().elemento("qrTotalEfetivo")->texto, QStringLiteral("1.000,00"));
    // Phase 5 has no rows, so the list is empty and Listar refuses.
    digitar(&w, "edNuFasePesq", "5");
    QVERIFY(w.Carregar());
    clicar(&w, "btnListar");
    QCOMPARE(r.mensagensMostradas().last(), QStringLiteral("Não existem dados a serem listados!"));
}

void TestPlanejamentoJanelas::outraEstacaoMudaProjeto_data()
{
    // acao names what the other station does to D1; mensagem is empty when the pending edits must
    // go through.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("mensagem");
    // Phases and costs are kept in any situation; a project that is gone takes no rows.
    QTest::newRow("finalizado") << "finalize" << "";
    QTest::newRow("suspenso") << "suspend" << "";
    QTest::newRow("excluido") << "delete" << "Projeto não registrado!";
}

void TestPlanejamentoJanelas::outraEstacaoMudaProjeto()
{
    QFETCH(QString, acao);
    QFETCH(QString, mensagem);
    Banco &b = m_base.banco();
    // The three windows open on the active project D1, each with an edit begun.
    TfDetalharFases fases(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    fases.show();
    fases.findChild<QTableWidget *>("grdFases")->selectRow(2);
    clicar(&fases, "btnAlterar");
    digitar(&fases, "edPercentual", "35");
    TfDetalharCustos custos(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    custos.show();
    clicar(&custos, "btnIncluir");
    digitar(&custos, "edNuFase", "3");
    QVERIFY(custos.edNuFaseExit());
    digitar(&custos, "edDescricaoCusto", "Servidor");
    digitar(&custos, "edValorPrevisto", "100");
    TfCustoProjetoDEstimar estimativa(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    estimativa.show();
    estimativa.definirAmbiente(1);
    estimativa.findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    acionar(&estimativa, "btnCalcularCusto");

    // Changes D1 directly in the database, as another station would, after the three windows have
    // opened and begun their edits.
    MudarProjetoEmOutraEstacao(b, acao, "SIS", "D1");

    Dialogo::Respostas r;
    // Each window now completes its pending edit.
    clicar(&fases, "btnConfirma");
    clicar(&custos, "btnConfirma");
    clicar(&estimativa, "btnApropriarCustos");
    const double percentual =
        b.valor("select PERCENTUAL from Fase_Prj where CO_PROJETO = 'D1' and NU_FASE = 3").toDouble();
    const int servidor = b.valor("select count(*) from Custo where DESCRICAO = 'Servidor'").toInt();
    // Finalized or suspended: apportioning shows the one completion message, and the phase, the
    // cost item and the apportioned rows are all saved.
    if (mensagem.isEmpty()) {
        QCOMPARE(r.mensagensMostradas(), QStringList{"Operação concluída!"});
        QCOMPARE(percentual, 35.0);
        QCOMPARE(servidor, 1);
        QVERIFY(!itensZero("D1").isEmpty());
    } else {
        QCOMPARE(r.mensagensMostradas(), (QStringList{mensagem, mensagem, mensagem}));
        QCOMPARE(percentual, 30.0);
        QCOMPARE(servidor, 0);
        QCOMPARE(itensZero("D1"), QString());
    }
}

void TestPlanejamentoJanelas::abreSemTextoCortado_data()
{
    QTest::addColumn<bool>("melhoria");
    // util is the area the window may occupy.
    QTest::addColumn<QSize>("util");
    // The usable area below the main window's menu, toolbar and tabs.
    QTest::newRow("desenvolvimento 1280x800") << false << QSize(1280, 680);
    QTest::newRow("desenvolvimento 1024x768") << false << QSize(1024, 648);
    QTest::newRow("melhoria 1024x768") << true << QSize(1024, 648);
}

void TestPlanejamentoJanelas::abreSemTextoCortado()
{
    QFETCH(bool, melhoria);
    QFETCH(QSize, util);
    QMdiArea area;
    TfCustoProjetoEstimar *w =
        melhoria ? static_cast<TfCustoProjetoEstimar *>(
                       new TfCustoProjetoMEstimar(m_base.dm(), sessao("M1", "MELHORIA")))
                 : new TfCustoProjetoDEstimar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    // abrirNaArea opens the window inside the area at the usable size, and the sub-window must fit
    // within it.
    QMdiSubWindow *sub = Gestos::abrirNaArea(area, w, util);
    QVERIFY(sub->width() <= util.width() && sub->height() <= util.height());
    w->definirAmbiente(1);
    // textosCortados lists any control whose text is clipped; after a calculation fills the boxes,
    // none may be clipped on either tab.
    acionar(w, "btnCalcularCusto");
    QCOMPARE(Gestos::textosCortados(*w), QStringList());
    w->findChild<QTabWidget *>("PageControl")->setCurrentIndex(1);
    acionar(w, "btnCalcularCusto");
    // Lets pending layout events run before the estimated tab is measured.
    QApplication::processEvents();
    QCOMPARE(Gestos::textosCortados(*w), QStringList());
    // Confirms that the estimated calculation ran.
    QVERIFY(!texto(w, "edtEsforcoHorasEstimado").isEmpty());
}

void TestPlanejamentoJanelas::permanecerEmInclusaoLembrado()
{
    // The box is looked up again on each window, since each window has its own.
    auto caixa = [](QWidget *w) { return w->findChild<QCheckBox *>("chkPermanecerInclusao"); };
    auto *w = new TfEquipeRegistrar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w->show();
    QVERIFY(!caixa(w)->isChecked());
    // A real mouse click near the left edge, where the check indicator is, as a user would click.
    QTest::mouseClick(caixa(w), Qt::LeftButton, {}, QPoint(4, caixa(w)->height() / 2));
    QVERIFY(caixa(w)->isChecked());
    w->close();
    delete w;
    // The next team window starts as the user left it.
    w = new TfEquipeRegistrar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    w->show();
    QVERIFY(caixa(w)->isChecked());
    // Unchecking is remembered too: the third window, which is never shown, starts unchecked.
    QTest::mouseClick(caixa(w), Qt::LeftButton, {}, QPoint(4, caixa(w)->height() / 2));
    w->close();
    delete w;
    w = new TfEquipeRegistrar(m_base.dm(), sessao("D1", "DESENVOLVIMENTO"));
    QVERIFY(!caixa(w)->isChecked());
    delete w;
}

// Runs the tests under a QApplication, which the widgets need.
QTEST_MAIN(TestPlanejamentoJanelas)
#include "tst_planejamento_janelas.moc"
