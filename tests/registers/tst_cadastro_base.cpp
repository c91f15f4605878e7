// The base register window, driven through the application register and
// two small registers made here for the typed columns (numbers, money,
// dates): pages and states, include / change / save / cancel, required
// fields, bad input, database errors, the narrowing search, ordering, hidden
// columns and their drop gestures, navigation, keys and the question about
// pending updates at close. SQLite always, Firebird when available.
#include "RespostasVerificadas.h"
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "core/LeituraNumero.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/ComboCampo.h"
#include "registers/EditCampo.h"
#include "registers/ModeloLista.h"
#include "registers/TfAplicativoRegistrar.h"
#include "registers/TfPadraoCadastro.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

// A register of resources: an integer key, a text, an integer and money.
class RegistroRecurso : public TfPadraoCadastro
{
public:
    // Builds a register over the Recurso table through the data module's "qryRecurso" dataset. The
    // base select, the fixed filter and the default order set here are what the list statement is
    // built from. The dataset is set before any box is made, because each EditCampo is given it
    // together with a column name.
    explicit RegistroRecurso(TfDMZor &dm) : TfPadraoCadastro(dm)
    {
        setObjectName("fRecursoTeste");
        // Deleted on close, so the fixture's QPointer drops to null after a close and a test can
        // wait for it with QTRY_VERIFY(!m_janela).
        setAttribute(Qt::WA_DeleteOnClose);
        Conjunto *c = dm.consulta("qryRecurso");
        definirConjunto(c);
        definirSelectBase(" select * from Recurso ");
        definirFiltro(" where CO_RECURSO is not null ");
        definirOrdemPadrao(" order by CO_RECURSO ");
        auto *layout = new QVBoxLayout(pnlCadastre);
        // One box per column, named "edt" plus the column name (for example edtCARGA_HORARIA).
        // Gestos and the data rows of entradaInvalida find the boxes by these names. Only the key
        // column is marked as required.
        for (const char *campo : {"CO_RECURSO", "DESCRICAO", "CARGA_HORARIA", "CUSTO_HORA"}) {
            auto *e = new EditCampo(c, campo, pnlCadastre);
            e->setObjectName(QString("edt") + campo);
            e->definirObrigatorio(QString(campo) == "CO_RECURSO");
            layout->addWidget(e);
        }
    }

protected:
    bool btnSaveClick() override
    {
        // The required-field check runs before the base save. When a required box is empty it
        // returns false, so the base save never runs and nothing reaches the dataset.
        if (CampoObrigatorioVazio(this))
            return false;
        return TfPadraoCadastro::btnSaveClick();
    }
};

// A register of projects whose dates can be typed.
class RegistroDatas : public TfPadraoCadastro
{
public:
    // Builds a register over PROJETO with two optional date boxes and a category list, ordered by
    // application and then project.
    explicit RegistroDatas(TfDMZor &dm) : TfPadraoCadastro(dm)
    {
        setObjectName("fDatasTeste");
        setAttribute(Qt::WA_DeleteOnClose);
        Conjunto *c = dm.consulta("qryProjeto");
        definirConjunto(c);
        definirSelectBase(" select * from PROJETO ");
        definirFiltro(" where CO_APLICATIVO is not null ");
        definirOrdemPadrao(" order by CO_APLICATIVO, CO_PROJETO ");
        auto *layout = new QVBoxLayout(pnlCadastre);
        for (const char *campo : {"DT_CRIACAO", "DT_FINALIZACAO"}) {
            auto *e = new EditCampo(c, campo, pnlCadastre);
            e->setObjectName(QString("edt") + campo);
            layout->addWidget(e);
        }
        // The category is limited to these two values. listaDeValoresSemTextoLivre expects no free
        // text in it, and a change of value only during an edit.
        auto *categoria = new ComboCampo(c, "CATEGORIA", {"DESENVOLVIMENTO", "MELHORIA"}, pnlCadastre);
        categoria->setObjectName("edtCategoria");
        layout->addWidget(categoria);
    }
};

} // namespace

// Each private slot runs once per engine row that initTestCase_data declares. The fixture keeps
// one environment across tests and at most one open window per test.
class TestCadastroBase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void abreNaListaEmNavegacao();
    void incluirSalvar();
    void alterarSalvar();
    void cancelarInclusaoDescarta();
    void semRegistrosAlterarExcluirNadaFazem();
    void incluirEmListaVaziaCarrega();
    void campoObrigatorio_data();
    void campoObrigatorio();
    void textoMaiorQueAColunaCortado();
    void registroDuplicadoMantemEdicao();
    void registroDuplicadoCancelado();
    void integridadeReferencialNaExclusao();
    void outroErroDoMotorComCodigo();
    void bancoOcupadoAoSalvar();
    void entradaInvalida_data();
    void entradaInvalida();
    void numerosEDatasGravados();
    void numeroDigitadoLidoIgual_data();
    void numeroDigitadoLidoIgual();
    void listaDeValoresSemTextoLivre();
    void pesquisaDuasVezesEstreita();
    void pesquisaInvalidaNaoRecarrega();
    void ordenar_data();
    void ordenar();
    void ordemValeUmaCarga();
    void ocultarEMostrarColunas();
    void textoSoltoNaGradeOrdenaEPesquisa();
    void gradeSoltaNoTextoFocaPesquisa();
    void cliqueNaCelulaEscolheColunaDePesquisa();
    void enterDeCaixaEmCaixaSalvaNaUltima();
    void escCancelaEdicaoDepoisFecha();
    void navegacao();
    void ultimoEmListaLongaLeSoOFim();
    void duploCliqueMostraCadastro();
    void escFechaJanela();
    void teclasDeFuncao();
    void menuDaJanela();
    void pendenciasAoFechar_data();
    void pendenciasAoFechar();
    void informacoesDaJanelaLembradas();
    void informacoesDaJanelaEsquecidas();

private:
    // Creates and shows a register of type T on the shared data module, and remembers it so that
    // cleanup can close it.
    template <typename T> T *abrir();
    QString nomeAplicativo(const QString &codigo);

    // Holds the database, data module, configuration and profile folder shared by all tests. It is
    // prepared again only when the engine row changes.
    AmbienteRegistros m_ambiente;
    // The engine the environment was last prepared for. It is empty before the first test, so the
    // first init always prepares.
    QString m_motor;
    // The scripted answers and shown messages of one test. They are created in init, checked in
    // cleanup and then dropped.
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    // A guarded pointer, so it becomes null once the window deletes itself. cleanup closes and
    // deletes only a window that is still alive.
    QPointer<TfPadraoCadastro> m_janela;
};

void TestCadastroBase::initTestCase_data()
{
    // Global data: every test below runs once with "sqlite" and once with "firebird". init reads
    // the row with QFETCH_GLOBAL.
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

// A Brazilian Portuguese default locale gives the "1.234,56" numbers and the dd/MM/yyyy dates that
// the expected texts use.
void TestCadastroBase::initTestCase()
{
    // The program's number and date formats.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestCadastroBase::init()
{
    QFETCH_GLOBAL(QString, motor);
    // Without a Firebird server, the Firebird rows are skipped with the environment's reason
    // instead of failing.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // Preparation is skipped while the engine stays the same. limpar then resets the data, so
    // every test starts from the same three applications: FIN, POR and RH.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_cadastro_base", &erro), qPrintable(erro));
        m_motor = motor;
    }
    m_ambiente.limpar();
    // InfoForm is "0" by default, so no window profile is written. Only the two
    // informacoesDaJanela tests turn it on.
    m_ambiente.configuracao().definir(Configuracao::InfoForm, "0");
    m_ambiente.aplicativo("FIN", "Gestão Financeira", "Ana Lima");
    m_ambiente.aplicativo("POR", "Portal do Cidadão", "Bruno Souza");
    m_ambiente.aplicativo("RH", "Gestão Pessoal", "Ana Paula");
    // Each test gets a fresh set of scripted answers and an empty list of shown messages.
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestCadastroBase::cleanup()
{
    // The check that every scripted answer was used is skipped after a failure, where it would
    // only add a second error to the first.
    if (m_respostas && !QTest::currentTestFailed())
        ZOR_VERIFICAR_RESPONDIDAS(*m_respostas);
    // A window left open may ask about pending updates when it closes, so the local answers object
    // answers No and the close discards them. If the close already deleted the window, the
    // QPointer is null and the delete does nothing.
    if (m_janela) {
        Dialogo::Respostas fechar;
        fechar.responderNao();
        m_janela->close();
        delete m_janela;
    }
    m_respostas.reset();
}

template <typename T> T *TestCadastroBase::abrir()
{
    // Every register here takes the environment's data module by reference. Storing the window in
    // m_janela lets cleanup close whatever a test left open.
    auto *janela = new T(m_ambiente.dm());
    m_janela = janela;
    janela->show();
    janela->activateWindow();
    // A window that does not become active only logs a warning. The test goes on, and its own
    // focus checks decide.
    if (!QTest::qWaitForWindowActive(janela))
        qWarning("the window did not become active");
    return janela;
}

QString TestCadastroBase::nomeAplicativo(const QString &codigo)
{
    // Reads straight from the database rather than from the window's dataset, so the tests see
    // what was actually stored. When no row matches, the result is an empty string.
    return m_ambiente.banco()
        .valor("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?", {codigo})
        .toString();
}

void TestCadastroBase::abreNaListaEmNavegacao()
{
    // The opening state: the list page in browse mode, the three seeded rows and six visible
    // titles. Column 0 is the search column, with its header coloured.
    auto *j = abrir<TfAplicativoRegistrar>();
    QCOMPARE(j->windowTitle(), QString("Registrar Aplicativo"));
    QCOMPARE(Gestos::paginaAtual(*j), QString("tabList"));
    QCOMPARE(Gestos::linhas(*j), 3);
    QCOMPARE(Gestos::titulosVisiveis(*j), (QStringList{"Cód. Aplicativo", "Nome Aplicativo", "Nome Usuário",
                                                       "Telefones", "E-mail", "Dt. Registro"}));
    QCOMPARE(Gestos::celula(*j, 0, 5), QString("15/03/2024"));
    // Column 0 is the search column, its title marked.
    QCOMPARE(j->findChild<QLabel *>("lblSearchField")->text(), QString("Cód. Aplicativo"));
    QCOMPARE(
        Gestos::grade(*j)->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
        QColor(165, 187, 228));
    // With rows present, every list and navigation button is enabled. The QVERIFY2 message names
    // the button that fails.
    for (const char *b : {"btnInclude", "btnChange", "btnExclude", "btnFirst", "btnPrior", "btnNext",
                          "btnLast", "btnAscending", "btnDescending", "btnRefresh", "btnExit"})
        QVERIFY2(Gestos::habilitado(*j, b), b);
    // Save and cancel are enabled only during an edit.
    QVERIFY(!Gestos::habilitado(*j, "btnSave"));
    QVERIFY(!Gestos::habilitado(*j, "btnCancel"));
    // The application register has no report or spreadsheet.
    QVERIFY(!j->findChild<QToolButton *>("btnReport")->isVisible());
    // The report and spreadsheet buttons exist but are hidden, so findChild finds them and
    // isVisible is false.
    QVERIFY(!j->findChild<QToolButton *>("btnExcel")->isVisible());
    QVERIFY(Gestos::listaVisivel(*j));
    QCOMPARE(j->findChild<QToolButton *>("btnInclude")->toolTip(), QString("Incluir registro (F2)"));
    QCOMPARE(j->findChild<QToolButton *>("btnChange")->toolTip(), QString("Alterar registro  (F3)"));
}

// An inclusion moves to the record page and hides the list. It also shows the status text, swaps
// which buttons are enabled and gives focus to the enabled key box.
void TestCadastroBase::incluirSalvar()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(Gestos::paginaAtual(*j), QString("tabCadastre"));
    QVERIFY(!Gestos::listaVisivel(*j));
    QCOMPARE(j->findChild<QLabel *>("lblStatus")->text(), QString("Inclusão em andamento..."));
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QVERIFY(Gestos::habilitado(*j, "btnCancel"));
    QVERIFY(!Gestos::habilitado(*j, "btnInclude"));
    QVERIFY(!Gestos::habilitado(*j, "btnFirst"));
    auto *codigo = j->findChild<QLineEdit *>("edtCodAplicativo");
    QVERIFY(codigo->isEnabled());
    QCOMPARE(QApplication::focusWidget(), codigo);

    Gestos::digitar(*j, "edtCodAplicativo", "novo");
    // The code box upper-cases what is typed, so "novo" is stored under the key NOVO.
    QCOMPARE(codigo->text(), QString("NOVO")); // upper case as typed
    Gestos::digitar(*j, "edtNomeAplicativo", "Sistema Novo");
    Gestos::digitar(*j, "edtNomeUsuario", "Carla");
    Gestos::digitar(*j, "edtEmail", "carla@exemplo.gov.br");
    Gestos::clicar(*j, "btnSave");

    // No shown message means that no check refused the data and the engine accepted the insert.
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(nomeAplicativo("NOVO"), QString("Sistema Novo"));
    // The save sets the registration date to today even though no date was typed. The untouched
    // phone box is stored as NULL rather than as empty text.
    QCOMPARE(m_ambiente.banco()
                 .valor("select DT_REGISTRO from APLICATI where CO_APLICATIVO = ?", {"NOVO"})
                 .toDate(),
             QDate::currentDate());
    QVERIFY(m_ambiente.banco()
                .valor("select TELEFONES from APLICATI where CO_APLICATIVO = ?", {"NOVO"})
                .isNull());
    // After the save, the status is cleared, the list is back, browse buttons are enabled and the
    // key box is disabled. The new row is in the list, and the date box shows today's date
    // formatted dd/MM/yyyy.
    QCOMPARE(j->findChild<QLabel *>("lblStatus")->text(), QString());
    QVERIFY(Gestos::listaVisivel(*j));
    QVERIFY(!Gestos::habilitado(*j, "btnSave"));
    QVERIFY(Gestos::habilitado(*j, "btnInclude"));
    QVERIFY(!codigo->isEnabled());
    QCOMPARE(Gestos::linhas(*j), 4);
    QVERIFY(Gestos::coluna(*j, 0).contains("NOVO"));
    QCOMPARE(Gestos::texto(*j, "edtDtRegistro"), QDate::currentDate().toString("dd/MM/yyyy"));
}

void TestCadastroBase::alterarSalvar()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // Clicking a cell in row 1 makes POR the current record. Change then keeps the key box
    // disabled and focuses the first editable box.
    Gestos::clicarCelula(*j, 1, 1);
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("POR"));
    Gestos::clicar(*j, "btnChange");
    QCOMPARE(j->findChild<QLabel *>("lblStatus")->text(), QString("Alteração em andamento..."));
    QVERIFY(!j->findChild<QLineEdit *>("edtCodAplicativo")->isEnabled());
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtNomeAplicativo"));
    Gestos::digitar(*j, "edtNomeAplicativo", "Portal de Serviços");
    Gestos::clicar(*j, "btnSave");

    QCOMPARE(nomeAplicativo("POR"), QString("Portal de Serviços"));
    // Every save stamps the registration date.
    QCOMPARE(m_ambiente.banco()
                 .valor("select DT_REGISTRO from APLICATI where CO_APLICATIVO = ?", {"POR"})
                 .toDate(),
             QDate::currentDate());
    QCOMPARE(Gestos::celula(*j, 1, 1), QString("Portal de Serviços"));
    // Only the changed row is written; FIN keeps its name.
    QCOMPARE(nomeAplicativo("FIN"), QString("Gestão Financeira"));
}

void TestCadastroBase::bancoOcupadoAoSalvar()
{
    // Another station holds the row (Firebird) or the write lock (SQLite):
    // after the wait the window says the database is in use, keeps what was
    // typed and stays editing.
    const ParametrosConexao &p = m_ambiente.dm().parametros();
    // A second connection, under its own name and with the data module's own parameters, plays the
    // other station. The lock it takes must come from a connection other than the window's.
    QSqlDatabase outra = QSqlDatabase::addDatabase(p.driver, "outra_estacao");
    outra.setDatabaseName(p.banco);
    outra.setHostName(p.host);
    outra.setUserName(p.usuario);
    outra.setPassword(p.senha);
    outra.setConnectOptions(p.opcoes);
    QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
    // The environment's wait is lowered to 300 so the blocked save gives up quickly. The old value
    // is kept so the guard can restore it.
    const int espera = m_ambiente.banco().espera();
    m_ambiente.banco().definirEspera(300);
    // The guard runs on every exit, including the early return of a failed QVERIFY. It ends
    // whatever transaction the other station still holds, empties the last handle before
    // removeDatabase, and restores the wait. Because it is declared after outra, it runs before
    // outra is destroyed.
    const auto liberar = qScopeGuard([&] {
        QSqlQuery(outra).exec("ROLLBACK");
        outra.rollback();
        outra.close();
        outra = QSqlDatabase();
        QSqlDatabase::removeDatabase("outra_estacao");
        m_ambiente.banco().definirEspera(espera);
    });

    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 1, 1);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtNomeAplicativo", "Portal de Serviços");
    QSqlQuery q(outra);
    // SQLite locks the whole database with BEGIN IMMEDIATE. Firebird instead holds a lock on the
    // POR row alone, by updating it to itself inside an open transaction.
    if (m_motor == "sqlite") {
        QVERIFY2(q.exec("BEGIN IMMEDIATE"), qPrintable(q.lastError().text()));
    } else {
        QVERIFY(outra.transaction());
        QVERIFY2(q.exec("update APLICATI set NO_USUARIO = NO_USUARIO where CO_APLICATIVO = 'POR'"),
                 qPrintable(q.lastError().text()));
    }
    Gestos::clicar(*j, "btnSave");

    // The lock is taken after typing, so only the save meets it. The test expects the in-use
    // message alone, save still enabled and the typed name kept in the box.
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"O banco de dados está em uso por outra estação. Tente novamente em alguns instantes."});
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(Gestos::texto(*j, "edtNomeAplicativo"), QString("Portal de Serviços"));

    // The other station is done: the same save goes through.
    m_respostas->limparMensagens();
    // The lock is released the same way it was taken. The second click on save then succeeds
    // without retyping anything.
    if (m_motor == "sqlite")
        QVERIFY(q.exec("ROLLBACK"));
    else
        QVERIFY(outra.rollback());
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(nomeAplicativo("POR"), QString("Portal de Serviços"));
}

void TestCadastroBase::cancelarInclusaoDescarta()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // Row 2 (RH) is current before the inclusion, and the cancel must return to it.
    Gestos::clicarCelula(*j, 2, 0);
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "DESCARTE");
    Gestos::clicar(*j, "btnCancel");
    // A cancelled inclusion writes nothing and leaves no extra row in the list.
    QCOMPARE(m_ambiente.contar("APLICATI"), 3);
    QCOMPARE(Gestos::linhas(*j), 3);
    QVERIFY(Gestos::listaVisivel(*j));
    QVERIFY(!j->findChild<QLineEdit *>("edtCodAplicativo")->isEnabled());
    // Back on the record that was current before the inclusion.
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("RH"));
    QCOMPARE(Gestos::grade(*j)->currentIndex().row(), 2);
}

void TestCadastroBase::semRegistrosAlterarExcluirNadaFazem()
{
    // The rows are deleted directly in the database before the window opens, so it loads an empty
    // list.
    m_ambiente.banco().executar("delete from APLICATI");
    auto *j = abrir<TfAplicativoRegistrar>();
    QCOMPARE(Gestos::linhas(*j), 0);
    QVERIFY(!Gestos::habilitado(*j, "btnFirst"));
    QVERIFY(!Gestos::habilitado(*j, "btnAscending"));
    // Both clicks must be ignored: no confirmation question, no change of page, and the list state
    // unchanged.
    Gestos::clicar(*j, "btnChange");
    Gestos::clicar(*j, "btnExclude");
    QVERIFY(m_respostas->perguntas().isEmpty());
    QCOMPARE(Gestos::paginaAtual(*j), QString("tabList"));
    QVERIFY(Gestos::habilitado(*j, "btnInclude"));
    QVERIFY(!Gestos::habilitado(*j, "btnSave"));
}

void TestCadastroBase::incluirEmListaVaziaCarrega()
{
    m_ambiente.banco().executar("delete from APLICATI");
    auto *j = abrir<TfAplicativoRegistrar>();
    // Rows another station stored after the window opened appear with the inclusion.
    m_ambiente.aplicativo("OUTRO");
    // OUTRO was stored after the empty list was loaded. The inclusion reloads the list, so before
    // anything is typed the list shows two rows: OUTRO and the new pending row.
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(Gestos::linhas(*j), 2);
    QCOMPARE(Gestos::celula(*j, 0, 0), QString("OUTRO"));
    Gestos::digitar(*j, "edtCodAplicativo", "NOVO");
    Gestos::digitar(*j, "edtNomeAplicativo", "Novo");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    Gestos::clicar(*j, "btnSave");
    // Two rows in the table: OUTRO and NOVO.
    QCOMPARE(m_ambiente.contar("APLICATI"), 2);
}

void TestCadastroBase::campoObrigatorio_data()
{
    // Each row names the box left empty. The last row fills the name with spaces only, which must
    // count as empty. The body picks spaces by looking for "espaços" in the row tag.
    QTest::addColumn<QString>("vazio");
    QTest::newRow("código") << "edtCodAplicativo";
    QTest::newRow("nome do aplicativo") << "edtNomeAplicativo";
    QTest::newRow("nome do usuário") << "edtNomeUsuario";
    QTest::newRow("nome só com espaços") << "edtNomeAplicativo";
}

void TestCadastroBase::campoObrigatorio()
{
    QFETCH(QString, vazio);
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "NOVO");
    Gestos::digitar(*j, "edtNomeAplicativo", "Novo");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    // All three required boxes are filled first and then one is overwritten, so exactly one of
    // them is empty on save.
    Gestos::digitar(*j, vazio, QString(QTest::currentDataTag()).contains("espaços") ? "   " : "");
    Gestos::clicar(*j, "btnSave");
    // The test expects one message, focus on the empty box, nothing stored, and the edit still
    // open on the record page.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O campo deve conter valor"});
    QCOMPARE(QApplication::focusWidget()->objectName(), vazio);
    QCOMPARE(m_ambiente.contar("APLICATI"), 3);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QVERIFY(!Gestos::listaVisivel(*j));
}

void TestCadastroBase::textoMaiorQueAColunaCortado()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    // The code box keeps at most 10 characters: the 16 typed in "CODIGOMUITOLONGO" become
    // "CODIGOMUIT" as they are typed.
    Gestos::digitar(*j, "edtCodAplicativo", "CODIGOMUITOLONGO");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("CODIGOMUIT"));
    // 26 characters of text plus 40 x's make 66. The save raises no message and stores the first
    // 50, so an overlong name is cut, not refused.
    const QString nome = QString("Sistema de Acompanhamento ") + QString(40, QChar('x'));
    Gestos::digitar(*j, "edtNomeAplicativo", nome);
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(nomeAplicativo("CODIGOMUIT"), nome.left(50));
}

void TestCadastroBase::registroDuplicadoMantemEdicao()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    // POR already exists, so this insert meets the duplicate key.
    Gestos::digitar(*j, "edtCodAplicativo", "POR");
    Gestos::digitar(*j, "edtNomeAplicativo", "Outro portal");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    Gestos::clicar(*j, "btnSave");

    // Only the duplicate message is shown, and the stored POR keeps its name.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Registro duplicado..."});
    QCOMPARE(nomeAplicativo("POR"), QString("Portal do Cidadão"));
    // Still editing, with what was typed, so that the code can be corrected.
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QVERIFY(Gestos::habilitado(*j, "btnCancel"));
    QVERIFY(!Gestos::habilitado(*j, "btnInclude"));
    QVERIFY(!Gestos::listaVisivel(*j));
    QCOMPARE(j->findChild<QLabel *>("lblStatus")->text(), QString("Inclusão em andamento..."));
    QCOMPARE(Gestos::texto(*j, "edtNomeAplicativo"), QString("Outro portal"));
    QVERIFY(j->findChild<QLineEdit *>("edtCodAplicativo")->isEnabled());

    // Only the code is corrected before saving again. The message list still holds just the first
    // message, which shows that the second save raised none, and POR2 is stored with the name
    // typed before.
    Gestos::digitar(*j, "edtCodAplicativo", "POR2");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Registro duplicado..."});
    QCOMPARE(nomeAplicativo("POR2"), QString("Outro portal"));
    QCOMPARE(nomeAplicativo("POR"), QString("Portal do Cidadão"));
    QVERIFY(Gestos::listaVisivel(*j));
    // Four rows after the corrected inclusion, with the list shown again.
    QCOMPARE(Gestos::linhas(*j), 4);
}

void TestCadastroBase::registroDuplicadoCancelado()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "RH");
    Gestos::digitar(*j, "edtNomeAplicativo", "Outro");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Registro duplicado..."});
    // Cancel after a duplicate must leave no pending change in the dataset. Otherwise the close
    // below would ask the pending-updates question.
    Gestos::clicar(*j, "btnCancel");
    QVERIFY(Gestos::listaVisivel(*j));
    QCOMPARE(Gestos::linhas(*j), 3);
    QVERIFY(!j->conjunto()->PossuiPendencias());
    QCOMPARE(nomeAplicativo("RH"), QString("Gestão Pessoal"));
    // Nothing is left to ask about at close.
    j->close();
    QVERIFY(m_respostas->perguntas().isEmpty());
}

void TestCadastroBase::integridadeReferencialNaExclusao()
{
    // A table of another program that refers to the applications: the
    // engine refuses to delete one that is still referred to.
    Banco &b = m_ambiente.banco();
    if (m_motor == "sqlite")
        b.executar("pragma foreign_keys = on");
    // A table left behind by an earlier interrupted run is dropped before it is created again.
    if (b.existeTabela("DEPENDENTE_TESTE"))
        b.executar("drop table DEPENDENTE_TESTE");
    b.executar("create table DEPENDENTE_TESTE (CO_APLICATIVO varchar(10) not null references APLICATI "
               "(CO_APLICATIVO))");
    // On any exit, the guard drops the test table and, for SQLite, turns foreign keys off again.
    const auto remover = qScopeGuard([&] {
        b.executar("drop table DEPENDENTE_TESTE");
        if (m_motor == "sqlite")
            b.executar("pragma foreign_keys = off");
    });
    // RH is both referenced by DEPENDENTE_TESTE and the owner of a project. Deleting RH must
    // therefore fail as a whole, project included.
    b.executar("insert into DEPENDENTE_TESTE values ('RH')");
    m_ambiente.projeto("RH", "P1", "DESENVOLVIMENTO");

    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 2, 0);
    // Yes answers the confirmation question. The question's text appears first among the shown
    // messages, and the engine's refusal second.
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->mensagensMostradas(),
             (QStringList{"Eliminar o registro e todos os dados relacionados?",
                          "Integridade referencial violada..."}));
    // Nothing was deleted, the projects of the application neither; the record is back in the list.
    QCOMPARE(m_ambiente.contar("APLICATI"), 3);
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = 'RH'"), 1);
    // The list holds all three rows again in key order, and the dataset has no pending change.
    QCOMPARE(Gestos::coluna(*j, 0), (QStringList{"FIN", "POR", "RH"}));
    QVERIFY(!j->conjunto()->PossuiPendencias());
    QVERIFY(Gestos::habilitado(*j, "btnInclude"));
}

void TestCadastroBase::outroErroDoMotorComCodigo()
{
    // A trigger of the database refuses every new application.
    Banco &b = m_ambiente.banco();
    // A before-insert trigger refuses every new row. SQLite does it through raise(abort, ...);
    // Firebird through a user exception, which has to be created on its own first.
    if (m_motor == "sqlite") {
        b.executar("create trigger TRG_TESTE_RECUSA before insert on APLICATI begin select raise(abort, "
                   "'recusado pelo gatilho'); end");
    } else {
        b.executar("create exception EXC_TESTE_RECUSA 'recusado pelo gatilho'");
        b.executar("create trigger TRG_TESTE_RECUSA for APLICATI before insert as begin exception "
                   "EXC_TESTE_RECUSA; end");
    }
    // The guard drops the trigger before the exception it raises, on any exit.
    const auto remover = qScopeGuard([&] {
        b.executar("drop trigger TRG_TESTE_RECUSA");
        if (m_motor != "sqlite")
            b.executar("drop exception EXC_TESTE_RECUSA");
    });
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "NOVO");
    Gestos::digitar(*j, "edtNomeAplicativo", "Novo");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    const QString mensagem = m_respostas->mensagensMostradas().first();
    // The message has to begin with "Ocorreu o erro " followed by the code this engine gives, and
    // has to carry the trigger's text. QVERIFY2 prints the whole message on failure.
    QVERIFY2(mensagem.startsWith("Ocorreu o erro " + QString(m_motor == "sqlite" ? "1811" : "-836")),
             qPrintable(mensagem));
    QVERIFY2(mensagem.contains("recusado pelo gatilho"), qPrintable(mensagem));
    // Nothing is stored, and the edit stays open for another try.
    QCOMPARE(m_ambiente.contar("APLICATI"), 3);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
}

void TestCadastroBase::entradaInvalida_data()
{
    // registro picks RegistroRecurso or RegistroDatas; caixa names the box; texto is what is typed
    // there; mensagem is the only message expected.
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");

    // A sign alone, a decimal or an 11-digit number above the 32-bit range are each refused by the
    // integer column with their own wording.
    QTest::newRow("sinal sozinho num inteiro")
        << "recurso"
        << "edtCARGA_HORARIA"
        << "-"
        << "Valor inválido para Carga Horária/Dia: \"-\" não é um número inteiro.";
    QTest::newRow("decimal num inteiro")
        << "recurso"
        << "edtCARGA_HORARIA"
        << "7,5"
        << "Valor inválido para Carga Horária/Dia: \"7,5\" não é um número inteiro.";
    QTest::newRow("inteiro grande demais") << "recurso"
                                           << "edtCARGA_HORARIA"
                                           << "12345678901"
                                           << "Valor inválido para Carga Horária/Dia: \"12345678901\" está "
                                              "fora do intervalo dos números inteiros.";
    // A dot followed by a single digit is not a thousands group, so "10.5" is refused rather than
    // read as ten and a half.
    QTest::newRow("ponto decimal em moeda") << "recurso"
                                            << "edtCUSTO_HORA"
                                            << "10.5"
                                            << "Valor inválido para Custo/Hora: \"10.5\" não é um número.";
    // 30/02/2025 has the right shape but names a day that does not exist.
    QTest::newRow("dia que não existe")
        << "datas"
        << "edtDT_FINALIZACAO"
        << "30/02/2025"
        << "Valor inválido para Dt. Finalização: \"30/02/2025\" não é uma data (dd/mm/aaaa).";
    QTest::newRow("texto numa data")
        << "datas"
        << "edtDT_CRIACAO"
        << "ontem"
        << "Valor inválido para Dt. Criação: \"ontem\" não é uma data (dd/mm/aaaa).";
}

void TestCadastroBase::entradaInvalida()
{
    QFETCH(QString, registro);
    QFETCH(QString, caixa);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);

    // One resource and one project exist, so the change in either register works on a loaded row.
    m_ambiente.banco().executar("insert into Recurso values (?, ?, ?, ?)", {1, "Analista", 8, 90.0});
    m_ambiente.projeto("FIN", "P1", "DESENVOLVIMENTO");
    // The static_cast gives both branches of the conditional a common pointer type.
    TfPadraoCadastro *j = registro == "recurso" ? static_cast<TfPadraoCadastro *>(abrir<RegistroRecurso>())
                                                : abrir<RegistroDatas>();
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, caixa, texto);
    // A refusal leaves one message, focus back on the box and the typed text kept. The dataset
    // holds no pending change, and the database keeps 8 hours and a NULL finish date.
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget()->objectName(), caixa);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(Gestos::texto(*j, caixa), texto);
    QVERIFY(!j->conjunto()->PossuiPendencias());
    QCOMPARE(m_ambiente.banco().valor("select CARGA_HORARIA from Recurso").toInt(), 8);
    QVERIFY(m_ambiente.banco().valor("select DT_FINALIZACAO from PROJETO").isNull());
}

void TestCadastroBase::numerosEDatasGravados()
{
    auto *r = abrir<RegistroRecurso>();
    Gestos::clicar(*r, "btnInclude");
    // " 6 " is read after trimming to 6. "1.234,56", with a thousands dot and a decimal comma, is
    // stored as 1234.56 and shown back in the same form.
    Gestos::digitar(*r, "edtCO_RECURSO", "12");
    Gestos::digitar(*r, "edtDESCRICAO", "Arquiteto");
    Gestos::digitar(*r, "edtCARGA_HORARIA", " 6 ");
    Gestos::digitar(*r, "edtCUSTO_HORA", "1.234,56");
    Gestos::clicar(*r, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QSqlQuery q =
        m_ambiente.banco().executar("select CARGA_HORARIA, CUSTO_HORA from Recurso where CO_RECURSO = 12");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 6);
    QCOMPARE(q.value(1).toDouble(), 1234.56);
    QCOMPARE(Gestos::texto(*r, "edtCUSTO_HORA"), QString("1.234,56"));
    // The resource window is closed, and so deleted, before the dates register is opened.
    r->close();

    m_ambiente.projeto("FIN", "P1", "DESENVOLVIMENTO");
    auto *d = abrir<RegistroDatas>();
    Gestos::clicar(*d, "btnChange");
    // A single-digit day and month are accepted, read day first, and shown back padded to two
    // digits.
    Gestos::digitar(*d, "edtDT_FINALIZACAO", "5/1/2025");
    Gestos::clicar(*d, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(m_ambiente.banco().valor("select DT_FINALIZACAO from PROJETO").toDate(), QDate(2025, 1, 5));
    QCOMPARE(Gestos::texto(*d, "edtDT_FINALIZACAO"), QString("05/01/2025"));
    // An emptied date is stored as no date.
    Gestos::clicar(*d, "btnChange");
    // The emptied date box is saved as NULL rather than refused.
    Gestos::digitar(*d, "edtDT_FINALIZACAO", "");
    Gestos::clicar(*d, "btnSave");
    QVERIFY(m_ambiente.banco().valor("select DT_FINALIZACAO from PROJETO").isNull());
}

void TestCadastroBase::listaDeValoresSemTextoLivre()
{
    m_ambiente.projeto("FIN", "P1", "DESENVOLVIMENTO");
    auto *d = abrir<RegistroDatas>();
    auto *categoria = d->findChild<QComboBox *>("edtCategoria");
    // Not editable, so no free text can be typed into the category.
    QVERIFY(!categoria->isEditable());
    QCOMPARE(categoria->currentText(), QString("DESENVOLVIMENTO"));
    // Outside an edit the list takes no choice.
    categoria->setFocus();
    // Outside an edit, Down changes nothing. During a change, Down moves to the next item, and the
    // save stores it.
    QTest::keyClick(categoria, Qt::Key_Down);
    QCOMPARE(categoria->currentText(), QString("DESENVOLVIMENTO"));
    Gestos::clicar(*d, "btnChange");
    categoria->setFocus();
    QTest::keyClick(categoria, Qt::Key_Down);
    QCOMPARE(categoria->currentText(), QString("MELHORIA"));
    Gestos::clicar(*d, "btnSave");
    QCOMPARE(m_ambiente.banco().valor("select CATEGORIA from PROJETO").toString(), QString("MELHORIA"));
}

void TestCadastroBase::pesquisaDuasVezesEstreita()
{
    // FOLHA also belongs to Ana Lima, so the second search only leaves FIN when the first
    // condition is still applied.
    m_ambiente.aplicativo("FOLHA", "Folha de Pagamento", "Ana Lima");
    auto *j = abrir<TfAplicativoRegistrar>();
    QCOMPARE(Gestos::linhas(*j), 4);

    Gestos::clicarCelula(*j, 0, 1);
    QCOMPARE(j->findChild<QLabel *>("lblSearchField")->text(), QString("Nome Aplicativo"));
    // "gestao" matches both "Gestão" names, so, as the test expects, case and accents do not
    // count.
    Gestos::pesquisar(*j, "gestao");
    QCOMPARE(Gestos::coluna(*j, 0), (QStringList{"FIN", "RH"}));

    Gestos::clicarCelula(*j, 0, 2);
    QCOMPARE(j->findChild<QLabel *>("lblSearchField")->text(), QString("Nome Usuário"));
    // A search on another column adds a second condition, and only FIN satisfies both. The filter
    // text is the fixed filter followed by " and " and the conditions.
    Gestos::pesquisar(*j, "ANA LIMA");
    QCOMPARE(Gestos::coluna(*j, 0), QStringList{"FIN"});
    QCOMPARE(j->Filtro().condicoes().size(), size_t(2));
    QVERIFY(j->Filtro().texto().startsWith(" where CO_APLICATIVO is not null  and "));

    // The same search again adds nothing.
    Gestos::pesquisar(*j, "ana lima");
    // Repeating the same search, differing only in case, does not add a third condition.
    QCOMPARE(j->Filtro().condicoes().size(), size_t(2));
    QCOMPARE(Gestos::coluna(*j, 0), QStringList{"FIN"});

    // Enter on an empty text: the fixed condition again.
    Gestos::pesquisar(*j, "");
    // An empty search drops every condition and leaves only the fixed filter.
    QCOMPARE(Gestos::linhas(*j), 4);
    QVERIFY(j->Filtro().condicoes().empty());
    QCOMPARE(j->Filtro().texto(), QString(" where CO_APLICATIVO is not null "));
}

void TestCadastroBase::numeroDigitadoLidoIgual_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("naCaixa"); // what the box keeps: letters never enter a number box
    QTest::addColumn<QString>("valor");   // the value read; "recusa" for a refusal, empty for none
    // The rows as the expectations show: a dot followed by two digits is refused, while a group of
    // three ("1.500") reads 1500. A comma is the decimal mark ("1,5" gives 1.5), and letters never
    // enter the box, so "abc" leaves it empty.
    QTest::newRow("1.50") << "1.50"
                          << "1.50"
                          << "recusa";
    QTest::newRow("1.500") << "1.500"
                           << "1.500"
                           << "1500";
    QTest::newRow("1,5") << "1,5"
                         << "1,5"
                         << "1.5";
    QTest::newRow("0.5") << "0.5"
                         << "0.5"
                         << "recusa";
    QTest::newRow("abc") << "abc"
                         << ""
                         << "";
    QTest::newRow("1.000,25") << "1.000,25"
                              << "1.000,25"
                              << "1000.25";
    QTest::newRow("-3") << "-3"
                        << "-3"
                        << "-3";
    QTest::newRow("vazio") << ""
                           << ""
                           << "";
}

// The same typed text gives the same answer from the number reader, a
// register's number box and the list's search box on that column.
void TestCadastroBase::numeroDigitadoLidoIgual()
{
    QFETCH(QString, digitado);
    QFETCH(QString, naCaixa);
    QFETCH(QString, valor);
    // The reader is applied to what the box keeps. Its answer is mapped to the data row's form:
    // the number as QString::number prints it, "recusa" for non-blank text it refuses, and empty
    // for blank. For example, "1.000,25" reads 1000.25 and prints "1000.25".
    const std::optional<double> lido = LerDecimal(naCaixa);
    QCOMPARE(lido                          ? QString::number(*lido)
             : naCaixa.trimmed().isEmpty() ? QString()
                                           : QStringLiteral("recusa"),
             valor);

    Banco &b = m_ambiente.banco();
    // Row 1, costing 90, always exists. Row 2 exists only when a number was read, and then it
    // costs exactly that number, so a search for the typed text finds row 2 alone.
    b.executar("insert into Recurso values (?, ?, ?, ?)", {1, "Analista", 8, 90.0});
    if (lido)
        b.executar("insert into Recurso values (?, ?, ?, ?)", {2, "Igual", 8, *lido});
    auto *j = abrir<RegistroRecurso>();
    const int linhas = Gestos::linhas(*j);

    // The search box on the money column.
    Gestos::clicarCelula(*j, 0, j->conjunto()->indiceCampo("CUSTO_HORA"));
    // The search box drops letters too, so it must hold the same text as the register's box.
    Gestos::pesquisar(*j, digitado);
    QCOMPARE(Gestos::texto(*j, "edtSearchText"), naCaixa);
    // A refused search shows the trimmed text and the column in the message, and the list keeps
    // the rows it had.
    if (valor == "recusa") {
        QCOMPARE(m_respostas->mensagensMostradas(),
                 QStringList{QStringLiteral("Pesquisa inválida: \"%1\" não é um número (coluna Custo/Hora).")
                                 .arg(naCaixa.trimmed())});
        QCOMPARE(Gestos::linhas(*j), linhas);
    } else {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
        // When nothing was read (blank text), the search has no condition, so the whole list
        // shows, and that list is only row 1.
        QCOMPARE(Gestos::coluna(*j, 0), valor.isEmpty() ? QStringList{"1"} : QStringList{"2"});
    }
    m_respostas->limparMensagens();
    // The conditions are reset before the register part, so the list again holds every row.
    Gestos::pesquisar(*j, "");
    QCOMPARE(Gestos::linhas(*j), linhas);

    // The register's box of the same column.
    Gestos::clicarCelula(*j, 0, 0);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtCUSTO_HORA", digitado);
    QCOMPARE(Gestos::texto(*j, "edtCUSTO_HORA"), naCaixa);
    // A refusal leaves 90 in the database. Blank input stores NULL, which maps to the empty
    // expected value. Any other input is stored as the number read.
    Gestos::clicar(*j, "btnSave");
    const QVariant gravado = b.valor("select CUSTO_HORA from Recurso where CO_RECURSO = 1");
    if (valor == "recusa") {
        QCOMPARE(m_respostas->mensagensMostradas(),
                 QStringList{QStringLiteral("Valor inválido para Custo/Hora: \"%1\" não é um número.")
                                 .arg(naCaixa.trimmed())});
        QCOMPARE(gravado.toDouble(), 90.0);
    } else {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
        QCOMPARE(gravado.isNull() ? QString() : QString::number(gravado.toDouble()), valor);
    }
}

void TestCadastroBase::pesquisaInvalidaNaoRecarrega()
{
    m_ambiente.projeto("FIN", "P1", "DESENVOLVIMENTO");
    m_ambiente.projeto("RH", "P1", "DESENVOLVIMENTO");
    // Only RH's project gets a known creation date.
    m_ambiente.banco().executar("update PROJETO set DT_CRIACAO = ? where CO_APLICATIVO = ?",
                                {QDate(2023, 7, 9), "RH"});
    auto *j = abrir<RegistroDatas>();
    QCOMPARE(Gestos::linhas(*j), 2);
    const int dtCriacao = j->conjunto()->indiceCampo("DT_CRIACAO");
    Gestos::clicarCelula(*j, 0, dtCriacao);
    // Day 32 is refused with a message naming the column. The list is not reloaded, the text stays
    // in the box, and no condition is added.
    Gestos::pesquisar(*j, "32/07/2023");
    QCOMPARE(
        m_respostas->mensagensMostradas(),
        QStringList{
            "Pesquisa inválida: \"32/07/2023\" não é uma data no formato dd/mm/aaaa (coluna Dt. Criação)."});
    QCOMPARE(Gestos::linhas(*j), 2);
    QCOMPARE(Gestos::texto(*j, "edtSearchText"), QString("32/07/2023"));
    QVERIFY(j->Filtro().condicoes().empty());
    // A valid date in the same box finds only RH's project.
    Gestos::pesquisar(*j, "09/07/2023");
    QCOMPARE(Gestos::coluna(*j, 0), QStringList{"RH"});
}

void TestCadastroBase::ordenar_data()
{
    // The button to click, and the names column 1 must show afterwards.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("crescente") << "btnAscending"
                               << QStringList{"Gestão Financeira", "Gestão Pessoal", "Portal do Cidadão"};
    QTest::newRow("decrescente") << "btnDescending"
                                 << QStringList{"Portal do Cidadão", "Gestão Pessoal", "Gestão Financeira"};
}

void TestCadastroBase::ordenar()
{
    QFETCH(QString, botao);
    QFETCH(QStringList, nomes);
    auto *j = abrir<TfAplicativoRegistrar>();
    // Clicking title 1 moves the coloured header from column 0 to column 1, and the sort buttons
    // then sort by the marked column.
    Gestos::clicarTitulo(*j, 1);
    auto *modelo = Gestos::grade(*j)->model();
    QCOMPARE(modelo->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
             QColor(165, 187, 228));
    QVERIFY(!modelo->headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    Gestos::clicar(*j, botao);
    QCOMPARE(Gestos::coluna(*j, 1), nomes);
    // The marked column stays 1 after sorting.
    QCOMPARE(j->ColunaMarcada(), 1);
}

void TestCadastroBase::ordemValeUmaCarga()
{
    // "Zeta" is last by name while ABC comes first by key, so Zeta at the top shows a descending
    // sort by name rather than by key.
    m_ambiente.aplicativo("ABC", "Zeta", "Zé");
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarTitulo(*j, 1);
    Gestos::clicar(*j, "btnDescending");
    QCOMPARE(Gestos::celula(*j, 0, 1), QString("Zeta"));
    // The requested order is not kept in Ordem(); it lasts only for the rows already loaded.
    QVERIFY(j->Ordem().isEmpty());
    // A search loads the list in the order of the list statement again:
    // the order asked for is gone from the statement.
    Gestos::clicarCelula(*j, 0, 2);
    // The search reloads the list with the default order and no "desc" in the statement.
    Gestos::pesquisar(*j, "a");
    QVERIFY(!j->conjunto()->comando().contains("desc"));
    QVERIFY(j->conjunto()->comando().endsWith(" order by CO_APLICATIVO "));
    // Refresh also empties the search text and brings back all four rows.
    Gestos::clicar(*j, "btnRefresh");
    QVERIFY(!j->conjunto()->comando().contains("desc"));
    QCOMPARE(Gestos::linhas(*j), 4);
    QCOMPARE(Gestos::texto(*j, "edtSearchText"), QString());
}

void TestCadastroBase::ocultarEMostrarColunas()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    auto *rotulo = j->findChild<QLabel *>("lblSearchField");
    auto *ocultas = j->findChild<QComboBox *>("ComboBox");
    QTableView *g = Gestos::grade(*j);

    // The search column's label dropped on the list hides that column.
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    QVERIFY(g->isColumnHidden(0));
    QCOMPARE(ocultas->currentText(), QString("Cód. Aplicativo:0"));
    QCOMPARE(rotulo->text(), QString("Nome Aplicativo"));
    QCOMPARE(j->CampoPesquisa(), QString("NO_APLICATIVO"));

    // Choosing column 3 and dropping again hides Telefones. The newest hidden item becomes the
    // current one, and the list now holds two items.
    Gestos::clicarCelula(*j, 0, 3);
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    QVERIFY(g->isColumnHidden(3));
    QCOMPARE(ocultas->count(), 2);
    QCOMPARE(ocultas->currentText(), QString("Telefones:3"));
    QCOMPARE(Gestos::titulosVisiveis(*j),
             (QStringList{"Nome Aplicativo", "Nome Usuário", "E-mail", "Dt. Registro"}));

    // The list dropped on the grid shows its item's column again.
    Gestos::soltar(*j, TfPadraoLista::Origem::ListaOcultas, "DBGrid");
    QVERIFY(!g->isColumnHidden(3));
    QCOMPARE(rotulo->text(), QString("Telefones"));
    QCOMPARE(j->ColunaPesquisa(), 3);
    QCOMPARE(ocultas->count(), 1);
    QCOMPARE(ocultas->currentText(), QString("Cód. Aplicativo:0"));

    // Hidden columns stay hidden through a reload.
    Gestos::clicar(*j, "btnRefresh");
    // Column 0 stays hidden after a reload.
    QVERIFY(g->isColumnHidden(0));

    // "Colunas ocultas" dropped on the grid shows every column.
    Gestos::clicarCelula(*j, 0, 2);
    // Column 2 is hidden first, so the list holds two items when the label drop shows every
    // column, empties the list and returns the search to column 0.
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloOcultas, "DBGrid");
    QCOMPARE(Gestos::titulosVisiveis(*j).size(), 6);
    QCOMPARE(ocultas->count(), 0);
    QCOMPARE(ocultas->currentText(), QString());
    QCOMPARE(rotulo->text(), QString("Cód. Aplicativo"));
    QCOMPARE(j->ColunaPesquisa(), 0);

    // The last column shown cannot be hidden.
    for (int i = 0; i < 6; ++i)
        Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    // Six drops hide only five columns: each drop hides the current search column and moves the
    // search on, and the last column left, Dt. Registro, stays.
    QCOMPARE(Gestos::titulosVisiveis(*j), QStringList{"Dt. Registro"});
    QCOMPARE(ocultas->count(), 5);
}

void TestCadastroBase::textoSoltoNaGradeOrdenaEPesquisa()
{
    m_ambiente.aplicativo("FOLHA", "Folha de Pagamento", "Ana Lima");
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 0, 2);
    // The typed text is only put in the search box. It is the drop on the grid that applies it.
    Gestos::digitar(*j, "edtSearchText", "ana");
    // The drop sorts by the search column (user name) and searches "ana", leaving both "Ana Lima"
    // rows and then "Ana Paula" under one condition.
    Gestos::soltar(*j, TfPadraoLista::Origem::TextoPesquisa, "DBGrid");
    QCOMPARE(Gestos::coluna(*j, 2), (QStringList{"Ana Lima", "Ana Lima", "Ana Paula"}));
    QCOMPARE(j->Filtro().condicoes().size(), size_t(1));
    // With no text: the whole list, in that order.
    Gestos::digitar(*j, "edtSearchText", "");
    // With no text, the drop shows all four rows, still sorted by user name.
    Gestos::soltar(*j, TfPadraoLista::Origem::TextoPesquisa, "DBGrid");
    QCOMPARE(Gestos::coluna(*j, 2), (QStringList{"Ana Lima", "Ana Lima", "Ana Paula", "Bruno Souza"}));
}

void TestCadastroBase::gradeSoltaNoTextoFocaPesquisa()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 1, 2);
    Gestos::grade(*j)->setFocus();
    // Dropping the grid on the search box moves focus there and keeps column 2, chosen by the
    // click, as the search column.
    Gestos::soltar(*j, TfPadraoLista::Origem::Grade, "edtSearchText");
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtSearchText"));
    QCOMPARE(j->findChild<QLabel *>("lblSearchField")->text(), QString("Nome Usuário"));
    // A drop from elsewhere changes nothing.
    Gestos::soltar(*j, TfPadraoLista::Origem::Grade, "lblHiddenColumns");
    // A drop from the grid on the hidden-columns label hides nothing.
    QCOMPARE(j->findChild<QComboBox *>("ComboBox")->count(), 0);
}

void TestCadastroBase::cliqueNaCelulaEscolheColunaDePesquisa()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // The text typed in the search box is cleared when a cell click chooses a new search column.
    Gestos::digitar(*j, "edtSearchText", "resto");
    Gestos::clicarCelula(*j, 2, 4);
    QCOMPARE(j->ColunaPesquisa(), 4);
    QCOMPARE(j->CampoPesquisa(), QString("E_MAIL"));
    QCOMPARE(j->findChild<QLabel *>("lblSearchField")->text(), QString("E-mail"));
    QCOMPARE(Gestos::texto(*j, "edtSearchText"), QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtSearchText"));
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("RH"));
    // The click on row 2 makes RH current and leaves both ends of the navigation enabled.
    QVERIFY(Gestos::habilitado(*j, "btnFirst"));
    QVERIFY(Gestos::habilitado(*j, "btnLast"));
}

void TestCadastroBase::navegacao()
{
    // Last goes to RH in row 2 and marks that row's vertical header with the list's indicator. At
    // either end, the button for that end is disabled.
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnLast");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("RH"));
    QCOMPARE(Gestos::grade(*j)->currentIndex().row(), 2);
    QCOMPARE(Gestos::grade(*j)->model()->headerData(2, Qt::Vertical).toString(),
             ModeloLista::indicadorLinha());
    QVERIFY(!Gestos::habilitado(*j, "btnLast"));
    QVERIFY(Gestos::habilitado(*j, "btnFirst"));
    Gestos::clicar(*j, "btnPrior");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("POR"));
    QVERIFY(Gestos::habilitado(*j, "btnLast"));
    QVERIFY(Gestos::habilitado(*j, "btnFirst"));
    Gestos::clicar(*j, "btnFirst");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("FIN"));
    QVERIFY(!Gestos::habilitado(*j, "btnFirst"));
    QVERIFY(Gestos::habilitado(*j, "btnLast"));
    Gestos::clicar(*j, "btnNext");
    Gestos::clicar(*j, "btnNext");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("RH"));
    // Next on the last row stays on RH without error.
    Gestos::clicar(*j, "btnNext");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("RH"));
    QVERIFY(!Gestos::habilitado(*j, "btnLast"));
    // Moving clears the status text.
    QCOMPARE(j->TextoStatus(), QString());
}

// "Último" in a list longer than a page shows the last rows without reading
// those before; scrolling to the top brings the page before in front while
// the rows shown stay in place; "Primeiro" shows the first page again.
void TestCadastroBase::ultimoEmListaLongaLeSoOFim()
{
    // 600 rows are inserted in one transaction. The codes Z001..Z600 are padded to three digits,
    // so they sort after RH by key, for 603 rows in all.
    m_ambiente.banco().transacao([&] {
        for (int i = 1; i <= 600; ++i)
            m_ambiente.banco().executar(
                "insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                {QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Aplicativo %1").arg(i),
                 "Dono"});
    });
    auto *j = abrir<TfAplicativoRegistrar>();
    QTableView *grade = Gestos::grade(*j);
    // The first load reads only one page of the list.
    QVERIFY(grade->model()->rowCount() < 300); // a page (one row more on Firebird)
    Gestos::clicar(*j, "btnLast");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("Z600"));
    // Last loads only the final 256 rows: 600 - 256 + 1 = 345, so the first loaded row is Z345 and
    // Z600 is the current row, row 255.
    QCOMPARE(grade->model()->rowCount(), 256);
    QCOMPARE(grade->model()->index(0, 0).data().toString(), QString("Z345"));
    QCOMPARE(grade->currentIndex().row(), 255);
    QVERIFY(!Gestos::habilitado(*j, "btnLast"));

    // Scrolling to the top loads the 256 rows before: 345 - 256 = 89, so Z089 is first, with 512
    // rows. The current record is still Z600, now at row 511, and the top visible row is still
    // Z345.
    grade->scrollToTop();
    QApplication::processEvents();
    QCOMPARE(grade->model()->rowCount(), 512);
    QCOMPARE(grade->model()->index(0, 0).data().toString(), QString("Z089"));
    QCOMPARE(grade->model()->index(grade->rowAt(0), 0).data().toString(), QString("Z345"));
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("Z600"));
    QCOMPARE(grade->currentIndex().row(), 511);
    // The second scroll loads the remaining 88 Z rows plus FIN, POR and RH, for all 603.
    grade->scrollToTop();
    QApplication::processEvents();
    QCOMPARE(grade->model()->rowCount(), 603);
    QCOMPARE(Gestos::coluna(*j, 0).mid(0, 4), (QStringList{"FIN", "POR", "RH", "Z001"}));

    // First after Last goes back to the start, with FIN as the first loaded row.
    Gestos::clicar(*j, "btnLast");
    Gestos::clicar(*j, "btnFirst");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("FIN"));
    QCOMPARE(grade->model()->index(0, 0).data().toString(), QString("FIN"));
}

void TestCadastroBase::duploCliqueMostraCadastro()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    QTableView *g = Gestos::grade(*j);
    // A click selects row 1 first. The double click on the same cell then shows the record page on
    // POR.
    const QRect celula = g->visualRect(g->model()->index(1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celula.center());
    // The double click shows the record page for browsing; no edit starts.
    QCOMPARE(Gestos::paginaAtual(*j), QString("tabCadastre"));
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("POR"));
    // Browsing: typing on the record page starts no edit.
    QVERIFY(j->findChild<QLineEdit *>("edtNomeAplicativo")->isReadOnly());
}

void TestCadastroBase::escFechaJanela()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // The exit key value starts at 41 and is expected to be 27 after Escape closes the window.
    QCOMPARE(j->TeclaSaida(), 41);
    Gestos::clicarCelula(*j, 0, 1);
    // Without an edit, Escape on the list closes the window. The deletion follows later, so
    // QTRY_VERIFY waits for the pointer to clear.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!j->isVisible());
    QCOMPARE(j->TeclaSaida(), 27);
    QTRY_VERIFY(!m_janela);
}

void TestCadastroBase::enterDeCaixaEmCaixaSalvaNaUltima()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // Helpers that send a key to whichever widget has focus and read that widget's name.
    const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    const auto foco = [] { return QApplication::focusWidget()->objectName(); };
    // Enter on a row of the list shows its record, as a double click.
    Gestos::grade(*j)->setFocus();
    // Return on a grid row opens the record page without starting an edit.
    tecla(Qt::Key_Return);
    QCOMPARE(Gestos::paginaAtual(*j), QString("tabCadastre"));
    QVERIFY(j->TextoStatus().isEmpty());
    tecla(Qt::Key_F2);
    QCOMPARE(foco(), QString("edtCodAplicativo"));
    QTest::keyClicks(QApplication::focusWidget(), "NOV");
    // Return and Enter both move to the next box. From the user name, two Returns pass the phones
    // box and reach E-mail.
    tecla(Qt::Key_Return);
    QCOMPARE(foco(), QString("edtNomeAplicativo"));
    QTest::keyClicks(QApplication::focusWidget(), "Novo Sistema");
    tecla(Qt::Key_Enter);
    QCOMPARE(foco(), QString("edtNomeUsuario"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    // The read-only registration date is passed over: E-mail is the last box.
    QCOMPARE(foco(), QString("edtEmail"));
    // Saving from the last box runs the register's checks.
    tecla(Qt::Key_Return);
    // Return on the last box saves. The empty user name stops the save with the required message
    // and puts focus back on that box.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O campo deve conter valor"});
    QCOMPARE(foco(), QString("edtNomeUsuario"));
    QTest::keyClicks(QApplication::focusWidget(), "Ana");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    QCOMPARE(m_ambiente.contar("APLICATI"), 3);
    tecla(Qt::Key_Return);
    QCOMPARE(m_ambiente.contar("APLICATI"), 4);
    QCOMPARE(nomeAplicativo("NOV"), QString("Novo Sistema"));
    QVERIFY(Gestos::listaVisivel(*j));
    QVERIFY(j->TextoStatus().isEmpty());
}

void TestCadastroBase::escCancelaEdicaoDepoisFecha()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 0, 0);
    Gestos::grade(*j)->setFocus();
    // F3 on the grid starts a change on FIN, the current row.
    QTest::keyClick(Gestos::grade(*j), Qt::Key_F3);
    Gestos::digitar(*j, "edtNomeAplicativo", "Descartado");
    // Escape during an edit cancels it: the typed name is reverted, the window stays, and the exit
    // key keeps its initial value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The edit is cancelled, the window stays, no question.
    QVERIFY(j->isVisible());
    QVERIFY(j->TextoStatus().isEmpty());
    QVERIFY(Gestos::listaVisivel(*j));
    QCOMPARE(Gestos::texto(*j, "edtNomeAplicativo"), QString("Gestão Financeira"));
    QCOMPARE(j->TeclaSaida(), 41);
    // Focus may be gone after the cancel, so the key falls back to the window. This second Escape
    // closes it, and no question is asked because nothing is pending.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : j, Qt::Key_Escape);
    QCOMPARE(j->TeclaSaida(), 27);
    QTRY_VERIFY(!m_janela);
    QVERIFY(m_respostas->perguntas().isEmpty());
    QCOMPARE(nomeAplicativo("FIN"), QString("Gestão Financeira"));
}

void TestCadastroBase::teclasDeFuncao()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::grade(*j)->setFocus();
    // F2 starts an inclusion, F6 cancels it, F3 starts a change and F5 saves it to the database.
    QTest::keyClick(Gestos::grade(*j), Qt::Key_F2);
    QCOMPARE(j->TextoStatus(), QString("Inclusão em andamento..."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(j->TextoStatus(), QString());
    QVERIFY(Gestos::listaVisivel(*j));
    QTest::keyClick(Gestos::grade(*j), Qt::Key_F3);
    QCOMPARE(j->TextoStatus(), QString("Alteração em andamento..."));
    Gestos::digitar(*j, "edtNomeUsuario", "Ana Lima Souza");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(
        m_ambiente.banco().valor("select NO_USUARIO from APLICATI where CO_APLICATIVO = 'FIN'").toString(),
        QString("Ana Lima Souza"));
    QVERIFY(Gestos::listaVisivel(*j));
}

void TestCadastroBase::menuDaJanela()
{
    auto *j = abrir<TfAplicativoRegistrar>();
    // Each action is listed as its text, a space and its shortcut, with "-" for a separator.
    QMenu *menu = j->mnuCadastro();
    QCOMPARE(menu->title(), QString("&Cadastro"));
    QStringList itens;
    for (QAction *a : menu->actions())
        itens << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
    QCOMPARE(itens, (QStringList{"&Novo F2", "&Altera F3", "&Elimina F4", "&Salva F5", "&Cancela F6", "-",
                                 "&Sair Alt+F4"}));
    auto *salva = j->findChild<QAction *>("mnuSave");
    QVERIFY(!salva->isEnabled());
    // Triggering the actions follows the button states: include enables Save and disables itself,
    // and cancel disables Save again.
    j->findChild<QAction *>("mnuInclude")->trigger();
    QVERIFY(salva->isEnabled());
    QVERIFY(!j->findChild<QAction *>("mnuInclude")->isEnabled());
    j->findChild<QAction *>("mnuCancel")->trigger();
    QVERIFY(!salva->isEnabled());
}

void TestCadastroBase::pendenciasAoFechar_data()
{
    // The answer scripted for the pending-updates question.
    QTest::addColumn<bool>("sim");
    QTest::newRow("Sim grava") << true;
    QTest::newRow("Não descarta") << false;
}

void TestCadastroBase::pendenciasAoFechar()
{
    QFETCH(bool, sim);
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "PEND");
    Gestos::digitar(*j, "edtNomeAplicativo", "Pendente");
    Gestos::digitar(*j, "edtNomeUsuario", "Dono");
    // The answer is scripted before the exit. The close asks once: Yes stores PEND, No discards
    // it, and the window is hidden either way.
    if (sim)
        m_respostas->responderSim();
    else
        m_respostas->responderNao();
    Gestos::clicar(*j, "btnExit");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Confirmar atualizações pendentes?"});
    QVERIFY(!j->isVisible());
    QCOMPARE(m_ambiente.contar("APLICATI", "CO_APLICATIVO = ?", {"PEND"}), sim ? 1 : 0);
    // The window and its dataset are gone with the close.
    QTRY_VERIFY(!m_janela);
}

void TestCadastroBase::informacoesDaJanelaLembradas()
{
    // With InfoForm "1", the close writes a profile file into the profile folder, named after the
    // window's object name plus "ComboBox". The next window restores the hidden-column list, the
    // hidden column and the column width from it.
    m_ambiente.configuracao().definir(Configuracao::InfoForm, "1");
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 0, 3);
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    // The width is set straight on the grid so that its restoring can be seen.
    Gestos::grade(*j)->setColumnWidth(1, 333);
    j->close();
    QTRY_VERIFY(!m_janela);
    QVERIFY(QFile::exists(m_ambiente.pastaPerfis() + "/fAplicativoRegistrarComboBox.txt"));

    auto *outra = abrir<TfAplicativoRegistrar>();
    QCOMPARE(outra->findChild<QComboBox *>("ComboBox")->itemText(0), QString("Telefones:3"));
    QVERIFY(Gestos::grade(*outra)->isColumnHidden(3));
    QCOMPARE(Gestos::grade(*outra)->columnWidth(1), 333);
}

void TestCadastroBase::informacoesDaJanelaEsquecidas()
{
    m_ambiente.configuracao().definir(Configuracao::InfoForm, "1");
    auto *j = abrir<TfAplicativoRegistrar>();
    Gestos::clicarCelula(*j, 0, 3);
    Gestos::soltar(*j, TfPadraoLista::Origem::RotuloPesquisa, "ComboBox");
    j->close();
    QTRY_VERIFY(!m_janela);
    // With InfoForm back at "0", the second window still restores the saved profile (column 3
    // hidden), and its close removes the file. The third window therefore opens with nothing
    // hidden.
    m_ambiente.configuracao().definir(Configuracao::InfoForm, "0");
    auto *segunda = abrir<TfAplicativoRegistrar>();
    QVERIFY(Gestos::grade(*segunda)->isColumnHidden(3));
    segunda->close();
    QTRY_VERIFY(!m_janela);
    QVERIFY(!QFile::exists(m_ambiente.pastaPerfis() + "/fAplicativoRegistrarComboBox.txt"));
    auto *terceira = abrir<TfAplicativoRegistrar>();
    QCOMPARE(terceira->findChild<QComboBox *>("ComboBox")->count(), 0);
    QVERIFY(!Gestos::grade(*terceira)->isColumnHidden(3));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot.
QTEST_MAIN(TestCadastroBase)
#include "tst_cadastro_base.moc"
