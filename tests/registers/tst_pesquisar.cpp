// The search windows: how they are closed (a selection every way but Esc),
// what they return, their columns, their search and their reload when the
// user comes back from another program. SQLite always, Firebird when
// available.
#include "RespostasVerificadas.h"
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/TfAplicativoPesquisar.h"
#include "registers/TfProjetoPesquisar.h"
#include "registers/TfUsuarioPesquisar.h"
#include "widgets/Dialogo.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// Every slot runs once per engine row of initTestCase_data. m_ambiente stays open across slots and
// is refilled in init.
class TestPesquisar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void selecao_data();
    void selecao();
    void listaVaziaSelecionaVazio();
    void colunasDasJanelas_data();
    void colunasDasJanelas();
    void senhaNuncaMostrada();
    void pesquisaNumeroNoUsuario();
    void pesquisaEOrdemNaPesquisa();
    void voltarDeOutroProgramaRecarrega();

private:
    // Shows `janela` modally; `acao` runs on it as the user's doing.
    int executar(TfPadraoPesquisa &janela, const std::function<void(QWidget &)> &acao);

    AmbienteRegistros m_ambiente;
    QString m_motor;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
};

// Global data, so every test function below runs for both engines.
void TestPesquisar::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestPesquisar::initTestCase()
{
    // Set before any window is built, so the windows format and read numbers the Brazilian way,
    // where a comma is the decimal separator as in "2,5".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestPesquisar::init()
{
    QFETCH_GLOBAL(QString, motor);
    // QSKIP here skips only the current test function for the firebird row.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // m_motor starts empty, so the first init always prepares. Later ones prepare again only when
    // the engine row changes.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_pesquisar", &erro), qPrintable(erro));
        m_motor = motor;
    }
    // Emptied for every test, because some tests change the data: one deletes all projects and one
    // adds a project.
    m_ambiente.limpar();
    m_ambiente.aplicativo("SIS", "Sistema Integrado");
    m_ambiente.aplicativo("RH", "Recursos Humanos");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_ambiente.projeto("SIS", "M1", "MELHORIA", "A");
    m_ambiente.projeto("RH", "D1", "DESENVOLVIMENTO", "S");
    // All three stored passwords start with the same prefix, which senhaNuncaMostrada looks for.
    // Only Ana has a connection time.
    const QString usuario =
        "insert into Usuario (CO_USUARIO, NO_USUARIO, SENHA, CHAVE, ACESSO, STATUS, CONEXAO) "
        "values (?, ?, ?, ?, ?, ?, ?)";
    m_ambiente.banco().executar(
        usuario, {1, "Ana", "$argon2id$segredo", "k1", "Gerência", "A", "01/02/2025 10:00:00"});
    m_ambiente.banco().executar(usuario, {2, "Bruno", "$argon2id$outro", "k2", "Técnico", "A", ""});
    // Code 12 contains the digit 2, so a number search for "2" that returns only Bruno shows the
    // match is on the whole value.
    m_ambiente.banco().executar(usuario, {12, "Carla", "$argon2id$mais", "k3", "Técnico", "A", ""});
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestPesquisar::cleanup()
{
    // The answer check runs only when the test has not already failed, so it does not add a second
    // report on top of the first failure.
    if (m_respostas && !QTest::currentTestFailed())
        ZOR_VERIFICAR_RESPONDIDAS(*m_respostas);
    // Dropped so no test sees another's answers; init builds a new one.
    m_respostas.reset();
}

int TestPesquisar::executar(TfPadraoPesquisa &janela, const std::function<void(QWidget &)> &acao)
{
    // The action is queued before exec() because exec() blocks in the modal loop until the window
    // closes.
    m_respostas->responderJanela(acao);
    const int r = janela.exec();
    // Still pending means the action never ran. This only warns, and the exit code is returned
    // anyway.
    if (m_respostas->respostasPendentes() != 0)
        qWarning("the window was not shown");
    return r;
}

void TestPesquisar::selecao_data()
{
    QTest::addColumn<QString>("gesto");
    QTest::addColumn<bool>("selecionado");
    QTest::newRow("duplo clique na grade") << "duplo" << true;
    QTest::newRow("Enter na grade") << "enter" << true;
    QTest::newRow("botão Sair") << "sair" << true;
    QTest::newRow("caixa de fechar da janela") << "fechar" << true;
    QTest::newRow("tecla Esc") << "esc" << false;
}

// Rows follow key order (application, then project): RH/D1, SIS/M1, SIS/P1. Clicking row 1 puts
// the cursor on SIS/M1.
void TestPesquisar::selecao()
{
    QFETCH(QString, gesto);
    QFETCH(bool, selecionado);
    TfProjetoPesquisar janela(m_ambiente.dm());
    const int r = executar(janela, [&](QWidget &w) {
        QCOMPARE(Gestos::linhas(w), 3);
        Gestos::clicarCelula(w, 1, 1);
        QTableView *g = Gestos::grade(w);
        if (gesto == "duplo") {
            // The double click lands on the centre of the same cell that was clicked, so the
            // selected row does not move.
            const QPoint centro = g->visualRect(g->model()->index(1, 1)).center();
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centro);
        } else if (gesto == "enter") {
            // The grid needs focus so that Return reaches it.
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        } else if (gesto == "sair") {
            Gestos::clicar(w, "btnExit");
        } else if (gesto == "fechar") {
            // Stands in for the window's close box.
            w.close();
        } else {
            // Esc goes to whatever widget has focus in the modal window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        // Each gesture, Esc included, must close the window.
        QVERIFY(!w.isVisible());
    });
    QCOMPARE(janela.selecionado(), selecionado);
    QCOMPARE(r, selecionado ? 1 : 0);
    QCOMPARE(janela.TeclaSaida(), selecionado ? 41 : 27);
    // The record under the cursor, read by the caller.
    QCOMPARE(janela.valor("CO_APLICATIVO").toString(), QString("SIS"));
    QCOMPARE(janela.valor("CO_PROJETO").toString(), QString("M1"));
    QCOMPARE(janela.valor("CATEGORIA").toString(), QString("MELHORIA"));
    QCOMPARE(janela.valor("SITUACAO").toString(), QString("A"));
}

void TestPesquisar::listaVaziaSelecionaVazio()
{
    // With no rows the navigation buttons are disabled, but Sair still counts as a selection, with
    // every field empty.
    m_ambiente.banco().executar("delete from PROJETO");
    TfProjetoPesquisar janela(m_ambiente.dm());
    executar(janela, [](QWidget &w) {
        QCOMPARE(Gestos::linhas(w), 0);
        QVERIFY(!Gestos::habilitado(w, "btnFirst"));
        Gestos::clicar(w, "btnExit");
    });
    QVERIFY(janela.selecionado());
    for (const char *campo : {"CO_APLICATIVO", "CO_PROJETO", "CATEGORIA", "SITUACAO"})
        QCOMPARE(janela.valor(campo).toString(), QString());
}

// The expected row counts are those inserted by init: 2 applications, 3 projects and 3 users.
void TestPesquisar::colunasDasJanelas_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<int>("linhas");
    QTest::newRow("aplicativos") << "aplicativo"
                                 << "Selecionar Aplicativo" << QStringList{"Cód. Aplicativo", "Nome"} << 2;
    QTest::newRow("projetos") << "projeto"
                              << "Selecionar Projeto"
                              << QStringList{"Cód. Aplicativo", "Cód. Projeto",    "Título",  "Categoria",
                                             "Dt. Criação",     "Dt. Finalização", "Situação"}
                              << 3;
    QTest::newRow("usuários") << "usuario"
                              << "Selecionar Usuário" << QStringList{"Código", "Nome", "Acesso", "Conexão"}
                              << 3;
}

void TestPesquisar::colunasDasJanelas()
{
    QFETCH(QString, janela);
    QFETCH(QString, titulo);
    QFETCH(QStringList, colunas);
    QFETCH(int, linhas);
    // Held through the base class, so one action checks all three windows.
    std::unique_ptr<TfPadraoPesquisa> w;
    if (janela == "aplicativo")
        w = std::make_unique<TfAplicativoPesquisar>(m_ambiente.dm());
    else if (janela == "projeto")
        w = std::make_unique<TfProjetoPesquisar>(m_ambiente.dm());
    else
        w = std::make_unique<TfUsuarioPesquisar>(m_ambiente.dm());
    executar(*w, [&](QWidget &j) {
        QCOMPARE(j.windowTitle(), titulo);
        QCOMPARE(Gestos::titulosVisiveis(j), colunas);
        QCOMPARE(Gestos::linhas(j), linhas);
        // The search starts on the first column, and its label shows that column's title.
        QCOMPARE(j.findChild<QLabel *>("lblSearchField")->text(), colunas.first());
        // A list page only: no record page, no edit commands.
        auto *paginas = j.findChild<QTabWidget *>("PageControl");
        QVERIFY(!paginas->isTabVisible(paginas->indexOf(j.findChild<QWidget *>("tabDetail"))));
        // The edit buttons are not just hidden: findChild finds no such child at all.
        QVERIFY(!j.findChild<QToolButton *>("btnInclude"));
        QVERIFY(!j.findChild<QToolButton *>("btnSave"));
        QVERIFY(Gestos::habilitado(j, "btnAscending"));
    });
}

void TestPesquisar::senhaNuncaMostrada()
{
    TfUsuarioPesquisar janela(m_ambiente.dm());
    executar(janela, [](QWidget &w) {
        // Showing every hidden column shows the grid's columns, not the password.
        Gestos::soltar(w, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
        Gestos::soltar(w, TfPadraoLista::Origem::RotuloOcultas, "DBGrid");
        QCOMPARE(Gestos::titulosVisiveis(w), (QStringList{"Código", "Nome", "Acesso", "Conexão"}));
        // The contents are checked as well as the titles: no cell of any visible column, in any
        // row, may start with the password prefix.
        for (int c = 0; c < Gestos::grade(w)->model()->columnCount(); ++c)
            for (int l = 0; l < Gestos::linhas(w); ++l)
                if (!Gestos::grade(w)->isColumnHidden(c))
                    QVERIFY(!Gestos::celula(w, l, c).startsWith("$argon2id$"));
    });
}

void TestPesquisar::pesquisaNumeroNoUsuario()
{
    TfUsuarioPesquisar janela(m_ambiente.dm());
    executar(janela, [&](QWidget &w) {
        // Clicking column 0 moves the search to the Código column.
        Gestos::clicarCelula(w, 0, 0);
        QCOMPARE(w.findChild<QLabel *>("lblSearchField")->text(), QString("Código"));
        // Letters never enter the search of a number column; a text of
        // digits that is not an integer is refused with the column's name.
        Gestos::pesquisar(w, "dois");
        QCOMPARE(Gestos::texto(w, "edtSearchText"), QString());
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
        Gestos::pesquisar(w, "2,5");
        QCOMPARE(m_respostas->mensagensMostradas(),
                 QStringList{"Pesquisa inválida: \"2,5\" não é um número inteiro (coluna Código)."});
        // A refused search leaves all 3 rows in place.
        QCOMPARE(Gestos::linhas(w), 3);
        Gestos::pesquisar(w, "2");
        // Carla's code 12 is not matched by "2".
        QCOMPARE(Gestos::coluna(w, 1), QStringList{"Bruno"});
        Gestos::clicar(w, "btnExit");
    });
    // The cursor stays on the filtered row after Sair.
    QCOMPARE(janela.valor("NO_USUARIO").toString(), QString("Bruno"));
}

void TestPesquisar::pesquisaEOrdemNaPesquisa()
{
    TfProjetoPesquisar janela(m_ambiente.dm());
    executar(janela, [&](QWidget &w) {
        // Search by category, then order by project code, descending.
        Gestos::clicarCelula(w, 0, 3);
        Gestos::pesquisar(w, "desenvolvimento");
        // In key order: application, then project.
        QCOMPARE(Gestos::coluna(w, 1), (QStringList{"D1", "P1"}));
        // The title click makes Cód. Projeto the order column used by the two buttons.
        Gestos::clicarTitulo(w, 1);
        Gestos::clicar(w, "btnDescending");
        QCOMPARE(Gestos::coluna(w, 1), (QStringList{"P1", "D1"}));
        Gestos::clicar(w, "btnAscending");
        QCOMPARE(Gestos::coluna(w, 1), (QStringList{"D1", "P1"}));
        // After ascending order the last row is P1, which is what the caller reads.
        Gestos::clicar(w, "btnLast");
        Gestos::clicar(w, "btnExit");
    });
    QCOMPARE(janela.valor("CO_PROJETO").toString(), QString("P1"));
}

void TestPesquisar::voltarDeOutroProgramaRecarrega()
{
    TfProjetoPesquisar janela(m_ambiente.dm());
    executar(janela, [&](QWidget &w) {
        Gestos::clicarCelula(w, 0, 1);
        Gestos::pesquisar(w, "P1");
        QCOMPARE(Gestos::linhas(w), 1);
        // Written straight to the database while the window is open, so only a reload can show it.
        m_ambiente.projeto("RH", "M9", "MELHORIA", "A");
        // The user switches to another program and back.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // The fixed condition again, the search text kept.
        QCOMPARE(Gestos::linhas(w), 4);
        QCOMPARE(Gestos::texto(w, "edtSearchText"), QString("P1"));
        Gestos::clicar(w, "btnExit");
    });
}

QTEST_MAIN(TestPesquisar)
#include "tst_pesquisar.moc"
