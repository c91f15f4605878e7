// The cached-update dataset, its update objects, the register queries and the
// table model, without windows. Every database test runs as a table over the
// engines: SQLite always, Firebird when the test server is available.
#include "BancoFirebirdTeste.h"

#include "core/Banco.h"
#include "core/ErroBanco.h"
#include "data/AtualizacaoConjunto.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"
#include "data/ModeloConjunto.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Named connections keep each engine apart from Qt's default connection and from the connections
// of other tests.
const QString ConexaoSQLite = QStringLiteral("tst_conjunto_sqlite");
const QString ConexaoFirebird = QStringLiteral("tst_conjunto_firebird");
// These strings fill the motor column and begin each row's tag. init() detects Firebird rows by
// that prefix.
const QString SQLite = QStringLiteral("SQLite");
const QString Firebird = QStringLiteral("Firebird");

// The tables the tests write, children before parents.
const QStringList TabelasUsadas{
    QStringLiteral("ESTR_TT_D"), QStringLiteral("ESTR_TT_M"), QStringLiteral("FUN_TD_D"),
    QStringLiteral("FUN_TD_M"),  QStringLiteral("FUN_TT_D"),  QStringLiteral("FUN_TT_M"),
    QStringLiteral("Equipe"),    QStringLiteral("Grupo"),     QStringLiteral("Usuario"),
    QStringLiteral("Ambiente"),  QStringLiteral("Recurso"),   QStringLiteral("Fase"),
    QStringLiteral("PROJETO"),   QStringLiteral("APLICATI")};

// Appends the failing statement in brackets after the engine's message, so a failure shows both.
QString textoErro(const ErroBanco &e)
{
    return e.texto() + QStringLiteral(" [") + e.sql() + QLatin1Char(']');
}

// Runs a statement, failing the test with the engine's message.
#define EXECUTAR(banco, sql, ...)                                                                            \
    do {                                                                                                     \
        try {                                                                                                \
            (banco).executar(sql, __VA_ARGS__);                                                              \
        } catch (const ErroBanco &e) {                                                                       \
            QFAIL(qPrintable(textoErro(e)));                                                                 \
        }                                                                                                    \
    } while (false)

// Runs setup statements, failing the test with the engine's message.
#define PREPARAR(...)                                                                                        \
    do {                                                                                                     \
        try {                                                                                                \
            __VA_ARGS__;                                                                                     \
        } catch (const ErroBanco &e) {                                                                       \
            QFAIL(qPrintable(textoErro(e)));                                                                 \
        }                                                                                                    \
    } while (false)

// Opens a dataset, failing the test with the engine's message.
#define ABRIR(conjunto)                                                                                      \
    do {                                                                                                     \
        try {                                                                                                \
            (conjunto).abrir();                                                                              \
        } catch (const ErroBanco &e) {                                                                       \
            QFAIL(qPrintable(textoErro(e)));                                                                 \
        }                                                                                                    \
    } while (false)

// Like the other macros here, it relies on QFAIL returning from the enclosing function, so it only
// fits inside a test function returning void.
#define APLICAR(conjunto)                                                                                    \
    do {                                                                                                     \
        try {                                                                                                \
            (conjunto).AplicarAtualizacoes();                                                                \
        } catch (const ErroBanco &e) {                                                                       \
            QFAIL(qPrintable(textoErro(e)));                                                                 \
        }                                                                                                    \
    } while (false)

// Sets a field, failing the test with the refusal's message.
#define DEFINIR(conjunto, campo, valor)                                                                      \
    do {                                                                                                     \
        QString erro_;                                                                                       \
        QVERIFY2((conjunto).definirValor(QStringLiteral(campo), valor, &erro_), qPrintable(erro_));          \
    } while (false)

// A null-valued convenience; the values bind to the statement's ? markers in order.
QVariant valorNoBanco(const Banco &banco, const QString &sql, const QVariantList &valores = {})
{
    return banco.valor(sql, valores);
}

// The table name is concatenated into the statement, so only fixed names from this file are
// passed.
int contar(const Banco &banco, const QString &tabela)
{
    return banco.valor(QStringLiteral("select count(*) from ") + tabela).toInt();
}

// Every value of every row, in order, as the dataset holds it.
QList<QVariantList> conteudo(Conjunto &c)
{
    // Reads every page first, so quantidadeBuscada covers the whole result and not just the first
    // page. Each value is turned into text, so two loads compare equal even if a driver returns a
    // number in a different type.
    c.buscarTudo();
    QList<QVariantList> r;
    for (int l = 0; l < c.quantidadeBuscada(); ++l) {
        QVariantList linha;
        for (int k = 0; k < c.quantidadeCampos(); ++k)
            linha << c.valor(l, k).toString();
        r << linha;
    }
    return r;
}

// Fetches every page too, and then reads the single field by the index it resolves once.
QStringList coluna(Conjunto &c, const QString &campo)
{
    c.buscarTudo();
    const int k = c.indiceCampo(campo);
    QStringList r;
    for (int l = 0; l < c.quantidadeBuscada(); ++l)
        r << c.valor(l, k).toString();
    return r;
}

} // namespace

// One database per engine lives for the whole run. Each test empties and fills the tables it
// needs, so the order in which tests run does not matter.
class TesteConjunto : public QObject
{
    Q_OBJECT

private:
    // Holds the SQLite file; it is removed when the test object goes away.
    QTemporaryDir m_pasta;
    std::unique_ptr<Banco> m_sqlite;
    // Stays null when no Firebird server is reachable; m_semFirebird then holds the reason shown
    // when Firebird rows are skipped.
    std::unique_ptr<Banco> m_firebird;
    QString m_semFirebird;

    // The database of the current row's engine; skips the row when absent.
    Banco *banco()
    {
        // Reads the current row's motor column, so it may only be called from tests whose data has
        // that column. A null for Firebird is not reached in practice, because init() has already
        // skipped that row.
        QFETCH(QString, motor);
        if (motor == Firebird) {
            if (!m_firebird)
                return nullptr;
            return m_firebird.get();
        }
        return m_sqlite.get();
    }

    // Must be the first column added, because init() and banco() depend on it.
    static void colunaMotor() { QTest::addColumn<QString>("motor"); }

    // One row per engine for a test without further cases.
    static void linhasPorMotor()
    {
        // Rows tagged exactly SQLite and Firebird, so init() recognises the Firebird row.
        colunaMotor();
        for (const QString &m : {SQLite, Firebird})
            QTest::newRow(qPrintable(m)) << m;
    }

    // Runs the engine's creation script statement by statement; the first failure stops the loop
    // and returns that statement's text.
    static bool criarTabelas(Banco &b, Motor motor, QString *erro)
    {
        try {
            for (const QString &sql : Esquema::scriptCriacao(motor))
                b.executar(sql);
        } catch (const ErroBanco &e) {
            *erro = textoErro(e);
            return false;
        }
        return true;
    }

    // One transaction: Firebird writes every commit through to disk.
    static void limpar(Banco &b)
    {
        // Deletes in the order of TabelasUsadas, children first, so that no parent row is removed
        // while a child still points at it.
        b.transacao([&] {
            for (const QString &t : TabelasUsadas)
                b.executar(QStringLiteral("delete from ") + t);
        });
    }

    // One row in every table the register queries read.
    static void povoar(Banco &b)
    {
        // The keys tie the tables together. A1 and P1 appear throughout. ID_FTD 7 and ID_FTT 3 are
        // what the ESTR_TT rows point to. Equipe points at Ambiente 1 and Recurso 2, and Grupo at
        // user 5. So each joining query finds exactly one row.
        b.transacao([&] {
            PREPARAR(inserirAplicativo(b, QStringLiteral("A1"), QStringLiteral("Folha de Pagamento")));
            b.executar(
                QStringLiteral(
                    "insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA) values (?, ?, ?, ?)"),
                {"A1", "P1", QStringLiteral("Versão 1"), "DESENVOLVIMENTO"});
            b.executar(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {7, "A1", "P1", "ALI", "Cadastro de empregados", 1, 10, "BAIXA", 7.0});
            b.executar(QStringLiteral("insert into FUN_TD_M (ID_FTD, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {7, "A1", "P1", "P1", "ALI", "Cadastro de empregados", 1, 10, "BAIXA", 7.0,
                        QStringLiteral("ALTERAÇÃO")});
            b.executar(QStringLiteral("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {3, "A1", "P1", "EE", "Incluir empregado", 1, 5, "BAIXA", 3.0});
            b.executar(QStringLiteral("insert into FUN_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {3, "A1", "P1", "P1", "EE", "Incluir empregado", 1, 5, "BAIXA", 3.0,
                        QStringLiteral("INCLUSÃO")});
            b.executar(QStringLiteral("insert into ESTR_TT_D values (?, ?, ?, ?)"), {3, "A1", 7, "LEITURA"});
            b.executar(QStringLiteral("insert into ESTR_TT_M values (?, ?, ?, ?, ?)"),
                       {3, "A1", "P1", 7, "LEITURA"});
            b.executar(QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {1, "Java", 8.0, 0.125});
            b.executar(QStringLiteral("insert into Recurso values (?, ?, ?, ?)"), {2, "Analista", 8, 95.5});
            b.executar(QStringLiteral("insert into Equipe values (?, ?, ?, ?, ?)"), {"A1", "P1", 1, 2, 3});
            b.executar(
                QStringLiteral("insert into Usuario (CO_USUARIO, NO_USUARIO, STATUS) values (?, ?, ?)"),
                {5, "Beatriz", "A"});
            b.executar(QStringLiteral("insert into Grupo values (?, ?, ?, ?)"), {"A1", "P1", 5, "ANALISTA"});
            b.executar(QStringLiteral("insert into Fase values (?, ?)"), {1, "Planejamento"});
        });
    }

    // NO_USUARIO is always Ana; the tests only vary the code and the name.
    static void inserirAplicativo(Banco &b, const QString &codigo, const QString &nome)
    {
        b.executar(QStringLiteral(
                       "insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)"),
                   {codigo, nome, QStringLiteral("Ana")});
    }

    // Takes ownership of the dataset the factory returns. An unknown name gives a null pointer,
    // which the tests check before use.
    static std::unique_ptr<Conjunto> criar(const QString &nome, Banco &b)
    {
        return std::unique_ptr<Conjunto>(ConsultasCadastro::criarConsulta(nome, b));
    }

private slots:
    // Creates the SQLite file and registers the SQL functions on its connection before Banco wraps
    // it. Firebird is set up only when its test server is available; otherwise only the reason is
    // kept.
    void initTestCase()
    {
        QVERIFY(m_pasta.isValid());
        {
            // The scope releases the local handle; Banco then reaches the connection through the
            // name ConexaoSQLite.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConexaoSQLite);
            db.setDatabaseName(m_pasta.filePath(QStringLiteral("conjunto.sqlite")));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QString erro;
            QVERIFY2(registrarFuncoesSQLite(db, &erro), qPrintable(erro));
        }
        m_sqlite = std::make_unique<Banco>(ConexaoSQLite, Motor::SQLite);
        QString erro;
        QVERIFY2(criarTabelas(*m_sqlite, Motor::SQLite, &erro), qPrintable(erro));

        if (!BancoFirebirdTeste::disponivel()) {
            m_semFirebird = BancoFirebirdTeste::motivoIndisponivel();
            return;
        }
        // An empty path means the database could not be created, and erro says why.
        const QString caminho = BancoFirebirdTeste::criar(QStringLiteral("tst_conjunto"), &erro);
        QVERIFY2(!caminho.isEmpty(), qPrintable(erro));
        {
            QSqlDatabase db = BancoFirebirdTeste::abrir(caminho, ConexaoFirebird, &erro);
            QVERIFY2(db.isOpen(), qPrintable(erro));
        }
        m_firebird = std::make_unique<Banco>(ConexaoFirebird, Motor::Firebird);
        QVERIFY2(criarTabelas(*m_firebird, Motor::Firebird, &erro), qPrintable(erro));
    }

    void init()
    {
        // Runs before each data row. Rows without a tag, or whose tag does not start with
        // Firebird, go ahead unchanged.
        if (!QTest::currentDataTag() || !QByteArray(QTest::currentDataTag()).startsWith("Firebird"))
            return;
        if (!m_firebird)
            QSKIP(qPrintable(QStringLiteral("Firebird indisponível: ") + m_semFirebird));
    }

    void cleanupTestCase()
    {
        // The Banco objects go first, so no handle is left open when each connection is closed and
        // removed.
        m_sqlite.reset();
        m_firebird.reset();
        for (const QString &nome : {ConexaoSQLite, ConexaoFirebird}) {
            {
                QSqlDatabase db = QSqlDatabase::database(nome, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }
    }

    // ---- The register queries as a table -------------------------------------------------------

    void titulosDosCampos_data()
    {
        // Each row is tagged consulta.campo, so a failing title points straight at its query and
        // field.
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("titulo");
        auto linha = [](const char *consulta, const char *campo, const char *titulo) {
            QTest::addRow("%s.%s", consulta, campo)
                << QString::fromLatin1(consulta) << QString::fromLatin1(campo) << QString::fromUtf8(titulo);
        };
        linha("qryAplicativo", "CO_APLICATIVO", "Cód. Aplicativo");
        linha("qryAplicativo", "NO_USUARIO", "Nome Usuário");
        linha("qryAplicativo", "DT_REGISTRO", "Dt. Registro");
        linha("qryProjeto", "DT_FINALIZACAO", "Dt. Finalização");
        linha("qryProjeto", "SITUACAO", "Situação");
        linha("qryFunTDd", "ID_FTD", "Identificador");
        linha("qryFunTDd", "REG_LOGICOS", "Reg. Lógicos");
        linha("qryFunTDm", "CO_PROJETO_D", "Projeto Desenv.");
        linha("qryFunTTd", "ID_FTT", "Identificador");
        linha("qryFunTTm", "ARQ_LOGICOS", "Arq. Lógicos");
        linha("qryFunTTm", "MELHORIA", "Melhoria");
        linha("qryAmbiente", "ESFORCO", "Esforço (h/pf)");
        linha("qryAmbiente", "PRODUTIVIDADE", "Produtividade (pf/h)");
        linha("qryRecurso", "CARGA_HORARIA", "Carga Horária/Dia");
        linha("qryRecurso", "CUSTO_HORA", "Custo/Hora");
        linha("qryEquipe", "QT_RECURSO", "Qtd. Recursos");
        linha("qryEquipe", "DESC_AMBIENTE", "Ambiente");
        linha("qryEquipe", "DESC_RECURSO", "Recurso");
        linha("qryEstrTTd", "ID_FTT", "Id. Transação");
        linha("qryEstrTTd", "DESCRICAO_T", "Descrição Função Transação");
        linha("qryEstrTTm", "MELHORIA_D", "Melhoria Dados");
        linha("qryUsuario", "STATUS", "Situação");
        linha("qryUsuario", "CONEXAO", "Conexão");
        linha("qryGrupo", "CO_USUARIO", "Cód. Usuário");
        linha("qryGrupo", "NO_USUARIO", "Nome Usuário");
        linha("qryFase", "NU_FASE", "Número");
    }
    void titulosDosCampos()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, campo);
        QFETCH(QString, titulo);
        // This connection name is never added, so the titles must come from the query definitions
        // alone, with no database opened.
        Banco semConexao(QStringLiteral("tst_conjunto_nenhuma"), Motor::SQLite);
        const auto c = criar(consulta, semConexao);
        QVERIFY(c);
        QCOMPARE(c->objectName(), consulta);
        QCOMPARE(c->titulo(campo), titulo);
    }

    void todasAsConsultasTemTituloEmCadaColuna()
    {
        // The list's order is checked as well. Every field's title must differ from its name,
        // which catches a field left without a title. An unknown query name must give null.
        QCOMPARE(ConsultasCadastro::nomes(),
                 QStringList({"qryAplicativo", "qryProjeto", "qryFunTDd", "qryFunTDm", "qryFunTTd",
                              "qryFunTTm", "qryAmbiente", "qryRecurso", "qryEquipe", "qryEstrTTd",
                              "qryEstrTTm", "qryUsuario", "qryGrupo", "qryFase"}));
        for (const auto &d : ConsultasCadastro::definicoes())
            for (const Conjunto::Campo &c : d.campos)
                QVERIFY2(c.titulo != c.nome, qPrintable(d.nome + QLatin1Char('.') + c.nome));
        QVERIFY(!ConsultasCadastro::criarConsulta(QStringLiteral("qryInexistente"), *m_sqlite));
    }

    // The expected SQL is the exact text, newlines and two-space indents included. The where
    // clauses bind OLD_ values of the key, so a row whose key was edited in memory is still found
    // by its stored key. qryEquipe joins other tables, yet only Equipe is written, and QT_RECURSO
    // is its only non-key column.
    void instrucoesDeAtualizacao_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("sql");
        QTest::newRow("updFunTDm altera pelos valores OLD_ da chave")
            << "qryFunTDm" << int(AtualizacaoConjunto::Tipo::Alteracao)
            << "update FUN_TD_M\nset\n  CO_PROJETO_D = :CO_PROJETO_D,\n  FUNCAO = :FUNCAO,\n"
               "  DESCRICAO = :DESCRICAO,\n  REG_LOGICOS = :REG_LOGICOS,\n  ITENS_DADOS = :ITENS_DADOS,\n"
               "  COMPLEXIDADE = :COMPLEXIDADE,\n  PONTOS_FUNCAO = :PONTOS_FUNCAO,\n  MELHORIA = :MELHORIA,\n"
               "  FATOR_IMPACTO = :FATOR_IMPACTO\n"
               "where\n  ID_FTD = :OLD_ID_FTD and\n  CO_APLICATIVO = :OLD_CO_APLICATIVO and\n"
               "  CO_PROJETO = :OLD_CO_PROJETO";
        QTest::newRow("updFunTDm exclui com a mesma condição")
            << "qryFunTDm" << int(AtualizacaoConjunto::Tipo::Exclusao)
            << "delete from FUN_TD_M\nwhere\n  ID_FTD = :OLD_ID_FTD and\n  CO_APLICATIVO = "
               ":OLD_CO_APLICATIVO and\n"
               "  CO_PROJETO = :OLD_CO_PROJETO";
        QTest::newRow("updAplicativo inclui todas as colunas na ordem da tabela")
            << "qryAplicativo" << int(AtualizacaoConjunto::Tipo::Insercao)
            << "insert into APLICATI\n  (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO, TELEFONES, E_MAIL, "
               "DT_REGISTRO)\n"
               "values\n  (:CO_APLICATIVO, :NO_APLICATIVO, :NO_USUARIO, :TELEFONES, :E_MAIL, :DT_REGISTRO)";
        QTest::newRow("updEquipe grava só a primeira tabela da junção")
            << "qryEquipe" << int(AtualizacaoConjunto::Tipo::Alteracao)
            << "update Equipe\nset\n  QT_RECURSO = :QT_RECURSO\nwhere\n  CO_APLICATIVO = :OLD_CO_APLICATIVO "
               "and\n"
               "  CO_PROJETO = :OLD_CO_PROJETO and\n  CO_AMBIENTE = :OLD_CO_AMBIENTE and\n"
               "  CO_RECURSO = :OLD_CO_RECURSO";
        QTest::newRow("updGrupo inclui as colunas de Grupo")
            << "qryGrupo" << int(AtualizacaoConjunto::Tipo::Insercao)
            << "insert into Grupo\n  (CO_APLICATIVO, CO_PROJETO, CO_USUARIO, PAPEL)\nvalues\n"
               "  (:CO_APLICATIVO, :CO_PROJETO, :CO_USUARIO, :PAPEL)";
        QTest::newRow("updFase altera a descrição pelo número antigo")
            << "qryFase" << int(AtualizacaoConjunto::Tipo::Alteracao)
            << "update Fase\nset\n  DESCRICAO = :DESCRICAO\nwhere\n  NU_FASE = :OLD_NU_FASE";
    }
    void instrucoesDeAtualizacao()
    {
        QFETCH(QString, consulta);
        QFETCH(int, tipo);
        QFETCH(QString, sql);
        const auto *d = ConsultasCadastro::definicao(consulta);
        QVERIFY(d);
        QCOMPARE(ConsultasCadastro::atualizacao(*d).sql(AtualizacaoConjunto::Tipo(tipo)), sql);
    }

    void insercaoListaTodasAsColunasDaTabela_data()
    {
        QTest::addColumn<QString>("consulta");
        for (const QString &n : ConsultasCadastro::nomes())
            QTest::newRow(qPrintable(n)) << n;
    }
    // Covers every registered query. Insert must list the table's columns in schema order, the key
    // must be the primary key, and modify must write the columns left once the key is removed. For
    // Fase, NU_FASE and DESCRICAO with key NU_FASE leave DESCRICAO alone, as in the updFase row.
    void insercaoListaTodasAsColunasDaTabela()
    {
        QFETCH(QString, consulta);
        const auto *d = ConsultasCadastro::definicao(consulta);
        QVERIFY(d);
        const Esquema::Tabela *t = Esquema::tabela(d->tabela);
        QVERIFY(t);
        QStringList colunas;
        for (const auto &c : t->colunas)
            colunas << c.nome;
        const AtualizacaoConjunto a = ConsultasCadastro::atualizacao(*d);
        QCOMPARE(a.colunasInsercao(), colunas);
        QCOMPARE(a.chave(), t->primaria);
        // Modify writes every column but the key.
        QStringList semChave = colunas;
        for (const QString &k : t->primaria)
            semChave.removeAll(k);
        QCOMPARE(a.colunasAlteracao(), semChave);
    }

    // ---- Opening on both engines -----------------------------------------------------------------

    void consultasAbremNosDoisMotores_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // Each engine gets the same 18 cases, tagged for example as SQLite: qryAplicativo mostra
        // NO_APLICATIVO. Each expected value is one that povoar inserted.
        for (const QString &m : {SQLite, Firebird}) {
            auto linha = [&](const char *consulta, const char *campo, const char *esperado) {
                QTest::addRow("%s: %s mostra %s", qPrintable(m), consulta, campo)
                    << m << QString::fromLatin1(consulta) << QString::fromLatin1(campo)
                    << QString::fromUtf8(esperado);
            };
            linha("qryAplicativo", "NO_APLICATIVO", "Folha de Pagamento");
            linha("qryProjeto", "TITULO", "Versão 1");
            linha("qryFunTDd", "DESCRICAO", "Cadastro de empregados");
            linha("qryFunTDm", "MELHORIA", "ALTERAÇÃO");
            linha("qryFunTTd", "DESCRICAO", "Incluir empregado");
            linha("qryFunTTm", "MELHORIA", "INCLUSÃO");
            linha("qryAmbiente", "DESCRICAO", "Java");
            linha("qryRecurso", "DESCRICAO", "Analista");
            linha("qryEquipe", "DESC_AMBIENTE", "Java");
            linha("qryEquipe", "DESC_RECURSO", "Analista");
            linha("qryEstrTTd", "FUNCAO_T", "EE");
            linha("qryEstrTTd", "DESCRICAO_D", "Cadastro de empregados");
            linha("qryEstrTTd", "CO_PROJETO", "P1");
            linha("qryEstrTTm", "MELHORIA_T", "INCLUSÃO");
            linha("qryEstrTTm", "DESCRICAO_D", "Cadastro de empregados");
            linha("qryUsuario", "NO_USUARIO", "Beatriz");
            linha("qryGrupo", "NO_USUARIO", "Beatriz");
            linha("qryFase", "DESCRICAO", "Planejamento");
        }
    }
    void consultasAbremNosDoisMotores()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        Banco *b = banco();
        QVERIFY(b);
        // Both steps run inside one PREPARAR, so the engine's message from either step fails the
        // test.
        PREPARAR(limpar(*b); povoar(*b));

        const auto c = criar(consulta, *b);
        QVERIFY(c);
        ABRIR(*c);
        const auto *d = ConsultasCadastro::definicao(consulta);
        QStringList esperados;
        for (const auto &campoDef : d->campos)
            esperados << campoDef.nome;
        // The dataset's field order and titles must match the definition position by position.
        QCOMPARE(c->campos(), esperados);
        for (int k = 0; k < c->quantidadeCampos(); ++k)
            QCOMPARE(c->titulo(k), d->campos[k].titulo);
        // Exactly one row, because povoar writes one row per table and the joins match it.
        QCOMPARE(c->quantidade(), 1);
        QCOMPARE(c->valor(campo).toString(), esperado);

        // A condition on a column of the join, by its expression (no ambiguous name),
        // after the join's own conditions.
        QCOMPARE(c->select().contains(QStringLiteral("where")), false);
        QCOMPARE(c->filtro(), d->juncao.join(QLatin1Char('\n')));
        const QString juncao =
            c->filtro().isEmpty() ? QStringLiteral(" where ") : c->filtro() + QStringLiteral(" and ");
        c->definirFiltro(juncao + c->expressao(campo) + QStringLiteral(" = ?"), {esperado});
        ABRIR(*c);
        QCOMPARE(c->quantidade(), 1);
        QString erro;
        // Reordering must keep that filter and its bound value, so the single row remains.
        QVERIFY2(c->ordenarPor(campo, true, &erro), qPrintable(erro));
        QCOMPARE(c->quantidade(), 1);
    }

    // ---- Cached updates ------------------------------------------------------------------------

    void aplicaInclusaoAlteracaoExclusaoNumaTransacao_data() { linhasPorMotor(); }
    // Three applications in code order. The test then edits A1, deletes A2 and inserts A9, with
    // all three held in memory until the apply.
    void aplicaInclusaoAlteracaoExclusaoNumaTransacao()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A1"), QStringLiteral("Estoque")));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A2"), QStringLiteral("Vendas")));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A3"), QStringLiteral("Compras")));

        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        c->definirOrdem(QStringLiteral(" order by CO_APLICATIVO"));
        ABRIR(*c);
        QCOMPARE(c->quantidade(), 3);

        QString erro;
        QVERIFY(c->Primeiro());
        QVERIFY2(c->Alterar(&erro), qPrintable(erro));
        QCOMPARE(c->estado(), Conjunto::Estado::Edicao);
        DEFINIR(*c, "NO_APLICATIVO", QStringLiteral("Estoque Central"));
        // The date is typed as day, month and year and is stored as a date; it is read back
        // further on as 2024-12-31.
        DEFINIR(*c, "DT_REGISTRO", QStringLiteral("31/12/2024"));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        QCOMPARE(c->estado(), Conjunto::Estado::Navegacao);

        // Moves the current row to A2 by its field value.
        QVERIFY(c->localizar({QStringLiteral("CO_APLICATIVO")}, {QStringLiteral("A2")}));
        QVERIFY2(c->Excluir(&erro), qPrintable(erro));

        QVERIFY2(c->Incluir(&erro), qPrintable(erro));
        QCOMPARE(c->estado(), Conjunto::Estado::Insercao);
        DEFINIR(*c, "CO_APLICATIVO", QStringLiteral("A9"));
        DEFINIR(*c, "NO_APLICATIVO", QStringLiteral("Frota"));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));

        // Nothing is written before the apply.
        QVERIFY(c->PossuiPendencias());
        // Pending changes keep the order in which they were made. The edited row still holds its
        // values from before the edit, with Estoque in NO_APLICATIVO.
        const auto pendencias = c->pendencias();
        QCOMPARE(int(pendencias.size()), 3);
        QCOMPARE(pendencias[0].situacao, Conjunto::Situacao::Alterada);
        QCOMPARE(pendencias[0].antigos.at(c->indiceCampo(QStringLiteral("NO_APLICATIVO"))).toString(),
                 QStringLiteral("Estoque"));
        QCOMPARE(pendencias[1].situacao, Conjunto::Situacao::Excluida);
        QCOMPARE(pendencias[2].situacao, Conjunto::Situacao::Inserida);
        // The table still has three rows and the old name, which proves nothing was written before
        // the apply.
        QCOMPARE(contar(*b, QStringLiteral("APLICATI")), 3);
        QCOMPARE(valorNoBanco(
                     *b, QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {"A1"})
                     .toString(),
                 QStringLiteral("Estoque"));

        APLICAR(*c);
        QVERIFY(!c->PossuiPendencias());
        QCOMPARE(valorNoBanco(
                     *b, QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {"A1"})
                     .toString(),
                 QStringLiteral("Estoque Central"));
        QCOMPARE(valorNoBanco(*b, QStringLiteral("select DT_REGISTRO from APLICATI where CO_APLICATIVO = ?"),
                              {"A1"})
                     .toDate(),
                 QDate(2024, 12, 31));
        QVERIFY(!b->existeLinha(QStringLiteral("select 1 from APLICATI where CO_APLICATIVO = ?"), {"A2"}));
        QCOMPARE(valorNoBanco(
                     *b, QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {"A9"})
                     .toString(),
                 QStringLiteral("Frota"));

        // The rows in memory are what a new load reads.
        const QList<QVariantList> emMemoria = conteudo(*c);
        ABRIR(*c);
        QCOMPARE(conteudo(*c), emMemoria);
        QCOMPARE(c->valor(QStringLiteral("DT_REGISTRO")), QVariant(QDate(2024, 12, 31)));
    }

    void chaveDuplicadaDesfazTudoEMantemPendencias_data()
    {
        // Each row inserts a key that setup already stored: A1 for an application, 1 for a phase.
        colunaMotor();
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("campoChave");
        QTest::addColumn<QVariant>("chaveExistente");
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: aplicativo com código já usado", qPrintable(m))
                << m << "qryAplicativo"
                << "CO_APLICATIVO" << QVariant("A1");
            QTest::addRow("%s: fase com número já usado", qPrintable(m)) << m << "qryFase"
                                                                         << "NU_FASE" << QVariant(1);
        }
    }
    void chaveDuplicadaDesfazTudoEMantemPendencias()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, campoChave);
        QFETCH(QVariant, chaveExistente);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A1"), QStringLiteral("Estoque")));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A2"), QStringLiteral("Vendas")));
        EXECUTAR(*b, QStringLiteral("insert into Fase values (?, ?)"), {1, "Planejamento"});
        EXECUTAR(*b, QStringLiteral("insert into Fase values (?, ?)"), {2, "Projeto"});
        // The table comes from the definition. The text field changed is chosen per query:
        // DESCRICAO for Fase, NO_APLICATIVO otherwise.
        const QString tabela = ConsultasCadastro::definicao(consulta)->tabela;
        const QString descricao = consulta == QLatin1String("qryFase") ? QStringLiteral("DESCRICAO")
                                                                       : QStringLiteral("NO_APLICATIVO");

        const auto c = criar(consulta, *b);
        c->definirOrdem(QStringLiteral(" order by ") + campoChave);
        ABRIR(*c);
        QString erro;
        // A valid change first, then an insert that collides with a stored key.
        QVERIFY(c->Ultimo());
        QVERIFY2(c->Alterar(&erro), qPrintable(erro));
        QVERIFY(c->definirValor(descricao, QStringLiteral("Mudado"), &erro));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        QVERIFY2(c->Incluir(&erro), qPrintable(erro));
        QVERIFY(c->definirValor(campoChave, chaveExistente, &erro));
        QVERIFY(c->definirValor(descricao, QStringLiteral("Repetido"), &erro));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));

        bool falhou = false;
        try {
            c->AplicarAtualizacoes();
        } catch (const ErroBanco &e) {
            falhou = true;
            // The error must be classed as Duplicado; the native code is shown only to explain a
            // failure.
            QVERIFY2(e.tipo() == ErroBanco::Tipo::Duplicado, qPrintable(e.codigoNativo() + ": " + e.texto()));
        }
        QVERIFY(falhou);
        // The valid change was rolled back with the failed one.
        QCOMPARE(contar(*b, tabela), 2);
        QVERIFY(!b->existeLinha(QStringLiteral("select 1 from ") + tabela + QStringLiteral(" where ") +
                                    descricao + QStringLiteral(" = ?"),
                                {QStringLiteral("Mudado")}));
        // Both changes are still pending and still shown.
        QVERIFY(c->PossuiPendencias());
        QCOMPARE(int(c->pendencias().size()), 2);
        // Three rows: the two stored ones plus the inserted one, still pending.
        QCOMPARE(c->quantidade(), 3);

        // Fixing the new row's key lets the same pending changes be applied.
        QVERIFY(c->Ultimo());
        QVERIFY2(c->Alterar(&erro), qPrintable(erro));
        QVERIFY(c->definirValor(campoChave,
                                consulta == QLatin1String("qryFase") ? QVariant(9) : QVariant("A9"), &erro));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        APLICAR(*c);
        QCOMPARE(contar(*b, tabela), 3);
        QVERIFY(b->existeLinha(QStringLiteral("select 1 from ") + tabela + QStringLiteral(" where ") +
                                   descricao + QStringLiteral(" = ?"),
                               {QStringLiteral("Mudado")}));
    }

    // "Último" reads the end of the order backwards, keyed, and the rows
    // before it a page at a time; the pages are those reading every row from
    // the start shows: the first, the last, and each page scrolled up to.
    void ultimoLeOFimSemLerOAnterior_data()
    {
        // Five orders per engine: a unique key, descending text, a compound order, and nullable
        // columns in both directions. Reading backwards from the end must match reading forwards
        // for ties and nulls too.
        colunaMotor();
        QTest::addColumn<QString>("ordem");
        for (const QString &m : {SQLite, Firebird}) {
            QTest::newRow(qPrintable(m + " id")) << m << " order by ID_FTD ";
            QTest::newRow(qPrintable(m + " descrição decrescente")) << m << " order by DESCRICAO desc";
            QTest::newRow(qPrintable(m + " pontos e descrição")) << m << " order by PONTOS_FUNCAO, DESCRICAO desc";
            QTest::newRow(qPrintable(m + " complexidade com nulos")) << m << " order by COMPLEXIDADE";
            QTest::newRow(qPrintable(m + " complexidade decrescente com nulos"))
                << m << " order by COMPLEXIDADE desc, ITENS_DADOS";
        }
    }
    // Each project gets 230 rows; P2 uses ids offset by 1000, and the filter excludes them.
    // DESCRICAO is null when i is a multiple of 11, and COMPLEXIDADE when i is a multiple of 7.
    // For i = 77, both are null. The values of i % 37 and i % 3 repeat, so the orders are full of
    // ties.
    void ultimoLeOFimSemLerOAnterior()
    {
        Banco *b = banco();
        QVERIFY(b);
        QFETCH(QString, ordem);
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 230; ++i)
                for (const QString p : {"P1", "P2"})
                    b->executar(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, "
                                               "DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) "
                                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {p == QLatin1String("P1") ? i : 1000 + i, "A1", p, i % 2 ? "ALI" : "AIE",
                                 i % 11 == 0 ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(QStringLiteral("Função %1").arg(i % 37)),
                                 1 + i % 4, i % 9,
                                 i % 7 == 0 ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(i % 3 ? "Média" : "Alta"),
                                 7.0 + i % 3});
        }));
        const auto preparar = [&](Conjunto &c) {
            c.definirFiltro(QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ? "), {"A1", "P1"});
            c.definirOrdem(ordem);
            c.definirTamanhoPagina(50);
        };
        // The reference reads all 230 rows from the start; every later page is checked as a slice
        // of that list.
        const auto referencia = criar(QStringLiteral("qryFunTDd"), *b);
        preparar(*referencia);
        ABRIR(*referencia);
        const QList<QVariantList> todas = conteudo(*referencia);
        QCOMPARE(todas.size(), 230);
        const auto linhas = [](Conjunto &c) {
            QList<QVariantList> r;
            for (int l = 0; l < c.quantidadeBuscada(); ++l) {
                QVariantList linha;
                for (int k = 0; k < c.quantidadeCampos(); ++k)
                    linha << c.valor(l, k).toString();
                r << linha;
            }
            return r;
        };

        const auto c = criar(QStringLiteral("qryFunTDd"), *b);
        preparar(*c);
        ABRIR(*c);
        // Opening reads only the first page of 50 rows: todas[0] to todas[49].
        QCOMPARE(linhas(*c), todas.mid(0, 50));
        ModeloConjunto modelo(c.get());
        QSignalSpy inseridas(&modelo, &QAbstractItemModel::rowsInserted);
        // Ultimo loads just the last 50 rows, todas[180] to todas[229]. The current row is the
        // last one, index 49, and the model shows 50 rows.
        PREPARAR(QVERIFY(c->Ultimo()));
        QVERIFY(c->fim());
        QCOMPARE(linhas(*c), todas.mid(180));
        QCOMPARE(c->linhaAtual(), 49);
        QCOMPARE(modelo.rowCount(), 50);
        QVERIFY(c->podeBuscarAntes());
        QVERIFY(!c->podeBuscarMais());
        // Scrolling up: each page comes in front, the current row stays.
        for (int lidas = 50; lidas < 230; lidas += 50) {
            int n = 0;
            PREPARAR(n = modelo.buscarAntes());
            QCOMPARE(n, qMin(50, 230 - lidas));
            QCOMPARE(inseridas.takeFirst().mid(1), (QVariantList{0, n - 1}));
            QCOMPARE(modelo.rowCount(), lidas + n);
            QCOMPARE(linhas(*c), todas.mid(230 - lidas - n));
            QCOMPARE(c->valor(c->linhaAtual(), 0).toString(), todas.last().first().toString());
        }
        // With all 230 rows held, another backward read returns 0 and turns podeBuscarAntes off.
        int n = -1;
        PREPARAR(n = c->buscarAntes(50));
        QCOMPARE(n, 0);
        QVERIFY(!c->podeBuscarAntes());
        QCOMPARE(linhas(*c), todas);

        // "Primeiro" goes back to the first page; "Anterior" at the top of a
        // last page reads the page before.
        ABRIR(*c);
        PREPARAR(QVERIFY(c->Ultimo()));
        PREPARAR(QVERIFY(c->Primeiro()));
        QCOMPARE(linhas(*c), todas.mid(0, 50));
        PREPARAR(QVERIFY(c->Ultimo()));
        // irPara(0) is the top of the last page, todas[180]. Anterior reads one page in front, so
        // 100 rows are held, todas[130] to todas[229], and the current row is index 49, which is
        // todas[179].
        PREPARAR(QVERIFY(c->irPara(0)));
        PREPARAR(QVERIFY(c->Anterior()));
        QCOMPARE(c->quantidadeBuscada(), 100);
        QCOMPARE(c->linhaAtual(), 49);
        QCOMPARE(linhas(*c), todas.mid(130));
        // Every row, for an export, from a last page.
        PREPARAR(QVERIFY(c->Ultimo()));
        PREPARAR(c->buscarTudo());
        QCOMPARE(linhas(*c), todas);
    }

    void cancelarAtualizacoesRestauraLinhasEOrdem_data() { linhasPorMotor(); }
    // Six phases with a page size of 2, so only two are read at opening; conteudo then reads all
    // six to record the starting state.
    void cancelarAtualizacoesRestauraLinhasEOrdem()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        for (int i = 1; i <= 6; ++i)
            EXECUTAR(*b, QStringLiteral("insert into Fase values (?, ?)"),
                     {i, QStringLiteral("Fase %1").arg(i)});
        const auto c = criar(QStringLiteral("qryFase"), *b);
        c->definirOrdem(QStringLiteral(" order by NU_FASE"));
        c->definirTamanhoPagina(2);
        ABRIR(*c);
        QCOMPARE(c->quantidadeBuscada(), 2);
        const QList<QVariantList> antes = conteudo(*c);
        QString erro;
        // Deleted rows leave the view. After phase 2 is removed, index 3 is phase 5, which is
        // edited and then deleted. The count works out as 6 - 1 - 1 + 1 - 1 = 4.
        QVERIFY(c->irPara(1));
        QVERIFY(c->Excluir(&erro));
        QVERIFY(c->irPara(3));
        QVERIFY(c->Alterar(&erro));
        DEFINIR(*c, "DESCRICAO", QStringLiteral("Alterada"));
        QVERIFY(c->Gravar(&erro));
        QVERIFY(c->Excluir(&erro)); // a changed row deleted: the delete uses its stored key
        QVERIFY(c->Incluir(&erro));
        DEFINIR(*c, "NU_FASE", 40);
        QVERIFY(c->Gravar(&erro));
        QVERIFY(c->Primeiro());
        QVERIFY(c->Excluir(&erro));
        QCOMPARE(c->quantidade(), 4);

        // Cancelling must drop every pending change, restore the six rows in their first order,
        // and leave the database untouched.
        c->CancelarAtualizacoes();
        QVERIFY(!c->PossuiPendencias());
        QCOMPARE(conteudo(*c), antes);
        QCOMPARE(contar(*b, QStringLiteral("Fase")), 6);
    }

    void alteracaoLocalizaPelosValoresAntigosDaChave_data() { linhasPorMotor(); }
    // Drives the update object directly, with no dataset. The new values say P2, while the old
    // values say P1.
    void alteracaoLocalizaPelosValoresAntigosDaChave()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A1"), QStringLiteral("Estoque")));
        EXECUTAR(*b,
                 QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO) values (?, ?, ?)"),
                 {"A1", "P1", "Primeiro"});
        EXECUTAR(*b,
                 QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO) values (?, ?, ?)"),
                 {"A1", "P2", "Segundo"});
        const auto *d = ConsultasCadastro::definicao(QStringLiteral("qryProjeto"));
        const AtualizacaoConjunto upd = ConsultasCadastro::atualizacao(*d);
        const QStringList campos{"CO_APLICATIVO", "CO_PROJETO",     "TITULO",  "CATEGORIA",
                                 "DT_CRIACAO",    "DT_FINALIZACAO", "SITUACAO"};
        // The record now says P2, but it was stored as P1: the modify must hit P1 only.
        const QVariantList novos{"A1", "P2", "Renomeado", "MELHORIA", QDate(2025, 1, 2), QVariant(), "A"};
        // Only the key's old values enter the where clause, so leaving the other old values null
        // does not change which row is hit.
        const QVariantList antigos{"A1", "P1", "Primeiro", QVariant(), QVariant(), QVariant(), QVariant()};
        try {
            upd.aplicar(*b, AtualizacaoConjunto::Tipo::Alteracao, campos, novos, antigos);
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(textoErro(e)));
        }
        // The key columns are not in the set list, so the P1 row keeps its key and takes the new
        // title and date, while P2 keeps Segundo.
        QCOMPARE(valorNoBanco(*b, QStringLiteral("select TITULO from PROJETO where CO_PROJETO = ?"), {"P1"})
                     .toString(),
                 QStringLiteral("Renomeado"));
        QCOMPARE(valorNoBanco(*b, QStringLiteral("select TITULO from PROJETO where CO_PROJETO = ?"), {"P2"})
                     .toString(),
                 QStringLiteral("Segundo"));
        QCOMPARE(
            valorNoBanco(*b, QStringLiteral("select DT_CRIACAO from PROJETO where CO_PROJETO = ?"), {"P1"})
                .toDate(),
            QDate(2025, 1, 2));

        // Deleting by the stored key removes that row only.
        try {
            upd.aplicar(*b, AtualizacaoConjunto::Tipo::Exclusao, campos, novos, antigos);
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(textoErro(e)));
        }
        QCOMPARE(contar(*b, QStringLiteral("PROJETO")), 1);
        QVERIFY(b->existeLinha(QStringLiteral("select 1 from PROJETO where CO_PROJETO = ?"), {"P2"}));
    }

    void chaveDeRegistroGravadoNaoMuda_data() { linhasPorMotor(); }
    // Changing the key of a stored row is refused when saving, with a message that names the
    // field's title. Setting the key back to A1 then lets the same edit save and apply.
    void chaveDeRegistroGravadoNaoMuda()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(inserirAplicativo(*b, QStringLiteral("A1"), QStringLiteral("Estoque")));
        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Alterar(&erro));
        DEFINIR(*c, "CO_APLICATIVO", QStringLiteral("B7"));
        DEFINIR(*c, "NO_APLICATIVO", QStringLiteral("Estoque Novo"));
        QVERIFY(!c->Gravar(&erro));
        QVERIFY2(erro.contains(QStringLiteral("Cód. Aplicativo")), qPrintable(erro));
        // Nothing typed is lost: the row stays in edit with both values.
        QCOMPARE(c->estado(), Conjunto::Estado::Edicao);
        QCOMPARE(c->valor(QStringLiteral("CO_APLICATIVO")).toString(), QStringLiteral("B7"));
        QCOMPARE(c->valor(QStringLiteral("NO_APLICATIVO")).toString(), QStringLiteral("Estoque Novo"));
        DEFINIR(*c, "CO_APLICATIVO", QStringLiteral("A1"));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        APLICAR(*c);
        QCOMPARE(valorNoBanco(
                     *b, QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {"A1"})
                     .toString(),
                 QStringLiteral("Estoque Novo"));
    }

    void novoRegistroSemChaveRecusado_data()
    {
        colunaMotor();
        QTest::addColumn<QVariant>("chave");
        for (const QString &m : {SQLite, Firebird}) {
            // Both a null code and one of only spaces must count as having no value.
            QTest::addRow("%s: código nulo", qPrintable(m)) << m << QVariant();
            QTest::addRow("%s: código em branco", qPrintable(m)) << m << QVariant(QStringLiteral("   "));
        }
    }
    void novoRegistroSemChaveRecusado()
    {
        QFETCH(QVariant, chave);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        DEFINIR(*c, "CO_APLICATIVO", chave);
        DEFINIR(*c, "NO_APLICATIVO", QStringLiteral("Sem código"));
        // The refusal names the rule and the field's title, keeps the insert state and what was
        // typed, and queues nothing.
        QVERIFY(!c->Gravar(&erro));
        QVERIFY2(erro.contains(QStringLiteral("deve conter valor")) &&
                     erro.contains(QStringLiteral("Cód. Aplicativo")),
                 qPrintable(erro));
        QCOMPARE(c->estado(), Conjunto::Estado::Insercao);
        QCOMPARE(c->valor(QStringLiteral("NO_APLICATIVO")).toString(), QStringLiteral("Sem código"));
        QVERIFY(!c->PossuiPendencias());

        // The update object refuses it too, whatever engine (Firebird's driver would store '').
        const QStringList campos = c->campos();
        QVariantList novos;
        for (const QString &campo : campos)
            novos << c->valor(campo);
        bool recusado = false;
        try {
            // An insert has no old values, so the list passed is empty.
            c->atualizacao().aplicar(*b, AtualizacaoConjunto::Tipo::Insercao, campos, novos, {});
        } catch (const ErroBanco &e) {
            recusado = e.tipo() == ErroBanco::Tipo::Obrigatorio;
        }
        QVERIFY(recusado);
        QCOMPARE(contar(*b, QStringLiteral("APLICATI")), 0);
    }

    void registroMudadoPorOutroUsuarioNaoEhSobrescrito_data() { linhasPorMotor(); }
    // Two pending edits: Cobol, the last row, has its effort changed, and Java, the first, its
    // description. The delete made directly on the database then removes Java's row before the
    // apply.
    void registroMudadoPorOutroUsuarioNaoEhSobrescrito()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {1, "Java", 8.0, 0.125});
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {2, "Cobol", 12.0, 0.08});
        const auto c = criar(QStringLiteral("qryAmbiente"), *b);
        c->definirOrdem(QStringLiteral(" order by CO_AMBIENTE"));
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Ultimo());
        QVERIFY(c->Alterar(&erro));
        DEFINIR(*c, "ESFORCO", QStringLiteral("10,5"));
        QVERIFY(c->Gravar(&erro));
        QVERIFY(c->Primeiro());
        QVERIFY(c->Alterar(&erro));
        DEFINIR(*c, "DESCRICAO", QStringLiteral("Java 21"));
        QVERIFY(c->Gravar(&erro));
        // Another station removes the first row meanwhile.
        EXECUTAR(*b, QStringLiteral("delete from Ambiente where CO_AMBIENTE = ?"), {1});

        bool falhou = false;
        try {
            c->AplicarAtualizacoes();
        } catch (const ErroBanco &e) {
            falhou = true;
            // The Java edit finds no row under its stored key and fails with a message about
            // another user. Cobol's effort is still 12, so the edit already made was undone. Both
            // changes stay pending, and the direct delete stands, leaving one row.
            QVERIFY2(e.texto().contains(QStringLiteral("outro usuário")), qPrintable(e.texto()));
        }
        QVERIFY(falhou);
        QCOMPARE(int(c->pendencias().size()), 2);
        QCOMPARE(valorNoBanco(*b, QStringLiteral("select ESFORCO from Ambiente where CO_AMBIENTE = ?"), {2})
                     .toDouble(),
                 12.0);
        QCOMPARE(contar(*b, QStringLiteral("Ambiente")), 1);
    }

    // ---- Values ----------------------------------------------------------------------------------

    void textoGravadoComoDigitado_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("texto");
        // Quotes, an apostrophe with SQL after it, LIKE wildcards, a backslash and spaces at both
        // ends must all be stored and read back exactly as typed.
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: aspas duplas e acentos", qPrintable(m))
                << m << QStringLiteral("Relatório \"Média\" de ações");
            QTest::addRow("%s: apóstrofo e ponto e vírgula", qPrintable(m))
                << m << QStringLiteral("D'Ávila; drop table APLICATI");
            QTest::addRow("%s: curingas de LIKE e barra invertida", qPrintable(m))
                << m << QStringLiteral("100% _ok_ \\n");
            QTest::addRow("%s: espaços nas pontas", qPrintable(m)) << m << QStringLiteral("  Ção  ");
        }
    }
    void textoGravadoComoDigitado()
    {
        QFETCH(QString, texto);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        // The key itself contains a double quote, so both the write and the lookup bind it as a
        // value.
        DEFINIR(*c, "CO_APLICATIVO", QStringLiteral("Q\"1"));
        DEFINIR(*c, "NO_APLICATIVO", texto);
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        APLICAR(*c);
        QCOMPARE(valorNoBanco(*b,
                              QStringLiteral("select NO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"),
                              {QStringLiteral("Q\"1")})
                     .toString(),
                 texto);
        // Reopening reads the stored text back through the dataset as well as through a direct
        // query.
        ABRIR(*c);
        QVERIFY(c->localizar({QStringLiteral("CO_APLICATIVO")}, {QStringLiteral("Q\"1")}));
        QCOMPARE(c->valor(QStringLiteral("NO_APLICATIVO")).toString(), texto);
    }

    void textoLongoCortadoNaLargura_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("gravado");
        // Widths are counted in characters. Fifty-one ç, each two bytes in UTF-8, still keep 50. A
        // text of exactly 35 stays whole. The phone keeps its first 35 characters, ending in / r.
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: nome de 60 letras em coluna de 50", qPrintable(m))
                << m << "NO_APLICATIVO" << QString(60, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
            QTest::addRow("%s: 51 letras acentuadas em coluna de 50", qPrintable(m))
                << m << "NO_APLICATIVO" << QString(51, QChar(0x00E7)) << QString(50, QChar(0x00E7));
            QTest::addRow("%s: exatamente a largura fica inteiro", qPrintable(m))
                << m << "TELEFONES" << QString(35, QLatin1Char('9')) << QString(35, QLatin1Char('9'));
            QTest::addRow("%s: telefone de 40 em coluna de 35", qPrintable(m))
                << m << "TELEFONES" << QStringLiteral("(11) 5555-0000 / (11) 5555-1111 / ramal 9")
                << QStringLiteral("(11) 5555-0000 / (11) 5555-1111 / r");
        }
    }
    void textoLongoCortadoNaLargura()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, gravado);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        DEFINIR(*c, "CO_APLICATIVO", QStringLiteral("L1"));
        // The value is cut when it is set, so the dataset holds the cut text before Gravar.
        QVERIFY2(c->definirValor(campo, texto, &erro), qPrintable(erro));
        // Cut as it is typed, so the screen shows what will be stored.
        QCOMPARE(c->valor(campo).toString(), gravado);
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        APLICAR(*c);
        QCOMPARE(
            valorNoBanco(*b, QStringLiteral("select ") + campo + QStringLiteral(" from APLICATI")).toString(),
            gravado);
    }

    void textoComCaractereDeControleRecusado_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        // Newline, tab, ESC and the C1 control U+0085 must each be refused.
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: nome com quebra de linha", qPrintable(m)) << m << "NO_APLICATIVO" << "Vendas\nFalso";
            QTest::addRow("%s: responsável com tabulação", qPrintable(m)) << m << "NO_USUARIO" << "Ana\tSilva";
            QTest::addRow("%s: código com ESC", qPrintable(m)) << m << "CO_APLICATIVO" << "A\x1b[1m";
            QTest::addRow("%s: telefone com C1", qPrintable(m)) << m << "TELEFONES" << QString("9\u0085");
        }
    }
    void textoComCaractereDeControleRecusado()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        const auto c = criar(QStringLiteral("qryAplicativo"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        // The refusal comes from definirValor itself; Gravar is never called, and the table stays
        // empty.
        QVERIFY(!c->definirValor(campo, texto, &erro));
        QVERIFY2(erro.endsWith("contém caractere de controle."), qPrintable(erro));
        QCOMPARE(valorNoBanco(*b, QStringLiteral("select count(*) from APLICATI")).toInt(), 0);
    }

    void valorDoTipoDaColuna_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("digitado");
        QTest::addColumn<QVariant>("esperado");
        // A comma marks decimals: 7,25 gives 7.25. A point groups thousands: 1.500 gives 1500.
        // Blank text in a number becomes null. The number 12 in a text column is stored as 12.
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: vírgula decimal", qPrintable(m))
                << m << "ESFORCO" << QVariant(QStringLiteral("7,25")) << QVariant(7.25);
            QTest::addRow("%s: ponto de milhar", qPrintable(m))
                << m << "PRODUTIVIDADE" << QVariant(QStringLiteral("1.500")) << QVariant(1500.0);
            QTest::addRow("%s: texto vazio num número vira nulo", qPrintable(m))
                << m << "ESFORCO" << QVariant(QStringLiteral(" ")) << QVariant();
            QTest::addRow("%s: descrição numérica fica texto", qPrintable(m))
                << m << "DESCRICAO" << QVariant(12) << QVariant(QStringLiteral("12"));
        }
    }
    void valorDoTipoDaColuna()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, digitado);
        QFETCH(QVariant, esperado);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        const auto c = criar(QStringLiteral("qryAmbiente"), *b);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        // The key is typed as text and read back as the integer 3 after the apply and the reload.
        DEFINIR(*c, "CO_AMBIENTE", QStringLiteral("3"));
        QVERIFY2(c->definirValor(campo, digitado, &erro), qPrintable(erro));
        QVERIFY2(c->Gravar(&erro), qPrintable(erro));
        APLICAR(*c);
        ABRIR(*c);
        QCOMPARE(c->valor(QStringLiteral("CO_AMBIENTE")).toInt(), 3);
        const QVariant lido = c->valor(campo);
        // The expected value's type picks the comparison: invalid means null, Double compares as a
        // number, anything else compares as text.
        if (!esperado.isValid())
            QVERIFY(lido.isNull());
        else if (esperado.typeId() == QMetaType::Double)
            QCOMPARE(lido.toDouble(), esperado.toDouble());
        else
            QCOMPARE(lido.toString(), esperado.toString());
    }

    void valorInvalidoRecusadoSemPerderNada_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("digitado");
        QTest::addColumn<QString>("titulo");
        // 1.50 fails because a point may only group three digits. 7.5 and 7,5 both have a fraction
        // in an integer column. 3000000000 is above 2147483647. 31/02/2024 is no real date.
        // 2024/12/31 is not day/month/year.
        QTest::newRow("letras num número real") << "qryAmbiente"
                                                << "ESFORCO" << QVariant("oito") << "Esforço (h/pf)";
        // The point separates thousands only: "1.50" is not one and a half.
        QTest::newRow("ponto decimal num número real") << "qryAmbiente"
                                                       << "ESFORCO" << QVariant("1.50") << "Esforço (h/pf)";
        QTest::newRow("ponto decimal num inteiro") << "qryRecurso"
                                                   << "CARGA_HORARIA" << QVariant("7.5") << "Carga Horária/Dia";
        QTest::newRow("fração num inteiro") << "qryRecurso"
                                            << "CARGA_HORARIA" << QVariant("7,5") << "Carga Horária/Dia";
        QTest::newRow("inteiro além de 32 bits") << "qryFase"
                                                 << "NU_FASE" << QVariant("3000000000") << "Número";
        QTest::newRow("data impossível") << "qryAplicativo"
                                         << "DT_REGISTRO" << QVariant("31/02/2024") << "Dt. Registro";
        QTest::newRow("data em outro formato") << "qryProjeto"
                                               << "DT_CRIACAO" << QVariant("2024/12/31") << "Dt. Criação";
    }
    void valorInvalidoRecusadoSemPerderNada()
    {
        QFETCH(QString, consulta);
        QFETCH(QString, campo);
        QFETCH(QVariant, digitado);
        QFETCH(QString, titulo);
        // Only SQLite, since the refusal happens in definirValor before anything reaches the
        // database.
        PREPARAR(limpar(*m_sqlite));
        const auto c = criar(consulta, *m_sqlite);
        ABRIR(*c);
        QString erro;
        QVERIFY(c->Incluir(&erro));
        const QVariant antes = c->valor(campo);
        QVERIFY(!c->definirValor(campo, digitado, &erro));
        // The message must carry both the field's title and the text typed, and the field must
        // keep its earlier value.
        QVERIFY2(erro.contains(titulo) && erro.contains(digitado.toString()), qPrintable(erro));
        QCOMPARE(c->valor(campo), antes);
        QCOMPARE(c->estado(), Conjunto::Estado::Insercao);
    }

    void operacoesForaDeHoraRecusadas()
    {
        PREPARAR(limpar(*m_sqlite));
        PREPARAR(inserirAplicativo(*m_sqlite, QStringLiteral("A1"), QStringLiteral("Estoque")));
        const auto c = criar(QStringLiteral("qryAplicativo"), *m_sqlite);
        QString erro;
        // Each call is refused for the state it is in. Incluir on a closed dataset is refused. So
        // is setting a field with no row in edit, and saving while browsing. A new row is refused
        // during an edit, and so is moving on. An unknown field is refused by name.
        QVERIFY(!c->Incluir(&erro));
        QVERIFY(erro.contains(QStringLiteral("não está aberta")));
        ABRIR(*c);
        QVERIFY(!c->definirValor(QStringLiteral("NO_APLICATIVO"), QStringLiteral("x"), &erro));
        QVERIFY(erro.contains(QStringLiteral("Nenhum registro em edição")));
        QVERIFY(!c->Gravar(&erro));
        QVERIFY(c->Alterar(&erro));
        QVERIFY(!c->Incluir(&erro));
        QVERIFY(erro.contains(QStringLiteral("Salve ou cancele")));
        QVERIFY(!c->Proximo());
        QVERIFY(!c->definirValor(QStringLiteral("NAO_EXISTE"), 1, &erro));
        QVERIFY(erro.contains(QStringLiteral("NAO_EXISTE")));
        c->Cancelar();
        QCOMPARE(c->estado(), Conjunto::Estado::Navegacao);

        // A query without an update object is read-only.
        Conjunto leitura(*m_sqlite);
        leitura.definirSelect(QStringLiteral("select * from APLICATI"));
        ABRIR(leitura);
        QVERIFY(!leitura.Alterar(&erro));
        QVERIFY(erro.contains(QStringLiteral("não permite")));
    }

    // ---- Ordering, filtering, navigation ---------------------------------------------------------

    void ordenacaoEFiltroComValoresLigados_data()
    {
        colunaMotor();
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<bool>("descendente");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QStringList>("esperado");
        // With no filter, rows sort by description, or by effort descending: 12, 10, 9, 8 give
        // Cobol, média complexidade, Delphi and Java. The bound filter ESFORCO > 7.5 and
        // CO_AMBIENTE <> 4 keeps codes 1 to 3. The quoted text, bound as a value, matches nothing.
        for (const QString &m : {SQLite, Firebird}) {
            QTest::addRow("%s: por descrição crescente", qPrintable(m))
                << m << "DESCRICAO" << false << QString() << QVariantList()
                << QStringList{"Cobol", "Delphi", "Java", "média complexidade"};
            QTest::addRow("%s: por esforço decrescente", qPrintable(m))
                << m << "ESFORCO" << true << QString() << QVariantList()
                << QStringList{"Cobol", "média complexidade", "Delphi", "Java"};
            QTest::addRow("%s: contém sem caixa nem acento na caixa", qPrintable(m))
                << m << "DESCRICAO" << false << " where upper(DESCRICAO) like ?" << QVariantList{"%MÉDIA%"}
                << QStringList{"média complexidade"};
            QTest::addRow("%s: número com valor ligado", qPrintable(m))
                << m << "CO_AMBIENTE" << false << " where ESFORCO > ? and CO_AMBIENTE <> ?"
                << QVariantList{7.5, 4} << QStringList{"Java", "Cobol", "Delphi"};
            QTest::addRow("%s: texto com aspas como valor", qPrintable(m))
                << m << "DESCRICAO" << false << " where DESCRICAO = ?" << QVariantList{"Java' or '1'='1"}
                << QStringList{};
        }
    }
    void ordenacaoEFiltroComValoresLigados()
    {
        QFETCH(QString, ordem);
        QFETCH(bool, descendente);
        QFETCH(QString, filtro);
        QFETCH(QVariantList, valores);
        QFETCH(QStringList, esperado);
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {1, "Java", 8.0, 0.125});
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {2, "Cobol", 12.0, 0.08});
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"), {3, "Delphi", 9.0, 0.11});
        EXECUTAR(*b, QStringLiteral("insert into Ambiente values (?, ?, ?, ?)"),
                 {4, QStringLiteral("média complexidade"), 10.0, 0.1});
        const auto c = criar(QStringLiteral("qryAmbiente"), *b);
        c->definirFiltro(filtro, valores);
        QString erro;
        try {
            // ordenarPor runs on a dataset never opened with abrir; the rows read afterwards must
            // follow both the filter and the order.
            QVERIFY2(c->ordenarPor(ordem, descendente, &erro), qPrintable(erro));
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(textoErro(e)));
        }
        QCOMPARE(coluna(*c, QStringLiteral("DESCRICAO")), esperado);
        // An unknown field is refused, and the message names it.
        QVERIFY(!c->ordenarPor(QStringLiteral("NAO_EXISTE"), false, &erro));
        QVERIFY(erro.contains(QStringLiteral("NAO_EXISTE")));
    }

    void filtroInvalidoDeixaConjuntoFechado_data() { linhasPorMotor(); }
    void filtroInvalidoDeixaConjuntoFechado()
    {
        Banco *b = banco();
        QVERIFY(b);
        const auto c = criar(QStringLiteral("qryAmbiente"), *b);
        c->definirFiltro(QStringLiteral(" where COLUNA_QUE_NAO_EXISTE = ?"), {1});
        bool falhou = false;
        try {
            // The bad filter makes abrir throw, and the dataset must stay closed and empty rather
            // than half open.
            c->abrir();
        } catch (const ErroBanco &) {
            falhou = true;
        }
        QVERIFY(falhou);
        QVERIFY(!c->aberto());
        QVERIFY(c->vazio());
        // The window then restores its fixed condition and loads again.
        c->definirFiltro(QString());
        ABRIR(*c);
        QVERIFY(c->aberto());
    }

    void navegacaoPorPaginas_data() { linhasPorMotor(); }
    // Twenty-five phases with a page size of 10. Opening holds rows 1 to 10, and Anterior at the
    // first row is refused.
    void navegacaoPorPaginas()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 25; ++i)
                b->executar(QStringLiteral("insert into Fase values (?, ?)"),
                            {i, QStringLiteral("Fase %1").arg(i)});
        }));
        const auto c = criar(QStringLiteral("qryFase"), *b);
        c->definirTamanhoPagina(10);
        c->definirOrdem(QStringLiteral(" order by NU_FASE"));
        ABRIR(*c);
        QCOMPARE(c->quantidadeBuscada(), 10);
        QVERIFY(c->podeBuscarMais());
        QVERIFY(c->inicio());
        QVERIFY(!c->fim());
        QVERIFY(!c->Anterior());
        QVERIFY(c->inicio());
        // Nine moves reach phase 10, the last row held; the tenth move reads the next page and
        // lands on 11, with 20 rows now held.
        for (int i = 0; i < 9; ++i)
            QVERIFY(c->Proximo());
        QVERIFY(c->Proximo()); // reads the next page
        QCOMPARE(c->valor(QStringLiteral("NU_FASE")).toInt(), 11);
        QCOMPARE(c->quantidadeBuscada(), 20);
        // Ultimo reaches phase 25, no page is left to read, and Proximo at the end is refused.
        QVERIFY(c->Ultimo());
        QVERIFY(c->fim());
        QVERIFY(!c->inicio());
        QCOMPARE(c->valor(QStringLiteral("NU_FASE")).toInt(), 25);
        QVERIFY(!c->podeBuscarMais());
        QVERIFY(!c->Proximo());
        QVERIFY(c->fim());
        QVERIFY(c->Anterior());
        QVERIFY(!c->fim());
        QVERIFY(c->Primeiro());
        QVERIFY(c->inicio());
        // Phase 17 sits at index 16. A failed search leaves the current row where it was.
        QVERIFY(c->localizar({QStringLiteral("DESCRICAO")}, {QStringLiteral("Fase 17")}));
        QCOMPARE(c->linhaAtual(), 16);
        QVERIFY(!c->localizar({QStringLiteral("DESCRICAO")}, {QStringLiteral("Fase 99")}));
        QCOMPARE(c->linhaAtual(), 16);

        // With no rows, the current row is -1, inicio and fim are both true, and editing or
        // deleting is refused.
        c->definirFiltro(QStringLiteral(" where NU_FASE > ?"), {100});
        ABRIR(*c);
        QVERIFY(c->vazio());
        QVERIFY(c->inicio() && c->fim());
        QCOMPARE(c->linhaAtual(), -1);
        QString erro;
        QVERIFY(!c->Alterar(&erro));
        QVERIFY(!c->Excluir(&erro));
    }

    void listaParcialContinuaDepoisQueOutraGrava_data() { linhasPorMotor(); }
    void listaParcialContinuaDepoisQueOutraGrava()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 20; ++i)
                b->executar(QStringLiteral("insert into Fase values (?, ?)"),
                            {i, QStringLiteral("Fase %1").arg(i)});
        }));
        // Two windows on one connection: one list half read, the other saves and fails once.
        const auto lista = criar(QStringLiteral("qryFase"), *b);
        // The list holds only its first 5 of the 20 phases when the other dataset starts writing
        // on the same connection.
        lista->definirTamanhoPagina(5);
        lista->definirOrdem(QStringLiteral(" order by NU_FASE"));
        ABRIR(*lista);
        QVERIFY(lista->podeBuscarMais());
        const auto outra = criar(QStringLiteral("qryFase"), *b);
        ABRIR(*outra);
        QString erro;
        QVERIFY(outra->Incluir(&erro));
        // Phase 1 already exists, so the first apply fails. The row is then given key 0 and
        // applied.
        DEFINIR(*outra, "NU_FASE", 1);
        QVERIFY(outra->Gravar(&erro));
        bool falhou = false;
        try {
            outra->AplicarAtualizacoes();
        } catch (const ErroBanco &) {
            falhou = true;
        }
        QVERIFY(falhou);
        QVERIFY(outra->Ultimo());
        QVERIFY(outra->Alterar(&erro));
        DEFINIR(*outra, "NU_FASE", 0);
        QVERIFY(outra->Gravar(&erro));
        APLICAR(*outra);
        // The half-read list reads on without error and without repeating a row.
        QStringList numeros = coluna(*lista, QStringLiteral("NU_FASE"));
        // The first 20 values must be 1 to 20 in order, so a read of the new phase 0 can only come
        // after them; hence at least 20 rather than exactly 20.
        QVERIFY(numeros.size() >= 20);
        QCOMPARE(numeros.mid(0, 20).join(QLatin1Char(',')),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"));
        QCOMPARE(numeros.removeDuplicates(), 0);
    }

    void primeiraPaginaLimitadaLeCadaLinhaUmaVez_data()
    {
        colunaMotor();
        QTest::addColumn<bool>("outraGrava");
        for (const QString &m : {SQLite, Firebird}) {
            QTest::newRow(qPrintable(m + QStringLiteral(", sem mudanças"))) << m << false;
            QTest::newRow(qPrintable(m + QStringLiteral(", outra estação grava entre as páginas"))) << m << true;
        }
    }
    // The page size is 5 and only the first page is read separately. With outraGrava, another
    // transaction then inserts 0, deletes 3 and 15, and renames 2 and 20.
    void primeiraPaginaLimitadaLeCadaLinhaUmaVez()
    {
        // A list whose first page is read alone goes on by running the
        // statement again: the rows it holds are not repeated, a row written
        // since comes after them, and each row shows once.
        QFETCH(bool, outraGrava);
        Banco *b = banco();
        QVERIFY(b);
        const bool firebird = b->motor() == Motor::Firebird;
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 23; ++i)
                b->executar(QStringLiteral("insert into Fase values (?, ?)"), {i, QStringLiteral("Fase %1").arg(i)});
        }));
        const auto c = criar(QStringLiteral("qryFase"), *b);
        c->definirTamanhoPagina(5);
        c->definirPrimeiraPaginaLimitada(true);
        c->definirOrdem(QStringLiteral(" order by NU_FASE"));
        ABRIR(*c);
        // Firebird reads one row more to know that others follow.
        QCOMPARE(c->quantidadeBuscada(), firebird ? 6 : 5);
        QVERIFY(c->podeBuscarMais());
        if (outraGrava)
            PREPARAR(b->transacao([&] {
                b->executar(QStringLiteral("insert into Fase values (?, ?)"), {0, QStringLiteral("Nova")});
                b->executar(QStringLiteral("delete from Fase where NU_FASE in (3, 15)"));
                b->executar(QStringLiteral("update Fase set DESCRICAO = ? where NU_FASE = ?"),
                            {QStringLiteral("Mudada"), 2});
                b->executar(QStringLiteral("update Fase set DESCRICAO = ? where NU_FASE = ?"),
                            {QStringLiteral("Vinte"), 20});
            }));
        QStringList numeros = coluna(*c, QStringLiteral("NU_FASE"));
        const QStringList descricoes = coluna(*c, QStringLiteral("DESCRICAO"));
        QVERIFY(!c->podeBuscarMais());
        // removeDuplicates runs on a copy and returns how many it removed, which must be 0.
        QCOMPARE(QStringList(numeros).removeDuplicates(), 0);
        // Without changes every phase from 1 to 23 appears once in order. With changes on SQLite,
        // only the absence of repeats is checked.
        if (!outraGrava) {
            QStringList todos;
            for (int i = 1; i <= 23; ++i)
                todos << QString::number(i);
            QCOMPARE(numeros, todos);
        } else if (firebird) {
            // The first page as it was read; then what the table holds now.
            QCOMPARE(numeros.join(QLatin1Char(',')),
                     QStringLiteral("1,2,3,4,5,6,0,7,8,9,10,11,12,13,14,16,17,18,19,20,21,22,23"));
            QCOMPARE(descricoes.at(1), QStringLiteral("Fase 2"));
            QCOMPARE(descricoes.at(numeros.indexOf(QStringLiteral("20"))), QStringLiteral("Vinte"));
        }
    }

    void primeiraPaginaLimitadaSemChaveContaAsLinhasIguais_data() { linhasPorMotor(); }
    void primeiraPaginaLimitadaSemChaveContaAsLinhasIguais()
    {
        // Without a key the rows held are known by their values: of twelve
        // equal rows, the six of the first page are not read twice.
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 12; ++i)
                b->executar(QStringLiteral("insert into Fase values (?, ?)"), {i, QStringLiteral("Igual")});
        }));
        // A select of DESCRICAO alone has no key, so rows can only be told apart by their values.
        Conjunto c(*b);
        c.definirSelect(QStringLiteral("select DESCRICAO from Fase"));
        c.definirTamanhoPagina(5);
        c.definirPrimeiraPaginaLimitada(true);
        ABRIR(c);
        // Exactly twelve values, none lost and none repeated.
        QCOMPARE(coluna(c, QStringLiteral("DESCRICAO")), QStringList(12, QStringLiteral("Igual")));
    }

    // ---- The table model -------------------------------------------------------------------------

    void modeloBuscaPorPaginasEAcompanhaAsMudancas_data() { linhasPorMotor(); }
    // Thirty resources with a page size of 8. Names are zero-padded, Recurso 01 to Recurso 30, and
    // each hour costs 50 plus the code.
    void modeloBuscaPorPaginasEAcompanhaAsMudancas()
    {
        Banco *b = banco();
        QVERIFY(b);
        PREPARAR(limpar(*b));
        PREPARAR(b->transacao([&] {
            for (int i = 1; i <= 30; ++i)
                b->executar(QStringLiteral("insert into Recurso values (?, ?, ?, ?)"),
                            {i, QStringLiteral("Recurso %1").arg(i, 2, 10, QLatin1Char('0')), 8, 50.0 + i});
        }));
        const auto c = criar(QStringLiteral("qryRecurso"), *b);
        c->definirTamanhoPagina(8);
        c->definirOrdem(QStringLiteral(" order by CO_RECURSO"));
        ModeloConjunto modelo(c.get());
        // Columns and headers come from the field titles before the dataset is even opened.
        QCOMPARE(modelo.columnCount(), 4);
        QCOMPARE(modelo.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Carga Horária/Dia"));
        QCOMPARE(modelo.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Custo/Hora"));
        ABRIR(*c);
        // Opening shows 8 rows, and fetchMore adds the next 8, giving 16. Row 15 is Recurso 16,
        // and row 0 costs 50 + 1 = 51.
        QCOMPARE(modelo.rowCount(), 8);
        QVERIFY(modelo.canFetchMore(QModelIndex()));
        modelo.fetchMore(QModelIndex());
        QCOMPARE(modelo.rowCount(), 16);
        QCOMPARE(modelo.data(modelo.index(15, 1)).toString(), QStringLiteral("Recurso 16"));
        QCOMPARE(modelo.data(modelo.index(0, 3)).toDouble(), 51.0);
        // The tester checks every later signal; it reads the remaining pages itself
        // (Qt 6.4's tester also fetches inside a reset, hence it starts here).
        QAbstractItemModelTester verificador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(modelo.data(modelo.index(29, 1)).toString(), QStringLiteral("Recurso 30"));

        QString erro;
        QVERIFY(c->irPara(2));
        QVERIFY(c->Alterar(&erro));
        // Setting one field must emit exactly one dataChanged and show the new text at once.
        QSignalSpy mudancas(&modelo, &QAbstractItemModel::dataChanged);
        DEFINIR(*c, "DESCRICAO", QStringLiteral("Gerente"));
        QCOMPARE(mudancas.count(), 1);
        QCOMPARE(modelo.data(modelo.index(2, 1)).toString(), QStringLiteral("Gerente"));
        QVERIFY(c->Gravar(&erro));
        // After the delete, row 2 shows the next resource, Recurso 04.
        QVERIFY(c->Excluir(&erro));
        QCOMPARE(modelo.data(modelo.index(2, 1)).toString(), QStringLiteral("Recurso 04"));
        QVERIFY(c->Incluir(&erro)); // reads the rest first
        QVERIFY(!modelo.canFetchMore(QModelIndex()));
        // 29 rows remain after the delete; the new row makes 30, and nothing is left to fetch.
        QCOMPARE(modelo.rowCount(), 30);
        DEFINIR(*c, "CO_RECURSO", 99);
        // Cancelling the unsaved new row removes it, giving 29. Cancelling the updates brings back
        // the deleted and edited row, giving 30 with Recurso 03 at row 2.
        c->Cancelar();
        QCOMPARE(modelo.rowCount(), 29);
        c->CancelarAtualizacoes();
        QCOMPARE(modelo.rowCount(), 30);
        QCOMPARE(modelo.data(modelo.index(2, 1)).toString(), QStringLiteral("Recurso 03"));
        // Closing must empty the model.
        c->fechar();
        QCOMPARE(modelo.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TesteConjunto)
#include "tst_conjunto.moc"
