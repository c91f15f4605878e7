// The application and project registers: the project rules (one development
// project per application, enhancements only on a finalized development
// project, the baseline copied into a new enhancement), the saved project
// becoming the current one, the checks on leaving the code boxes, the
// application pick button, the cascade exclusions with their question, a
// title changed after another station finalized or suspended the project, and
// lookups that fail while leaving a code box. SQLite always, Firebird when
// available.
#include "RespostasVerificadas.h"
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "core/OperacoesAplicativo.h"
#include "core/OperacoesProjeto.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "registers/TfAplicativoPesquisar.h"
#include "registers/TfAplicativoRegistrar.h"
#include "registers/TfProjetoPesquisar.h"
#include "registers/TfProjetoRegistrar.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QMdiArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include <memory>

// Each test function runs once per global data row of initTestCase_data, so the set runs on SQLite
// and, when available, on Firebird; the environment persists across tests and init empties it.
class TestAplicativoProjeto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void novoDesenvolvimentoTornaSeCorrente();
    void segundoDesenvolvimentoRecusado();
    void melhoriaRecusada_data();
    void melhoriaRecusada();
    void melhoriaAceitaCopiaBase();
    void chaveDuplicadaNaoDeixaCopias();
    void alterarTituloSemRegras();
    void alterarTituloAposOutraEstacao_data();
    void alterarTituloAposOutraEstacao();
    void consultaQueFalhaAoSair();
    void categoriaSoNaInclusao();
    void categoriaPeloTeclado_data();
    void categoriaPeloTeclado();
    void aplicativoNaoRegistradoAoSair();
    void projetoJaRegistradoAoSair();
    void aplicativoInexistenteRecusadoAoSalvar();
    void botaoSelecionaAplicativo_data();
    void botaoSelecionaAplicativo();
    void excluirProjetoEmCascata();
    void excluirAplicativoEmCascata_data();
    void excluirAplicativoEmCascata();
    void exclusaoQueFalhaNaoMudaSessao();
    void aplicativoGravadoComoAOperacao_data();
    void aplicativoGravadoComoAOperacao();
    void alterarAplicativoExcluidoPorOutraEstacao();
    void projetoGravadoComoAOperacao();
    void alterarProjetoExcluidoPorOutraEstacao();
    void listaCabeAoAbrir_data();
    void listaCabeAoAbrir();

private:
    TfProjetoRegistrar *abrirProjetos();
    // Fills the record page of an inclusion. The project code is typed last
    // when `codigoPorUltimo`, so that no box is left after it.
    void preencher(const QString &aplicativo, const QString &projeto, const QString &titulo,
                   const QString &categoria, bool codigoPorUltimo = false);
    void escolherCategoria(const QString &categoria);
    // A finalized development project "P1" of "SIS" with a baseline of two
    // data functions and one transaction function.
    void baseFinalizada();

    AmbienteRegistros m_ambiente;
    // The engine m_ambiente is prepared on; init compares it with the current row and prepares
    // only on a change.
    QString m_motor;
    // Scripted answers and recorded messages for the dialogs of one test, replaced in each init.
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    // A QPointer, so cleanup sees null if the window was already deleted.
    QPointer<TfPadraoCadastro> m_janela;
    // Spy on projetoTornadoCorrente of the last project window opened.
    std::unique_ptr<QSignalSpy> m_corrente;
};

void TestAplicativoProjeto::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestAplicativoProjeto::initTestCase()
{
    // Brazilian Portuguese locale for every window the tests create.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestAplicativoProjeto::init()
{
    QFETCH_GLOBAL(QString, motor);
    // A Firebird row is skipped, with the reason, when firebirdDisponivel says no.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // preparar runs only when the engine differs from the one prepared, since it rebuilds the
    // database from nothing; limpar below empties it for every test.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_aplicativo_projeto", &erro), qPrintable(erro));
        m_motor = motor;
    }
    m_ambiente.limpar();
    // Two applications, SIS and TESTE, in every test.
    m_ambiente.aplicativo("SIS", "Sistema Integrado", "Ana");
    m_ambiente.aplicativo("TESTE", "Outro Sistema", "Bruno");
    // A current project from before, which a save replaces.
    Contexto &ctx = m_ambiente.contexto();
    // A current project that exists in no table, written to the settings too, so a test tells a
    // replaced current project from a kept one by "ANTIGO" and "X".
    ctx.AplicativoCorrente = "ANTIGO";
    ctx.ProjetoCorrente = "X";
    ctx.CategoriaCorrente = "DESENVOLVIMENTO";
    ctx.SituacaoCorrente = "A";
    ctx.EstadoAcesso = "Com acesso";
    m_ambiente.dm().GravarContexto();
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestAplicativoProjeto::cleanup()
{
    // Unused answers are reported only for a test that passed, so a failure is not followed by a
    // second one.
    if (m_respostas && !QTest::currentTestFailed())
        ZOR_VERIFICAR_RESPONDIDAS(*m_respostas);
    // The spy goes before the window it watches is deleted.
    m_corrente.reset();
    if (m_janela) {
        // A local Respostas answering No, so any question raised by closing the window is answered
        // outside the test's own script.
        Dialogo::Respostas fechar;
        fechar.responderNao();
        m_janela->close();
        delete m_janela;
    }
    m_respostas.reset();
}

TfProjetoRegistrar *TestAplicativoProjeto::abrirProjetos()
{
    auto *j = new TfProjetoRegistrar(m_ambiente.dm());
    m_janela = j;
    // The spy is attached before show, so every emission during the window's life is counted.
    m_corrente = std::make_unique<QSignalSpy>(j, &TfProjetoRegistrar::projetoTornadoCorrente);
    j->show();
    j->activateWindow();
    // Focus checks need an active window; if it never becomes active the test goes on with a
    // warning only.
    if (!QTest::qWaitForWindowActive(j))
        qWarning("the window did not become active");
    return j;
}

void TestAplicativoProjeto::escolherCategoria(const QString &categoria)
{
    auto *combo = m_janela->findChild<QComboBox *>("edtCategoria");
    combo->setFocus();
    // From the category the box offers, up or down to the one wanted.
    const int alvo = combo->findText(categoria);
    // Bounded by the item count so the loop stops even if the target is never reached; with
    // DESENVOLVIMENTO at 0 and MELHORIA at 1, going from 0 to 1 takes one Down.
    for (int i = 0; i < combo->count() && combo->currentIndex() != alvo; ++i)
        QTest::keyClick(combo, alvo < combo->currentIndex() ? Qt::Key_Up : Qt::Key_Down);
}

void TestAplicativoProjeto::preencher(const QString &aplicativo, const QString &projeto,
                                      const QString &titulo, const QString &categoria, bool codigoPorUltimo)
{
    Gestos::digitar(*m_janela, "edtCodAplicativo", aplicativo);
    if (!codigoPorUltimo)
        Gestos::digitar(*m_janela, "edtCodProjeto", projeto);
    Gestos::digitar(*m_janela, "edtTitulo", titulo);
    escolherCategoria(categoria);
    if (codigoPorUltimo)
        Gestos::digitar(*m_janela, "edtCodProjeto", projeto);
}

void TestAplicativoProjeto::baseFinalizada()
{
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F", "Base");
    // CriarPontosD and CriarItensInfluencia give P1 one PONTOS_D and one ITEM_INF row, as a saved
    // development project has.
    m_ambiente.dm().pontos().CriarPontosD("SIS", "P1");
    m_ambiente.dm().pontos().CriarItensInfluencia("SIS", "P1");
    Banco &b = m_ambiente.banco();
    // The marker value 3 on P1's ITEM_INF row lets tests recognise the copy made for an
    // enhancement.
    b.executar("update ITEM_INF set COMUNICACAO_DADOS = 3 where CO_PROJETO = 'P1'");
    // Two data functions and one transaction function with explicit ids; the copy tests count two
    // and one.
    b.executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {12, "SIS", "P1", "ALI", "Cliente", 1, 10, "Simples", 7.0});
    b.executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {15, "SIS", "P1", "AIE", "Tabela externa", 1, 10, "Simples", 5.0});
    b.executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {20, "SIS", "P1", "EE", "Inclui cliente", 1, 5, "Simples", 3.0});
}

void TestAplicativoProjeto::novoDesenvolvimentoTornaSeCorrente()
{
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtCodAplicativo"));
    // Lower-case codes are stored upper-case: "sis" shows as "SIS".
    preencher("sis", "p1", "Contagem inicial", "DESENVOLVIMENTO");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
    Gestos::clicar(*j, "btnSave");

    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QSqlQuery q = m_ambiente.banco().executar("select TITULO, CATEGORIA, SITUACAO, DT_CRIACAO, "
                                              "DT_FINALIZACAO from PROJETO where CO_APLICATIVO = ? and "
                                              "CO_PROJETO = ?",
                                              {"SIS", "P1"});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Contagem inicial"));
    QCOMPARE(q.value(1).toString(), QString("DESENVOLVIMENTO"));
    QCOMPARE(q.value(2).toString(), QString("A"));
    QCOMPARE(q.value(3).toDate(), QDate::currentDate());
    QVERIFY(q.value(4).isNull());
    // A development project gets one PONTOS_D and one ITEM_INF row at creation.
    QCOMPARE(m_ambiente.contar("PONTOS_D", "CO_APLICATIVO = ? and CO_PROJETO = ?", {"SIS", "P1"}), 1);
    QCOMPARE(m_ambiente.contar("ITEM_INF", "CO_APLICATIVO = ? and CO_PROJETO = ?", {"SIS", "P1"}), 1);

    // The saved project is the current one, in the session and in the settings.
    const Contexto &ctx = m_ambiente.contexto();
    QCOMPARE(ctx.AplicativoCorrente, QString("SIS"));
    QCOMPARE(ctx.ProjetoCorrente, QString("P1"));
    QCOMPARE(ctx.CategoriaCorrente, QString("DESENVOLVIMENTO"));
    QCOMPARE(ctx.SituacaoCorrente, QString("A"));
    // EstadoAcesso moves from the "Com acesso" set in init to "Sem acesso".
    QCOMPARE(ctx.EstadoAcesso, QString("Sem acesso"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Aplicativo"), QString("SIS"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Projeto"), QString("P1"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Categoria"), QString("DESENVOLVIMENTO"));
    // The signal fires once for the save that made the project current.
    QCOMPARE(m_corrente->count(), 1);

    // After the save the window is back on the list with the record's keys locked.
    QCOMPARE(Gestos::texto(*j, "edtSituacao"), QString("A"));
    QCOMPARE(Gestos::texto(*j, "edtDtCriacao"), QDate::currentDate().toString("dd/MM/yyyy"));
    QVERIFY(Gestos::listaVisivel(*j));
    QCOMPARE(Gestos::linhas(*j), 1);
    QVERIFY(!j->findChild<QLineEdit *>("edtCodAplicativo")->isEnabled());
    QVERIFY(!j->findChild<QLineEdit *>("edtCodProjeto")->isEnabled());
}

void TestAplicativoProjeto::segundoDesenvolvimentoRecusado()
{
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    preencher("SIS", "P2", "Outra contagem", "DESENVOLVIMENTO");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"Já existe um projeto de desenvolvimento para o aplicativo: P1"});
    QCOMPARE(m_ambiente.contar("PROJETO"), 1);
    QCOMPARE(m_ambiente.contar("PONTOS_D"), 0);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QVERIFY(!Gestos::listaVisivel(*j));
    // A refused save keeps the record in edit with what was typed, and the session keeps the
    // current project from init.
    QCOMPARE(Gestos::texto(*j, "edtTitulo"), QString("Outra contagem"));
    QCOMPARE(m_corrente->count(), 0);
    QCOMPARE(m_ambiente.contexto().AplicativoCorrente, QString("ANTIGO"));

    // Another application may have its own development project.
    Gestos::digitar(*j, "edtCodAplicativo", "TESTE");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = ?", {"TESTE"}), 1);
    QCOMPARE(m_corrente->count(), 1);
}

void TestAplicativoProjeto::melhoriaRecusada_data()
{
    QTest::addColumn<QString>("situacaoDesenvolvimento");
    QTest::addColumn<QString>("mensagem");
    // An empty situation inserts no development project at all; an unknown situation such as "X"
    // is refused like an active one.
    QTest::newRow("sem projeto de desenvolvimento")
        << ""
        << "Não existe projeto de desenvolvimento para o aplicativo!";
    QTest::newRow("desenvolvimento ativo") << "A"
                                           << "O projeto de desenvolvimento ainda não foi finalizado!";
    QTest::newRow("desenvolvimento suspenso") << "S"
                                              << "O projeto está suspenso!";
    QTest::newRow("situação inesperada") << "X"
                                         << "O projeto de desenvolvimento ainda não foi finalizado!";
}

void TestAplicativoProjeto::melhoriaRecusada()
{
    QFETCH(QString, situacaoDesenvolvimento);
    QFETCH(QString, mensagem);
    if (!situacaoDesenvolvimento.isEmpty())
        m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", situacaoDesenvolvimento);
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    preencher("SIS", "M1", "Melhoria", "MELHORIA");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_PROJETO = ?", {"M1"}), 0);
    // Nothing of the enhancement is created, neither the project nor a PONTOS_M row.
    QCOMPARE(m_ambiente.contar("PONTOS_M"), 0);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(m_corrente->count(), 0);
}

void TestAplicativoProjeto::melhoriaAceitaCopiaBase()
{
    baseFinalizada();
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    preencher("SIS", "M1", "Primeira melhoria", "MELHORIA");
    Gestos::clicar(*j, "btnSave");
    QVERIFY2(m_respostas->mensagensMostradas().isEmpty(),
             qPrintable(m_respostas->mensagensMostradas().join('|')));

    const QVariantList m1{"SIS", "M1"};
    // The enhancement starts active and copies the baseline: two data functions, one transaction
    // function, the ITEM_INF row with its marker 3, plus one PONTOS_M row.
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = ? and CO_PROJETO = ? and SITUACAO = 'A'", m1), 1);
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_APLICATIVO = ? and CO_PROJETO = ?", m1), 2);
    QCOMPARE(m_ambiente.contar("FUN_TT_M", "CO_APLICATIVO = ? and CO_PROJETO = ?", m1), 1);
    QCOMPARE(
        m_ambiente.contar("ITEM_INF", "CO_APLICATIVO = ? and CO_PROJETO = ? and COMUNICACAO_DADOS = 3", m1),
        1);
    QCOMPARE(m_ambiente.contar("PONTOS_M", "CO_APLICATIVO = ? and CO_PROJETO = ?", m1), 1);
    // The baseline itself is untouched.
    QCOMPARE(m_ambiente.contar("FUN_TD_D", "CO_PROJETO = 'P1'"), 2);
    QCOMPARE(m_ambiente.contexto().ProjetoCorrente, QString("M1"));
    QCOMPARE(m_ambiente.contexto().CategoriaCorrente, QString("MELHORIA"));
    QCOMPARE(m_corrente->count(), 1);
}

void TestAplicativoProjeto::chaveDuplicadaNaoDeixaCopias()
{
    baseFinalizada();
    // M1 already exists with the default title from projeto(), which later proves it was not
    // overwritten.
    m_ambiente.projeto("SIS", "M1", "MELHORIA", "A");
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    // The project code typed last: no box is left, so no warning before the save.
    preencher("SIS", "M1", "Repetida", "MELHORIA", true);
    Gestos::clicar(*j, "btnSave");
    // The rules run again inside the save's transaction and see the project.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Projeto já registrado!"});
    // Nothing of the refused project stays: the copies went with it.
    QCOMPARE(m_ambiente.contar("FUN_TD_M"), 0);
    QCOMPARE(m_ambiente.contar("FUN_TT_M"), 0);
    QCOMPARE(m_ambiente.contar("PONTOS_M"), 0);
    QCOMPARE(m_ambiente.contar("ITEM_INF", "CO_PROJETO = 'M1'"), 0);
    QCOMPARE(m_ambiente.banco().valor("select TITULO from PROJETO where CO_PROJETO = 'M1'").toString(),
             QString("Projeto M1"));
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(m_corrente->count(), 0);

    // Corrected, it is saved with its copies.
    Gestos::digitar(*j, "edtCodProjeto", "M2");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_PROJETO = 'M2'"), 2);
    QCOMPARE(m_ambiente.contexto().ProjetoCorrente, QString("M2"));
}

void TestAplicativoProjeto::alterarTituloSemRegras()
{
    // An enhancement project whose development project is not finalized: a
    // new one would be refused, a change is not.
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A");
    m_ambiente.projeto("SIS", "M1", "MELHORIA", "S", "Título antigo");
    auto *j = abrirProjetos();
    // Listed in key order: M1 before P1.
    Gestos::clicarCelula(*j, 0, 1);
    QCOMPARE(Gestos::texto(*j, "edtCodProjeto"), QString("M1"));
    Gestos::clicar(*j, "btnChange");
    // In change mode focus goes to the title, the keys being fixed.
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtTitulo"));
    Gestos::digitar(*j, "edtTitulo", "Título novo");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QSqlQuery q = m_ambiente.banco().executar(
        "select TITULO, SITUACAO, DT_CRIACAO from PROJETO where CO_PROJETO = ?", {"M1"});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Título novo"));
    QCOMPARE(q.value(1).toString(), QString("S"));
    // Situation and creation date stay as stored (the date projeto() fixed), and a change creates
    // no PONTOS_M row.
    QCOMPARE(q.value(2).toDate(), QDate(2024, 4, 1));
    QCOMPARE(m_ambiente.contar("PONTOS_M"), 0);
    const Contexto &ctx = m_ambiente.contexto();
    // A change also makes the project current, with its stored situation S.
    QCOMPARE(ctx.AplicativoCorrente + "/" + ctx.ProjetoCorrente + "/" + ctx.CategoriaCorrente + "/" +
                 ctx.SituacaoCorrente,
             QString("SIS/M1/MELHORIA/S"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Projeto"), QString("M1"));
    QCOMPARE(m_corrente->count(), 1);
}

void TestAplicativoProjeto::alterarTituloAposOutraEstacao_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("finalizado") << "finalize" << "F";
    QTest::newRow("suspenso") << "suspend" << "S";
}

void TestAplicativoProjeto::alterarTituloAposOutraEstacao()
{
    // The window lists P1 as active; another station finalizes or suspends it
    // before the new title is saved: the title is stored, the situation and
    // the finalization date stay as the other station left them, and the
    // session takes the stored situation.
    QFETCH(QString, acao);
    QFETCH(QString, situacao);
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A", "Título antigo");
    auto *j = abrirProjetos();
    Gestos::clicarCelula(*j, 0, 1);
    // Column 1 holds the project code; with one project, row 0 is P1 and its situation shows A.
    QCOMPARE(Gestos::texto(*j, "edtSituacao"), QString("A"));
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtTitulo", "Título novo");
    // The other station acts between the typing and the save, while the window still shows A.
    m_ambiente.mudarSituacaoEmOutraEstacao("conexao", acao, "SIS", "P1");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QSqlQuery q = m_ambiente.banco().executar(
        "select TITULO, SITUACAO, DT_FINALIZACAO from PROJETO where CO_PROJETO = ?", {"P1"});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Título novo"));
    // Trimmed so a value stored padded compares equal; a finalization date exists only for F.
    QCOMPARE(q.value(1).toString().trimmed(), situacao);
    QCOMPARE(q.value(2).isNull(), situacao != "F");
    QCOMPARE(m_ambiente.contexto().SituacaoCorrente, situacao);
}

void TestAplicativoProjeto::consultaQueFalhaAoSair()
{
    // The lookups behind the warnings on leaving a code box fail (the
    // table is gone): the failure is shown instead of passing in silence.
    if (m_motor != "sqlite")
        QSKIP("the table is renamed away on SQLite");
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    // The tables go after Include, so the window has opened normally, and come back before the
    // checks so the next init finds them.
    m_ambiente.banco().executar("alter table APLICATI rename to APLICATI_FORA");
    m_ambiente.banco().executar("alter table PROJETO rename to PROJETO_FORA");
    Gestos::digitar(*j, "edtCodAplicativo", "SIS");
    Gestos::digitar(*j, "edtCodProjeto", "P1");
    Gestos::digitar(*j, "edtTitulo", "Título");
    m_ambiente.banco().executar("alter table APLICATI_FORA rename to APLICATI");
    m_ambiente.banco().executar("alter table PROJETO_FORA rename to PROJETO");
    const QStringList mostradas = m_respostas->mensagensMostradas();
    // Leaving the application box and then the project box gives one failure each, in that order,
    // naming the missing table.
    QCOMPARE(mostradas.size(), 2);
    QVERIFY2(mostradas.at(0).contains("APLICATI"), qPrintable(mostradas.at(0)));
    QVERIFY2(mostradas.at(1).contains("PROJETO"), qPrintable(mostradas.at(1)));
}

void TestAplicativoProjeto::categoriaSoNaInclusao()
{
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A");
    auto *j = abrirProjetos();
    auto *categoria = j->findChild<QComboBox *>("edtCategoria");
    // Two fixed categories, not editable; the box is locked in change mode and empty (index -1) on
    // inclusion.
    QCOMPARE(categoria->count(), 2);
    QCOMPARE(categoria->itemText(0), QString("DESENVOLVIMENTO"));
    QCOMPARE(categoria->itemText(1), QString("MELHORIA"));
    QVERIFY(!categoria->isEditable());
    Gestos::clicar(*j, "btnChange");
    QVERIFY(!categoria->isEnabled());
    Gestos::clicar(*j, "btnCancel");
    Gestos::clicar(*j, "btnInclude");
    QVERIFY(categoria->isEnabled());
    QCOMPARE(categoria->currentIndex(), -1);
    // A new project without a category is refused by the required check.
    Gestos::digitar(*j, "edtCodAplicativo", "TESTE");
    Gestos::digitar(*j, "edtCodProjeto", "P9");
    Gestos::digitar(*j, "edtTitulo", "Sem categoria");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O campo deve conter valor"});
    // The required check puts focus on the empty box, and nothing is saved beyond the one project
    // already there.
    QCOMPARE(QApplication::focusWidget(), categoria);
    QCOMPARE(m_ambiente.contar("PROJETO"), 1);
}

void TestAplicativoProjeto::categoriaPeloTeclado_data()
{
    QTest::addColumn<QString>("aplicativo");
    QTest::addColumn<QString>("teclas"); // typed in the box, "v" a Down arrow
    QTest::addColumn<QString>("categoria");
    // Reached by the keyboard, the box shows the category the application can take.
    QTest::newRow("sem desenvolvimento") << "TESTE" << "" << "DESENVOLVIMENTO";
    QTest::newRow("com desenvolvimento") << "SIS" << "" << "MELHORIA";
    // One key for the other one.
    QTest::newRow("seta") << "TESTE" << "v" << "MELHORIA";
    QTest::newRow("M") << "TESTE" << "M" << "MELHORIA";
    QTest::newRow("m") << "TESTE" << "m" << "MELHORIA";
    QTest::newRow("D") << "SIS" << "D" << "DESENVOLVIMENTO";
    QTest::newRow("M, D") << "SIS" << "MD" << "DESENVOLVIMENTO";
}

void TestAplicativoProjeto::categoriaPeloTeclado()
{
    QFETCH(QString, aplicativo);
    QFETCH(QString, teclas);
    QFETCH(QString, categoria);
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    auto *combo = j->findChild<QComboBox *>("edtCategoria");
    QCOMPARE(combo->currentIndex(), -1);
    Gestos::digitar(*j, "edtCodAplicativo", aplicativo);
    Gestos::digitar(*j, "edtCodProjeto", "P9");
    Gestos::digitar(*j, "edtTitulo", "Pelo teclado");
    // Enter from the title box is the way into the category box here, not a click.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), combo);
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        if (i > 0) // a new search, as a person types a second initial
            QTest::qWait(QApplication::keyboardInputInterval() + 100);
        if (teclas.at(i) == 'v')
            QTest::keyClick(combo, Qt::Key_Down);
        else
            QTest::keyClicks(combo, QString(teclas.at(i)));
    }
    QCOMPARE(combo->currentText(), categoria);
    // Enter goes on with the choice kept.
    QTest::keyClick(combo, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != combo);
    QCOMPARE(combo->currentText(), categoria);
}

void TestAplicativoProjeto::aplicativoNaoRegistradoAoSair()
{
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    // Spaces are trimmed and letters raised, so " nada " is kept as "NADA"; leaving the box
    // refuses it and returns focus to it.
    Gestos::digitar(*j, "edtCodAplicativo", " nada ");
    Gestos::digitar(*j, "edtCodProjeto", "P1");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Aplicativo não registrado!"});
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtCodAplicativo"));
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("NADA"));
    // A registered code passes.
    m_respostas->limparMensagens();
    Gestos::digitar(*j, "edtCodAplicativo", "sis");
    Gestos::digitar(*j, "edtTitulo", "Título");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
}

void TestAplicativoProjeto::projetoJaRegistradoAoSair()
{
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A");
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "SIS");
    // Lower-case "p1" matches the stored P1.
    Gestos::digitar(*j, "edtCodProjeto", "p1");
    Gestos::digitar(*j, "edtTitulo", "Título");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Projeto já registrado!"});
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtCodProjeto"));
    // The same code in another application is free.
    Gestos::clicar(*j, "btnCancel");
    m_respostas->limparMensagens();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "TESTE");
    Gestos::digitar(*j, "edtCodProjeto", "P1");
    Gestos::digitar(*j, "edtTitulo", "Título");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
}

void TestAplicativoProjeto::aplicativoInexistenteRecusadoAoSalvar()
{
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodProjeto", "P1");
    Gestos::digitar(*j, "edtTitulo", "Órfão");
    escolherCategoria("DESENVOLVIMENTO");
    // The code is typed last and the save clicked without leaving the box.
    Gestos::digitar(*j, "edtCodAplicativo", "NADA");
    // With no on-leave check run, the save itself refuses the unknown application, creating
    // neither the project nor its PONTOS_D row.
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Aplicativo não registrado!"});
    QCOMPARE(m_ambiente.contar("PROJETO"), 0);
    QCOMPARE(m_ambiente.contar("PONTOS_D"), 0);
}

void TestAplicativoProjeto::botaoSelecionaAplicativo_data()
{
    QTest::addColumn<bool>("esc");
    QTest::addColumn<QString>("esperado");
    // Sair takes the marked row; Escape takes nothing and leaves the box empty.
    QTest::newRow("Sair seleciona a linha marcada") << false << "TESTE";
    QTest::newRow("Esc não seleciona") << true << "";
}

void TestAplicativoProjeto::botaoSelecionaAplicativo()
{
    QFETCH(bool, esc);
    QFETCH(QString, esperado);
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    QStringList vistos;
    // The callback answers the modal search window the button opens: it records the title and
    // shown column titles, marks row 1 (TESTE, after SIS in key order), then leaves by Sair or by
    // Escape.
    m_respostas->responderJanela([&](QWidget &w) {
        vistos << w.windowTitle() << Gestos::titulosVisiveis(w);
        Gestos::clicarCelula(w, 1, 0);
        if (esc)
            QTest::keyClick(Gestos::grade(w), Qt::Key_Escape);
        else
            Gestos::clicar(w, "btnExit");
    });
    // The pick button is a QToolButton inside the application code box.
    auto *botao = j->findChild<QLineEdit *>("edtCodAplicativo")->findChild<QToolButton *>();
    QVERIFY(botao);
    QTest::mouseClick(botao, Qt::LeftButton);
    QCOMPARE(vistos, (QStringList{"Selecionar Aplicativo", "Cód. Aplicativo", "Nome"}));
    QCOMPARE(m_respostas->respostasPendentes(), 0);
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), esperado);
    // The search window is gone after either way out, and no scripted window answer is left.
    QVERIFY(!j->findChild<TfAplicativoPesquisar *>());
}

void TestAplicativoProjeto::excluirProjetoEmCascata()
{
    baseFinalizada();
    // The creation operation makes M1 an enhancement of the finalized P1 with its baseline copied,
    // so the cascade has rows to remove.
    OperacoesProjeto(m_ambiente.banco())
        .CriarProjeto("SIS", "M1", "Projeto M1", "MELHORIA", QDate(2024, 4, 1));
    auto *j = abrirProjetos();
    Gestos::clicarCelula(*j, 0, 1);
    // Row 0 is M1, before P1 in key order.
    QCOMPARE(Gestos::texto(*j, "edtCodProjeto"), QString("M1"));

    // The first question is answered No and nothing changes; the second, Yes, removes M1 and its
    // copies.
    m_respostas->responderNao();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro e todos os dados relacionados?"});
    QCOMPARE(m_ambiente.contar("PROJETO"), 2);
    QCOMPARE(m_ambiente.contar("FUN_TD_M"), 2);

    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_ambiente.contar("PROJETO"), 1);
    QCOMPARE(m_ambiente.contar("FUN_TD_M"), 0);
    QCOMPARE(m_ambiente.contar("FUN_TT_M"), 0);
    QCOMPARE(m_ambiente.contar("PONTOS_M"), 0);
    QCOMPARE(m_ambiente.contar("ITEM_INF", "CO_PROJETO = 'M1'"), 0);
    // The development project and its baseline stay.
    QCOMPARE(m_ambiente.contar("FUN_TD_D"), 2);
    QCOMPARE(m_ambiente.contar("ITEM_INF", "CO_PROJETO = 'P1'"), 1);
    QCOMPARE(Gestos::linhas(*j), 1);
    // The current project is cleared in the session and in the settings.
    QCOMPARE(m_ambiente.contexto().AplicativoCorrente, QString());
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Aplicativo"), QString());
    // Both questions count among the shown messages.
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList(2, "Eliminar o registro e todos os dados relacionados?"));
}

void TestAplicativoProjeto::excluirAplicativoEmCascata_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("Sim exclui tudo") << true;
    QTest::newRow("Não exclui nada") << false;
}

void TestAplicativoProjeto::excluirAplicativoEmCascata()
{
    QFETCH(bool, sim);
    baseFinalizada();
    // SIS gets P1 with its baseline and the enhancement M1; TESTE gets its own project with one
    // PONTOS_D row, which must survive.
    OperacoesProjeto(m_ambiente.banco())
        .CriarProjeto("SIS", "M1", "Projeto M1", "MELHORIA", QDate(2024, 4, 1));
    m_ambiente.projeto("TESTE", "D1", "DESENVOLVIMENTO", "A");
    m_ambiente.dm().pontos().CriarPontosD("TESTE", "D1");

    auto *j = new TfAplicativoRegistrar(m_ambiente.dm());
    m_janela = j;
    j->show();
    // The application window opens on its first row, SIS.
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
    if (sim)
        m_respostas->responderSim();
    else
        m_respostas->responderNao();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro e todos os dados relacionados?"});
    QVERIFY(m_respostas->semResposta().isEmpty());

    const QVariantList sis{"SIS"};
    // Counts scale with restam: with No, SIS keeps 2 projects, 2 FUN_TD_D, 2 FUN_TD_M, 1 FUN_TT_D,
    // 2 ITEM_INF (one per project), 1 PONTOS_D and 1 PONTOS_M; with Yes all are 0.
    const int restam = sim ? 0 : 1;
    QCOMPARE(m_ambiente.contar("APLICATI", "CO_APLICATIVO = ?", sis), restam);
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = ?", sis), restam * 2);
    QCOMPARE(m_ambiente.contar("FUN_TD_D", "CO_APLICATIVO = ?", sis), restam * 2);
    QCOMPARE(m_ambiente.contar("FUN_TD_M", "CO_APLICATIVO = ?", sis), restam * 2);
    QCOMPARE(m_ambiente.contar("FUN_TT_D", "CO_APLICATIVO = ?", sis), restam);
    QCOMPARE(m_ambiente.contar("ITEM_INF", "CO_APLICATIVO = ?", sis), restam * 2);
    QCOMPARE(m_ambiente.contar("PONTOS_D", "CO_APLICATIVO = ?", sis), restam);
    QCOMPARE(m_ambiente.contar("PONTOS_M", "CO_APLICATIVO = ?", sis), restam);
    // The other application is untouched.
    QCOMPARE(m_ambiente.contar("APLICATI", "CO_APLICATIVO = 'TESTE'"), 1);
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = 'TESTE'"), 1);
    QCOMPARE(m_ambiente.contar("PONTOS_D", "CO_APLICATIVO = 'TESTE'"), 1);
    QCOMPARE(Gestos::linhas(*j), sim ? 1 : 2);
    // Only a confirmed deletion clears the current application; No keeps ANTIGO from init.
    QCOMPARE(m_ambiente.contexto().AplicativoCorrente, QString(sim ? "" : "ANTIGO"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Aplicativo"), QString(sim ? "" : "ANTIGO"));
}

void TestAplicativoProjeto::listaCabeAoAbrir_data()
{
    QTest::addColumn<QSize>("util");
    // Each row names a screen; its value is the usable area given to abrirNaArea.
    QTest::newRow("1280x800") << QSize(1280, 680);
    QTest::newRow("1024x768") << QSize(1024, 648);
}

void TestAplicativoProjeto::listaCabeAoAbrir()
{
    QFETCH(QSize, util);
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A", "Locação de veículos - primeira versão");
    QMdiArea area;
    auto *j = new TfProjetoRegistrar(m_ambiente.dm());
    m_janela = j;
    Gestos::abrirNaArea(area, j, util);
    // Every column in view, the title whole, no sideways scrolling.
    QTableView *grade = Gestos::grade(*j);
    // No horizontal scroll bar means every shown column fits the grid's width.
    QVERIFY(!grade->horizontalScrollBar()->isVisible());
    // The title column is found by its header among shown columns, then must be at least as wide
    // as the long title plus 8 pixels.
    int coluna = -1;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        if (!grade->isColumnHidden(c) && grade->model()->headerData(c, Qt::Horizontal).toString() == "Título")
            coluna = c;
    QVERIFY(coluna >= 0);
    QVERIFY2(grade->columnWidth(coluna) >=
                 grade->fontMetrics().horizontalAdvance("Locação de veículos - primeira versão") + 8,
             qPrintable(QString::number(grade->columnWidth(coluna))));
    // Nothing else in the window is cut at this size.
    QCOMPARE(Gestos::textosCortados(*j), QStringList());

    // The project search window, at its opening size, neither.
    TfProjetoPesquisar pesquisa(m_ambiente.dm());
    pesquisa.show();
    QApplication::processEvents();
    QVERIFY(!Gestos::grade(pesquisa)->horizontalScrollBar()->isVisible());
}

// QTEST_MAIN expands to main(); the slots defined after it are declared in the class, so their
// place in the file does not matter.
QTEST_MAIN(TestAplicativoProjeto)
// Another station removed the application after this window listed it: the
// deletion fails, nothing of the cascade stays deleted, and the session and
// the settings file keep the current project.
void TestAplicativoProjeto::exclusaoQueFalhaNaoMudaSessao()
{
    baseFinalizada();
    auto *j = new TfAplicativoRegistrar(m_ambiente.dm());
    m_janela = j;
    j->show();
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
    // SIS is deleted behind the window, after it showed SIS and before the exclusion is confirmed.
    m_ambiente.banco().executar("delete from APLICATI where CO_APLICATIVO = 'SIS'");
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 2); // the question, then the failure
    QCOMPARE(m_ambiente.contar("PROJETO", "CO_APLICATIVO = 'SIS'"), 1);
    QCOMPARE(m_ambiente.contar("FUN_TD_D", "CO_APLICATIVO = 'SIS'"), 2);
    QCOMPARE(m_ambiente.contexto().AplicativoCorrente, QString("ANTIGO"));
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Aplicativo"), QString("ANTIGO"));
}

// Salvar in the register writes the row the application operation writes
// for the same typed data, inclusion and change alike.
void TestAplicativoProjeto::aplicativoGravadoComoAOperacao_data()
{
    QTest::addColumn<bool>("inclusao");
    QTest::newRow("inclusão") << true;
    QTest::newRow("alteração") << false;
}

void TestAplicativoProjeto::aplicativoGravadoComoAOperacao()
{
    QFETCH(bool, inclusao);
    Banco &b = m_ambiente.banco();
    // Every application first gets a phone and an old registration date, so a save that kept
    // stored values would show in the comparison.
    b.executar("update APLICATI set TELEFONES = '1111', DT_REGISTRO = ?", {QDate(2020, 1, 2)});
    auto *j = new TfAplicativoRegistrar(m_ambiente.dm());
    m_janela = j;
    j->show();
    // Aggregate order as used below: code, name, user, an empty fourth member, e-mail; the code is
    // set per case later.
    const OperacoesAplicativo::Aplicativo dados{{}, "Sistema Novo", "Carla", {}, "carla@exemplo.gov.br"};
    if (inclusao) {
        Gestos::clicar(*j, "btnInclude");
        Gestos::digitar(*j, "edtCodAplicativo", "novo");
    } else {
        QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
        Gestos::clicar(*j, "btnChange");
    }
    Gestos::digitar(*j, "edtNomeAplicativo", dados.nome);
    Gestos::digitar(*j, "edtNomeUsuario", dados.usuario);
    // The phone box is emptied, which stores NULL, as the check on column 2 shows.
    Gestos::digitar(*j, "edtTelefones", "");
    Gestos::digitar(*j, "edtEmail", dados.email);
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    // A successful save leaves edit mode, disabling the save button.
    QVERIFY(!Gestos::habilitado(*j, "btnSave"));

    OperacoesAplicativo::Aplicativo outro = dados;
    // The operation writes the same data under another code: a new OPER for inclusion, the
    // existing TESTE for change.
    outro.codigo = inclusao ? "OPER" : "TESTE";
    if (inclusao)
        OperacoesAplicativo(b).Incluir(outro);
    else
        OperacoesAplicativo(b).Alterar(outro);
    // Five columns with any NULL made an invalid QVariant, so nulls from both engines compare
    // equal; no row gives an empty list, which the size check catches.
    const auto linha = [&](const QString &codigo) {
        QSqlQuery q = b.executar("select NO_APLICATIVO, NO_USUARIO, TELEFONES, E_MAIL, DT_REGISTRO from APLICATI "
                                 "where CO_APLICATIVO = ?",
                                 {codigo});
        QVariantList r;
        if (q.next())
            for (int i = 0; i < 5; ++i)
                r << (q.value(i).isNull() ? QVariant() : q.value(i));
        return r;
    };
    const QVariantList pelaJanela = linha(inclusao ? "NOVO" : "SIS");
    QCOMPARE(pelaJanela.size(), 5);
    QCOMPARE(pelaJanela, linha(outro.codigo));
    QVERIFY(pelaJanela.at(2).isNull());
    // Both paths stamp the registration date with today, replacing the old one set above.
    QCOMPARE(pelaJanela.at(4).toDate(), QDate::currentDate());
    // The grid counts only rows the window saved: after inclusion SIS, TESTE and NOVO, while OPER
    // was written behind it.
    QCOMPARE(Gestos::linhas(*j), inclusao ? 3 : 2);
}

// Another station removed the application while it was being changed: the
// save is refused with the operation's message, nothing is written back and
// the record stays in edit with what was typed.
void TestAplicativoProjeto::alterarAplicativoExcluidoPorOutraEstacao()
{
    auto *j = new TfAplicativoRegistrar(m_ambiente.dm());
    m_janela = j;
    j->show();
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtNomeAplicativo", "Outro nome");
    // The row is deleted between the typing and the save.
    m_ambiente.banco().executar("delete from APLICATI where CO_APLICATIVO = 'SIS'");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Aplicativo não registrado!"});
    QCOMPARE(m_ambiente.contar("APLICATI", "CO_APLICATIVO = 'SIS'"), 0);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(Gestos::texto(*j, "edtNomeAplicativo"), QString("Outro nome"));
}

// Salvar in the project register creates the project as the creation
// operation of zelmora-cli does: the same row and the same rows around it.
void TestAplicativoProjeto::projetoGravadoComoAOperacao()
{
    auto *j = abrirProjetos();
    Gestos::clicar(*j, "btnInclude");
    preencher("SIS", "P1", "Novo sistema", "DESENVOLVIMENTO");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    // The same project for TESTE through the operation, with no date given.
    OperacoesProjeto(m_ambiente.banco()).CriarProjeto("TESTE", "P1", "Novo sistema", "DESENVOLVIMENTO");
    // Six PROJETO columns, trimmed, nulls as "(nulo)", then the counts of PONTOS_D, ITEM_INF and
    // PONTOS_M for the application.
    const auto linhas = [&](const QString &aplicativo) {
        QSqlQuery q = m_ambiente.banco().executar(
            "select TITULO, CATEGORIA, DT_CRIACAO, DT_FINALIZACAO, SITUACAO, NO_GUIA from PROJETO "
            "where CO_APLICATIVO = ?",
            {aplicativo});
        QStringList r;
        while (q.next())
            for (int i = 0; i < 6; ++i)
                r << (q.value(i).isNull() ? QStringLiteral("(nulo)") : q.value(i).toString().trimmed());
        for (const char *tabela : {"PONTOS_D", "ITEM_INF", "PONTOS_M"})
            r << QString::number(m_ambiente.contar(tabela, "CO_APLICATIVO = ?", {aplicativo}));
        return r;
    };
    QCOMPARE(linhas("SIS"), linhas("TESTE"));
    // Items 4 and 5 are SITUACAO and NO_GUIA: "A" and null.
    QCOMPARE(linhas("SIS").mid(4, 2), (QStringList{"A", "(nulo)"}));
    QCOMPARE(m_ambiente.contexto().ProjetoCorrente, QString("P1"));
}

// Another station deleted the project while its title was being changed: the
// save is refused with the operation's message and writes nothing back.
void TestAplicativoProjeto::alterarProjetoExcluidoPorOutraEstacao()
{
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "A", "Título antigo");
    auto *j = abrirProjetos();
    Gestos::clicarCelula(*j, 0, 1);
    Gestos::clicar(*j, "btnChange");
    Gestos::digitar(*j, "edtTitulo", "Título novo");
    m_ambiente.banco().executar("delete from PROJETO where CO_PROJETO = 'P1'");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Projeto não registrado!"});
    QCOMPARE(m_ambiente.contar("PROJETO"), 0);
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    // No project became current: the session keeps X from init.
    QCOMPARE(m_corrente->count(), 0);
    QCOMPARE(m_ambiente.contexto().ProjetoCorrente, QString("X"));
}

#include "tst_aplicativo_projeto.moc"

