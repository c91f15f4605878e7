// The characteristics window: the degrees derived from ticks (weights, caps,
// the interface's additional statements, the exclusive first statement of
// operational ease), the row and the factor stored in the project's own
// category, the defaults of a project without a row, the modified flag and
// the question at close, a save that fails keeping the window open, the
// window staying on the project it was opened for, and another station
// (a second connection or zelmora-cli) finalizing or suspending the project
// while the window is open. SQLite always, Firebird when available.
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "counting/TfItensInfluenciaRegistrar.h"
#include "data/TfDMZor.h"
#include "widgets/Dialogo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives the characteristics window through its public widgets, looked up by object name, and
// checks the screen, the ITEM_INF row and the adjustment factor each action leaves behind. Every
// test runs once per database engine from the global data, on a fresh environment with application
// SIS and development project P1. The helpers open the window on a chosen project, category and
// situation, tick list items or click degree radios, read a page's degree label and read the
// stored row back as one string of fourteen degrees plus the four tick patterns. The window
// pointer and the recorded answers are shared by all tests, and cleanup disposes of both whatever
// state a test left.
class TestItensInfluencia : public QObject
{
    Q_OBJECT
private slots:
    // One global row per engine, so QTest repeats the whole test function set under "sqlite" and
    // then under "firebird"; init skips the second set when Firebird cannot be reached.
    void initTestCase_data();
    // The factor label is checked as "0,65", "1,35" and so on, which needs a Brazilian Portuguese
    // default locale for the decimal comma.
    void initTestCase();
    void init();
    void cleanup();

    void semLinhaMostraPadroesEInsere();
    void carregaLinhaGravada();
    void interface_data();
    void interface();
    void multilingueEscolheAdicional();
    void operacionalPrimeiraExclusiva();
    void mudancasLimitadaACinco();
    void fatorNosLimites_data();
    void fatorNosLimites();
    void melhoriaGravaSoFatorM();
    void multiplosLocaisPerguntaAoFechar();
    void naoSalvarAoFecharDescarta();
    void situacaoImpedeGravacao_data();
    void situacaoImpedeGravacao();
    void outraEstacaoMudaSituacao_data();
    void outraEstacaoMudaSituacao();
    void outraEstacaoAoFechar();
    void falhaAoFecharMantemJanela();
    void ficaNoProjetoAberto();
    void menuRegistro();
    void grauDigitadoNaPagina_data();
    void grauDigitadoNaPagina();
    void catorzeGrausPeloResumo();
    void escDescartaDepoisFecha();
    void sairFechaAMoldura();
    void paginasTodasAVista_data();
    void paginasTodasAVista();

private:
    TfItensInfluenciaRegistrar *abrir(const QString &projeto = QStringLiteral("P1"),
                                      const QString &categoria = QStringLiteral("DESENVOLVIMENTO"),
                                      const QString &situacao = QStringLiteral("A"));
    QListWidget *lista(const char *controle);
    void marcar(const char *controle, int posicao, bool marcado = true);
    void escolher(const char *controle, int posicao);
    QString grau(const char *controle);
    QStringList linhaGravada(const QString &projeto = QStringLiteral("P1"));

    AmbienteRegistros m_ambiente;
    QString m_motor;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    QPointer<TfItensInfluenciaRegistrar> m_janela;
};

void TestItensInfluencia::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestItensInfluencia::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestItensInfluencia::init()
{
    // Preparing an engine is costly, so m_motor remembers which engine is ready and the
    // environment is prepared again only when the global row changes engine.
    QFETCH_GLOBAL(QString, motor);
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_itens_influencia", &erro), qPrintable(erro));
        m_motor = motor;
    }
    // Each test then starts from a cleared database with one application and one development
    // project, P1, in situation passed later by abrir.
    m_ambiente.limpar();
    m_ambiente.aplicativo("SIS", "Sistema Integrado");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    // Gives P1 its PONTOS_D row; the development tests read FATOR_AJUSTE from there after a save.
    m_ambiente.dm().pontos().CriarPontosD("SIS", "P1");
    // A fresh recorder per test, so questions and messages counted by one test never leak into the
    // next.
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestItensInfluencia::cleanup()
{
    // m_janela is a QPointer, so it is already null when a test closed and deleted the window
    // itself, as the Esc and exit tests do.
    if (m_janela) {
        // With Não answered here, any save question raised by close is declined, so a window left
        // modified never writes into the next test's data.
        Dialogo::Respostas fechar;
        fechar.responderNao();
        m_janela->close();
        delete m_janela;
    }
    // Released after the window is gone, so answers stay in place for anything the window asks
    // while closing.
    m_respostas.reset();
}

TfItensInfluenciaRegistrar *TestItensInfluencia::abrir(const QString &projeto, const QString &categoria,
                                                       const QString &situacao)
{
    // The window gets its own Contexto copy; ficaNoProjetoAberto relies on this by changing the
    // shared context afterwards and expecting the window to keep saving P1.
    Contexto sessao;
    sessao.AplicativoCorrente = "SIS";
    sessao.ProjetoCorrente = projeto;
    sessao.CategoriaCorrente = categoria;
    sessao.SituacaoCorrente = situacao;
    auto *j = new TfItensInfluenciaRegistrar(m_ambiente.dm(), sessao);
    // Stored in the QPointer before showing, so cleanup can reach the window even if an assertion
    // later in the test fails.
    m_janela = j;
    j->show();
    // Lets the window finish showing and loading before the caller inspects its widgets.
    QApplication::processEvents();
    return j;
}

QListWidget *TestItensInfluencia::lista(const char *controle)
{
    // Tick lists follow the naming rule control name plus "Lista", e.g. "boxInterfaceUsuario"
    // gives "boxInterfaceUsuarioLista".
    auto *l = m_janela->findChild<QListWidget *>(QString::fromLatin1(controle) + "Lista");
    if (!l)
        qFatal("no list %s", controle);
    return l;
}

void TestItensInfluencia::marcar(const char *controle, int posicao, bool marcado)
{
    // Setting the check state directly goes through the same item-changed path as a user's tick,
    // so degree, total and modified flag react to it.
    lista(controle)->item(posicao)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    // Runs pending events so reactions to the tick are done before the next assertion.
    QApplication::processEvents();
}

void TestItensInfluencia::escolher(const char *controle, int posicao)
{
    // Degree radios are named control name plus degree, e.g. "boxPerformance" and 3 give
    // "boxPerformance3".
    auto *r = m_janela->findChild<QRadioButton *>(QString::fromLatin1(controle) + QString::number(posicao));
    if (!r)
        qFatal("no radio %s%d", controle, posicao);
    // click() emits the same signals as a mouse click, so the window marks itself modified and
    // recomputes the factor.
    r->click();
}

QString TestItensInfluencia::grau(const char *controle)
{
    // Skips the first three characters of the control name, so "boxPerformance" reads the label
    // "lblGrauPerformance".
    return m_janela->findChild<QLabel *>(QStringLiteral("lblGrau") + QString::fromLatin1(controle + 3))
        ->text();
}

QStringList TestItensInfluencia::linhaGravada(const QString &projeto)
{
    QSqlQuery q = m_ambiente.banco().executar(
        "select COMUNICACAO_DADOS, FUNCOES_DISTRIBUIDAS, PERFORMANCE, UTILIZACAO_EQUIPAMENTO, "
        "VOLUME_TRANSACOES, "
        "ENTRADA_DADOS_ONLINE, INTERFACE_USUARIO, ATUALIZACOES_ONLINE, PROCESSAMENTO_COMPLEXO, "
        "REUSABILIDADE, "
        "FACILIDADE_IMPLANTACAO, FACILIDADE_OPERACIONAL, MULTIPLOS_LOCAIS, FACILIDADE_MUDANCAS, "
        "INTERFACE_USUARIO_MP, PROCESSAMENTO_COMPLEXO_MP, FACILIDADE_OPERACIONAL_MP, FACILIDADE_MUDANCAS_MP "
        "from ITEM_INF where CO_APLICATIVO = ? and CO_PROJETO = ?",
        {"SIS", projeto});
    QStringList l;
    // No row yields an empty list, which tests use to assert that nothing was saved for a project.
    if (!q.next())
        return l;
    QString graus;
    // The fourteen degree columns are joined one digit each in the select's order, e.g.
    // performance 3 alone gives "00300000000000"; this needs every degree to be a single digit.
    for (int i = 0; i < 14; ++i)
        graus += QString::number(q.value(i).toInt());
    l << graus;
    // Then the four tick patterns, trimmed so fixed-width CHAR columns compare the same on both
    // engines.
    for (int i = 14; i < 18; ++i)
        l << q.value(i).toString().trimmed();
    return l;
}

void TestItensInfluencia::semLinhaMostraPadroesEInsere()
{
    // Another project's ratings must not show through: a project without a row shows the defaults.
    m_ambiente.projeto("SIS", "P0", "DESENVOLVIMENTO");
    // Values are positional, so they follow the table's column order: application, project,
    // fourteen degrees, then the four patterns.
    m_ambiente.banco().executar(
        "insert into ITEM_INF values (?, ?, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, "
        "?, ?, ?, ?)",
        {"SIS", "P0", "11111111111111113", "11111", "011111", "11111"});
    // P1 itself has no row, so the all-5 row of P0 must stay invisible.
    auto *j = abrir();
    for (QListWidget *lw : j->findChildren<QListWidget *>())
        for (int i = 0; i < lw->count(); ++i)
            QCOMPARE(lw->item(i)->checkState(), Qt::Unchecked);
    QVERIFY(j->findChild<QRadioButton *>("boxComunicacaoDados0")->isChecked());
    QVERIFY(j->findChild<QRadioButton *>("boxMultiplosLocais0")->isChecked());
    QVERIFY(j->findChild<QGroupBox *>("boxItensAdicionais")->isHidden());
    QCOMPARE(j->findChild<QLabel *>("lblTotal")->text(), QString("Total de influência: 0"));
    QCOMPARE(j->findChild<QLabel *>("lblFator")->text(), QString("Fator de ajuste: 0,65"));
    QVERIFY(!j->modificado());

    // One degree of 3 makes the total 3 and the factor 0,65 + 0,01 × 3 = 0,68.
    escolher("boxPerformance", 3);
    QVERIFY(j->modificado());
    QCOMPARE(grau("boxPerformance"), QString("Grau de influência: 3"));
    QCOMPARE(j->findChild<QLabel *>("lblFator")->text(), QString("Fator de ajuste: 0,68"));

    // The save inserts the missing row; an interface pattern of sixteen zeros shows that the
    // additional-statement digit is written only when its group is shown.
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(linhaGravada(), (QStringList{"00300000000000", "0000000000000000", "00000", "000000", "00000"}));
    QCOMPARE(m_ambiente.banco().valor("select FATOR_AJUSTE from PONTOS_D where CO_PROJETO = 'P1'").toDouble(),
             0.68);
    QVERIFY(!j->modificado());
}

void TestItensInfluencia::carregaLinhaGravada()
{
    // A short pattern: the missing positions stay unticked.
    m_ambiente.banco().executar(
        "insert into ITEM_INF values (?, ?, 1, 2, 3, 4, 5, 0, 2, 1, 2, 3, 4, 0, 5, 4, "
        "?, ?, ?, ?)",
        {"SIS", "P1", "1111", "1", "", "10101"});
    // Stored degrees 1,2,3,4,5,0,2,1,2,3,4,0,5,4 with patterns "1111", "1", "" and "10101": radio
    // pages take the stored degree, tick pages take the pattern.
    auto *j = abrir();
    QVERIFY(j->findChild<QRadioButton *>("boxComunicacaoDados1")->isChecked());
    QVERIFY(j->findChild<QRadioButton *>("boxVolumeTransacoes5")->isChecked());
    QVERIFY(j->findChild<QRadioButton *>("boxMultiplosLocais5")->isChecked());
    QCOMPARE(lista("boxInterfaceUsuario")->item(3)->checkState(), Qt::Checked);
    QCOMPARE(lista("boxInterfaceUsuario")->item(4)->checkState(), Qt::Unchecked);
    QCOMPARE(lista("boxProcessamentoComplexo")->item(0)->checkState(), Qt::Checked);
    QCOMPARE(lista("boxProcessamentoComplexo")->item(1)->checkState(), Qt::Unchecked);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(lista("boxFacilidadeOperacional")->item(i)->checkState(), Qt::Unchecked);
    // Degrees of the tick lists come from the ticks: 4 interface items give 2, weights 1+3+2 cap at 5.
    QCOMPARE(grau("boxInterfaceUsuario"), QString("Grau de influência: 2"));
    QCOMPARE(grau("boxProcessamentoComplexo"), QString("Grau de influência: 1"));
    QCOMPARE(grau("boxFacilidadeMudancas"), QString("Grau de influência: 5"));
    // Loading a stored row must not count as a modification.
    QVERIFY(!j->modificado());
}

void TestItensInfluencia::interface_data()
{
    // Positions ticked in the sixteen-item interface list, the degree expected from them and
    // whether the additional-statements group shows.
    QTest::addColumn<QList<int>>("marcas");
    QTest::addColumn<int>("grau");
    QTest::addColumn<bool>("adicionais");
    QTest::newRow("nenhum") << QList<int>{} << 0 << false;
    // Ordinary items: one to three give 1, four or five give 2.
    QTest::newRow("um") << QList<int>{0} << 1 << false;
    QTest::newRow("tres") << QList<int>{0, 5, 13} << 1 << false;
    QTest::newRow("quatro") << QList<int>{0, 1, 2, 3} << 2 << false;
    QTest::newRow("cinco") << QList<int>{0, 1, 2, 3, 4} << 2 << false;
    // Item 14 alone already gives 2 and needs two more items to reach 3, the point where the
    // additional group appears.
    QTest::newRow("bilingue") << QList<int>{14} << 2 << false;
    QTest::newRow("bilingue+1") << QList<int>{14, 0} << 2 << false;
    QTest::newRow("bilingue+2") << QList<int>{14, 0, 1} << 3 << true;
    // Item 15 alone gives 3 and shows the additional group.
    QTest::newRow("multilingue") << QList<int>{15} << 3 << true;
}

void TestItensInfluencia::interface()
{
    QFETCH(QList<int>, marcas);
    QFETCH(int, grau);
    QFETCH(bool, adicionais);
    auto *j = abrir();
    for (int m : marcas)
        marcar("boxInterfaceUsuario", m);
    QCOMPARE(this->grau("boxInterfaceUsuario"), QString("Grau de influência: %1").arg(grau));
    // The group is checked through isHidden, which does not depend on the parent window being
    // visible.
    QCOMPARE(j->findChild<QGroupBox *>("boxItensAdicionais")->isHidden() == false, adicionais);
}

void TestItensInfluencia::multilingueEscolheAdicional()
{
    auto *j = abrir();
    marcar("boxInterfaceUsuario", 15);
    QVERIFY(j->findChild<QGroupBox *>("boxItensAdicionais")->isHidden() == false);
    // Saving without a choice takes the first additional statement.
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // Interface is the seventh degree, so mid(6, 1) reads it; item 15 with the default first
    // additional statement gives 3.
    QCOMPARE(linhaGravada().value(0).mid(6, 1), QString("3"));
    // The pattern grows to seventeen characters: the sixteen ticks followed by the chosen
    // additional statement, here 1.
    QCOMPARE(linhaGravada().value(1), QString("00000000000000011"));
    QVERIFY(j->findChild<QRadioButton *>("btnItemAdicional_1")->isChecked());

    j->findChild<QRadioButton *>("btnItemAdicional_3")->click();
    // Additional statement 3 lifts the degree to 5, and 2 gives 4 on reopening, so the degree is 3
    // plus the statement number minus one.
    QCOMPARE(grau("boxInterfaceUsuario"), QString("Grau de influência: 5"));
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(linhaGravada().value(0).mid(6, 1), QString("5"));
    QCOMPARE(linhaGravada().value(1), QString("00000000000000013"));

    // Back to five or fewer items: the group hides and its choice is dropped.
    marcar("boxInterfaceUsuario", 15, false);
    marcar("boxInterfaceUsuario", 0);
    QVERIFY(j->findChild<QGroupBox *>("boxItensAdicionais")->isHidden());
    QVERIFY(!j->findChild<QRadioButton *>("btnItemAdicional_3")->isChecked());
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // The stored pattern falls back to sixteen characters with no trailing statement digit.
    QCOMPARE(linhaGravada().value(1), QString("1000000000000000"));

    // Reopened, the stored additional statement is shown.
    j->findChild<QRadioButton *>("btnItemAdicional_2");
    // Writing the pattern directly sets ticks and statement 2 without the window, so the reopened
    // window must read both back from the row.
    m_ambiente.banco().executar("update ITEM_INF set INTERFACE_USUARIO_MP = ? where CO_PROJETO = 'P1'",
                                {"11111100000000002"});
    // Deleting through the QPointer nulls it before abrir stores the new window.
    delete m_janela;
    auto *k = abrir();
    QVERIFY(k->findChild<QGroupBox *>("boxItensAdicionais")->isHidden() == false);
    QVERIFY(k->findChild<QRadioButton *>("btnItemAdicional_2")->isChecked());
    QCOMPARE(grau("boxInterfaceUsuario"), QString("Grau de influência: 4"));
}

void TestItensInfluencia::operacionalPrimeiraExclusiva()
{
    auto *j = abrir();
    // Items 1 to 5 each add one, reaching the maximum of 5.
    for (int i = 1; i < 6; ++i)
        marcar("boxFacilidadeOperacional", i);
    QCOMPARE(grau("boxFacilidadeOperacional"), QString("Grau de influência: 5"));
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // Operational ease is the twelfth degree, read with mid(11, 1).
    QCOMPARE(linhaGravada().value(0).mid(11, 1), QString("5"));
    QCOMPARE(linhaGravada().value(3), QString("011111"));

    // Item 0 is exclusive: ticking it clears items 1 to 5 and sets the degree to 0.
    marcar("boxFacilidadeOperacional", 0);
    for (int i = 1; i < 6; ++i)
        QCOMPARE(lista("boxFacilidadeOperacional")->item(i)->checkState(), Qt::Unchecked);
    QCOMPARE(grau("boxFacilidadeOperacional"), QString("Grau de influência: 0"));
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(linhaGravada().value(0).mid(11, 1), QString("0"));
    QCOMPARE(linhaGravada().value(3), QString("000000"));

    // Ticking another statement unticks the first one.
    marcar("boxFacilidadeOperacional", 2);
    QCOMPARE(lista("boxFacilidadeOperacional")->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(grau("boxFacilidadeOperacional"), QString("Grau de influência: 2"));
}

void TestItensInfluencia::mudancasLimitadaACinco()
{
    auto *j = abrir();
    // Five ticked changes items would add past 5, and the degree stays capped at 5; processing
    // reaches 5 as well.
    for (int i = 0; i < 5; ++i)
        marcar("boxFacilidadeMudancas", i);
    QCOMPARE(grau("boxFacilidadeMudancas"), QString("Grau de influência: 5"));
    for (int i = 0; i < 5; ++i)
        marcar("boxProcessamentoComplexo", i);
    QCOMPARE(grau("boxProcessamentoComplexo"), QString("Grau de influência: 5"));
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // Processing and changes are the ninth and fourteenth degrees, hence the two fives in
    // "00000000500005".
    QCOMPARE(linhaGravada(), (QStringList{"00000000500005", "0000000000000000", "11111", "000000", "11111"}));
}

void TestItensInfluencia::fatorNosLimites_data()
{
    // Whether every characteristic is pushed to its highest degree before checking the factor.
    QTest::addColumn<bool>("maximo");
    QTest::addColumn<double>("fator");
    QTest::addColumn<QString>("texto");
    // Fourteen degrees of 0 give 0,65 and fourteen of 5 give 0,65 + 0,01 × 70 = 1,35, the two ends
    // of the factor.
    QTest::newRow("zero") << false << 0.65 << "Fator de ajuste: 0,65";
    QTest::newRow("setenta") << true << 1.35 << "Fator de ajuste: 1,35";
}

void TestItensInfluencia::fatorNosLimites()
{
    QFETCH(bool, maximo);
    QFETCH(double, fator);
    QFETCH(QString, texto);
    auto *j = abrir();
    if (maximo) {
        // These ten characteristics take their degree from radios; the other four are tick pages
        // driven below.
        for (const char *c :
             {"boxComunicacaoDados", "boxFuncoesDistribuidas", "boxPerformance", "boxUtilizacaoEquipamento",
              "boxVolumeTransacoes", "boxEntradaDadosOnLine", "boxAtualizacoesOnLine", "boxReusabilidade",
              "boxFacilidadeImplantacao", "boxMultiplosLocais"})
            escolher(c, 5);
        // Interface reaches 5 only through item 15 with additional statement 3.
        marcar("boxInterfaceUsuario", 15);
        j->findChild<QRadioButton *>("btnItemAdicional_3")->click();
        for (int i = 0; i < 5; ++i) {
            marcar("boxProcessamentoComplexo", i);
            marcar("boxFacilidadeMudancas", i);
        }
        // Item 0 is skipped, since ticking it would clear the others and drop operational ease to
        // 0.
        for (int i = 1; i < 6; ++i)
            marcar("boxFacilidadeOperacional", i);
    }
    QCOMPARE(j->findChild<QLabel *>("lblFator")->text(), texto);
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(m_ambiente.banco().valor("select FATOR_AJUSTE from PONTOS_D where CO_PROJETO = 'P1'").toDouble(),
             fator);
    QCOMPARE(linhaGravada().value(0), QString(maximo ? "55555555555555" : "00000000000000"));
}

void TestItensInfluencia::melhoriaGravaSoFatorM()
{
    // An enhancement project keeps two factors in PONTOS_M; the window must update only
    // FATOR_AJUSTE_M.
    m_ambiente.projeto("SIS", "M1", "MELHORIA");
    m_ambiente.banco().executar("insert into PONTOS_M (CO_APLICATIVO, CO_PROJETO, FATOR_AJUSTE_D, "
                                "FATOR_AJUSTE_M) values (?, ?, ?, ?)",
                                {"SIS", "M1", 0.9, 1.0});
    auto *j = abrir("M1", "MELHORIA");
    // Degree 2 alone makes the enhancement factor 0,67, while FATOR_AJUSTE_D keeps its 0,9.
    escolher("boxComunicacaoDados", 2);
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QSqlQuery q = m_ambiente.banco().executar(
        "select FATOR_AJUSTE_D, FATOR_AJUSTE_M from PONTOS_M where CO_APLICATIVO = ? and CO_PROJETO = ?",
        {"SIS", "M1"});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.9);
    QCOMPARE(q.value(1).toDouble(), 0.67);
    QCOMPARE(linhaGravada("M1").value(0), QString("20000000000000"));
    // The save lands on M1 from the window's context and creates nothing for P1.
    QVERIFY(linhaGravada("P1").isEmpty());
}

void TestItensInfluencia::multiplosLocaisPerguntaAoFechar()
{
    auto *j = abrir();
    // Múltiplos Locais is the thirteenth degree, so degree 4 shows up as "00000000000040".
    escolher("boxMultiplosLocais", 4);
    QVERIFY(j->modificado());
    // Sim to the save question, so closing saves before the window goes.
    m_respostas->responderSim();
    QVERIFY(j->close());
    QCOMPARE(m_respostas->perguntas(), QStringList{"Os dados foram modificados. Salvar alterações?"});
    QCOMPARE(linhaGravada().value(0), QString("00000000000040"));
}

void TestItensInfluencia::naoSalvarAoFecharDescarta()
{
    auto *j = abrir();
    escolher("boxReusabilidade", 2);
    // Não to the question: the window closes and the changes are dropped without a row.
    m_respostas->responderNao();
    QVERIFY(j->close());
    QVERIFY(linhaGravada().isEmpty());
}

void TestItensInfluencia::situacaoImpedeGravacao_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("suspenso") << "S"
                              << "O projeto está suspenso!";
    QTest::newRow("finalizado") << "F"
                                << "O projeto já foi finalizado!";
}

void TestItensInfluencia::situacaoImpedeGravacao()
{
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    // The database and the window's context both hold the blocked situation before the window
    // opens.
    m_ambiente.banco().executar("update PROJETO set SITUACAO = ? where CO_PROJETO = 'P1'", {situacao});
    auto *j = abrir("P1", "DESENVOLVIMENTO", situacao);
    escolher("boxComunicacaoDados", 3);
    marcar("boxFacilidadeMudancas", 0);
    // The save is refused with the situation's message and nothing is written, yet the modified
    // flag clears, because the window returns to the stored ratings.
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QVERIFY(linhaGravada().isEmpty());
    QVERIFY(!j->modificado());
    // Ratings changed again cannot be saved either: closing asks nothing.
    escolher("boxComunicacaoDados", 2);
    QVERIFY(j->close());
    QVERIFY(m_respostas->perguntas().isEmpty());
    QVERIFY(linhaGravada().isEmpty());
}

void TestItensInfluencia::outraEstacaoMudaSituacao_data()
{
    // Provides the estacao, acao and mensagem columns fetched below, one row per station and
    // action.
    AmbienteRegistros::casosOutraEstacao();
}

void TestItensInfluencia::outraEstacaoMudaSituacao()
{
    QFETCH(QString, estacao);
    QFETCH(QString, acao);
    QFETCH(QString, mensagem);
    // An enhancement project rated 1 for data communication, factor 0,66.
    m_ambiente.projeto("SIS", "M1", "MELHORIA");
    m_ambiente.banco().executar("insert into PONTOS_M (CO_APLICATIVO, CO_PROJETO, FATOR_AJUSTE_D, "
                                "FATOR_AJUSTE_M) values (?, ?, ?, ?)",
                                {"SIS", "M1", 0.9, 0.66});
    // Stored ratings: data communication 1 and every other degree 0, matching factor 0,66 = 0,65 +
    // 0,01.
    m_ambiente.banco().executar("insert into ITEM_INF values (?, ?, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                "?, ?, ?, ?)",
                                {"SIS", "M1", "00000000000000000", "00000", "000000", "00000"});
    const auto fator = [&] {
        return m_ambiente.banco()
            .valor("select FATOR_AJUSTE_M from PONTOS_M where CO_APLICATIVO = ? and CO_PROJETO = ?", {"SIS", "M1"})
            .toDouble();
    };
    // The window opens while the project is active.
    auto *j = abrir("M1", "MELHORIA", "A");
    QVERIFY(j->findChild<QRadioButton *>("boxComunicacaoDados1")->isChecked());
    escolher("boxPerformance", 4);

    // Another station changes the situation meanwhile.
    m_ambiente.mudarSituacaoEmOutraEstacao(estacao, acao, "SIS", "M1");
    QCOMPARE(m_ambiente.banco().valor("select SITUACAO from PROJETO where CO_PROJETO = 'M1'").toString().trimmed(),
             acao == "finalize" ? QString("F") : QString("S"));

    // The save is refused with the message; ratings and factor stay as stored.
    escolher("boxComunicacaoDados", 3);
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // Exactly one message, the one for the new situation, proving the save checked the current
    // situation rather than the "A" it was opened with.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QCOMPARE(linhaGravada("M1").value(0), QString("10000000000000"));
    QCOMPARE(fator(), 0.66);
    // The window shows the stored ratings again and closing asks nothing.
    QVERIFY(j->findChild<QRadioButton *>("boxComunicacaoDados1")->isChecked());
    QVERIFY(j->findChild<QRadioButton *>("boxPerformance0")->isChecked());
    QVERIFY(!j->modificado());
    // A further change after the refusal is neither asked about at close nor followed by a second
    // message.
    escolher("boxComunicacaoDados", 5);
    QVERIFY(j->close());
    QVERIFY(m_respostas->perguntas().isEmpty());
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    QCOMPARE(linhaGravada("M1").value(0), QString("10000000000000"));
    QCOMPARE(fator(), 0.66);
}

void TestItensInfluencia::outraEstacaoAoFechar()
{
    // Ratings changed while the project was active; another station suspends
    // it: closing asks nothing (the ratings cannot be saved), closes and
    // leaves the stored ratings.
    m_ambiente.banco().executar("insert into ITEM_INF values (?, ?, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                "?, ?, ?, ?)",
                                {"SIS", "P1", "00000000000000000", "00000", "000000", "00000"});
    auto *j = abrir();
    // The window is modified while the project is still active, before the other connection
    // suspends it.
    escolher("boxComunicacaoDados", 4);
    QVERIFY(j->modificado());
    m_ambiente.mudarSituacaoEmOutraEstacao("conexao", "suspend", "SIS", "P1");
    QVERIFY(j->close());
    QVERIFY(m_respostas->perguntas().isEmpty());
    // The stored degree 2 is still there: the close neither saved the 4 nor asked about it.
    QCOMPARE(linhaGravada().value(0), QString("20000000000000"));
}

void TestItensInfluencia::falhaAoFecharMantemJanela()
{
    if (m_motor != "sqlite")
        QSKIP("the refusing trigger is written for SQLite");
    // The trigger makes every insert into ITEM_INF fail with the text "disco cheio", so the save
    // at close fails.
    m_ambiente.banco().executar("create trigger recusa_item before insert on ITEM_INF "
                                "begin select raise(abort, 'disco cheio'); end");
    auto *j = abrir();
    escolher("boxPerformance", 2);
    m_respostas->responderSim();
    // A save that fails keeps the window open, visible and still modified, with the unsaved choice
    // on screen.
    QVERIFY(!j->close());
    QVERIFY(j->isVisible());
    QVERIFY(j->modificado());
    // Two messages in all, the second carrying the database error text.
    QCOMPARE(m_respostas->mensagensMostradas().size(), 2);
    QVERIFY(m_respostas->mensagensMostradas().at(1).contains("disco cheio"));
    QVERIFY(j->findChild<QRadioButton *>("boxPerformance2")->isChecked());
    // With the trigger gone the same close saves and succeeds.
    m_ambiente.banco().executar("drop trigger recusa_item");
    m_respostas->responderSim();
    QVERIFY(j->close());
    QCOMPARE(linhaGravada().value(0), QString("00200000000000"));
}

void TestItensInfluencia::ficaNoProjetoAberto()
{
    m_ambiente.projeto("SIS", "P2", "DESENVOLVIMENTO");
    auto *j = abrir();
    // The session moves on to another project while the window is open.
    Contexto &ctx = m_ambiente.dm().contexto();
    ctx.AplicativoCorrente = "SIS";
    ctx.ProjetoCorrente = "P2";
    ctx.CategoriaCorrente = "DESENVOLVIMENTO";
    ctx.SituacaoCorrente = "F";
    escolher("boxVolumeTransacoes", 1);
    // Unsaved choices survive going to another window and back.
    j->hide();
    j->show();
    QApplication::processEvents();
    QVERIFY(j->findChild<QRadioButton *>("boxVolumeTransacoes1")->isChecked());
    QTest::mouseClick(j->findChild<QToolButton *>("btnSave"), Qt::LeftButton);
    // No message, so the F situation put in the shared context was ignored.
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(linhaGravada("P1").value(0), QString("00001000000000"));
    QVERIFY(linhaGravada("P2").isEmpty());
}

void TestItensInfluencia::menuRegistro()
{
    auto *j = abrir();
    // Only the window's own direct menu counts, not menus of child widgets.
    QMenu *menu = j->findChild<QMenu *>("mnuCadastro", Qt::FindDirectChildrenOnly);
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString("Registro"));
    QStringList itens;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            itens << a->text();
    // Fourteen characteristics plus the exit entry, separators left out of the count.
    QCOMPARE(itens.size(), 15);
    QCOMPARE(itens.first(), QString("Comunicação de Dados"));
    QCOMPARE(itens.at(12), QString("Múltiplos Locais"));
    QCOMPARE(itens.last(), QString("Sai&r"));
    // Triggering a characteristic's menu entry switches to its page, identified by the tab's short
    // title.
    menu->actions().at(12)->trigger();
    auto *paginas = j->findChild<QTabWidget *>("PageControl");
    QCOMPARE(paginas->tabText(paginas->currentIndex()), QString("Locais"));
    menu->actions().at(6)->trigger();
    QCOMPARE(paginas->tabText(paginas->currentIndex()), QString("Interface"));
    // Called with a value that matches no page, the current page must stay on Interface.
    j->mnuComunicaodeDadosClick(316);
    QCOMPARE(paginas->tabText(paginas->currentIndex()), QString("Interface"));
    QStringList titulos;
    for (int i = 0; i < paginas->count(); ++i)
        titulos << paginas->tabText(i);
    // Fourteen short page titles in the degree order used by the stored row, with the summary page
    // last.
    QCOMPARE(titulos, (QStringList{"Comunicação", "Funções", "Performance", "Equipamento", "Volume",
                                   "On-Line", "Interface", "Atualizações", "Processamento", "Reusabilidade",
                                   "Implantação", "Operacional", "Locais", "Mudanças", "Resumo"}));
}

// What a person does with the keyboard alone: each key goes to the focused widget.
static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Keys go to the focused widget, as for a real keyboard; the window must be active first,
    // which ativar arranges.
    QTest::keyClick(QApplication::focusWidget(), k, m);
}

static void ativar(QWidget *j)
{
    // Focus and keyboard shortcuts only work in the active window, so tests that type activate it
    // and wait.
    j->activateWindow();
    // Failure only warns, so the following key assertions report what actually went wrong.
    if (!QTest::qWaitForWindowActive(j))
        qWarning("the window did not become active");
}

void TestItensInfluencia::grauDigitadoNaPagina_data()
{
    // Page index, digit typed on it, control name of the page and the tick pattern the digit must
    // produce, empty for radio pages.
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("grau");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("marcas"); // ticks of the page's list after the digit
    QTest::newRow("escolha única") << 2 << 4 << "boxPerformance" << "";
    QTest::newRow("interface 1") << 6 << 1 << "boxInterfaceUsuario" << "1000000000000000";
    QTest::newRow("interface 2") << 6 << 2 << "boxInterfaceUsuario" << "1111000000000000";
    // Degree 5 on the interface page is reached with six ordinary ticks, and no additional
    // statement is chosen.
    QTest::newRow("interface 5") << 6 << 5 << "boxInterfaceUsuario" << "1111110000000000";
    QTest::newRow("processamento 3") << 8 << 3 << "boxProcessamentoComplexo" << "11100";
    // On operational ease, 0 ticks the exclusive item 0 and 3 ticks items 1 and 2.
    QTest::newRow("operacional 0") << 11 << 0 << "boxFacilidadeOperacional" << "100000";
    QTest::newRow("operacional 3") << 11 << 3 << "boxFacilidadeOperacional" << "011000";
    QTest::newRow("mudanças 5") << 13 << 5 << "boxFacilidadeMudancas" << "01100";
}

void TestItensInfluencia::grauDigitadoNaPagina()
{
    QFETCH(int, pagina);
    QFETCH(int, grau);
    QFETCH(QString, controle);
    QFETCH(QString, marcas);
    auto *j = abrir();
    ativar(j);
    auto *paginas = j->findChild<QTabWidget *>("PageControl");
    // Ctrl+PgDn and Ctrl+Tab go forward page by page.
    for (int i = 0; i < pagina; ++i)
        tecla(i % 2 ? Qt::Key_PageDown : Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(paginas->currentIndex(), pagina);
    // The digit key maps straight to the degree, e.g. Key_0 + 4 is the 4 key.
    tecla(Qt::Key(Qt::Key_0 + grau));
    QCOMPARE(this->grau(qPrintable(controle)), QString("Grau de influência: %1").arg(grau));
    QVERIFY(j->modificado());
    // Radio pages check the radio for the digit; tick pages compare every item's state as a 0/1
    // string.
    if (marcas.isEmpty()) {
        QVERIFY(j->findChild<QRadioButton *>(controle + QString::number(grau))->isChecked());
    } else {
        QString ticks;
        for (int i = 0; i < lista(qPrintable(controle))->count(); ++i)
            ticks += lista(qPrintable(controle))->item(i)->checkState() == Qt::Checked ? "1" : "0";
        QCOMPARE(ticks, marcas);
    }
    // The ticks can still be refined by hand; the same digit again keeps them.
    tecla(Qt::Key(Qt::Key_0 + grau));
    QCOMPARE(this->grau(qPrintable(controle)), QString("Grau de influência: %1").arg(grau));
    // Ctrl+PgUp goes back, from the first page round to the last.
    tecla(Qt::Key_PageUp, Qt::ControlModifier);
    // Ctrl+PgUp goes back exactly one page from where the digit was typed.
    QCOMPARE(paginas->currentIndex(), pagina - 1);
}

void TestItensInfluencia::catorzeGrausPeloResumo()
{
    auto *j = abrir();
    ativar(j);
    // Counts keystrokes so the test can require the whole rating to take at most twenty.
    int acoes = 0;
    // From the first page, back round to the summary page.
    tecla(Qt::Key_PageUp, Qt::ControlModifier);
    ++acoes;
    QCOMPARE(j->findChild<QTabWidget *>("PageControl")->currentWidget()->objectName(), QString("tabResumo"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtGrauComunicacaoDados"));
    // One digit per characteristic in row order; their sum is 3+1+2+4+5+2+3+3+5+2+1+4+0+5 = 40.
    const QString graus = "31245233521405";
    for (QChar g : graus) {
        // Each digit moves focus to the next field, so typing into the focus widget fills all
        // fourteen in turn.
        QTest::keyClicks(QApplication::focusWidget(), QString(g));
        ++acoes;
    }
    // Total and factor follow the digits.
    QCOMPARE(j->findChild<QLabel *>("lblTotal")->text(), QString("Total de influência: 40"));
    // A total of 40 gives 0,65 + 0,40 = 1,05, and the seventh digit sets interface to 3.
    QCOMPARE(j->findChild<QLabel *>("lblFator")->text(), QString("Fator de ajuste: 1,05"));
    QCOMPARE(grau("boxInterfaceUsuario"), QString("Grau de influência: 3"));
    // F5 saves: the stored row equals the typed digits and PONTOS_D holds 1,05.
    tecla(Qt::Key_F5);
    ++acoes;
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QVERIFY(!j->modificado());
    QCOMPARE(linhaGravada().value(0), graus);
    QCOMPARE(m_ambiente.banco().valor("select FATOR_AJUSTE from PONTOS_D where CO_PROJETO = 'P1'").toDouble(),
             1.05);
    // One Ctrl+PgUp, fourteen digits and F5 make sixteen keystrokes.
    QVERIFY(acoes <= 20);
    // A digit typed again replaces the one in its box.
    j->findChild<QLineEdit *>("edtGrauPerformance")->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), "1");
    QCOMPARE(grau("boxPerformance"), QString("Grau de influência: 1"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtGrauUtilizacaoEquipamento"));
}

void TestItensInfluencia::escDescartaDepoisFecha()
{
    auto *j = abrir();
    ativar(j);
    // With nothing else done, the 4 key goes to the first page, data communication.
    tecla(Qt::Key_4);
    QVERIFY(j->modificado());
    // The first Esc drops what was not saved, the second closes.
    tecla(Qt::Key_Escape);
    QVERIFY(!j->modificado());
    QCOMPARE(grau("boxComunicacaoDados"), QString("Grau de influência: 0"));
    QVERIFY(j->isVisible());
    tecla(Qt::Key_Escape);
    // The window deletes itself after the second Esc, which nulls the QPointer; QTRY waits for the
    // event loop to finish it.
    QTRY_VERIFY(!m_janela);
    // No question was asked, since the first Esc had already dropped the change.
    QVERIFY(m_respostas->perguntas().isEmpty());
    QVERIFY(linhaGravada().isEmpty());
}

void TestItensInfluencia::sairFechaAMoldura()
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    Contexto sessao;
    sessao.AplicativoCorrente = "SIS";
    sessao.ProjetoCorrente = "P1";
    sessao.CategoriaCorrente = "DESENVOLVIMENTO";
    sessao.SituacaoCorrente = "A";
    auto *j = new TfItensInfluenciaRegistrar(m_ambiente.dm(), sessao);
    m_janela = j;
    // Inside an MDI area the window sits in a frame that deletes itself on close.
    QMdiSubWindow *moldura = area.addSubWindow(j);
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    moldura->show();
    QCOMPARE(area.subWindowList().size(), 1);
    // The exit button must close the enclosing frame too, not just the window within it.
    QTest::mouseClick(j->findChild<QToolButton *>("btnExit"), Qt::LeftButton);
    // No empty frame stays behind.
    QTRY_COMPARE(area.subWindowList().size(), 0);
    QTRY_VERIFY(!m_janela);
}

void TestItensInfluencia::paginasTodasAVista_data()
{
    QTest::addColumn<QSize>("util");
    // Usable areas for two screen sizes, smaller than the screens, which Gestos::abrirNaArea opens
    // the window into.
    QTest::newRow("1280x800") << QSize(1280, 680);
    QTest::newRow("1024x768") << QSize(1024, 648);
}

void TestItensInfluencia::paginasTodasAVista()
{
    QFETCH(QSize, util);
    QMdiArea area;
    Contexto sessao;
    sessao.AplicativoCorrente = "SIS";
    sessao.ProjetoCorrente = "P1";
    sessao.CategoriaCorrente = "DESENVOLVIMENTO";
    sessao.SituacaoCorrente = "A";
    auto *j = new TfItensInfluenciaRegistrar(m_ambiente.dm(), sessao);
    m_janela = j;
    Gestos::abrirNaArea(area, j, util);
    // The fifteen pages listed by their full names, none scrolled away, no text cut.
    auto *paginas = j->findChild<QListWidget *>("lstPaginas");
    QVERIFY(paginas);
    QCOMPARE(paginas->count(), 15);
    QCOMPARE(paginas->item(0)->text(), QString("Comunicação de Dados"));
    QCOMPARE(paginas->item(14)->text(), QString("Resumo"));
    // No scroll bar and every item rectangle inside the viewport means all fifteen names fit at
    // once.
    QVERIFY(!paginas->verticalScrollBar()->isVisible());
    for (int i = 0; i < paginas->count(); ++i)
        QVERIFY2(paginas->viewport()->rect().contains(paginas->visualItemRect(paginas->item(i))),
                 qPrintable(paginas->item(i)->text()));
    QVERIFY(!j->findChild<QTabWidget *>("PageControl")->tabBar()->isVisible());
    // No label, button or other text in the window may be cut at this size.
    QCOMPARE(Gestos::textosCortados(*j), QStringList());
    // A click on a name shows its page; Ctrl+PgDn moves the list along.
    auto *controle = j->findChild<QTabWidget *>("PageControl");
    // Item 12 is Múltiplos Locais, whose page has the short title Locais.
    QTest::mouseClick(paginas->viewport(), Qt::LeftButton, {},
                      paginas->visualItemRect(paginas->item(12)).center());
    QCOMPARE(controle->tabText(controle->currentIndex()), QString("Locais"));
    // Changing the page directly must move the list's current row too, so list and pages stay in
    // step both ways.
    controle->setCurrentIndex(13);
    QCOMPARE(paginas->currentRow(), 13);
}

QTEST_MAIN(TestItensInfluencia)
#include "tst_itens_influencia.moc"
