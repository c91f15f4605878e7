/*
 * Opens the security windows on their real widgets and drives them with Gestos and a key-event
 * helper. It checks what the widgets show and the rows left in the Usuario, Grupo and Logon
 * tables. initTestCase prepares one SQLite environment for the whole run. init clears its data,
 * resets the context, registers application SIS with project P1 and creates a new
 * Dialogo::Respostas, which records the messages and questions shown and supplies answers. Each
 * test adds its own users through AcessoTeste. The two data-driven tests take one bad field per
 * row and check the message, the focus and that no row is written.
 */
#include "AcessoTeste.h"
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "data/ConsultasCadastro.h"
#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "security/TfGrupoRegistrar.h"
#include "security/TfUsuarioRegistrar.h"
#include "security/TfUsuariosAtividade.h"
#include "settings/Configuracao.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

// The security windows on their real widgets: the creation of security
// from the main window, the user and role registers and the list of
// connected users.
class TestJanelasSeguranca : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void criarNivelPelaJanelaPrincipal();
    void cadastroDeUsuario();
    void cadastroDeUsuarioRecusas_data();
    void cadastroDeUsuarioRecusas();
    void excluirUsuario();
    void cadastroDeGrupo_data();
    void cadastroDeGrupo();
    void usuariosEmAtividade();

private:
    Banco &banco() { return m_ambiente.banco(); }
    // Builds the window on the environment's data module and gives it to m_janela, which destroys
    // the window opened before; the raw pointer stays valid until the next abrir or cleanup.
    template <class T> T *abrir()
    {
        auto *j = new T(m_ambiente.dm());
        m_janela.reset(j);
        j->show();
        return j;
    }
    // Editable boxes receive the text as typed keys, so the window reacts as to a user typing.
    // Other boxes select by findText, and a text not in the list gives index -1, which leaves no
    // item selected.
    static void escolher(QWidget &janela, const char *caixa, const QString &texto)
    {
        auto *c = janela.findChild<QComboBox *>(caixa);
        QVERIFY(c);
        if (c->isEditable()) {
            QLineEdit *e = c->lineEdit();
            e->selectAll();
            // Selecting all and then pressing Delete empties the box before the new text is typed.
            QTest::keyClick(e, Qt::Key_Delete);
            // Letters outside ASCII come as the text of a key event.
            for (const QChar ch : texto) {
                QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(e, &tecla);
            }
        } else {
            c->setCurrentIndex(c->findText(texto));
        }
    }

    AmbienteRegistros m_ambiente;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<QWidget> m_janela;
    std::unique_ptr<TfMain> m_main;
};

void TestJanelasSeguranca::initTestCase()
{
    QString erro;
    // Prepared once for all tests; per-test data is cleared in init instead.
    QVERIFY2(m_ambiente.preparar("sqlite", "tst_janelas_seguranca", &erro), qPrintable(erro));
    m_ambiente.configuracao().definir(Configuracao::AppVersion, QStringLiteral(ZELMORA_VERSION));
    m_ambiente.configuracao().GravarConfiguracao();
}

void TestJanelasSeguranca::init()
{
    m_ambiente.limpar();
    m_ambiente.contexto() = Contexto{};
    m_ambiente.aplicativo("SIS");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    // A new object for each test, so recorded messages, questions and queued answers never carry
    // over.
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestJanelasSeguranca::cleanup()
{
    // Windows are destroyed first, the main window next, and the responses object last.
    m_janela.reset();
    m_main.reset();
    m_respostas.reset();
}

void TestJanelasSeguranca::criarNivelPelaJanelaPrincipal()
{
    m_main = std::make_unique<TfMain>(m_ambiente.dm());
    m_main->show();
    // Before security exists only the command that creates it is enabled; the user register stays
    // disabled.
    QVERIFY(m_main->comando("mnuNivelSeguranca")->isEnabled());
    QVERIFY(!m_main->comando("mnuUsuario")->isEnabled());
    m_main->comando("mnuNivelSeguranca")->trigger();
    QWidget *janela = m_main->janelaAberta("TfCriarNivelSeguranca");
    QVERIFY(janela);
    QCOMPARE(janela->windowTitle(), QString("Criar Nível de Segurança"));
    auto *cria = janela->findChild<QPushButton *>("btnCria");
    QTest::mouseClick(cria, Qt::LeftButton);
    QCOMPARE(janela->findChild<QPlainTextEdit *>("memoResult")->toPlainText(),
             QString("Criado usuário padrão. Anote e use os seguintes dados na tela de acesso:\n\n"
                     "Código: 0\nSenha: Palmeirado"));
    // After a successful creation the "Cria" button is disabled, and the commands that need
    // security become enabled.
    QVERIFY(!cria->isEnabled());
    for (const char *c : {"mnuUsuario", "mnuGrupo", "mnuNovoAcesso"})
        QVERIFY2(m_main->comando(c)->isEnabled(), c);
    QVERIFY(!m_main->comando("mnuNivelSeguranca")->isEnabled());
    // Creation also logs in as user 0, which gets a value in its CONEXAO column.
    QCOMPARE(m_ambiente.contexto().CodigoUsuario, QString("0"));
    QVERIFY(!banco().valor("select CONEXAO from Usuario where CO_USUARIO = 0").toString().isEmpty());
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
    // The command opens the same window again, where "Cria" stays disabled.
    m_main->comando("mnuNivelSeguranca")->trigger();
    // The command brings back the same window object rather than opening a second one.
    QCOMPARE(m_main->janelaAberta("TfCriarNivelSeguranca"), janela);
}

void TestJanelasSeguranca::cadastroDeUsuario()
{
    AcessoTeste::inserirUsuario(banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    auto *j = abrir<TfUsuarioRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCoUsuario", "12");
    Gestos::digitar(*j, "edtNoUsuario", "Ana Lima");
    escolher(*j, "edtAcesso", "Técnico");
    Gestos::digitar(*j, "edtSenha", "Segr3do");
    // A new record starts with status "A"; the lowercase "i" typed next is stored as "I".
    QCOMPARE(Gestos::texto(*j, "edtStatus"), QString("A"));
    Gestos::digitar(*j, "edtStatus", "i");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
    QCOMPARE(banco().valor("select STATUS from Usuario where CO_USUARIO = 12").toString(), QString("I"));
    const QString hash = banco().valor("select SENHA from Usuario where CO_USUARIO = 12").toString();
    // The password is stored only as an Argon2id hash, and signing in with the typed password
    // still succeeds.
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(Seguranca::ConferirAcesso(banco(), "12", "Segr3do").conferido);

    // The list: four columns, never a password or hash.
    QCOMPARE(Gestos::titulosVisiveis(*j), (QStringList{"Código", "Nome", "Acesso", "Situação"}));
    const QAbstractItemModel *m = Gestos::grade(*j)->model();
    for (int l = 0; l < m->rowCount(); ++l)
        for (int c = 0; c < m->columnCount(); ++c)
            QVERIFY(!m->index(l, c).data().toString().contains("$argon2"));

    // "Alterar" shows an empty password box; left empty, the password stays.
    Gestos::clicarCelula(*j, 1, 0);
    Gestos::clicar(*j, "btnChange");
    QVERIFY(Gestos::texto(*j, "edtSenha").isEmpty());
    // In change mode the code box is disabled, so the key cannot be edited.
    QVERIFY(!j->findChild<QLineEdit *>("edtCoUsuario")->isEnabled());
    Gestos::digitar(*j, "edtNoUsuario", "Ana L. Souza");
    Gestos::digitar(*j, "edtStatus", "a");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
    // The hash is the same as before the change, so an empty password box keeps the old password.
    QCOMPARE(banco().valor("select SENHA from Usuario where CO_USUARIO = 12").toString(), hash);
    QCOMPARE(banco().valor("select NO_USUARIO from Usuario where CO_USUARIO = 12").toString(),
             QString("Ana L. Souza"));
    QCOMPARE(Gestos::coluna(*j, 1), (QStringList{"Supervisor", "Ana L. Souza"}));
}

void TestJanelasSeguranca::cadastroDeUsuarioRecusas_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // Each row spoils one field. foco names the widget that must hold focus afterwards; an empty
    // foco skips that check.
    QTest::newRow("situação X") << "12"
                                << "s"
                                << "X"
                                << "Valor inválido para o campo!"
                                << "edtStatus";
    QTest::newRow("sem senha") << "12"
                               << ""
                               << "A"
                               << "O campo deve conter valor"
                               << "edtSenha";
    QTest::newRow("código negativo") << "-1"
                                     << "s"
                                     << "A"
                                     << "O código do usuário deve ser um número inteiro."
                                     << "edtCoUsuario";
    // Code 5 is already in the table from the second user inserted below, so saving hits the
    // duplicate key.
    QTest::newRow("código repetido") << "5"
                                     << "s"
                                     << "A"
                                     << "Registro duplicado..."
                                     << "";
}

void TestJanelasSeguranca::cadastroDeUsuarioRecusas()
{
    QFETCH(QString, codigo);
    QFETCH(QString, senha);
    QFETCH(QString, status);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    AcessoTeste::inserirUsuario(banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    AcessoTeste::inserirUsuario(banco(), "5", "Bia", "Técnico", "s");
    auto *j = abrir<TfUsuarioRegistrar>();
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCoUsuario", codigo);
    Gestos::digitar(*j, "edtNoUsuario", "Ana");
    escolher(*j, "edtAcesso", "Gerência");
    Gestos::digitar(*j, "edtSenha", senha);
    Gestos::digitar(*j, "edtStatus", status);
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    // Only the first 20 characters are compared; for "Registro duplicado..." that is "Registro
    // duplicado..", so a message that goes on after that still passes.
    QVERIFY2(m_respostas->mensagensMostradas().first().startsWith(mensagem.left(20)),
             qPrintable(m_respostas->mensagensMostradas().first()));
    // Nothing typed is lost: the record is still in edit.
    QVERIFY(j->emEdicao());
    QCOMPARE(Gestos::texto(*j, "edtNoUsuario"), QString("Ana"));
    if (!foco.isEmpty())
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                             : j->focusWidget()->objectName(),
                 foco);
    // Still the two users inserted above: no refused save writes a row.
    QCOMPARE(m_ambiente.contar("Usuario"), 2);
}

void TestJanelasSeguranca::excluirUsuario()
{
    AcessoTeste::inserirUsuario(banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "s");
    // The role for user 5 is added first; an empty result means it was accepted without a refusal.
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(banco(), {"SIS", "P1", "5", "Análise"});
             }),
             QString());
    auto *j = abrir<TfUsuarioRegistrar>();
    // Row 0 is the supervisor, whose deletion is refused with a message and no question.
    Gestos::clicarCelula(*j, 0, 0);
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"Usuário \"Supervisor\" não pode ser excluído!"});
    m_respostas->limparMensagens();
    Gestos::clicarCelula(*j, 1, 0);
    // The "yes" answer is queued before the click that asks the question.
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro e todos os dados relacionados?"});
    QCOMPARE(m_ambiente.contar("Usuario"), 1);
    // Deleting user 5 also removed that user's row in Grupo.
    QCOMPARE(m_ambiente.contar("Grupo"), 0);
    QCOMPARE(Gestos::linhas(*j), 1);
}

void TestJanelasSeguranca::cadastroDeGrupo_data()
{
    QTest::addColumn<QString>("projeto");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("mensagem");
    // An empty mensagem marks the row whose save must succeed; the branch below then also changes
    // and deletes the role.
    QTest::newRow("Liderança") << "P1"
                               << "5"
                               << "Liderança"
                               << "";
    QTest::newRow("papel digitado fora da lista") << "P1"
                                                  << "5"
                                                  << "Chefia"
                                                  << "Valor inválido para o campo!";
    QTest::newRow("projeto não registrado") << "P9"
                                            << "5"
                                            << "Análise"
                                            << "Projeto não registrado";
    QTest::newRow("usuário não registrado") << "P1"
                                            << "77"
                                            << "Análise"
                                            << "Usuário não registrado";
}

void TestJanelasSeguranca::cadastroDeGrupo()
{
    QFETCH(QString, projeto);
    QFETCH(QString, usuario);
    QFETCH(QString, papel);
    QFETCH(QString, mensagem);
    AcessoTeste::inserirUsuario(banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "s");
    auto *j = abrir<TfGrupoRegistrar>();
    // The list reads the role query's statement and join as the data module defines them.
    const auto *consulta = ConsultasCadastro::definicao(QStringLiteral("qryGrupo"));
    // The list's statement and filter must equal the "qryGrupo" definition, with its lines joined
    // by newlines.
    QCOMPARE(j->SelectBase(), consulta->select.join(QLatin1Char('\n')));
    QCOMPARE(j->Filtro().texto(), consulta->juncao.join(QLatin1Char('\n')));
    Gestos::clicar(*j, "btnInclude");
    // The application code is typed in lower case, yet the role is found under "SIS" below.
    Gestos::digitar(*j, "edtCoAplicativo", "sis");
    Gestos::digitar(*j, "edtCoProjeto", projeto);
    Gestos::digitar(*j, "edtCoUsuario", usuario);
    escolher(*j, "edtPapel", papel);
    Gestos::clicar(*j, "btnSave");
    if (mensagem.isEmpty()) {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{});
        QVERIFY(!j->emEdicao());
        QCOMPARE(Seguranca::PapelDoUsuario(banco(), "SIS", "P1", "5"), QString("Liderança"));
        QCOMPARE(Gestos::linhas(*j), 1);
        // Column 4 shows the user's name, taken through the join, not the code typed.
        QCOMPARE(Gestos::celula(*j, 0, 4), QString("Ana"));
        // Changing the role, then deleting the row.
        Gestos::clicarCelula(*j, 0, 0);
        Gestos::clicar(*j, "btnChange");
        escolher(*j, "edtPapel", "Análise");
        Gestos::clicar(*j, "btnSave");
        QCOMPARE(Seguranca::PapelDoUsuario(banco(), "SIS", "P1", "5"), QString("Análise"));
        m_respostas->responderSim();
        Gestos::clicar(*j, "btnExclude");
        // The question here differs from the user register's, which also mentions related data.
        QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro?"});
        QCOMPARE(m_ambiente.contar("Grupo"), 0);
    } else {
        // Leaving the project box already said so, and the save says it again.
        QCOMPARE(m_respostas->mensagensMostradas().last(), mensagem);
        // The first message, if any, comes from leaving the project box; the last one comes from
        // the save.
        QVERIFY(m_respostas->mensagensMostradas().size() <= 2);
        QVERIFY(j->emEdicao());
        QCOMPARE(m_ambiente.contar("Grupo"), 0);
    }
}

void TestJanelasSeguranca::usuariosEmAtividade()
{
    AcessoTeste::inserirUsuario(banco(), "0", "Supervisor", "Supervisão", "Chefe#01");
    // Any dialog window shown from here on is filled by signing in as user 0 with its password.
    m_respostas->responderJanela([](QWidget &d) { AcessoTeste::entrar(d, "0", "Chefe#01"); });
    m_main = std::make_unique<TfMain>(m_ambiente.dm());
    m_main->show();
    m_main->comando("mnuUsuariosAtividade")->trigger();
    auto *j = qobject_cast<TfUsuariosAtividade *>(m_main->janelaAberta("TfUsuariosAtividade"));
    QVERIFY(j);
    QCOMPARE(j->windowTitle(), QString("ZOR"));
    const QAbstractItemModel *m = j->grade()->model();
    QCOMPARE(m->rowCount(), 1);
    // Column 3 is the user column; the only session shown at first is the supervisor's own.
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QString("Usuário (ZOR)"));
    QCOMPARE(m->index(0, 3).data().toString(), QString("Supervisor"));
    // A session is added straight to Logon; the grid shows it only after "btnRefresh", which takes
    // the count from 1 to 2.
    banco().executar("insert into Logon values (?, ?, ?, ?)", {"OUTRA", "ana", "13/12/2026 10:00:00", "Ana"});
    QTest::mouseClick(j->findChild<QPushButton *>("btnRefresh"), Qt::LeftButton);
    QCOMPARE(j->grade()->model()->rowCount(), 2);
}

QTEST_MAIN(TestJanelasSeguranca)
#include "tst_janelas_seguranca.moc"
