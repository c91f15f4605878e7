/*
 * Drives the start-up login and Novo Acesso on the real TfAcesso dialog and TfMain window, on one
 * engine per run. It checks the resulting context, the stored connection marks, the messages
 * shown, and which toolbar commands each level and role leaves enabled. Dialogo::Respostas holds a
 * scripted action that runs on the next login dialog. Each test therefore queues its answer before
 * opening the main window or triggering mnuNovoAcesso, and then reads the messages that dialog
 * showed. init rebuilds the same users, projects, roles and remembered project before every test,
 * while the database itself is prepared once per engine. The last test searches messages, files
 * and table columns for the typed passwords.
 */
#include "AcessoTeste.h"
#include "AmbienteRegistros.h"

#include "core/Senha.h"
#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "settings/Configuracao.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

// The login at start-up and at "Novo Acesso", driven on the real dialog
// and main window, and the commands each user finds enabled; on SQLite and
// on Firebird.
class TestAcesso : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void comandosPorNivel_data();
    void comandosPorNivel();
    void limiteDeTentativas_data();
    void limiteDeTentativas();
    void semIdentificacaoEncerra_data();
    void semIdentificacaoEncerra();
    void codigoNaoNumericoOuDesconhecido();
    void caminhoDoTeclado_data();
    void caminhoDoTeclado();
    void novoAcessoCanceladoMantemUsuario_data();
    void novoAcessoCanceladoMantemUsuario();
    void novoAcessoTrocaUsuarioEFechaJanelas();
    void usuarioInativo_data();
    void usuarioInativo();
    void projetoSemPapel();
    void novaSenhaSoAposConferir();
    void novaSenhaNuncaParaInativo();
    void senhaInicialExigeTroca();
    void senhaNuncaGravadaEmClaro();

private:
    TfMain &abrirPrincipal();
    void usuario(const QString &codigo, const QString &nivel, const QString &senha,
                 const QString &status = QStringLiteral("A"));
    // Answers the next login dialog with `acao`.
    void responderAcesso(const std::function<void(QWidget &)> &acao) { m_respostas->responderJanela(acao); }
    void responderEntrada(const QString &codigo, const QString &senha)
    {
        responderAcesso([=](QWidget &d) { AcessoTeste::entrar(d, codigo, senha); });
    }
    QStringList desabilitados();
    QString conexao(const QString &codigo);
    // Reads the main window's own flag that the program is ending.
    bool encerrado() { return m_main->encerrando(); }

    // Kept across tests. m_motor records which engine it was last prepared for.
    AmbienteRegistros m_ambiente;
    QString m_motor;
    // Recreated by init and destroyed by cleanup, so each test has its own answer queue and main
    // window.
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<TfMain> m_main;
};

namespace
{
// Buttons the Técnico level finds disabled, as desabilitados reports them. Gerencia is the smaller
// disabled set for the Gerência level.
const QStringList Tecnico{
    "btnAplicativo",          "btnProjeto",       "btnRecurso",        "btnEquipe",
    "btnCustoProjetoEstimar", "btnDetalharFases", "btnDetalharCustos", "btnProjetoSuspender",
    "btnProjetoReativar",     "btnFase",          "btnUsuario",        "btnGrupo"};
const QStringList Gerencia{"btnFase", "btnUsuario", "btnGrupo"};
} // namespace

void TestAcesso::initTestCase_data()
{
    // One engine per run (the Firebird run sets ZOR_TESTE_MOTOR): the database is made once.
    const QString motor = qEnvironmentVariable("ZOR_TESTE_MOTOR") == QLatin1String("firebird")
                              ? QStringLiteral("firebird")
                              : QStringLiteral("sqlite");
    QTest::addColumn<QString>("motor");
    QTest::newRow(qPrintable(motor)) << motor;
}

void TestAcesso::init()
{
    QFETCH_GLOBAL(QString, motor);
    // The Firebird row is skipped with the environment's reason when no server is usable.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // The database is prepared and cleared only when the engine changes, which happens once per
    // run.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_acesso", &erro), qPrintable(erro));
        m_ambiente.limpar();
        m_motor = motor;
    }
    // Only the tables these tests write.
    Banco &b = m_ambiente.banco();
    // One transaction clears the tables these tests write, so each test starts from the same rows.
    b.transacao([&] {
        for (const char *t : {"Grupo", "Usuario", "Logon", "PROJETO", "APLICATI"})
            b.executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
    });
    m_ambiente.contexto() = Contexto{};
    // The running version has already checked this database.
    m_ambiente.configuracao().definir(Configuracao::AppVersion, QStringLiteral(ZELMORA_VERSION));
    // Written to storage, where the main window reads it at start.
    m_ambiente.configuracao().GravarConfiguracao();
    m_ambiente.aplicativo("SIS");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    m_ambiente.projeto("SIS", "P2", "DESENVOLVIMENTO");
    // The supervisor gets the name Supervisor; users added through usuario are named Usuário plus
    // their code.
    AcessoTeste::inserirUsuario(m_ambiente.banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    usuario("5", "Técnico", "tec5");
    usuario("6", "Gerência", "ger6");
    // Roles: 5 leads P1, 6 analyses P1 and 5 analyses P2, while 6 has no role in P2. An empty
    // result from recusa means each insert went through.
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(m_ambiente.banco(), {"SIS", "P1", "5", "Liderança"});
             }),
             QString());
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(m_ambiente.banco(), {"SIS", "P1", "6", "Análise"});
             }),
             QString());
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(m_ambiente.banco(), {"SIS", "P2", "5", "Análise"});
             }),
             QString());
    // Stores P1 as the remembered project, then clears the in-memory context, so the login has to
    // restore it from storage.
    m_ambiente.contexto().AplicativoCorrente = "SIS";
    m_ambiente.contexto().ProjetoCorrente = "P1";
    m_ambiente.contexto().CategoriaCorrente = "DESENVOLVIMENTO";
    m_ambiente.dm().GravarContexto();
    m_ambiente.contexto() = Contexto{};
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestAcesso::cleanup()
{
    // The main window goes before the answer queue it may still use.
    m_main.reset();
    m_respostas.reset();
}

void TestAcesso::usuario(const QString &codigo, const QString &nivel, const QString &senha,
                         const QString &status)
{
    AcessoTeste::inserirUsuario(m_ambiente.banco(), codigo, "Usuário " + codigo, nivel, senha, status);
}

TfMain &TestAcesso::abrirPrincipal()
{
    m_main = std::make_unique<TfMain>(m_ambiente.dm());
    m_main->show();
    return *m_main;
}

QStringList TestAcesso::desabilitados()
{
    QStringList r;
    QToolBar *barra = m_main->barraPrincipal();
    // Walks the toolbar actions, skipping separators, and collects the object name of each
    // disabled button.
    for (QAction *a : barra->actions()) {
        QWidget *b = barra->widgetForAction(a);
        if (!a->isSeparator() && !b->isEnabled())
            r << b->objectName();
        // Each rule sets the menu item and its button alike.
        if (!a->isSeparator())
            [&] { QCOMPARE(a->isEnabled(), b->isEnabled()); }();
    }
    // Sorted, to be compared with ordenada of the expected list.
    r.sort();
    return r;
}

namespace
{
QStringList ordenada(QStringList l)
{
    l.sort();
    return l;
}
} // namespace

QString TestAcesso::conexao(const QString &codigo)
{
    // Reads CONEXAO for a user, with the code bound as an integer. The tests take an empty value
    // to mean not connected.
    return m_ambiente.banco()
        .valor("select CONEXAO from Usuario where CO_USUARIO = ?", {codigo.toInt()})
        .toString();
}

void TestAcesso::comandosPorNivel_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("projeto");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QString>("senhaDepois");
    QTest::addColumn<QStringList>("esperadosDepois");
    // An analyst, unlike the project leader, also finds btnProjetoFinalizar disabled. Supervisão
    // finds nothing disabled.
    QStringList tecnicoAnalista = Tecnico;
    tecnicoAnalista << "btnProjetoFinalizar";
    QStringList gerenteAnalista = Gerencia;
    gerenteAnalista << "btnProjetoFinalizar";
    QTest::newRow("Técnico líder finaliza; depois Supervisão libera tudo") << "5"
                                                                           << "tec5"
                                                                           << "P1" << Tecnico << "0"
                                                                           << "Chefe#01" << QStringList{};
    QTest::newRow("Técnico analista não finaliza; depois Gerência analista") << "5"
                                                                             << "tec5"
                                                                             << "P2" << tecnicoAnalista << "6"
                                                                             << "ger6" << QStringList{};
    QTest::newRow("Gerência analista não finaliza; depois Técnico líder") << "6"
                                                                          << "ger6"
                                                                          << "P1" << gerenteAnalista << "5"
                                                                          << "tec5" << Tecnico;
    QTest::newRow("Supervisão finaliza qualquer projeto; depois Técnico líder")
        << "0"
        << "Chefe#01"
        << "P1" << QStringList{} << "5"
        << "tec5" << Tecnico;
}

void TestAcesso::comandosPorNivel()
{
    QFETCH(QString, codigo);
    QFETCH(QString, senha);
    QFETCH(QString, projeto);
    QFETCH(QStringList, esperados);
    QFETCH(QString, depois);
    QFETCH(QString, senhaDepois);
    QFETCH(QStringList, esperadosDepois);
    // For the P2 row, P2 becomes the remembered project: there user 5 analyses and user 6 has no
    // role.
    if (projeto == "P2") {
        // The remembered project: one in which user 5 analyses and user 6 has no role.
        m_ambiente.contexto().AplicativoCorrente = "SIS";
        m_ambiente.contexto().ProjetoCorrente = "P2";
        m_ambiente.contexto().CategoriaCorrente = "DESENVOLVIMENTO";
        m_ambiente.dm().GravarContexto();
        m_ambiente.contexto() = Contexto{};
    }
    responderEntrada(codigo, senha);
    abrirPrincipal();
    QVERIFY(!encerrado());
    // A successful login shows no message at all.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
    Contexto &c = m_ambiente.contexto();
    QCOMPARE(c.CodigoUsuario, codigo);
    QCOMPARE(c.NomeUsuario, codigo == "0" ? QString("Supervisor") : "Usuário " + codigo);
    QCOMPARE(c.ProjetoCorrente, projeto);
    QCOMPARE(desabilitados(), ordenada(esperados));
    QVERIFY(m_main->comando("mnuAmbiente")->isEnabled());
    QVERIFY(m_main->comando("mnuNovoAcesso")->isEnabled());
    // mnuNivelSeguranca is disabled for every user in these rows.
    QVERIFY(!m_main->comando("mnuNivelSeguranca")->isEnabled());
    // A non-empty CONEXAO shows the login stored the user's connection.
    QVERIFY(!conexao(codigo).isEmpty());

    // Another user through "Novo Acesso": the rules apply both ways.
    responderEntrada(depois, senhaDepois);
    m_main->comando("mnuNovoAcesso")->trigger();
    QVERIFY(!encerrado());
    QCOMPARE(c.CodigoUsuario, depois);
    if (depois == "6" && projeto == "P2") {
        // User 6 has no role in P2: no current project, so nothing to finalize by role.
        QVERIFY(c.ProjetoCorrente.isEmpty());
        esperadosDepois = Gerencia;
        esperadosDepois << "btnProjetoFinalizar";
        esperadosDepois.sort();
    }
    QCOMPARE(desabilitados(), ordenada(esperadosDepois));
    QVERIFY(m_main->comando("mnuAmbiente")->isEnabled());
    // Checked only when the user changed: the previous one loses its mark and the new one gets
    // one.
    if (depois != codigo) {
        QVERIFY2(conexao(codigo).isEmpty(), "the previous user is no longer connected");
        QVERIFY(!conexao(depois).isEmpty());
    }
}

void TestAcesso::limiteDeTentativas_data()
{
    QTest::addColumn<QStringList>("senhas");
    QTest::addColumn<QStringList>("mensagens");
    // Two wrong checks each show Usuário não registrado!, and the third attempt, though right,
    // hits the limit.
    QTest::newRow("duas erradas e a terceira certa")
        << QStringList{"x1", "x2", "tec5"}
        << QStringList{"Usuário não registrado!", "Usuário não registrado!", "Limite esgotado!"};
    // Every check counts, including a right one. Two right checks show no message, and the third
    // hits the limit.
    QTest::newRow("a certa conta como tentativa")
        << QStringList{"tec5", "tec5", "tec5"} << QStringList{"Limite esgotado!"};
}

void TestAcesso::limiteDeTentativas()
{
    QFETCH(QStringList, senhas);
    QFETCH(QStringList, mensagens);
    // Types only while the dialog is still open, because it closes itself at the limit; after the
    // list it must be hidden.
    responderAcesso([=](QWidget &d) {
        for (const QString &s : senhas)
            if (d.isVisible())
                AcessoTeste::digitar(d, "5", s);
        QVERIFY(!d.isVisible());
    });
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(), mensagens);
    QCOMPARE(m_ambiente.contexto().EstadoAcesso, QString("Limite esgotado"));
    QVERIFY(encerrado());
    // QTRY, because the main window closes through later events, not within the call.
    QTRY_VERIFY(!m_main->isVisible());
    QVERIFY(m_ambiente.contexto().NomeUsuario.isEmpty());
    // The user never got a connection mark.
    QVERIFY(conexao("5").isEmpty());
}

void TestAcesso::semIdentificacaoEncerra_data()
{
    QTest::addColumn<QString>("gesto");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("Cancela") << "Cancela" << QStringList{"Acesso não autorizado!"};
    QTest::newRow("Cancela após tentativa errada")
        << "errada+Cancela" << QStringList{"Usuário não registrado!", "Acesso não autorizado!"};
    // A right check followed by Cancela still ends as not authorized, with no other message.
    QTest::newRow("Cancela após conferir") << "certa+Cancela" << QStringList{"Acesso não autorizado!"};
    // Closing the window acts like Cancela.
    QTest::newRow("fechar após tentativa errada")
        << "errada+fechar" << QStringList{"Usuário não registrado!", "Acesso não autorizado!"};
    // Sai ends the program without any message.
    QTest::newRow("Sai") << "Sai" << QStringList{};
}

void TestAcesso::semIdentificacaoEncerra()
{
    QFETCH(QString, gesto);
    QFETCH(QStringList, mensagens);
    responderAcesso([=](QWidget &d) {
        if (gesto.startsWith("errada"))
            AcessoTeste::digitar(d, "5", "nada");
        if (gesto.startsWith("certa"))
            AcessoTeste::digitar(d, "5", "tec5");
        if (gesto.endsWith("Cancela"))
            AcessoTeste::clicar(d, "btnCancela");
        else if (gesto == "Sai")
            AcessoTeste::clicar(d, "btnSai");
        else
            d.close();
    });
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(), mensagens);
    QVERIFY(encerrado());
    QTRY_VERIFY(!m_main->isVisible());
    QVERIFY(m_ambiente.contexto().CodigoUsuario.isEmpty());
    QVERIFY(conexao("5").isEmpty());
    // The station was recorded when the dialog closed, and removed with the main window.
    QCOMPARE(m_ambiente.contar("Logon"), 0);
}

void TestAcesso::codigoNaoNumericoOuDesconhecido()
{
    responderAcesso([](QWidget &d) {
        AcessoTeste::digitar(d, "abc", "tec5");
        AcessoTeste::digitar(d, "99", "tec5");
        // Neither a non-numeric code nor an unknown one enables Entra, and both show Usuário não
        // registrado!.
        QVERIFY(!AcessoTeste::habilitado(d, "btnEntra"));
        AcessoTeste::clicar(d, "btnCancela");
    });
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(),
             (QStringList{"Usuário não registrado!", "Usuário não registrado!", "Acesso não autorizado!"}));
}

void TestAcesso::caminhoDoTeclado_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("senha certa, Tab e Enter em Entra") << "tec5" << QStringList{};
    QTest::newRow("senha errada, Tab confere") << "nada" << QStringList{"Usuário não registrado!"};
    // An empty password is refused with its own message.
    QTest::newRow("sem senha, Tab confere") << "" << QStringList{"Forneça a senha!"};
}

void TestAcesso::caminhoDoTeclado()
{
    QFETCH(QString, senha);
    QFETCH(QStringList, mensagens);
    const bool certa = senha == "tec5";
    responderAcesso([=](QWidget &d) {
        // The keys go where the focus is: the dialog has the keyboard.
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *codigo = d.findChild<QLineEdit *>("edCoUsuario");
        codigo->setFocus();
        QTest::keyClicks(codigo, "5");
        // Enter in the code box moves the focus to the password box.
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("edSenha"));
        QTest::keyClicks(QApplication::focusWidget(), senha);
        // Leaving the password box with Tab runs the check. Only a right one enables Entra and
        // moves the focus onto it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(AcessoTeste::habilitado(d, "btnEntra"), certa);
        if (certa) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("btnEntra"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!d.isVisible());
        } else {
            AcessoTeste::clicar(d, "btnSai");
        }
    });
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(), mensagens);
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, certa ? QString("5") : QString());
}

void TestAcesso::novoAcessoCanceladoMantemUsuario_data()
{
    QTest::addColumn<bool>("conferirAntes");
    QTest::newRow("Cancela sem conferir") << false;
    QTest::newRow("Cancela depois de conferir outro usuário") << true;
}

void TestAcesso::novoAcessoCanceladoMantemUsuario()
{
    QFETCH(bool, conferirAntes);
    responderEntrada("5", "tec5");
    abrirPrincipal();
    // The connection mark is kept to show that cancelling does not rewrite it.
    const QString marca = conexao("5");
    QVERIFY(!marca.isEmpty());
    responderAcesso([=](QWidget &d) {
        // A right check of user 6 before Cancela must neither switch to user 6 nor connect them.
        if (conferirAntes)
            AcessoTeste::digitar(d, "6", "ger6");
        AcessoTeste::clicar(d, "btnCancela");
    });
    m_main->comando("mnuNovoAcesso")->trigger();
    QVERIFY(!encerrado());
    const Contexto &c = m_ambiente.contexto();
    QCOMPARE(c.CodigoUsuario, QString("5"));
    QCOMPARE(c.NomeUsuario, QString("Usuário 5"));
    QCOMPARE(c.NivelAcesso, QString("Técnico"));
    QVERIFY(c.EstadoAcesso.isEmpty());
    QCOMPARE(conexao("5"), marca);
    QVERIFY(conexao("6").isEmpty());
    // User 5 keeps the commands of a Técnico leader of P1.
    QCOMPARE(desabilitados(), ordenada(Tecnico));
}

void TestAcesso::novoAcessoTrocaUsuarioEFechaJanelas()
{
    responderEntrada("0", "Chefe#01");
    abrirPrincipal();
    // As supervisor, two register windows are opened inside the MDI area.
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnAplicativo"), Qt::LeftButton);
    QTest::mouseClick(m_main->findChild<QToolButton *>("btnUsuario"), Qt::LeftButton);
    QCOMPARE(m_main->areaJanelas()->subWindowList().size(), 2);
    responderEntrada("5", "tec5");
    m_main->comando("mnuNovoAcesso")->trigger();
    // Switching users closes every inner window; QTRY waits for the deferred closes.
    QTRY_COMPARE(m_main->areaJanelas()->subWindowList().size(), 0);
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, QString("5"));
    QVERIFY(conexao("0").isEmpty());
    QVERIFY(!conexao("5").isEmpty());
    // The station shows the new user.
    QCOMPARE(m_ambiente.banco().valor("select NO_USUARIO from Logon").toString(), QString("Usuário 5"));
}

void TestAcesso::usuarioInativo_data()
{
    QTest::addColumn<bool>("noInicio");
    QTest::newRow("no início") << true;
    QTest::newRow("em Novo Acesso") << false;
}

void TestAcesso::usuarioInativo()
{
    QFETCH(bool, noInicio);
    // User 7 is stored inactive, with a password that checks.
    usuario("7", "Gerência", "ina7", "I");
    if (!noInicio) {
        responderEntrada("5", "tec5");
        abrirPrincipal();
        // The messages of the first login are dropped, so only those of the inactive login are
        // compared.
        m_respostas->limparMensagens();
    }
    responderEntrada("7", "ina7");
    if (noInicio)
        abrirPrincipal();
    else
        m_main->comando("mnuNovoAcesso")->trigger();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Usuário não está ativo!"});
    // An inactive user ends the program both at start-up and at Novo Acesso.
    QVERIFY(encerrado());
    QTRY_VERIFY(!m_main->isVisible());
    // Nothing was written for the inactive user; the previous one left normally.
    QVERIFY(conexao("7").isEmpty());
    QVERIFY(conexao("5").isEmpty());
}

void TestAcesso::projetoSemPapel()
{
    // User 6 analyses P1 but has no role in P2, the remembered project.
    Contexto &c = m_ambiente.contexto();
    c.AplicativoCorrente = "SIS";
    c.ProjetoCorrente = "P2";
    c.CategoriaCorrente = "DESENVOLVIMENTO";
    m_ambiente.dm().GravarContexto();
    c = Contexto{};
    responderEntrada("6", "ger6");
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
    // With no role in P2, user 6 gets no current application or project, the stored CurrentProject
    // entry is emptied, and the title shows empty brackets.
    QVERIFY(c.AplicativoCorrente.isEmpty() && c.ProjetoCorrente.isEmpty());
    QCOMPARE(m_ambiente.valorIni("CurrentProject", "Projeto"), QString());
    QCOMPARE(m_main->windowTitle(), QString("Análise de Pontos de Função - [//]"));
    // Destroyed so that the next login builds a fresh main window.
    m_main.reset();

    // The supervisor keeps the remembered project.
    c.AplicativoCorrente = "SIS";
    c.ProjetoCorrente = "P2";
    c.CategoriaCorrente = "DESENVOLVIMENTO";
    m_ambiente.dm().GravarContexto();
    // c refers to the shared context, so this clears it before the second login.
    c = Contexto{};
    responderEntrada("0", "Chefe#01");
    abrirPrincipal();
    QCOMPARE(c.ProjetoCorrente, QString("P2"));
}

void TestAcesso::novaSenhaSoAposConferir()
{
    responderAcesso([](QWidget &d) {
        // Before a successful check there is no new password to give.
        AcessoTeste::digitar(d, "5", "errada");
        QVERIFY(!AcessoTeste::habilitado(d, "btnNovaSenha"));
        AcessoTeste::digitar(d, "5", "tec5");
        QVERIFY(AcessoTeste::habilitado(d, "btnNovaSenha"));
        AcessoTeste::clicar(d, "btnNovaSenha");
        // Typed twice; a different second text starts again.
        AcessoTeste::digitarSenha(d, "nova-5");
        AcessoTeste::digitarSenha(d, "outra");
        AcessoTeste::digitarSenha(d, "nova-5");
        AcessoTeste::digitarSenha(d, "nova-5");
        AcessoTeste::clicar(d, "btnEntra");
    });
    abrirPrincipal();
    // One message per step: the wrong check, the two prompts, the mismatch that restarts the
    // prompts, the new confirmation prompt, and the change.
    QCOMPARE(m_respostas->mensagensMostradas(),
             (QStringList{"Usuário não registrado!", "Forneça a nova senha!", "Confirme a nova senha!",
                          "As senhas não conferem! Forneça a nova senha!", "Confirme a nova senha!",
                          "Senha alterada!"}));
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, QString("5"));
    // The new password now checks and the old one no longer does.
    QVERIFY(Seguranca::ConferirAcesso(m_ambiente.banco(), "5", "nova-5").conferido);
    QVERIFY(!Seguranca::ConferirAcesso(m_ambiente.banco(), "5", "tec5").conferido);
    // Another user's password never changed.
    QVERIFY(Seguranca::ConferirAcesso(m_ambiente.banco(), "6", "ger6").conferido);
}

void TestAcesso::novaSenhaNuncaParaInativo()
{
    // A disabled user passes the check of code and password, but "Nova Senha"
    // stays off: clicking it asks for nothing and changes nothing.
    usuario("7", "Gerência", "ina7", "I");
    // The stored hash is read before the attempt and compared afterwards, to show nothing was
    // written.
    const QString antes =
        m_ambiente.banco().valor("select SENHA from Usuario where CO_USUARIO = 7").toString();
    responderAcesso([](QWidget &d) {
        AcessoTeste::digitar(d, "7", "ina7");
        QVERIFY(!AcessoTeste::habilitado(d, "btnNovaSenha"));
        // A click on a disabled button has no effect, so no prompt appears.
        AcessoTeste::clicar(d, "btnNovaSenha");
        AcessoTeste::clicar(d, "btnSai");
    });
    abrirPrincipal();
    QVERIFY(!m_respostas->mensagensMostradas().contains("Forneça a nova senha!"));
    QCOMPARE(m_ambiente.banco().valor("select SENHA from Usuario where CO_USUARIO = 7").toString(), antes);
    // The operation refuses it as well, whoever calls it.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::AlterarSenha(m_ambiente.banco(), "7", "nova-7"); }),
             Seguranca::UsuarioInativo);
    QCOMPARE(m_ambiente.banco().valor("select SENHA from Usuario where CO_USUARIO = 7").toString(), antes);
}

void TestAcesso::senhaInicialExigeTroca()
{
    // The hash of this text replaces the supervisor's, and the dialog treats the text as an
    // initial password that must be changed.
    m_ambiente.banco().executar("update Usuario set SENHA = ? where CO_USUARIO = 0",
                                {AcessoTeste::hashBarato("Palmeirado")});
    responderAcesso([](QWidget &d) {
        AcessoTeste::digitar(d, "0", "Palmeirado");
        // Asked for a new password at once; "Entra" waits for it.
        QVERIFY(!AcessoTeste::habilitado(d, "btnEntra"));
        // Giving the initial password again as the new one is refused, and the prompts start over.
        AcessoTeste::digitarSenha(d, "Palmeirado");
        AcessoTeste::digitarSenha(d, "Palmeirado");
        QVERIFY(!AcessoTeste::habilitado(d, "btnEntra"));
        AcessoTeste::digitarSenha(d, "Nova#2026");
        AcessoTeste::digitarSenha(d, "Nova#2026");
        QVERIFY(AcessoTeste::habilitado(d, "btnEntra"));
        AcessoTeste::clicar(d, "btnEntra");
    });
    abrirPrincipal();
    QCOMPARE(m_respostas->mensagensMostradas(),
             (QStringList{"Forneça a nova senha!", "Confirme a nova senha!",
                          "A nova senha deve ser diferente da senha inicial!", "Confirme a nova senha!",
                          "Senha alterada!"}));
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, QString("0"));
    QVERIFY(Seguranca::ConferirAcesso(m_ambiente.banco(), "0", "Nova#2026").conferido);
}

namespace
{
// File-scope list, because qInstallMessageHandler takes a plain function, which cannot capture.
QStringList mensagensRegistradas;
void registrarMensagem(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    mensagensRegistradas << texto;
}

// Files under `pasta` whose bytes hold `segredo` (UTF-8 or UTF-16).
QStringList arquivosCom(const QString &pasta, const QString &segredo)
{
    QStringList r;
    const QByteArray utf8 = segredo.toUtf8();
    // UTF-16 bytes in the host's byte order, two per code unit.
    const QByteArray utf16(reinterpret_cast<const char *>(segredo.utf16()), segredo.size() * 2);
    // Hidden and system files are searched too, in every subfolder; files that cannot be opened
    // are skipped.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray conteudo = f.readAll();
        if (conteudo.contains(utf8) || conteudo.contains(utf16))
            r << f.fileName();
    }
    return r;
}
} // namespace

void TestAcesso::senhaNuncaGravadaEmClaro()
{
    QFETCH_GLOBAL(QString, motor);
    // Three distinct passwords: the right initial one, the new one and a wrong try. None may
    // appear as plain text anywhere checked below.
    const QString digitada = QStringLiteral("Zq!Segredo7");
    const QString nova = QStringLiteral("Wx#Novinha8");
    const QString errada = QStringLiteral("Yv$Errada9");
    usuario("8", "Técnico", digitada);
    mensagensRegistradas.clear();
    // From here on, every Qt log message goes into mensagensRegistradas, including those written
    // while the window closes.
    const QtMessageHandler anterior = qInstallMessageHandler(registrarMensagem);
    responderAcesso([=](QWidget &d) {
        AcessoTeste::digitar(d, "8", errada);
        AcessoTeste::digitar(d, "8", digitada);
        AcessoTeste::clicar(d, "btnNovaSenha");
        AcessoTeste::digitarSenha(d, nova);
        AcessoTeste::digitarSenha(d, nova);
        AcessoTeste::clicar(d, "btnEntra");
    });
    abrirPrincipal();
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, QString("8"));
    // The main window closes and is destroyed before the handler is restored, so messages and
    // writes at shutdown are covered too.
    m_main->close();
    m_main.reset();
    qInstallMessageHandler(anterior);

    for (const QString &s : {digitada, nova, errada}) {
        // Both the logged messages and the dialog messages are searched.
        for (const QString &m : mensagensRegistradas + m_respostas->mensagensMostradas())
            QVERIFY2(!m.contains(s), qPrintable("mensagem com a senha: " + m));
        // The settings file, the window files, the registry store and, on
        // SQLite, the database with its journal: all under these folders.
        for (const QString &pasta :
             {QFileInfo(m_ambiente.arquivoIni()).absolutePath(), qEnvironmentVariable("ZELMORA_HOME"),
              qEnvironmentVariable("XDG_CONFIG_HOME")})
            if (!pasta.isEmpty())
                QCOMPARE(arquivosCom(pasta, s), QStringList{});
        // Every text column of the user table.
        QSqlQuery q = m_ambiente.banco().executar("select * from Usuario");
        // Each column of each row, read as text.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                QVERIFY(!q.value(i).toString().contains(s));
    }
    if (motor == "firebird") {
        // The database file, when the server's folder is readable from here.
        const QString arquivo = m_ambiente.banco().db().databaseName().section(QLatin1Char(':'), -1);
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray conteudo = f.readAll();
            for (const QString &s : {digitada, nova, errada})
                QVERIFY(!conteudo.contains(s.toUtf8()));
        } else {
            // An unreadable file is only reported, not treated as a failure.
            qInfo("arquivo do Firebird ilegível aqui: %s", qPrintable(arquivo));
        }
    }
    // The new password still checks, so it was stored, just not in plain text.
    QVERIFY(Seguranca::ConferirAcesso(m_ambiente.banco(), "8", nova).conferido);
}

QTEST_MAIN(TestAcesso)
#include "tst_acesso.moc"
