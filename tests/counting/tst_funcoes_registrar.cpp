// The four function registers: the defaults and the live complexity of a new
// function, the id drawn on save, the situation guard, "Permanecer em
// inclusão" (and no new record after a refused save), the enhancement marks
// (ALTERAÇÃO, EXCLUSÃO kept as a row, a conversion staying one, "Dados
// Originais"), the enhancement filter, deletion with the structure rows, the
// totals under the list, the question at close, the export, and the window
// staying on the project it was opened for. SQLite always, Firebird when
// available.
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "core/GuiasMetricas.h"
#include "core/RegrasContagem.h"
#include "counting/TfFuncaoRegistrar.h"
#include "data/TfDMZor.h"
#include "platform/RegistroSistema.h"
#include "widgets/Dialogo.h"
#include "widgets/EscolhasUsuario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives the four function register windows against a seeded database, once per engine row from
// initTestCase_data; init reseeds the data before each test and cleanup disposes of whatever
// window the test left open.
class TestFuncoesRegistrar : public QObject
{
    Q_OBJECT
private slots:
    // Global rows: every test below runs for each engine, and init skips the Firebird row when
    // that engine cannot be used.
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void incluirDadosComAvaliacaoAoDigitar();
    void situacaoImpede_data();
    void situacaoImpede();
    void outraEstacaoMudaSituacao_data();
    void outraEstacaoMudaSituacao();
    void fecharAposOutraEstacao();
    void dadosOriginaisAusentes();
    void permanecerEmInclusao();
    void caminhoDoTeclado();
    void colunasDaLista();
    void descricaoInteiraNaMelhoria_data();
    void descricaoInteiraNaMelhoria();
    void descricaoRepetida_data();
    void descricaoRepetida();
    void eecNoDesenvolvimento();
    void marcasDaMelhoria();
    void conversaoContinuaConversao();
    void excluirComEstrutura_data();
    void excluirComEstrutura();
    void filtroDasMelhorias();
    void ficaNoProjetoAberto();
    void perguntaAoFechar();
    void exportarLista();
    void importarComPrevia();
    void importarPlanilhaXlsx();

private:
    // Builds the session a window is opened with, for application SIS; the situation defaults to
    // active, "A".
    Contexto sessao(const QString &projeto, const QString &categoria, const QString &situacao = "A");
    // Opens, shows and activates one window of type T and makes it the current window the helpers
    // below act on.
    template <class T>
    T *abrir(const QString &projeto, const QString &categoria, const QString &situacao = "A");
    void escolherFuncao(const QString &funcao);
    void incluir(const QString &funcao, const QString &descricao, const QString &c1, const QString &c2);
    void selecionar(int linha);
    void selecionarId(qint64 id);
    // Reads one stored function back as text, for comparison with what the window was told to
    // save.
    QStringList linha(const QString &tabela, qint64 id, const QString &projeto);

    // The database environment shared by all tests; it is prepared per engine and cleared per test
    // in init.
    AmbienteRegistros m_ambiente;
    // The engine the environment was last prepared for, so preparation is repeated only when the
    // engine changes.
    QString m_motor;
    // Scripted answers to questions and file dialogs, plus a record of every question and message
    // shown; recreated per test.
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    // A guarded pointer: it becomes null by itself once the window is destroyed, whether the test
    // closed it, Esc closed it or cleanup deleted it.
    QPointer<TfFuncaoRegistrar> m_janela;
};

void TestFuncoesRegistrar::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestFuncoesRegistrar::initTestCase()
{
    // Brazilian Portuguese as the default locale, so numbers and texts the windows format match
    // the Portuguese strings the tests expect.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestFuncoesRegistrar::init()
{
    QFETCH_GLOBAL(QString, motor);
    // Without a Firebird server the row is skipped and the reason is reported, rather than
    // failing.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // Preparing the database is repeated only when this row's engine differs from the one last
    // prepared; any other test just clears the data.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_funcoes_registrar", &erro), qPrintable(erro));
        m_motor = motor;
    }
    // Each test starts from the same seed below, whatever earlier tests saved or deleted.
    m_ambiente.limpar();
    // Choices remembered by earlier runs are forgotten.
    RegistroSistema(RegistroSistema::Raiz::UsuarioAtual).apagarChave(EscolhasUsuario::chave({}));
    m_ambiente.aplicativo("SIS");
    // P1, the development project, is seeded finalized ("F"); tests that include or change in P1
    // first set it back to "A".
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    // M1 and M2 are both enhancements of the same application; M2 gets no function rows, so it
    // serves for "nothing to show" and for rows that must survive an exclusion in M1.
    m_ambiente.projeto("SIS", "M1", "MELHORIA", "A");
    m_ambiente.projeto("SIS", "M2", "MELHORIA", "A");
    Banco &b = m_ambiente.banco();
    // Baseline data function 12: ALI, 1 logical record and 10 items, Simples, 7 points; the
    // opening totals of the development data window come from this row alone.
    b.executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {12, "SIS", "P1", "ALI", "Cliente", 1, 10, "Simples", 7.0});
    // Baseline transaction 20: EE with 1 file and 5 items, Simples, 3 points.
    b.executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {20, "SIS", "P1", "EE", "Inclui cliente", 1, 5, "Simples", 3.0});
    // Enhancement rows carry CO_PROJETO_D, the development project a row was copied from, and
    // MELHORIA, the enhancement mark; a null mark means an unmarked baseline function.
    const QString tdm = "insert into FUN_TD_M (ID_FTD, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // M1's copy of 12 points back to P1 and is unmarked: this is the row "Dados Originais"
    // restores from FUN_TD_D.
    b.executar(tdm, {12, "SIS", "M1", "P1", "ALI", "Cliente", 1, 10, "Simples", 7.0, QVariant()});
    // AIE 40 is new in M1: no development project, marked INCLUSÃO, 5 points; it is the only row
    // the enhancement filter keeps.
    b.executar(tdm, {40, "SIS", "M1", QVariant(), "AIE", "Tabela de CEP", 1, 10, "Simples", 5.0, "INCLUSÃO"});
    // M1's unmarked copy of transaction 20, the only transaction row of that enhancement.
    b.executar("insert into FUN_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {20, "SIS", "M1", "P1", "EE", "Inclui cliente", 1, 5, "Simples", 3.0, QVariant()});
    // A fresh answer set per test, so the questions and messages compared below are only those of
    // the current test.
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

// Closing a window with an edit still open asks whether to save; a local answer set that says
// "Não" is in place during the close, so a pending edit is dropped instead of saved.
void TestFuncoesRegistrar::cleanup()
{
    // Null when the test already destroyed its window, in which case there is nothing to close.
    if (m_janela) {
        Dialogo::Respostas fechar;
        fechar.responderNao();
        m_janela->close();
        delete m_janela;
    }
    m_respostas.reset();
}

Contexto TestFuncoesRegistrar::sessao(const QString &projeto, const QString &categoria,
                                      const QString &situacao)
{
    Contexto s;
    s.AplicativoCorrente = "SIS";
    s.ProjetoCorrente = projeto;
    s.CategoriaCorrente = categoria;
    s.SituacaoCorrente = situacao;
    // Every session names P1 as the development project, the project the seeded enhancement rows
    // point back to.
    s.ProjetoDesenvolvimento = "P1";
    return s;
}

template <class T>
T *TestFuncoesRegistrar::abrir(const QString &projeto, const QString &categoria, const QString &situacao)
{
    // P9 is created on demand with the requested category and situation; every other project name
    // must already exist from init.
    if (projeto == "P9")
        m_ambiente.projeto("SIS", "P9", categoria, situacao);
    auto *j = new T(m_ambiente.dm(), sessao(projeto, categoria, situacao));
    m_janela = j;
    j->show();
    j->activateWindow();
    // Failing to become active only warns; the checks of focus and key presses that follow may
    // then fail.
    if (!QTest::qWaitForWindowActive(j))
        qWarning("the window did not become active");
    return j;
}

// Chooses by visible text; a text not in the list gives findText -1, which leaves the combo with
// no current item.
void TestFuncoesRegistrar::escolherFuncao(const QString &funcao)
{
    auto *combo = m_janela->findChild<QComboBox *>("edtFuncao");
    combo->setCurrentIndex(combo->findText(funcao));
}

// The whole inclusion gesture: Incluir, kind, description, both counts, Salvar.
void TestFuncoesRegistrar::incluir(const QString &funcao, const QString &descricao, const QString &c1,
                                   const QString &c2)
{
    Gestos::clicar(*m_janela, "btnInclude");
    escolherFuncao(funcao);
    Gestos::digitar(*m_janela, "edtDescricao", descricao);
    // ALI and AIE are data kinds and take their first count in Reg. Lógicos; every other kind is a
    // transaction and takes it in Arq. Lógicos.
    const bool dados = funcao == "ALI" || funcao == "AIE";
    Gestos::digitar(*m_janela, dados ? "edtRegLogicos" : "edtArqLogicos", c1);
    Gestos::digitar(*m_janela, "edtItensDados", c2);
    Gestos::clicar(*m_janela, "btnSave");
}

// Clicks the first cell of a row of the list, after switching to the list page, index 0.
void TestFuncoesRegistrar::selecionar(int linha)
{
    m_janela->findChild<QTabWidget *>("PageControl")->setCurrentIndex(0);
    // The grid is laid out once the page is shown.
    QApplication::processEvents();
    QTest::qWait(20);
    Gestos::clicarCelula(*m_janela, linha, 0);
}

// Selects by identifier instead of position: the first column holds the identifier, and the
// position found there is the row clicked.
void TestFuncoesRegistrar::selecionarId(qint64 id)
{
    m_janela->findChild<QTabWidget *>("PageControl")->setCurrentIndex(0);
    QApplication::processEvents();
    // An identifier that is not listed gives indexOf -1, which is passed on as the row.
    selecionar(static_cast<int>(Gestos::coluna(*m_janela, 0).indexOf(QString::number(id))));
}

// Data tables use REG_LOGICOS and key ID_FTD, transaction tables ARQ_LOGICOS and ID_FTT;
// enhancement tables end in "_M" and add MELHORIA. For example linha("FUN_TD_M", 12, "M1") reads
// seven values of ALI 12 in M1.
QStringList TestFuncoesRegistrar::linha(const QString &tabela, qint64 id, const QString &projeto)
{
    const bool dados = tabela.startsWith("FUN_TD");
    const bool melhoria = tabela.endsWith("_M");
    QSqlQuery q = m_ambiente.banco().executar(
        QString("select FUNCAO, DESCRICAO, %1, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO%2 from %3 where %4 = "
                "? and "
                "CO_PROJETO = ?")
            .arg(dados ? "REG_LOGICOS" : "ARQ_LOGICOS", melhoria ? ", MELHORIA" : "", tabela,
                 dados ? "ID_FTD" : "ID_FTT"),
        {id, projeto});
    QStringList l;
    // No stored row gives an empty list, so a comparison with the expected values fails instead of
    // reading past the end.
    if (!q.next())
        return l;
    for (int i = 0; i < (melhoria ? 7 : 6); ++i)
        l << (q.value(i).isNull() ? QString("<null>") : q.value(i).toString().trimmed());
    return l;
}

// A new data function in development: the defaults, the rating worked out as counts are typed, the
// refusal of a bad count and the identifier drawn on save.
void TestFuncoesRegistrar::incluirDadosComAvaliacaoAoDigitar()
{
    // P1 is seeded finalized; it is reopened so inclusion is allowed.
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    auto *j = abrir<TfFuncaoTipoDadosDRegistrar>("P1", "DESENVOLVIMENTO");
    QCOMPARE(j->windowTitle(), QString("Funções Tipo Dados"));
    QVERIFY(!j->findChild<QCheckBox *>("boxInclusao")->isChecked());
    // The opening totals are those of the seeded ALI 12 alone.
    QCOMPARE(j->textoTotais(), QString("ALI: 7   AIE: 0   Total: 7 pontos de função (1 função)"));
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(j->focusWidget()->objectName(), QString("edtFuncao"));
    QCOMPARE(j->findChild<QComboBox *>("edtFuncao")->currentText(), QString("ALI"));
    QCOMPARE(Gestos::texto(*j, "edtRegLogicos"), QString("0"));
    // The counting rules' rating of 0 and 0.
    QCOMPARE(Gestos::texto(*j, "edtComplexidade"), ComplexidadeALI(0, 0).nome);
    QCOMPARE(Gestos::texto(*j, "edtPontosFuncao"), ComplexidadeALI(0, 0).peso);
    // No identifier before saving: it is drawn when the record is stored.
    QCOMPARE(Gestos::texto(*j, "edtIdentificador"), QString());
    Gestos::digitar(*j, "edtDescricao", "Pedido de compra");
    Gestos::digitar(*j, "edtRegLogicos", "2");
    Gestos::digitar(*j, "edtItensDados", "25");
    // 2 records and 25 items rate Média, worth 10 as ALI; the same rating as AIE is worth 7, and
    // changing the kind alone updates the points.
    QCOMPARE(Gestos::texto(*j, "edtComplexidade"), QString("Média"));
    QCOMPARE(Gestos::texto(*j, "edtPontosFuncao"), QString("10"));
    escolherFuncao("AIE");
    QCOMPARE(Gestos::texto(*j, "edtPontosFuncao"), QString("7"));
    // A count that is not a number is refused with the system's message.
    Gestos::digitar(*j, "edtItensDados", "-3");
    // A count that cannot be rated leaves the complexity blank instead of keeping the previous
    // rating.
    QCOMPARE(Gestos::texto(*j, "edtComplexidade"), QString());
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Valor inválido para o campo!"});
    // After the message the focus returns to the box holding the bad value, so it can be corrected
    // at once.
    QCOMPARE(j->focusWidget()->objectName(), QString("edtItensDados"));
    Gestos::digitar(*j, "edtItensDados", "25");
    Gestos::clicar(*j, "btnSave");
    // Still one message: the second save, with 25 items, raised nothing.
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    const qint64 id = Gestos::texto(*j, "edtIdentificador").toLongLong();
    QVERIFY(id > 0);
    // Stored with the kind chosen last, AIE, and its 7 points, not the 10 shown while it was ALI.
    QCOMPARE(linha("FUN_TD_D", id, "P1"), (QStringList{"AIE", "Pedido de compra", "2", "25", "Média", "7"}));
    // Totals now 7 + 7 = 14 over two functions, the plural used for the count.
    QCOMPARE(j->textoTotais(), QString("ALI: 7   AIE: 7   Total: 14 pontos de função (2 funções)"));
    // Back on the list, the saved function is the current row.
    j->findChild<QTabWidget *>("PageControl")->setCurrentIndex(0);
    QApplication::processEvents();
    QCOMPARE(Gestos::linhas(*j), 2);
    // The record page follows the list's current row, so it shows the function just saved.
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Pedido de compra"));
}

// A finalized or suspended project refuses each action with its own message.
void TestFuncoesRegistrar::situacaoImpede_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("finalizado") << "F"
                                << "O projeto já foi finalizado!";
    QTest::newRow("suspenso") << "S"
                              << "O projeto está suspenso!";
}

void TestFuncoesRegistrar::situacaoImpede()
{
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    // The stored situation and the window's session are set to the same value.
    m_ambiente.banco().executar("update PROJETO set SITUACAO = ? where CO_PROJETO = 'P1'", {situacao});
    auto *j = abrir<TfFuncaoTipoTransacaoDRegistrar>("P1", "DESENVOLVIMENTO", situacao);
    // "Sim" is queued so that, if Excluir asked a question, the deletion would go ahead; the
    // unchanged table below then shows the guard stopped it first.
    m_respostas->responderSim();
    for (const char *b : {"btnInclude", "btnChange", "btnExclude"})
        Gestos::clicar(*j, b);
    QCOMPARE(m_respostas->mensagensMostradas(), (QStringList{mensagem, mensagem, mensagem}));
    // The guard works when the button is clicked, with a message; the button itself stays enabled.
    QVERIFY(Gestos::habilitado(*j, "btnInclude"));
    QCOMPARE(m_ambiente.contar("FUN_TT_D"), 1);
    // The seeded transaction 20 is neither deleted nor changed.
    QCOMPARE(linha("FUN_TT_D", 20, "P1").value(1), QString("Inclui cliente"));
}

void TestFuncoesRegistrar::outraEstacaoMudaSituacao_data()
{
    // The rows, with the columns estacao, acao and mensagem, come from the environment helper and
    // are shared with other register tests.
    AmbienteRegistros::casosOutraEstacao();
}

void TestFuncoesRegistrar::outraEstacaoMudaSituacao()
{
    QFETCH(QString, estacao);
    QFETCH(QString, acao);
    QFETCH(QString, mensagem);
    // The window opens while M1 is active and a change is begun.
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    // 12 is the unmarked baseline copy in M1.
    selecionarId(12);
    Gestos::clicar(*j, "btnChange");
    QVERIFY(j->editando());
    Gestos::digitar(*j, "edtDescricao", "Cliente e endereço");

    // The situation changes in the database after the change was begun, so only a check made when
    // a button is clicked can see it.
    m_ambiente.mudarSituacaoEmOutraEstacao(estacao, acao, "SIS", "M1");

    // Salvar: refused, the record goes back to what is stored.
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QVERIFY(!j->editando());
    // The typed description is dropped and the stored one shown again, as the database still
    // holds.
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Cliente"));
    QCOMPARE(linha("FUN_TD_M", 12, "M1").value(1), QString("Cliente"));

    // Incluir, Alterar and Excluir are refused at once: no record is opened.
    m_respostas->limparMensagens();
    for (const char *b : {"btnInclude", "btnChange", "btnExclude"}) {
        Gestos::clicar(*j, b);
        QVERIFY2(!j->editando(), b);
    }
    QCOMPARE(m_respostas->mensagensMostradas(), (QStringList{mensagem, mensagem, mensagem}));
    // M1 still holds its two seeded data rows, 12 and 40.
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = ?", {"M1"}), 2);
    QVERIFY(j->close());
    // No edit is pending, so closing asks nothing.
    QVERIFY(m_respostas->perguntas().isEmpty());
}

void TestFuncoesRegistrar::fecharAposOutraEstacao()
{
    // A new function typed while M1 was active; another station finalizes
    // it; closing asks once, the save is refused with the message and the
    // window closes without asking again.
    auto *j = abrir<TfFuncaoTipoTransacaoMRegistrar>("M1", "MELHORIA");
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtDescricao", "Emite nota fiscal");
    m_ambiente.mudarSituacaoEmOutraEstacao("conexao", "finalize", "SIS", "M1");
    // "Sim" makes the close try to save the pending inclusion, which is then refused.
    m_respostas->responderSim();
    QVERIFY(j->close());
    QCOMPARE(m_respostas->perguntas(), QStringList{"Confirmar atualizações pendentes?"});
    // The shown messages include the question itself, followed by the refusal.
    QCOMPARE(m_respostas->mensagensMostradas(),
             (QStringList{"Confirmar atualizações pendentes?", "O projeto já foi finalizado!"}));
    // The refused inclusion left nothing in the enhancement's transaction table.
    QCOMPARE(m_ambiente.contar("FUN_TT_M", "DESCRICAO = ?", {"Emite nota fiscal"}), 0);
}

void TestFuncoesRegistrar::dadosOriginaisAusentes()
{
    // "Dados Originais" on a baseline function whose baseline row is gone, or
    // that cannot be read: the user is told, the record stays as typed.
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    selecionarId(12);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtDescricao", "Cliente e endereço");
    // The baseline row is deleted after the change began, so the button is still available but its
    // read finds nothing.
    m_ambiente.banco().executar("delete from FUN_TD_D where ID_FTD = 12");
    QTest::mouseClick(j->findChild<QPushButton *>("btnDadosOriginais"), Qt::LeftButton);
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"Os dados originais da função 12 não foram encontrados."});
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Cliente e endereço"));
    QVERIFY(j->editando());

    // The failing read is staged only on SQLite; every other engine ends the test here.
    if (m_motor != "sqlite")
        return;
    // A read that fails (the baseline table renamed away) is reported too.
    m_respostas->limparMensagens();
    m_ambiente.banco().executar("alter table FUN_TD_D rename to FUN_TD_D_FORA");
    QTest::mouseClick(j->findChild<QPushButton *>("btnDadosOriginais"), Qt::LeftButton);
    // The table gets its name back before any check, so a failing check does not leave the
    // database without it.
    m_ambiente.banco().executar("alter table FUN_TD_D_FORA rename to FUN_TD_D");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    // The message names the table whose read failed; the text is shown on failure.
    QVERIFY2(m_respostas->mensagensMostradas().at(0).contains("FUN_TD_D"),
             qPrintable(m_respostas->mensagensMostradas().at(0)));
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Cliente e endereço"));
    QVERIFY(j->editando());
}

// With "Permanecer em inclusão" ticked, each saved inclusion opens a new record; a refused save or
// a change does not.
void TestFuncoesRegistrar::permanecerEmInclusao()
{
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    auto *j = abrir<TfFuncaoTipoTransacaoDRegistrar>("P1", "DESENVOLVIMENTO");
    // Unticked the first time, as in every function window; the user ticks it.
    auto *caixa = j->findChild<QCheckBox *>("boxInclusao");
    QVERIFY(!caixa->isChecked());
    Gestos::clicar(*j, "btnInclude");
    // Clicked near the left edge and halfway down, where the box's indicator is.
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2));
    QVERIFY(caixa->isChecked());
    // The inclusion opened before ticking is cancelled, so incluir below begins its own.
    Gestos::clicar(*j, "btnCancel");
    incluir("SE", "Relatório de vendas", "2", "10");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    // The seeded transaction plus the SE just saved.
    QCOMPARE(m_ambiente.contar("FUN_TT_D"), 2);
    // A fresh record at once, with the defaults.
    QVERIFY(j->editando());
    // The fresh record has the transaction window's defaults: EE, no description, 0 files.
    QCOMPARE(j->findChild<QComboBox *>("edtFuncao")->currentText(), QString("EE"));
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString());
    QCOMPARE(Gestos::texto(*j, "edtArqLogicos"), QString("0"));
    // A refused save opens no new record and keeps what was typed.
    Gestos::digitar(*j, "edtArqLogicos", "3");
    Gestos::clicar(*j, "btnSave");
    // The fresh record was saved with no description, which is refused with this message.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O campo deve conter valor"});
    QCOMPARE(Gestos::texto(*j, "edtArqLogicos"), QString("3"));
    QCOMPARE(m_ambiente.contar("FUN_TT_D"), 2);
    Gestos::clicar(*j, "btnCancel");
    // Cancelling the inclusion shows the function saved last again.
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Relatório de vendas"));
    // Shows the SE saved earlier with its 2 files, not the 3 typed into the refused record.
    QCOMPARE(Gestos::texto(*j, "edtArqLogicos"), QString("2"));
    // A change does not open a new record.
    selecionarId(20);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtDescricao", "Inclui cliente novo");
    Gestos::clicar(*j, "btnSave");
    // A saved change leaves editing even with the box ticked.
    QVERIFY(!j->editando());
    QCOMPARE(linha("FUN_TT_D", 20, "P1").value(1), QString("Inclui cliente novo"));
    QCOMPARE(m_ambiente.contar("FUN_TT_D"), 2);

    // The choice is remembered for that window only.
    j->close();
    // Waits until the window has been destroyed and the guarded pointer cleared, before a new one
    // is opened.
    QTRY_VERIFY(!m_janela);
    j = abrir<TfFuncaoTipoTransacaoDRegistrar>("P1", "DESENVOLVIMENTO");
    // The tick came back in a new transaction window; the data window below starts unticked.
    QVERIFY(j->findChild<QCheckBox *>("boxInclusao")->isChecked());
    j->close();
    QTRY_VERIFY(!m_janela);
    auto *dados = abrir<TfFuncaoTipoDadosDRegistrar>("P1", "DESENVOLVIMENTO");
    QVERIFY(!dados->findChild<QCheckBox *>("boxInclusao")->isChecked());
}

// A repeated description asks before saving; it is compared with the same kind only, ignoring
// case, accents and surrounding blanks, as "  CLÍENTE " against the seeded "Cliente".
void TestFuncoesRegistrar::descricaoRepetida_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<bool>("pergunta");
    QTest::newRow("mesma descrição") << "ALI" << "Cliente" << true;
    QTest::newRow("maiúsculas, acentos e brancos") << "ALI" << "  CLÍENTE " << true;
    QTest::newRow("outro tipo") << "AIE" << "Cliente" << false;
    QTest::newRow("outra descrição") << "ALI" << "Clientes" << false;
}

void TestFuncoesRegistrar::descricaoRepetida()
{
    QFETCH(QString, funcao);
    QFETCH(QString, descricao);
    QFETCH(bool, pergunta);
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    auto *j = abrir<TfFuncaoTipoDadosDRegistrar>("P1", "DESENVOLVIMENTO");
    // "Não" is queued only where a question is expected.
    if (pergunta)
        m_respostas->responderNao();
    incluir(funcao, descricao, "1", "5");
    if (!pergunta) {
        QVERIFY(m_respostas->perguntas().isEmpty());
        // No question: the function is saved at once, beside the seeded ALI 12.
        QCOMPARE(m_ambiente.contar("FUN_TD_D"), 2);
        return;
    }
    // "Não": nothing saved, the typing stays to be corrected.
    QCOMPARE(m_respostas->perguntas(),
             QStringList{"Já existe uma função ALI com esta descrição. Incluir assim mesmo?"});
    QCOMPARE(m_ambiente.contar("FUN_TD_D"), 1);
    QVERIFY(j->editando());
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), descricao);
    // "Sim": saved as typed.
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnSave");
    // The second save asks again, this time answered "Sim".
    QCOMPARE(m_respostas->perguntas().size(), 2);
    QCOMPARE(m_ambiente.contar("FUN_TD_D"), 2);
    QVERIFY(!j->editando());
    // A change of the function itself is no repetition.
    Gestos::clicar(*j, "btnChange");
    // A change saved without touching anything: the function is not compared with itself, so no
    // third question.
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->perguntas().size(), 2);
}

// The enhancement data list: which columns show, how the width is shared and whether every column
// fits.
void TestFuncoesRegistrar::colunasDaLista()
{
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    QApplication::processEvents();
    // At the opening size the whole toolbar shows: nothing hides behind "››".
    auto *mais = j->findChild<QToolButton *>("qt_toolbar_ext_button");
    QVERIFY(!mais || !mais->isVisible());
    QVERIFY(j->findChild<QToolButton *>("btnExit")->isVisible());
    // Columns are checked at 1000 by 500.
    j->resize(1000, 500);
    QApplication::processEvents();
    // The application, the project and the development project, the same on every row, are not shown.
    QCOMPARE(Gestos::titulosVisiveis(*j), (QStringList{"Identificador", "Função", "Descrição",
                                                       "Reg. Lógicos", "Itens Dados", "Complexidade",
                                                       "Pontos Função", "Melhoria"}));
    // Descrição takes the spare width; the numbers keep the width of their digits.
    QTableView *g = Gestos::grade(*j);
    QHeaderView *t = g->horizontalHeader();
    // Finds a visible column by its title, or -1 when no visible column has that title.
    const auto coluna = [g](const QString &titulo) {
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c) && g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    };
    const int descricao = coluna("Descrição");
    QCOMPARE(t->sectionResizeMode(descricao), QHeaderView::Stretch);
    QVERIFY(!t->stretchLastSection());
    const int pontos = coluna("Pontos Função");
    // Pontos Função is narrower than its title on one line plus 60, so it keeps about the width of
    // its digits.
    QVERIFY(t->sectionSize(pontos) < t->fontMetrics().horizontalAdvance("Pontos Função") + 60);
    QVERIFY(t->sectionSize(descricao) > t->sectionSize(pontos));
    // Every column fits in the window at this size.
    int largura = 0;
    for (int c = 0; c < t->count(); ++c)
        largura += t->isSectionHidden(c) ? 0 : t->sectionSize(c);
    // The visible sections add up to no more than the viewport, so nothing scrolls sideways.
    QVERIFY(largura <= g->viewport()->width());
}

void TestFuncoesRegistrar::descricaoInteiraNaMelhoria_data()
{
    QTest::addColumn<bool>("dados");
    // Two main-window areas, with and without the "PF Contrato" column, for both data and
    // transactions.
    QTest::addColumn<QSize>("util");  // the main window's area, maximized on the screen
    QTest::addColumn<bool>("contrato"); // a project with a guide: the "PF Contrato" column
    QTest::addColumn<QString>("descricao");
    const QString longa = "Emissão do relatório de vendas por vendedor e mês"; // 49 of the 50 characters
    QTest::newRow("dados 1024x768") << true << QSize(1024, 648) << false << longa;
    QTest::newRow("dados 1024x768 contrato") << true << QSize(1024, 648) << true << longa;
    QTest::newRow("dados 1280x800 contrato") << true << QSize(1280, 680) << true << longa;
    QTest::newRow("transações 1024x768") << false << QSize(1024, 648) << false << longa;
    QTest::newRow("transações 1024x768 contrato") << false << QSize(1024, 648) << true << longa;
    QTest::newRow("transações 1280x800 contrato") << false << QSize(1280, 680) << true << longa;
}

// The enhancement lists at the opening size in the main window's area: the
// development project (the same on every row, shown on the record page) is
// not a column, and a long description shows whole beside the counts.
void TestFuncoesRegistrar::descricaoInteiraNaMelhoria()
{
    QFETCH(bool, dados);
    QFETCH(QSize, util);
    QFETCH(bool, contrato);
    QFETCH(QString, descricao);
    Banco &b = m_ambiente.banco();
    // The seeded baseline row takes the long description and the mark ALTERAÇÃO, so both the
    // description and the Melhoria column have a text to fit.
    if (dados)
        b.executar("update FUN_TD_M set DESCRICAO = ?, MELHORIA = 'ALTERAÇÃO' where ID_FTD = 12", {descricao});
    else
        b.executar("update FUN_TT_M set DESCRICAO = ?, MELHORIA = 'ALTERAÇÃO' where ID_FTT = 20", {descricao});
    if (contrato)
        GuiasMetricas(b).DefinirGuiaProjeto("SIS", "M1", "SISP 2.0");
    // More rows than the list shows: its scroll bar takes its width too.
    for (int id = 100; id < 140; ++id)
        b.executar(QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, ITENS_DADOS, "
                                  "COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, 'SIS', 'M1', ?, ?, 1, 5, "
                                  "'Simples', 3, 'INCLUSÃO')")
                       .arg(dados ? "FUN_TD_M" : "FUN_TT_M", dados ? "ID_FTD" : "ID_FTT",
                            dados ? "REG_LOGICOS" : "ARQ_LOGICOS"),
                   {id, dados ? "ALI" : "EE", QStringLiteral("Função %1").arg(id)});
    // The window opens inside a local MDI area at the given size instead of through abrir.
    QMdiArea area;
    // The cast gives both branches of the conditional the common base type.
    TfFuncaoRegistrar *j = dados ? static_cast<TfFuncaoRegistrar *>(
                                       new TfFuncaoTipoDadosMRegistrar(m_ambiente.dm(), sessao("M1", "MELHORIA")))
                                 : new TfFuncaoTipoTransacaoMRegistrar(m_ambiente.dm(), sessao("M1", "MELHORIA"));
    m_janela = j;
    Gestos::abrirNaArea(area, j, util);
    QStringList titulos{"Identificador", "Função", "Descrição", dados ? "Reg. Lógicos" : "Arq. Lógicos",
                        "Itens Dados", "Complexidade", "Pontos Função", "Melhoria"};
    if (contrato)
        titulos << "PF Contrato";
    QCOMPARE(Gestos::titulosVisiveis(*j), titulos);
    QTableView *g = Gestos::grade(*j);
    // No horizontal scroll bar even while the vertical one takes its share of the width.
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    QVERIFY(g->verticalScrollBar()->isVisible());
    const QFontMetrics fm = g->fontMetrics();
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
        // The description and the mark in full.
        if (titulo == "Descrição")
            QVERIFY2(g->columnWidth(c) >= fm.horizontalAdvance(descricao) + 8, qPrintable(QString::number(g->columnWidth(c))));
        if (titulo == "Melhoria")
            QVERIFY(g->columnWidth(c) >= fm.horizontalAdvance("ALTERAÇÃO") + 8);
        // A number's title is no wider than its digits: it takes two lines, all of it in view.
        if (titulo == "Pontos Função") {
            // Narrower than its title on one line, wider than "Função", and a header at least two
            // lines tall: the title wraps into two lines.
            QVERIFY(g->columnWidth(c) < fm.horizontalAdvance(titulo) + 8);
            QVERIFY(g->columnWidth(c) > fm.horizontalAdvance("Função") + 8);
            QVERIFY(g->horizontalHeader()->height() >= 2 * fm.lineSpacing());
        }
    }
}

void TestFuncoesRegistrar::caminhoDoTeclado()
{
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    auto *j = abrir<TfFuncaoTipoDadosDRegistrar>("P1", "DESENVOLVIMENTO");
    // Each key goes to whichever widget has the focus at that moment, so the keys follow the focus
    // as it moves.
    const auto tecla = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    const auto digitar = [](const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); };
    Gestos::grade(*j)->setFocus();
    // F2 from the list begins an inclusion with the focus on the kind.
    tecla(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtFuncao"));
    // Enter goes from box to box in the order of the page...
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtDescricao"));
    digitar("Fornecedor");
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtRegLogicos"));
    // Ctrl+A selects the default "0", so the digits typed replace it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    digitar("2");
    // The keypad Enter moves the focus just as Return does.
    tecla(Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtItensDados"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    digitar("25");
    // Nothing is saved while moving between boxes.
    QCOMPARE(m_ambiente.contar("FUN_TD_D"), 1);
    // ...and saves on the last one.
    tecla(Qt::Key_Return);
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(m_ambiente.contar("FUN_TD_D"), 2);
    QVERIFY(!j->editando());
    // Fornecedor with 2 records and 25 items is stored rated Média.
    QCOMPARE(m_ambiente.contar("FUN_TD_D", "DESCRICAO = ? and COMPLEXIDADE = ?", {"Fornecedor", "Média"}), 1);

    // Esc cancels an edit, a second Esc closes the window.
    Gestos::grade(*j)->setFocus();
    // F3 begins a change of the current row.
    tecla(Qt::Key_F3);
    QVERIFY(j->editando());
    Gestos::digitar(*j, "edtDescricao", "Descartado");
    tecla(Qt::Key_Escape);
    QVERIFY(!j->editando());
    QVERIFY(j->isVisible());
    QCOMPARE(m_ambiente.contar("FUN_TD_D", "DESCRICAO = ?", {"Descartado"}), 0);
    tecla(Qt::Key_Escape);
    QTRY_VERIFY(!m_janela);
    // No edit was pending at the second Esc, so the window closed without a question.
    QVERIFY(m_respostas->perguntas().isEmpty());
}

void TestFuncoesRegistrar::eecNoDesenvolvimento()
{
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    auto *j = abrir<TfFuncaoTipoTransacaoDRegistrar>("P1", "DESENVOLVIMENTO");
    // Unticked so the saved record stays on the page and its identifier can be read; ticked, a new
    // record would open.
    j->findChild<QCheckBox *>("boxInclusao")->setChecked(false);
    incluir("EEC", "Carga inicial", "3", "20");
    const qint64 id = Gestos::texto(*j, "edtIdentificador").toLongLong();
    // In a development project EEC is stored as EEC; 3 files and 20 items rate Complexa, worth 6.
    QCOMPARE(linha("FUN_TT_D", id, "P1"), (QStringList{"EEC", "Carga inicial", "3", "20", "Complexa", "6"}));
    QVERIFY(j->textoTotais().contains("EEC: 6"));
}

// Marks in an enhancement: a changed baseline function becomes ALTERAÇÃO, an excluded one is kept
// marked EXCLUSÃO, and "Dados Originais" restores the baseline and clears the mark.
void TestFuncoesRegistrar::marcasDaMelhoria()
{
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    QCOMPARE(Gestos::linhas(*j), 2);
    // The unmarked baseline 12 is the first row; "Dados Originais" is unavailable on it before a
    // change begins.
    selecionar(0);
    QVERIFY(!j->findChild<QPushButton *>("btnDadosOriginais")->isEnabled());
    Gestos::clicar(*j, "btnChange");
    // In a change the kind can no longer be chosen, and the mark shows ALTERAÇÃO before anything
    // is typed.
    QVERIFY(!j->findChild<QComboBox *>("edtFuncao")->isEnabled());
    QCOMPARE(Gestos::texto(*j, "edtMelhoria"), QString("ALTERAÇÃO"));
    QCOMPARE(j->focusWidget()->objectName(), QString("edtDescricao"));
    Gestos::digitar(*j, "edtDescricao", "Cliente e endereços");
    Gestos::digitar(*j, "edtRegLogicos", "3");
    Gestos::digitar(*j, "edtItensDados", "30");
    Gestos::clicar(*j, "btnSave");
    // 3 records and 30 items rate Média, worth 10, and the row is stored marked ALTERAÇÃO.
    QCOMPARE(linha("FUN_TD_M", 12, "M1"),
             (QStringList{"ALI", "Cliente e endereços", "3", "30", "Média", "10", "ALTERAÇÃO"}));
    // Excluding a baseline function keeps the row, marked, without a question.
    Gestos::clicar(*j, "btnExclude");
    QVERIFY(m_respostas->perguntas().isEmpty());
    QCOMPARE(linha("FUN_TD_M", 12, "M1").value(6), QString("EXCLUSÃO"));
    // The footer counts what the enhancement marked, not a size of the enhancement.
    QCOMPARE(j->textoTotais(), QString("Marcadas na melhoria: Inclusão 1 (5 pf)   Alteração 0 (0 pf)   "
                                       "Exclusão 1 (10 pf)   Conversão 0 (0 pf)   Sem marca (base): 0 funções"));
    // Changed again it is "ALTERAÇÃO"; "Dados Originais" brings the baseline back.
    selecionar(0);
    Gestos::clicar(*j, "btnChange");
    QCOMPARE(Gestos::texto(*j, "edtMelhoria"), QString("ALTERAÇÃO"));
    QTest::mouseClick(j->findChild<QPushButton *>("btnDadosOriginais"), Qt::LeftButton);
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Cliente"));
    // The baseline values come back and the mark is cleared, so the saved row equals the seed with
    // a null mark.
    QCOMPARE(Gestos::texto(*j, "edtMelhoria"), QString());
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(linha("FUN_TD_M", 12, "M1"),
             (QStringList{"ALI", "Cliente", "1", "10", "Simples", "7", "<null>"}));
    // With the row unmarked again the button is unavailable once more.
    QVERIFY(!j->findChild<QPushButton *>("btnDadosOriginais")->isEnabled());
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
}

// An EEC included in an enhancement is stored as EE marked CONVERSÃO, and a later change keeps
// CONVERSÃO instead of turning it into ALTERAÇÃO.
void TestFuncoesRegistrar::conversaoContinuaConversao()
{
    auto *j = abrir<TfFuncaoTipoTransacaoMRegistrar>("M1", "MELHORIA");
    QVERIFY(!j->findChild<QCheckBox *>("boxInclusao")->isChecked());
    incluir("EEC", "Migração de clientes", "1", "5");
    const qint64 id = Gestos::texto(*j, "edtIdentificador").toLongLong();
    // 1 file and 5 items: Simples, 3 points.
    QCOMPARE(linha("FUN_TT_M", id, "M1"),
             (QStringList{"EE", "Migração de clientes", "1", "5", "Simples", "3", "CONVERSÃO"}));
    Gestos::clicar(*j, "btnChange");
    QCOMPARE(Gestos::texto(*j, "edtMelhoria"), QString("CONVERSÃO"));
    Gestos::digitar(*j, "edtItensDados", "16");
    Gestos::clicar(*j, "btnSave");
    // 16 items: Média, 4 points, still marked CONVERSÃO.
    QCOMPARE(linha("FUN_TT_M", id, "M1"),
             (QStringList{"EE", "Migração de clientes", "1", "16", "Média", "4", "CONVERSÃO"}));
}

void TestFuncoesRegistrar::excluirComEstrutura_data()
{
    QTest::addColumn<bool>("melhoria");
    QTest::newRow("desenvolvimento") << false;
    QTest::newRow("melhoria") << true;
}

void TestFuncoesRegistrar::excluirComEstrutura()
{
    QFETCH(bool, melhoria);
    Banco &b = m_ambiente.banco();
    b.executar("update PROJETO set SITUACAO = 'A' where CO_PROJETO = 'P1'");
    // Structure rows, by column position: transaction 20 reads or writes data function 12 in
    // development and data function 40 in both M1 and M2.
    b.executar("insert into ESTR_TT_D values (?, ?, ?, ?)", {20, "SIS", 12, "Grava"});
    b.executar("insert into ESTR_TT_M values (?, ?, ?, ?, ?)", {20, "SIS", "M1", 40, "Lê"});
    b.executar("insert into ESTR_TT_M values (?, ?, ?, ?, ?)", {20, "SIS", "M2", 40, "Lê"});
    TfFuncaoRegistrar *j =
        melhoria ? static_cast<TfFuncaoRegistrar *>(abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA"))
                 : abrir<TfFuncaoTipoDadosDRegistrar>("P1", "DESENVOLVIMENTO");
    // In M1 the second row is AIE 40; in P1 the only row is ALI 12.
    selecionar(melhoria ? 1 : 0);
    m_respostas->responderNao();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro e todos os dados relacionados?"});
    // "Não" keeps every row.
    QCOMPARE(Gestos::linhas(*j), melhoria ? 2 : 1);
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(Gestos::linhas(*j), melhoria ? 1 : 0);
    if (melhoria) {
        // Only the excluded function's structure rows in M1 go; M2's row and the development row
        // are left.
        QCOMPARE(m_ambiente.contar("ESTR_TT_M", "CO_PROJETO = 'M1'"), 0);
        QCOMPARE(m_ambiente.contar("ESTR_TT_M", "CO_PROJETO = 'M2'"), 1);
        QCOMPARE(m_ambiente.contar("ESTR_TT_D"), 1);
    } else {
        QCOMPARE(m_ambiente.contar("ESTR_TT_D"), 0);
        QCOMPARE(m_ambiente.contar("ESTR_TT_M"), 2);
        // Nothing shown: Excluir does nothing.
        Gestos::clicar(*j, "btnExclude");
        QCOMPARE(m_respostas->perguntas().size(), 2);
    }
}

void TestFuncoesRegistrar::filtroDasMelhorias()
{
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    QCOMPARE(Gestos::linhas(*j), 2);
    // The box leaves only marked rows: here AIE 40, which the record page then shows.
    QTest::mouseClick(j->findChild<QCheckBox *>("boxFiltraAlteracoes"), Qt::LeftButton);
    QCOMPARE(Gestos::linhas(*j), 1);
    QCOMPARE(Gestos::texto(*j, "edtDescricao"), QString("Tabela de CEP"));
    // Excluding from the filtered list clears the filter and acts on the selected function.
    selecionar(0);
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QVERIFY(!j->findChild<QCheckBox *>("boxFiltraAlteracoes")->isChecked());
    // Row 40, marked INCLUSÃO, is deleted outright, while the unmarked baseline 12 is still there.
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "ID_FTD = 40"), 0);
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "ID_FTD = 12"), 1);
}

void TestFuncoesRegistrar::ficaNoProjetoAberto()
{
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    // The data module's shared context is moved to M2 after the window opened; the window must
    // keep saving into M1.
    Contexto &ctx = m_ambiente.dm().contexto();
    ctx.AplicativoCorrente = "SIS";
    ctx.ProjetoCorrente = "M2";
    ctx.CategoriaCorrente = "MELHORIA";
    incluir("ALI", "Fornecedor", "1", "3");
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1' and DESCRICAO = ?", {"Fornecedor"}), 1);
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M2'"), 0);
    selecionarId(12);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtDescricao", "Cliente PF");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(linha("FUN_TD_M", 12, "M1").value(1), QString("Cliente PF"));
}

void TestFuncoesRegistrar::perguntaAoFechar()
{
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtDescricao", "Nota fiscal");
    m_respostas->responderNao();
    // "Não" discards the pending inclusion and the window still closes.
    QVERIFY(j->close());
    QCOMPARE(m_respostas->perguntas(), QStringList{"Confirmar atualizações pendentes?"});
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "DESCRICAO = ?", {"Nota fiscal"}), 0);

    auto *k = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    Gestos::clicar(*k, "btnInclude");
    Gestos::digitar(*k, "edtDescricao", "Nota fiscal");
    m_respostas->responderSim();
    QVERIFY(k->close());
    // "Sim" saves it on close, marked INCLUSÃO as any inclusion in an enhancement.
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "DESCRICAO = ? and MELHORIA = ?", {"Nota fiscal", "INCLUSÃO"}), 1);
}

void TestFuncoesRegistrar::exportarLista()
{
    // M2 has no transaction functions, so there is nothing to export.
    auto *j = abrir<TfFuncaoTipoTransacaoMRegistrar>("M2", "MELHORIA");
    Gestos::clicar(*j, "btnExcel");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Não há dados para exportar!"});
    // Deleting through the guarded pointer also clears it, so abrir can take the next window.
    delete m_janela;
    QTemporaryDir pasta;
    auto *k = abrir<TfFuncaoTipoTransacaoMRegistrar>("M1", "MELHORIA");
    selecionar(0);
    const QString arquivo = pasta.filePath("funcoes.xls");
    m_respostas->responderArquivo(arquivo);
    Gestos::clicar(*k, "btnExcel");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // The written file starts with the expected byte signature and holds the row's description and
    // the list's title.
    QVERIFY(b.startsWith(QByteArray("\x09\x08\x08\x00", 4)));
    QVERIFY(b.contains("Inclui cliente"));
    QVERIFY(b.contains("Fun\xE7\xF5"
                       "es do Tipo Transa\xE7\xE3o"));
    // Exporting keeps the selected row on the record page.
    QCOMPARE(Gestos::texto(*k, "edtDescricao"), QString("Inclui cliente"));
    // A folder that does not exist: the message, nothing written.
    m_respostas->responderArquivo(pasta.filePath("nao/existe.xls"));
    Gestos::clicar(*k, "btnExcel");
    // A folder that does not exist gives a second message, starting "Erro no Excel".
    QCOMPARE(m_respostas->mensagensMostradas().size(), 2);
    QVERIFY(m_respostas->mensagensMostradas().last().startsWith("Erro no Excel"));
    delete m_janela;

    // A character the binary sheet cannot hold: written as "?", and said.
    m_ambiente.banco().executar("update FUN_TT_M set DESCRICAO = ? where DESCRICAO = 'Inclui cliente'",
                                {QString::fromUtf8("Inclui cliente \xF0\x9F\x98\x80")});
    auto *l = abrir<TfFuncaoTipoTransacaoMRegistrar>("M1", "MELHORIA");
    m_respostas->responderArquivo(pasta.filePath("perde.xls"));
    Gestos::clicar(*l, "btnExcel");
    // A third message gives how many texts lost characters and suggests the .xlsx format.
    QCOMPARE(m_respostas->mensagensMostradas().size(), 3);
    QCOMPARE(m_respostas->mensagensMostradas().last(),
             QString("1 texto perdeu caracteres que o formato .xls não guarda (gravados como \"?\"). "
                     "Salve como \".xlsx\" para mantê-los."));
    QFile g(pasta.filePath("perde.xls"));
    QVERIFY(g.open(QIODevice::ReadOnly));
    // The character that could not be kept is written as "?".
    QVERIFY(g.readAll().contains("Inclui cliente ?"));
}

void TestFuncoesRegistrar::importarComPrevia()
{
    QTemporaryDir pasta;
    // Rewrites the same file on each call and returns its path; the files are semicolon-separated
    // with a header line.
    auto escrever = [&](const QByteArray &conteudo) {
        const QString nome = pasta.filePath("funcoes.csv");
        QFile f(nome);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return nome;
    };
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    // A refused line: listed with its number and reason, nothing can be imported.
    m_respostas->responderArquivo(
        escrever("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Fornecedor;1;4\nALI;Conta;x;3\n"));
    QStringList recusadas;
    bool habilitado = true;
    // The callback runs on the preview window opened by Importar, reads it and then closes it with
    // one of its buttons.
    m_respostas->responderJanela([&](QWidget &w) {
        auto *l = w.findChild<QListWidget *>("lstRecusadas");
        for (int i = 0; i < l->count(); ++i)
            recusadas << l->item(i)->text();
        habilitado = w.findChild<QPushButton *>("btnImportar")->isEnabled();
        QTest::mouseClick(w.findChild<QPushButton *>("btnCancelar"), Qt::LeftButton);
    });
    Gestos::clicar(*j, "btnImportar");
    QCOMPARE(recusadas.size(), 1);
    QVERIFY(recusadas.first().startsWith("Linha 3: "));
    // One refused line is enough to disable Importar.
    QVERIFY(!habilitado);
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 2);

    // A good file: the preview shows the rows as they will be stored, Importar saves them.
    m_respostas->responderArquivo(
        escrever("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Fornecedor;1;4\nEEC;Migração;1;5\n"));
    QStringList previa;
    m_respostas->responderJanela([&](QWidget &w) {
        auto *g = w.findChild<QTableWidget *>("grdPrevia");
        for (int i = 0; i < g->rowCount(); ++i)
            previa << g->item(i, 1)->text() + "/" + g->item(i, 7)->text();
        QTest::mouseClick(w.findChild<QPushButton *>("btnImportar"), Qt::LeftButton);
    });
    Gestos::clicar(*j, "btnImportar");
    QCOMPARE(previa, (QStringList{"ALI/INCLUSÃO", "EE/CONVERSÃO"}));
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"2 funções importadas."});
    // The data window's import puts the ALI in FUN_TD_M and the converted EE in FUN_TT_M.
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 3);
    QCOMPARE(m_ambiente.contar("FUN_TT_M", "CO_PROJETO = 'M1' and MELHORIA = ?", {"CONVERSÃO"}), 1);
    QCOMPARE(Gestos::linhas(*j), 3);
    QVERIFY(j->textoTotais().contains("Inclusão 2 ("));
    // Inclusão now counts AIE 40 and Fornecedor; the baseline 12 is the one function without a
    // mark.
    QVERIFY(j->textoTotais().endsWith("Sem marca (base): 1 função"));

    // Lines repeating a description of the kind, in the project or in the file, are marked.
    m_respostas->responderArquivo(escrever(
        "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nAIE;tabela de cep;1;5\nALI;Outro;1;1\nALI;OUTRO;1;1\n"));
    QStringList marcas;
    m_respostas->responderJanela([&](QWidget &w) {
        auto *g = w.findChild<QTableWidget *>("grdPrevia");
        for (int i = 0; i < g->rowCount(); ++i)
            marcas << g->item(i, 2)->toolTip();
        QTest::mouseClick(w.findChild<QPushButton *>("btnCancelar"), Qt::LeftButton);
    });
    Gestos::clicar(*j, "btnImportar");
    const QString repetida = "Já existe uma função deste tipo com esta descrição.";
    // "tabela de cep" repeats the seeded AIE 40 apart from case; the second "Outro" repeats the
    // first in the file, and only the later one is marked.
    QCOMPARE(marcas, (QStringList{repetida, QString(), repetida}));
    // Cancelled from the preview, so nothing more is stored.
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 3);
}

void TestFuncoesRegistrar::importarPlanilhaXlsx()
{
    QTemporaryDir pasta;
    // A workbook by openpyxl: `linhas` a Python list of rows (None an empty row).
    auto planilha = [&](const QString &linhas) {
        const QString nome = pasta.filePath("funcoes.xlsx");
        QProcess p;
        p.start("/usr/bin/python3",
                {"-c",
                 "import sys, openpyxl\nwb = openpyxl.Workbook()\n"
                 "for i, l in enumerate(" +
                     linhas +
                     ", 1):\n"
                     "    for j, v in enumerate(l or [], 1): wb.active.cell(row=i, column=j, value=v)\n"
                     "wb.save(sys.argv[1])\n",
                 nome});
        p.waitForFinished(30000);
        return nome;
    };
    auto *j = abrir<TfFuncaoTipoDadosMRegistrar>("M1", "MELHORIA");
    // The refused row is named by its number in the spreadsheet (row 2 is empty).
    m_respostas->responderArquivo(planilha("[['FUNCAO', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], None, "
                                           "['ALI', 'Fornecedor', 1, 4], ['ALI', 'Conta', 'x', 3]]"));
    QStringList recusadas;
    m_respostas->responderJanela([&](QWidget &w) {
        auto *l = w.findChild<QListWidget *>("lstRecusadas");
        for (int i = 0; i < l->count(); ++i)
            recusadas << l->item(i)->text();
        QTest::mouseClick(w.findChild<QPushButton *>("btnCancelar"), Qt::LeftButton);
    });
    Gestos::clicar(*j, "btnImportar");
    QCOMPARE(
        recusadas,
        QStringList{"Linha 4: CONTAGEM1 deve ser um número inteiro não negativo de até 2147483647: \"x\"."});
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 2);

    // A good workbook: the preview numbers the rows as the spreadsheet does; nothing saved before Importar.
    m_respostas->responderArquivo(planilha("[['FUNCAO', 'DESCRICAO', 'CONTAGEM1', 'CONTAGEM2'], None, "
                                           "['ALI', 'Fornecedor', 1, 4], ['EEC', 'Migração', 1, 5]]"));
    QStringList previa;
    m_respostas->responderJanela([&](QWidget &w) {
        auto *g = w.findChild<QTableWidget *>("grdPrevia");
        for (int i = 0; i < g->rowCount(); ++i)
            previa << g->item(i, 0)->text() + "/" + g->item(i, 1)->text() + "/" + g->item(i, 7)->text();
        // Checked inside the preview: nothing is stored before Importar is clicked.
        QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 2);
        QTest::mouseClick(w.findChild<QPushButton *>("btnImportar"), Qt::LeftButton);
    });
    Gestos::clicar(*j, "btnImportar");
    QCOMPARE(previa, (QStringList{"3/ALI/INCLUSÃO", "4/EE/CONVERSÃO"}));
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"2 funções importadas."});
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M1'"), 3);
    QCOMPARE(Gestos::linhas(*j), 3);
}

// QTEST_MAIN creates the application and runs every slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFuncoesRegistrar)
#include "tst_funcoes_registrar.moc"
