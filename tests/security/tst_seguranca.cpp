/*
 * Tests the user and role operations of Seguranca against a real database, on one engine per run.
 * AmbienteRegistros prepares that database once. Before each test, init empties the user, role,
 * logon, project and application tables and resets the shared Contexto, so no test sees another's
 * rows. Outcomes are read through AcessoTeste::recusa, which runs a lambda and yields the refusal
 * message, empty when the call went through, and, when given a pointer, the field that refusal
 * names. Each data-driven test pairs a _data function that builds named rows with a test function
 * that fetches them by column.
 */
#include "AcessoTeste.h"
#include "AmbienteRegistros.h"

#include "core/Senha.h"
#include "data/TfDMZor.h"
#include "security/Seguranca.h"
#include "security/TUsuario.h"
#include "settings/Configuracao.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

// The users and access control operations on SQLite and on Firebird.
class TestSeguranca : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();

    void criarUmaVezSo();
    void criarMantemTabelasExistentes();
    void senhaGuardadaComoHash();
    void gravarUsuarioRecusas_data();
    void gravarUsuarioRecusas();
    void alteracaoSemSenhaMantemASenha();
    void supervisorProtegido();
    void excluirUsuarioLevaSeusPapeis();
    void papeis_data();
    void papeis();
    void conferirAcesso_data();
    void conferirAcesso();
    void conexaoSoMarcaAConexao();
    void estacoesConectadas();
    void motivoEncerramento_data();
    void motivoEncerramento();

private:
    // Valid only after init has run preparar for the current engine; every query in the tests goes
    // through this database.
    Banco &banco() { return m_ambiente.banco(); }
    // Tests read the stored password column before and after an operation to prove the operation
    // left the stored hash unchanged.
    QString senhaGuardada(int codigo)
    {
        return banco().valor("select SENHA from Usuario where CO_USUARIO = ?", {codigo}).toString();
    }

    AmbienteRegistros m_ambiente;
    // The engine m_ambiente was last prepared for. It starts empty, so the first init always
    // prepares.
    QString m_motor;
};

void TestSeguranca::initTestCase_data()
{
    // One engine per run (the Firebird run sets ZOR_TESTE_MOTOR): the database is made once.
    const QString motor = qEnvironmentVariable("ZOR_TESTE_MOTOR") == QLatin1String("firebird")
                              ? QStringLiteral("firebird")
                              : QStringLiteral("sqlite");
    // The column is global, so init reads it with QFETCH_GLOBAL and every test function runs once
    // per row.
    QTest::addColumn<QString>("motor");
    // The row is named after the engine, so the test output shows which database each result came
    // from.
    QTest::newRow(qPrintable(motor)) << motor;
}

void TestSeguranca::init()
{
    QFETCH_GLOBAL(QString, motor);
    // A run without Firebird skips each test with the stated reason instead of failing it.
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // Preparing and clearing happen only when the engine changes, which with a single global row
    // means once per run.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_seguranca", &erro), qPrintable(erro));
        m_ambiente.limpar();
        m_motor = motor;
    }
    // The tables are emptied before each test, so counts such as contar("Usuario") start at zero
    // and earlier roles cannot leak into PapelDoUsuario.
    banco().transacao([&] {
        for (const char *t : {"Grupo", "Usuario", "Logon", "PROJETO", "APLICATI"})
            banco().executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
    });
    // The context is reset because Criar writes the logged-in user into it and clears the current
    // application and project, as checked below.
    m_ambiente.contexto() = Contexto{};
}

void TestSeguranca::criarUmaVezSo()
{
    Contexto &c = m_ambiente.contexto();
    c.AplicativoCorrente = "SIS";
    c.ProjetoCorrente = "P1";
    // Before Criar, both the users and the roles checks report false.
    QVERIFY(!Seguranca::TesteUsuarios(banco()));
    QVERIFY(!Seguranca::TesteGrupo(banco()));
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::Criar(m_ambiente.dm()); }), QString());
    QVERIFY(Seguranca::TesteUsuarios(banco()));
    QVERIFY(Seguranca::TesteGrupo(banco()));
    // Criar logs in the Supervisor as code "0" with level "Supervisão", and empties the
    // application and project set just above.
    QCOMPARE(c.CodigoUsuario, QString("0"));
    QCOMPARE(c.NomeUsuario, QString("Supervisor"));
    QCOMPARE(c.NivelAcesso, QString("Supervisão"));
    QVERIFY(c.AplicativoCorrente.isEmpty() && c.ProjetoCorrente.isEmpty());
    // The Supervisor's first password is "Palmeirado".
    QVERIFY(Seguranca::ConferirAcesso(banco(), "0", "Palmeirado").conferido);
    // textoCriado ends with the code and password on their own lines, joined by CRLF.
    QVERIFY(Seguranca::textoCriado("Palmeirado").endsWith("\r\n\r\nCódigo: 0\r\nSenha: Palmeirado"));

    // A second run (another station, a stale window) changes nothing.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::AlterarSenha(banco(), "0", "Trocada1"); }), QString());
    // The password is changed first, so the hash read here differs from the one Criar wrote. A
    // second Criar that rewrote it would then be caught.
    const QString hash = senhaGuardada(0);
    // Criar is refused as soon as any user exists. It leaves the hash and the single user row as
    // they were.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::Criar(m_ambiente.dm()); }),
             QString("O nível de segurança já existe: há usuários registrados."));
    QCOMPARE(senhaGuardada(0), hash);
    QCOMPARE(m_ambiente.contar("Usuario"), 1);
}

void TestSeguranca::criarMantemTabelasExistentes()
{
    // Roles left from before (users gone) stay; the tables are not replaced.
    m_ambiente.aplicativo("SIS");
    // The application and project exist, so the role row below refers to them. User 5 has no user
    // row.
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    banco().executar("insert into Grupo (CO_APLICATIVO, CO_PROJETO, CO_USUARIO, PAPEL) values (?, ?, ?, ?)",
                     {"SIS", "P1", 5, "Análise"});
    // Criar succeeds because the users check is what blocks it, and no users exist yet.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::Criar(m_ambiente.dm()); }), QString());
    // The role row without a user survives Criar, so Grupo was not recreated.
    QCOMPARE(m_ambiente.contar("Grupo"), 1);
}

void TestSeguranca::senhaGuardadaComoHash()
{
    QVERIFY(AcessoTeste::recusa([&] {
                // Ana is added as user 5 with status "a", level "Técnico" and a password
                // containing spaces.
                Seguranca::IncluirUsuario(banco(), {"5", "Ana", "Técnico", "a", "Pa ss 1"});
            }).isEmpty());
    const QString guardada = senhaGuardada(5);
    // The stored value is an Argon2id encoded string, which carries its own parameters and salt.
    QVERIFY2(guardada.startsWith("$argon2id$"), qPrintable(guardada));
    QVERIFY(!guardada.contains("Pa ss 1"));
    // The CHAVE column stays empty for a newly added user.
    QVERIFY(banco().valor("select CHAVE from Usuario where CO_USUARIO = 5").toString().isEmpty());
    // Status typed in lower case is stored in upper case.
    QCOMPARE(banco().valor("select STATUS from Usuario where CO_USUARIO = 5").toString(), QString("A"));
    TUsuario u(banco());
    // A TUsuario with no code set reports the text "null", and Carregar fails until DefinirCodigo
    // gives it a code.
    QCOMPARE(u.Codigo(), QString("null"));
    QVERIFY(!u.Carregar());
    u.DefinirCodigo("5");
    QVERIFY(u.Carregar());
    // The password check is exact: changing one character fails it.
    QVERIFY(u.ConferirSenha("Pa ss 1"));
    QVERIFY(!u.ConferirSenha("Pa ss 2"));
    // A password longer than the old 10-character column is kept whole.
    QCOMPARE(AcessoTeste::recusa(
                 [&] { Seguranca::AlterarSenha(banco(), "5", "uma senha bem mais longa que dez"); }),
             QString());
    QVERIFY(Seguranca::ConferirAcesso(banco(), "5", "uma senha bem mais longa que dez").conferido);
    // An 11-character prefix of the stored password is rejected, so the long password is neither
    // cut short nor matched by its prefix.
    QVERIFY(!Seguranca::ConferirAcesso(banco(), "5", "uma senha b").conferido);
}

void TestSeguranca::gravarUsuarioRecusas_data()
{
    // The order here follows DadosUsuario, with status before password.
    // AcessoTeste::inserirUsuario takes password before status.
    QTest::addColumn<QStringList>("dados"); // code, name, level, status, password
    QTest::addColumn<bool>("inclusao");
    QTest::addColumn<QString>("mensagem");
    // Each field is named by its database column.
    QTest::addColumn<QString>("campo"); // the field the window focuses
    QTest::newRow("situação X") << QStringList{"5", "Ana", "Técnico", "X", "s"} << true
                                << "Valor inválido para o campo!"
                                << "STATUS";
    QTest::newRow("nível fora da lista")
        << QStringList{"5", "Ana", "Chefe", "A", "s"} << true << "Valor inválido para o campo!"
        << "ACESSO";
    QTest::newRow("código não numérico") << QStringList{"5a", "Ana", "Técnico", "A", "s"} << true
                                         << "O código do usuário deve ser um número inteiro."
                                         << "CO_USUARIO";
    // A negative number fails the same way as non-numeric text, so only non-negative integers
    // count as codes.
    QTest::newRow("código negativo") << QStringList{"-3", "Ana", "Técnico", "A", "s"} << true
                                     << "O código do usuário deve ser um número inteiro."
                                     << "CO_USUARIO";
    // A name of only spaces counts as empty.
    QTest::newRow("nome vazio") << QStringList{"5", "  ", "Técnico", "A", "s"} << true
                                << "O campo deve conter valor"
                                << "NO_USUARIO";
    QTest::newRow("inclusão sem senha")
        << QStringList{"5", "Ana", "Técnico", "A", ""} << true << "O campo deve conter valor"
        << "SENHA";
    // An empty password is not what is refused here: user 9 does not exist, and the refusal names
    // the code field.
    QTest::newRow("alteração de usuário inexistente")
        << QStringList{"9", "Ana", "Técnico", "A", ""} << false << "Usuário não registrado!"
        << "CO_USUARIO";
}

void TestSeguranca::gravarUsuarioRecusas()
{
    QFETCH(QStringList, dados);
    QFETCH(bool, inclusao);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    // The five columns map positionally onto DadosUsuario: code, name, level, status, password.
    const Seguranca::DadosUsuario d{dados[0], dados[1], dados[2], dados[3], dados[4]};
    QString campoRecusado;
    QCOMPARE(
        AcessoTeste::recusa(
            [&] { inclusao ? Seguranca::IncluirUsuario(banco(), d) : Seguranca::AlterarUsuario(banco(), d); },
            &campoRecusado),
        mensagem);
    QCOMPARE(campoRecusado, campo);
    // No refusal leaves a user row behind, whether it comes from adding or from changing.
    QCOMPARE(m_ambiente.contar("Usuario"), 0);
}

void TestSeguranca::alteracaoSemSenhaMantemASenha()
{
    QVERIFY(AcessoTeste::recusa([&] {
                Seguranca::IncluirUsuario(banco(), {"5", "Ana", "Técnico", "A", "velha"});
            }).isEmpty());
    const QString hash = senhaGuardada(5);
    QVERIFY(AcessoTeste::recusa([&] {
                // Changing a user with an empty password keeps the stored hash, while name, level
                // and status are all replaced.
                Seguranca::AlterarUsuario(banco(), {"5", "Ana Lima", "Gerência", "I", ""});
            }).isEmpty());
    QCOMPARE(senhaGuardada(5), hash);
    QCOMPARE(banco().valor("select NO_USUARIO from Usuario where CO_USUARIO = 5").toString(),
             QString("Ana Lima"));
    QVERIFY(AcessoTeste::recusa([&] {
                // A non-empty password on a change replaces the hash, and the new password then
                // passes ConferirAcesso.
                Seguranca::AlterarUsuario(banco(), {"5", "Ana Lima", "Gerência", "A", "nova"});
            }).isEmpty());
    QVERIFY(Seguranca::ConferirAcesso(banco(), "5", "nova").conferido);
}

void TestSeguranca::supervisorProtegido()
{
    // Criar provides user 0, the Supervisor, for the refusals below.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::Criar(m_ambiente.dm()); }), QString());
    QCOMPARE(AcessoTeste::recusa([&] {
                 // Setting status "I" through AlterarUsuario is refused with the same message as
                 // DesativarUsuario.
                 Seguranca::AlterarUsuario(banco(), {"0", "Supervisor", "Supervisão", "I", ""});
             }),
             QString("Usuário \"Supervisor\" não pode ser desativado!"));
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::AlterarUsuario(banco(), {"0", "Supervisor", "Técnico", "A", ""});
             }),
             QString("Usuário \"Supervisor\" deve ter o acesso \"Supervisão\"!"));
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::DesativarUsuario(banco(), "0"); }),
             QString("Usuário \"Supervisor\" não pode ser desativado!"));
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::ExcluirUsuario(banco(), "0"); }),
             QString("Usuário \"Supervisor\" não pode ser excluído!"));
    // After the four refusals, the Supervisor is still active and still at "Supervisão".
    QCOMPARE(banco().valor("select STATUS from Usuario where CO_USUARIO = 0").toString(), QString("A"));
    QCOMPARE(banco().valor("select ACESSO from Usuario where CO_USUARIO = 0").toString(),
             QString("Supervisão"));
}

void TestSeguranca::excluirUsuarioLevaSeusPapeis()
{
    m_ambiente.aplicativo("SIS");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    // The arguments are code, name, level, password and status, in that order.
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "s", "A");
    AcessoTeste::inserirUsuario(banco(), "6", "Bia", "Técnico", "s", "A");
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(banco(), {"SIS", "P1", "5", "Liderança"});
             }),
             QString());
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(banco(), {"SIS", "P1", "6", "Análise"});
             }),
             QString());
    // Deleting user 5 also removes its role on P1, while user 6's role stays.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::ExcluirUsuario(banco(), "5"); }), QString());
    QCOMPARE(m_ambiente.contar("Usuario"), 1);
    QCOMPARE(m_ambiente.contar("Grupo"), 1);
    QCOMPARE(Seguranca::PapelDoUsuario(banco(), "SIS", "P1", "6"), QString("Análise"));
    // A second delete finds no user and is refused.
    QCOMPARE(AcessoTeste::recusa([&] { Seguranca::ExcluirUsuario(banco(), "5"); }),
             QString("Usuário não registrado!"));
}

void TestSeguranca::papeis_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("projeto");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo"); // the field the window focuses
    // The role read back after the operation. Empty means the user has no role in that project.
    QTest::addColumn<QString>("papelDepois");
    QTest::newRow("inclui") << "Inclui"
                            << "P1"
                            << "5"
                            << "Liderança"
                            << ""
                            << ""
                            << "Liderança";
    // A role name outside the accepted list is refused even though it is not blank.
    QTest::newRow("papel livre recusado") << "Inclui"
                                          << "P1"
                                          << "5"
                                          << "Chefia"
                                          << "Valor inválido para o campo!"
                                          << "PAPEL"
                                          << "";
    QTest::newRow("papel vazio") << "Inclui"
                                 << "P1"
                                 << "5"
                                 << " "
                                 << "O campo deve conter valor"
                                 << "PAPEL"
                                 << "";
    QTest::newRow("projeto inexistente") << "Inclui"
                                         << "P9"
                                         << "5"
                                         << "Análise"
                                         << "Projeto não registrado"
                                         << "CO_PROJETO"
                                         << "";
    QTest::newRow("projeto vazio") << "Inclui"
                                   << " "
                                   << "5"
                                   << "Análise"
                                   << "O campo deve conter valor"
                                   << "CO_PROJETO"
                                   << "";
    QTest::newRow("usuário inexistente") << "Inclui"
                                         << "P1"
                                         << "9"
                                         << "Análise"
                                         << "Usuário não registrado"
                                         << "CO_USUARIO"
                                         << "";
    // A non-numeric code is reported the same way as an unknown user.
    QTest::newRow("usuário não numérico") << "Inclui"
                                          << "P1"
                                          << "x"
                                          << "Análise"
                                          << "Usuário não registrado"
                                          << "CO_USUARIO"
                                          << "";
    QTest::newRow("altera") << "Altera"
                            << "P1"
                            << "6"
                            << "Liderança"
                            << ""
                            << ""
                            << "Liderança";
    // User 5 has no role to change. The refusal names no field, so campo stays empty.
    QTest::newRow("altera papel que não existe") << "Altera"
                                                 << "P1"
                                                 << "5"
                                                 << "Análise"
                                                 << "Papel não registrado para o usuário neste projeto."
                                                 << ""
                                                 << "";
    // Deleting user 6's existing "Análise" role leaves none, so papelDepois is empty.
    QTest::newRow("exclui") << "Exclui"
                            << "P1"
                            << "6"
                            << ""
                            << ""
                            << ""
                            << "";
}

void TestSeguranca::papeis()
{
    QFETCH(QString, operacao);
    QFETCH(QString, projeto);
    QFETCH(QString, usuario);
    QFETCH(QString, papel);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    QFETCH(QString, papelDepois);
    // Every row starts from the same fixture: users 5 and 6 exist, and only 6 holds a role,
    // "Análise" on P1.
    m_ambiente.aplicativo("SIS");
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO");
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "s", "A");
    AcessoTeste::inserirUsuario(banco(), "6", "Bia", "Técnico", "s", "A");
    QCOMPARE(AcessoTeste::recusa([&] {
                 Seguranca::IncluirGrupo(banco(), {"SIS", "P1", "6", "Análise"});
             }),
             QString());
    // The application is always "SIS". Only the project, user and role come from the row.
    const Seguranca::DadosGrupo g{"SIS", projeto, usuario, papel};
    QString campoRecusado;
    QCOMPARE(AcessoTeste::recusa(
                 [&] {
                     if (operacao == "Inclui")
                         Seguranca::IncluirGrupo(banco(), g);
                     else if (operacao == "Altera")
                         Seguranca::AlterarGrupo(banco(), g);
                     else
                         Seguranca::ExcluirGrupo(banco(), g);
                 },
                 &campoRecusado),
             mensagem);
    QCOMPARE(campoRecusado, campo);
    // The read uses the row's own project and user, so for refused rows it also shows that nothing
    // was written.
    QCOMPARE(Seguranca::PapelDoUsuario(banco(), "SIS", projeto, usuario), papelDepois);
}

void TestSeguranca::conferirAcesso_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("conferido");
    QTest::newRow("certa") << "5"
                           << "certa" << true;
    // Spaces around the code are ignored, so " 5 " matches user 5.
    QTest::newRow("com espaços no código") << " 5 "
                                           << "certa" << true;
    // Passwords are case-sensitive.
    QTest::newRow("errada") << "5"
                            << "Certa" << false;
    QTest::newRow("código desconhecido") << "77"
                                         << "certa" << false;
    // A code that is not a plain integer matches no user, even when its text would widen a where
    // clause.
    QTest::newRow("código não numérico") << "5 or 1=1"
                                         << "certa" << false;
    QTest::newRow("código vazio") << ""
                                  << "certa" << false;
}

void TestSeguranca::conferirAcesso()
{
    QFETCH(QString, codigo);
    QFETCH(QString, senha);
    QFETCH(bool, conferido);
    // The user is inactive, yet the check still succeeds.
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "certa", "I");
    const Seguranca::Identificacao id = Seguranca::ConferirAcesso(banco(), codigo, senha);
    QCOMPARE(id.conferido, conferido);
    // When the check fails, name and status both come back empty.
    QCOMPARE(id.nome, QString(conferido ? "Ana" : ""));
    // The status is the caller's to judge.
    QCOMPARE(id.status, QString(conferido ? "I" : ""));
}

void TestSeguranca::conexaoSoMarcaAConexao()
{
    AcessoTeste::inserirUsuario(banco(), "5", "Ana", "Técnico", "certa", "A");
    const QString hash = senhaGuardada(5);
    // Passing true stamps CONEXAO with the current time in dd/MM/yyyy hh:mm:ss form, and passing
    // false clears it. Neither touches the password.
    Seguranca::MarcarConexao(banco(), "5", true);
    const QString marca = banco().valor("select CONEXAO from Usuario where CO_USUARIO = 5").toString();
    QVERIFY(QDateTime::fromString(marca, "dd/MM/yyyy hh:mm:ss").isValid());
    QCOMPARE(senhaGuardada(5), hash);
    Seguranca::MarcarConexao(banco(), "5", false);
    QVERIFY(banco().valor("select CONEXAO from Usuario where CO_USUARIO = 5").toString().isEmpty());
    QCOMPARE(senhaGuardada(5), hash);
}

void TestSeguranca::estacoesConectadas()
{
    // A positional insert. The asserted fields show the column order: computer, system user,
    // connection time, user name.
    const QString inserir = QStringLiteral("insert into Logon values (?, ?, ?, ?)");
    banco().executar(inserir, {"ZETA", "bia", "13/12/2026 11:00:00", "Bia"});
    banco().executar(inserir, {"ALFA", "ana", "13/12/2026 10:00:00", "Ana"});
    const QList<Seguranca::Estacao> e = Seguranca::EstacoesConectadas(banco());
    QCOMPARE(e.size(), 2);
    // ALFA was inserted second but is listed first, so the list is ordered rather than returned in
    // insertion order.
    QCOMPARE(e[0].computador, QString("ALFA"));
    QCOMPARE(e[0].usuarioSistema, QString("ana"));
    QCOMPARE(e[0].conexao, QString("13/12/2026 10:00:00"));
    QCOMPARE(e[0].usuario, QString("Ana"));
    QCOMPARE(e[1].computador, QString("ZETA"));

    // A database without the stations' table has none connected.
    banco().executar("DROP TABLE Logon");
    QVERIFY(Seguranca::EstacoesConectadas(banco()).isEmpty());
    // The table is recreated so that later tests' init can still delete from Logon.
    m_ambiente.dm().CriarTabelaLogon();
    QVERIFY(Seguranca::EstacoesConectadas(banco()).isEmpty());
}

void TestSeguranca::motivoEncerramento_data()
{
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("identificado") << "Tabela existe"
                                  << "Ana"
                                  << "A"
                                  << "";
    // "Sair" yields a single space even for an inactive user: the text is not empty, but it has no
    // message.
    QTest::newRow("Sair vence tudo") << "Sair"
                                     << "Ana"
                                     << "I"
                                     << " ";
    QTest::newRow("limite") << "Limite esgotado"
                            << ""
                            << ""
                            << "Limite esgotado!";
    QTest::newRow("ninguém identificado") << "Acesso cancelado"
                                          << ""
                                          << ""
                                          << "Acesso não autorizado!";
    // With no state given, an inactive status produces the inactivity message.
    QTest::newRow("inativo") << ""
                             << "Ana"
                             << "I"
                             << "Usuário não está ativo!";
}

void TestSeguranca::motivoEncerramento()
{
    QFETCH(QString, estado);
    QFETCH(QString, nome);
    QFETCH(QString, situacao);
    QFETCH(QString, motivo);
    // MotivoEncerramento works only on its three texts, with no database involved. An empty result
    // means there is no reason to end the session.
    QCOMPARE(Seguranca::MotivoEncerramento(estado, nome, situacao), motivo);
}

// QTEST_MAIN supplies main. The class is declared in this source file, so the moc output must be
// included here.
QTEST_MAIN(TestSeguranca)
#include "tst_seguranca.moc"
