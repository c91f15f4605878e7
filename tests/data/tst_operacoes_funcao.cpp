/*
 * Tests OperacoesFuncao saving, deleting and marking functions on a database, once per engine:
 * every test function runs for each global row, "sqlite" and "firebird". init() builds a TfDMZor
 * connection when none exists or the engine changed. It then empties the tables and refills the
 * fixture in one transaction. Each case gets its OperacoesFuncao from ops(), which routes id
 * requests to that connection. Refusal cases take estado(), a sorted text dump of the function,
 * structure and sequence rows, before and after the call, to show that nothing was written and no
 * id was drawn.
 */
#include "BancoFirebirdTeste.h"
#include "OutraEstacao.h"
#include "core/OperacoesFuncao.h"
#include "core/Vocabulario.h"
#include "data/Esquema.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Saving, deleting and marking functions, over both engines.
//
// Fixture: application "SIS" with the finalized development project "D1"
// (baseline: data function 12 "Cliente" ALI 2/30, transaction 20 "Incluir
// cliente" EE 2/10) and the active enhancement project "M1" holding copies
// of 12 and 20 plus its own functions: data 500 (INCLUSÃO), transactions 501
// (EE, CONVERSÃO) and 502 (SE, INCLUSÃO). Application "DEV" has the active
// development project "D2", application "SUS" the suspended "S1".
class TestOperacoesFuncao : public QObject
{
    Q_OBJECT
private slots:
    // Global data rows: QFETCH_GLOBAL in init() reads the engine of the row being run.
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase() { m_dm.reset(); }

    void salvar_data();
    void salvar();
    void falhaNaGravacaoDevolveId();
    void larguraDaDescricaoIgualAoEsquema();
    void excluir();
    void marcarExclusao();
    void finalizacaoEmCursoNaoDeixaGravar();

private:
    // Valid only while m_dm exists, that is between init() and cleanup().
    Banco &b() { return m_dm->banco(); }
    OperacoesFuncao ops()
    {
        // A new OperacoesFuncao per call; the lambda captures this, so it always draws ids through
        // whatever m_dm holds when an id is asked for, passing the table key and how many ids are
        // wanted.
        return OperacoesFuncao(b(), [this](const QString &t, int n) { return m_dm->ProximosIds(t, n); });
    }
    int contar(const QString &tabela, const QString &condicao = {}, const QVariantList &v = {})
    {
        // Table and condition are pasted into the SQL text; only the values in v are bound to the
        // condition's placeholders.
        return b()
            .valor("select count(*) from " + tabela + (condicao.isEmpty() ? "" : " where " + condicao), v)
            .toInt();
    }
    QString estado(); // every function row and the sequence, as text

    // Root for the per-engine ini files and the SQLite folder, removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Path of the Firebird test database; empty until the first Firebird init() creates it, then
    // reused for the rest of the run.
    QString m_fbBanco;
    // m_cfg and m_ctx are handed to TfDMZor by reference, so they must outlive m_dm; declared
    // earlier, they are destroyed after it.
    std::unique_ptr<Configuracao> m_cfg;
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
    // Engine m_dm was built for; compared with the current row to decide whether a new connection
    // is needed.
    QString m_motor;
};

void TestOperacoesFuncao::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestOperacoesFuncao::init()
{
    QFETCH_GLOBAL(QString, motor);
    // One connection per engine for the whole run: opening one costs more
    // than a case.
    if (!m_dm || m_motor != motor) {
        m_dm.reset();
        // One ini per engine, e.g. "<tmp>/sqlite.ini" or "<tmp>/firebird.ini".
        const QString ini = QDir(m_dir.path()).filePath(motor + ".ini");
        IniArquivo arquivo(ini);
        if (motor == "firebird") {
            // Without a reachable Firebird server the Firebird row of each case is skipped, not
            // failed.
            if (!BancoFirebirdTeste::disponivel())
                QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
            if (m_fbBanco.isEmpty()) {
                QString erro;
                m_fbBanco = BancoFirebirdTeste::criar("tst_operacoes_funcao", &erro);
                QVERIFY2(!m_fbBanco.isEmpty(), qPrintable(erro));
            }
            BancoFirebirdTeste::configurar(arquivo, m_fbBanco);
        } else {
            const QString pasta = QDir(m_dir.path()).filePath("sqlite");
            QDir().mkpath(pasta);
            // For SQLite the only setting written is the folder, under key ServerName of group
            // CurrentVersion.
            arquivo.escrever("CurrentVersion", "ServerName", pasta);
        }
        // The file must be on disk before Configuracao reads it on the next line.
        QVERIFY(arquivo.gravar());
        m_cfg = std::make_unique<Configuracao>(ini);
        // A fresh default context for the new connection, so nothing from the previous engine's
        // connection carries over.
        m_ctx = {};
        m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
        // Connects; on failure the case stops with the connection's own error text.
        QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
        m_motor = motor;
    }
    // One transaction: a commit per statement is slow on a server.
    b().transacao([&] {
        // Every listed table is emptied, so each case starts from the same fixture whatever
        // earlier cases wrote or deleted.
        for (const char *t : {"PROJETO", "APLICATI", "FUN_TD_D", "FUN_TT_D", "FUN_TD_M", "FUN_TT_M",
                              "SEQUENCI", "ESTR_TT_D", "ESTR_TT_M"})
            b().executar(QStringLiteral("delete from %1").arg(t));

        const auto projeto = [&](const char *a, const char *p, const QString &categoria,
                                 const char *situacao) {
            b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) "
                         "values (?, ?, ?, ?, ?)",
                         {a, p, "Projeto", categoria, situacao});
        };
        for (const char *a : {"SIS", "DEV", "SUS"})
            b().executar("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values (?, ?, ?)",
                         {a, "Aplicativo", "Dono"});
        // Situations "F", "A", "A" and "S" give the finalized, active and suspended projects the
        // refusal cases rely on.
        projeto("SIS", "D1", Vocabulario::Desenvolvimento, "F");
        projeto("SIS", "M1", Vocabulario::Melhoria, "A");
        projeto("DEV", "D2", Vocabulario::Desenvolvimento, "A");
        projeto("SUS", "S1", Vocabulario::Melhoria, "S");
        // Baseline rows of D1: ALI 2/30 stored as Média, 10 points; EE 2/10 stored as Média, 4
        // points.
        b().executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (12, 'SIS', 'D1', 'ALI', 'Cliente', 2, 30, ?, 10)",
                     {Vocabulario::Media});
        b().executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (20, 'SIS', 'D1', 'EE', 'Incluir cliente', 2, 10, ?, 4)",
                     {Vocabulario::Media});
        // A null typed as QString, so binding it stores SQL NULL in text columns.
        const QVariant nulo(QMetaType::fromType<QString>());
        // The table's sixth character picks the columns: "FUN_TD_M"[5] is 'D' giving ID_FTD and
        // REG_LOGICOS, "FUN_TT_M"[5] is 'T' giving ID_FTT and ARQ_LOGICOS. Every enhancement row
        // is stored as Simples with 3 points, whatever its counts.
        const auto m = [&](const char *tabela, int id, const QVariant &projetoD, const char *funcao,
                           const char *descricao, int c1, int c2, const QVariant &marca) {
            b().executar(
                QStringLiteral("insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, %3, "
                               "ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) "
                               "values (?, 'SIS', 'M1', ?, ?, ?, ?, ?, 'Simples', 3, ?)")
                    .arg(QLatin1String(tabela),
                         QLatin1String(tabela[5] == 'D' ? "ID_FTD" : "ID_FTT"),
                         QLatin1String(tabela[5] == 'D' ? "REG_LOGICOS" : "ARQ_LOGICOS")),
                {id, projetoD, funcao, descricao, c1, c2, marca});
        };
        // Rows with CO_PROJETO_D = D1 and a null mark are M1's copies of the baseline; rows with a
        // null CO_PROJETO_D were created in M1.
        m("FUN_TD_M", 12, "D1", "ALI", "Cliente", 2, 30, nulo);
        m("FUN_TT_M", 20, "D1", "EE", "Incluir cliente", 2, 10, nulo);
        m("FUN_TD_M", 500, nulo, "AIE", "Tabela nova", 1, 1, Vocabulario::Inclusao);
        m("FUN_TT_M", 501, nulo, "EE", "Carga inicial", 1, 1, Vocabulario::Conversao);
        m("FUN_TT_M", 502, nulo, "SE", "Relatório novo", 1, 1, Vocabulario::Inclusao);
        // The sequence holds the last id handed out: the next data id is 601 and the next
        // transaction id 701, as the expected results of salvar_data assume.
        b().executar("insert into SEQUENCI (FTD, FTT) values (600, 700)");
    });
}

void TestOperacoesFuncao::cleanup()
{
    m_dm.reset();
}

// Each row becomes "TABLE: v1|v2|..." with nulls as "<nulo>". Sorting makes the dump independent
// of the row order each engine returns. PROJETO and APLICATI are not included.
QString TestOperacoesFuncao::estado()
{
    QStringList linhas;
    for (const char *t :
         {"FUN_TD_D", "FUN_TT_D", "FUN_TD_M", "FUN_TT_M", "SEQUENCI", "ESTR_TT_D", "ESTR_TT_M"}) {
        QSqlQuery q = b().executar(QStringLiteral("select * from %1").arg(t));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? "<nulo>" : q.value(i).toString());
            linhas << QString(t) + ": " + v.join('|');
        }
    }
    linhas.sort();
    return linhas.join('\n');
}

void TestOperacoesFuncao::salvar_data()
{
    QTest::addColumn<QString>("projeto");
    QTest::addColumn<bool>("dados");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<qint64>("c1");
    QTest::addColumn<qint64>("c2");
    // When true, the entry asks to restore the baseline's original data instead of storing the
    // values given.
    QTest::addColumn<bool>("originais");
    // Expected: a refusal message, or the stored kind, mark ("<nulo>" for
    // null), complexity, points, description and counts.
    QTest::addColumn<QString>("recusa");
    // Holds the field name expected from Recusa::campo() on a refusal. Otherwise it holds
    // "id|kind|mark|complexity|points|description|c1|c2" of the saved function.
    QTest::addColumn<QString>("esperado");

    const QString inc = Vocabulario::Inclusao, alt = Vocabulario::Alteracao, conv = Vocabulario::Conversao;
    // New id 601 comes from FTD 600. A development row has no mark, hence the empty third field.
    QTest::newRow("desenvolvimento nova ALI") << "DEV/D2" << true << 0LL << "ALI"
                                              << "Pedido" << 1LL << 50LL << false << ""
                                              << "601|ALI||Simples|7|Pedido|1|50";
    // Lowercase "eec" is stored upper-cased and stays EEC in a development project; 2/16 gives
    // Complexa, 6 points.
    QTest::newRow("desenvolvimento EEC fica EEC") << "DEV/D2" << false << 0LL << "eec"
                                                  << "Carga" << 2LL << 16LL << false << ""
                                                  << "701|EEC||Complexa|6|Carga|2|16";
    // In an enhancement project a new EEC is stored as EE marked as conversion.
    QTest::newRow("melhoria nova EEC vira conversão") << "SIS/M1" << false << 0LL << "EEC"
                                                      << "Carga" << 0LL << 0LL << false << ""
                                                      << "701|EE|" + conv + "|Simples|3|Carga|0|0";
    // The description is trimmed: "  Externa  " is stored as "Externa".
    QTest::newRow("melhoria nova AIE") << "SIS/M1" << true << 0LL << "AIE"
                                       << "  Externa  " << 2LL << 51LL << false << ""
                                       << "601|AIE|" + inc + "|Complexa|10|Externa|2|51";
    QTest::newRow("base alterada") << "SIS/M1" << true << 12LL << "ALI"
                                   << "Cliente PF" << 1LL << 10LL << false << ""
                                   << "12|ALI|" + alt + "|Simples|7|Cliente PF|1|10";
    // Restoring originals ignores the given description and counts 9/9: the D1 values 2/10, Média,
    // 4 points and a null mark come back.
    QTest::newRow("base: dados originais") << "SIS/M1" << false << 20LL << "EE"
                                           << "ignorado" << 9LL << 9LL << true << ""
                                           << "20|EE|<nulo>|Média|4|Incluir cliente|2|10";
    QTest::newRow("base: tipo não muda")
        << "SIS/M1" << true << 12LL << "AIE"
        << "Cliente" << 1LL << 1LL << false << "A função de um item da base não pode ser trocada (ALI)."
        << "FUNCAO";
    QTest::newRow("base: EE para EEC recusado")
        << "SIS/M1" << false << 20LL << "EEC"
        << "x" << 1LL << 1LL << false << "A função de um item da base não pode ser trocada (EE)."
        << "FUNCAO";
    QTest::newRow("conversão alterada continua conversão")
        << "SIS/M1" << false << 501LL << "EE"
        << "Carga revista" << 3LL << 16LL << false << ""
        << "501|EE|" + conv + "|Complexa|6|Carga revista|3|16";
    QTest::newRow("conversão trocada para SE vira inclusão") << "SIS/M1" << false << 501LL << "SE"
                                                             << "Carga" << 1LL << 1LL << false << ""
                                                             << "501|SE|" + inc + "|Simples|4|Carga|1|1";
    QTest::newRow("inclusão trocada para EEC vira conversão")
        << "SIS/M1" << false << 502LL << "EEC"
        << "Relatório" << 1LL << 1LL << false << ""
        << "502|EE|" + conv + "|Simples|3|Relatório|1|1";
    QTest::newRow("inclusão alterada continua inclusão") << "SIS/M1" << true << 500LL << "ALI"
                                                         << "Tabela" << 6LL << 19LL << false << ""
                                                         << "500|ALI|" + inc + "|Média|10|Tabela|6|19";
    // 49 'a' + one emoji + "fim" is 53 characters but 54 UTF-16 units; the message shows
    // characters are counted. Over the limit of 50 the text is refused, not cut.
    QTest::newRow("descrição longa demais recusada, sem corte")
        << "DEV/D2" << true << 0LL << "ALI" << QString(49, 'a') + "😀fim" << 0LL << 0LL << false
        << "O campo DESCRICAO aceita até 50 caracteres; o texto tem 53." << "DESCRICAO";
    // 49 'a' + one emoji is exactly 50 characters (51 UTF-16 units), so it is accepted whole.
    QTest::newRow("descrição de 50 caracteres com um par substituto")
        << "DEV/D2" << true << 0LL << "ALI" << QString(49, 'a') + "😀" << 0LL << 0LL << false << ""
        << "601|ALI||Média|10|" + QString(49, 'a') + "😀|0|0";
    QTest::newRow("contagem negativa") << "DEV/D2" << true << 0LL << "ALI"
                                       << "x" << -1LL << 0LL << false << "Valor inválido para o campo!"
                                       << "REG_LOGICOS";
    QTest::newRow("itens negativos") << "SIS/M1" << false << 501LL << "EE"
                                     << "x" << 0LL << -5LL << false << "Valor inválido para o campo!"
                                     << "ITENS_DADOS";
    // 2147483648 is one past the largest 32-bit int. In the transaction group the first count
    // column is ARQ_LOGICOS.
    QTest::newRow("contagem grande demais")
        << "DEV/D2" << false << 0LL << "SE"
        << "x" << 2147483648LL << 0LL << false << "Valor inválido para o campo!"
        << "ARQ_LOGICOS";
    QTest::newRow("descrição em branco") << "DEV/D2" << true << 0LL << "ALI"
                                         << "   " << 0LL << 0LL << false << "O campo deve conter valor"
                                         << "DESCRICAO";
    // The explicit length 3 keeps the embedded NUL between 'a' and 'b'.
    QTest::newRow("controle na descrição") << "DEV/D2" << true << 0LL << "ALI" << QString::fromUtf8("a\0b", 3)
                                           << 0LL << 0LL << false << "Valor inválido para o campo!"
                                           << "DESCRICAO";
    QTest::newRow("tipo em branco") << "DEV/D2" << true << 0LL << ""
                                    << "x" << 0LL << 0LL << false << "O campo deve conter valor"
                                    << "FUNCAO";
    // ALI is a data kind, refused in the transaction group.
    QTest::newRow("tipo de outro grupo") << "DEV/D2" << false << 0LL << "ALI"
                                         << "x" << 0LL << 0LL << false << "Valor inválido para a função!"
                                         << "FUNCAO";
    // Project-level refusals name no field, so the expected field is empty.
    QTest::newRow("projeto finalizado") << "SIS/D1" << true << 0LL << "ALI"
                                        << "x" << 0LL << 0LL << false << "O projeto já foi finalizado!"
                                        << "";
    QTest::newRow("projeto suspenso") << "SUS/S1" << true << 0LL << "ALI"
                                      << "x" << 0LL << 0LL << false << "O projeto está suspenso!"
                                      << "";
    QTest::newRow("projeto inexistente") << "SIS/XX" << true << 0LL << "ALI"
                                         << "x" << 0LL << 0LL << false << "Projeto não registrado!"
                                         << "";
    // Function 12 exists in SIS's projects but not in DEV/D2.
    QTest::newRow("função de outro projeto")
        << "DEV/D2" << true << 12LL << "ALI"
        << "x" << 0LL << 0LL << false
        << "A função 12 não está registrada neste projeto (outra estação pode "
           "tê-la excluído)."
        << "";
    QTest::newRow("dados originais de função do projeto")
        << "SIS/M1" << true << 500LL << "AIE"
        << "x" << 0LL << 0LL << true << "A função foi criada neste projeto: não há dados originais."
        << "";
}

void TestOperacoesFuncao::salvar()
{
    QFETCH(QString, projeto);
    QFETCH(bool, dados);
    QFETCH(qint64, id);
    QFETCH(QString, funcao);
    QFETCH(QString, descricao);
    QFETCH(qint64, c1);
    QFETCH(qint64, c2);
    QFETCH(bool, originais);
    QFETCH(QString, recusa);
    QFETCH(QString, esperado);
    // "SIS/M1" splits into aplicativo "SIS" and projeto "M1".
    const ProjetoAlvo alvo{projeto.section('/', 0, 0), projeto.section('/', 1, 1)};
    const GrupoFuncao grupo = dados ? GrupoFuncao::Dados : GrupoFuncao::Transacao;
    const EntradaFuncao entrada{id, funcao, descricao, c1, c2, originais};
    if (!recusa.isEmpty()) {
        const QString antes = estado();
        try {
            // Salvar should throw Recusa here; reaching QFAIL means it stored something.
            ops().Salvar(alvo, grupo, entrada);
            QFAIL("a gravação deveria ser recusada");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), recusa);
            QCOMPARE(r.campo(), esperado);
        }
        QCOMPARE(estado(), antes); // nothing stored, no id drawn
        return;
    }
    const FuncaoGravada f = ops().Salvar(alvo, grupo, entrada);
    const auto texto = [](const FuncaoGravada &g) {
        return QStringList{QString::number(g.id),
                           g.funcao,
                           g.melhoria.isNull() ? "<nulo>" : g.melhoria,
                           g.complexidade,
                           QString::number(g.pontos),
                           g.descricao,
                           QString::number(g.contagem1),
                           QString::number(g.contagem2)}
            .join('|');
    };
    // Relies on the fixture's codes: only M1 starts with 'M' among the projects of cases that save
    // successfully.
    const bool melhoria = alvo.projeto.startsWith('M');
    QString devolvido = texto(f);
    if (!melhoria)
        devolvido.replace("|<nulo>|", "||");
    QCOMPARE(devolvido, esperado);
    // The stored row is the one returned.
    const QString tabela = OperacoesFuncao::Tabela(grupo, melhoria);
    // Reads the stored row back with the same table and column helpers OperacoesFuncao uses,
    // adding MELHORIA only for enhancement tables.
    QSqlQuery q = b().executar(
        QStringLiteral(
            "select FUNCAO, DESCRICAO, %1, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO%2 from %3 where %4 = ? "
            "and CO_APLICATIVO = ? and CO_PROJETO = ?")
            .arg(OperacoesFuncao::ColunaContagem1(grupo), melhoria ? ", MELHORIA" : "", tabela,
                 OperacoesFuncao::ColunaId(grupo)),
        {f.id, alvo.aplicativo, alvo.projeto});
    QVERIFY(q.next());
    // Compared trimmed, so trailing padding the column may return does not count.
    QCOMPARE(q.value(0).toString().trimmed(), f.funcao);
    QCOMPARE(q.value(1).toString(), f.descricao);
    QCOMPARE(q.value(2).toLongLong(), f.contagem1);
    QCOMPARE(q.value(3).toLongLong(), f.contagem2);
    QCOMPARE(q.value(4).toString(), f.complexidade);
    QCOMPARE(q.value(5).toDouble(), f.pontos);
    if (melhoria) {
        // Nullness is checked apart, since toString() turns both null and "" into an empty string.
        QCOMPARE(q.value(6).isNull(), f.melhoria.isNull());
        QCOMPARE(q.value(6).toString(), f.melhoria);
    }
    if (id == 0) // the sequence gave the id
        QCOMPARE(b().valor(QStringLiteral("select %1 from SEQUENCI").arg(dados ? "FTD" : "FTT")).toLongLong(),
                 f.id);
}

void TestOperacoesFuncao::falhaNaGravacaoDevolveId()
{
    // The next data id collides with function 500 of M1: the insert fails
    // and the sequence is left as it was.
    b().executar("update SEQUENCI set FTD = 499");
    const QString antes = estado();
    // FTD 499 yields id 500, which M1 already has, so the insert raises ErroBanco. The equal dump
    // afterwards shows FTD still at 499.
    QVERIFY_THROWS_EXCEPTION(ErroBanco,
                             ops().Salvar({"SIS", "M1"}, GrupoFuncao::Dados, {0, "ALI", "Nova", 1, 1}));
    QCOMPARE(estado(), antes);
    // The id was given back: once 500 is free, the next save takes it.
    b().executar("delete from FUN_TD_M where ID_FTD = 500");
    QCOMPARE(ops().Salvar({"SIS", "M1"}, GrupoFuncao::Dados, {0, "ALI", "Nova", 1, 1}).id, 500);
}

void TestOperacoesFuncao::larguraDaDescricaoIgualAoEsquema()
{
    // Each DESCRICAO column is exactly OperacoesFuncao::LarguraDescricao wide.
    for (const char *t : {"FUN_TD_D", "FUN_TD_M", "FUN_TT_D", "FUN_TT_M"})
        QCOMPARE(Esquema::tabela(t)->coluna("DESCRICAO")->tamanho, OperacoesFuncao::LarguraDescricao);
    // The schema's cut counts characters too and keeps them whole.
    QString emoji;
    // 50 emoji: 50 characters, 100 UTF-16 units, exactly the width, so the value is kept as is.
    for (int i = 0; i < 50; ++i)
        emoji += QString::fromUtf8("😀");
    QCOMPARE(Esquema::ajustarValor("FUN_TD_D", "DESCRICAO", emoji).toString(), emoji);
    // "a" + 50 emoji is 51 characters. The cut keeps 50 of them, "a" and 49 emoji, which is "a"
    // plus the first 98 UTF-16 units of emoji.
    QCOMPARE(Esquema::ajustarValor("FUN_TD_D", "DESCRICAO", "a" + emoji).toString(), "a" + emoji.left(98));
}

void TestOperacoesFuncao::excluir()
{
    // Structure rows of function 500 in M1, in another enhancement project
    // and in the baseline of another application share the id.
    b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
                 "('SIS', 'M2', 'x', ?, 'A')",
                 {Vocabulario::Melhoria});
    // Both rows reference function 500, in M1 and in M2; deleting it in M1 should remove only the
    // first.
    b().executar("insert into ESTR_TT_M values (502, 'SIS', 'M1', 500, 'Lê')");
    b().executar("insert into ESTR_TT_M values (502, 'SIS', 'M2', 500, 'Lê')");
    b().executar("insert into ESTR_TT_D values (30, 'DEV', 500, 'Lê')");
    b().executar("insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (30, 'DEV', 'D2', 'EE', 'x', 1, 1, 'Simples', 3)");
    b().executar("insert into ESTR_TT_D values (30, 'SIS', 500, 'Lê')");

    OperacoesFuncao o = ops();
    // A function created in the project is deleted outright; a baseline copy is only marked.
    QCOMPARE(o.ExclusaoPrevista({"SIS", "M1"}, GrupoFuncao::Dados, 500), OperacoesFuncao::Exclusao::Excluir);
    QCOMPARE(o.ExclusaoPrevista({"SIS", "M1"}, GrupoFuncao::Dados, 12),
             OperacoesFuncao::Exclusao::MarcarExclusao);
    o.Excluir({"SIS", "M1"}, GrupoFuncao::Dados, 500);
    QCOMPARE(contar("FUN_TD_M", "ID_FTD = 500"), 0);
    QCOMPARE(contar("ESTR_TT_M"), 1);
    QCOMPARE(contar("ESTR_TT_M", "CO_PROJETO = 'M2'"), 1);
    // Both ESTR_TT_D rows survive: deleting in an enhancement project does not reach the
    // development structure table.
    QCOMPARE(contar("ESTR_TT_D"), 2);

    // Development: the structure of this application's baseline only.
    o.Excluir({"DEV", "D2"}, GrupoFuncao::Transacao, 30);
    QCOMPARE(contar("FUN_TT_D", "CO_APLICATIVO = 'DEV'"), 0);
    QCOMPARE(contar("ESTR_TT_D"), 1);
    QCOMPARE(contar("ESTR_TT_D", "CO_APLICATIVO = 'SIS'"), 1);

    // Refusals change nothing.
    const QString antes = estado();
    // Each refusal must throw Recusa with exactly this message.
    const auto recusa = [&](const ProjetoAlvo &alvo, GrupoFuncao g, qint64 id, const QString &mensagem) {
        try {
            o.Excluir(alvo, g, id);
            QFAIL("a exclusão deveria ser recusada");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), mensagem);
        }
    };
    recusa({"SIS", "M1"}, GrupoFuncao::Dados, 12,
           "Uma função da base não é excluída no projeto de melhoria: ela é marcada como EXCLUSÃO.");
    recusa({"SIS", "D1"}, GrupoFuncao::Dados, 12, "O projeto já foi finalizado!");
    // Function 500 was already deleted above, so it is no longer registered in M1.
    recusa({"SIS", "M1"}, GrupoFuncao::Dados, 500,
           "A função 500 não está registrada neste projeto (outra estação pode tê-la excluído).");
    QCOMPARE(estado(), antes);
}

void TestOperacoesFuncao::marcarExclusao()
{
    OperacoesFuncao o = ops();
    // Counts changed first: the mark re-derives complexity and points.
    o.Salvar({"SIS", "M1"}, GrupoFuncao::Dados, {12, "ALI", "Cliente", 6, 51});
    const FuncaoGravada f = o.MarcarExclusao({"SIS", "M1"}, GrupoFuncao::Dados, 12);
    QCOMPARE(f.melhoria, Vocabulario::Exclusao);
    QCOMPARE(f.complexidade, Vocabulario::Complexa);
    QCOMPARE(f.pontos, 15.0);
    QCOMPARE(b().valor("select MELHORIA from FUN_TD_M where ID_FTD = 12").toString(), Vocabulario::Exclusao);
    QCOMPARE(b().valor("select PONTOS_FUNCAO from FUN_TD_M where ID_FTD = 12").toDouble(), 15.0);
    // A baseline row marked "EXCLUSÃO" and changed again is "ALTERAÇÃO".
    QCOMPARE(o.Salvar({"SIS", "M1"}, GrupoFuncao::Dados, {12, "ALI", "Cliente", 6, 51}).melhoria,
             Vocabulario::Alteracao);
    // Only baseline rows of enhancement projects are marked.
    QVERIFY_THROWS_EXCEPTION(Recusa, o.MarcarExclusao({"SIS", "M1"}, GrupoFuncao::Transacao, 501));
    // D2 is a development project and S1 is suspended; both are refused.
    QVERIFY_THROWS_EXCEPTION(Recusa, o.MarcarExclusao({"DEV", "D2"}, GrupoFuncao::Dados, 12));
    QVERIFY_THROWS_EXCEPTION(Recusa, o.MarcarExclusao({"SUS", "S1"}, GrupoFuncao::Dados, 12));
}

void TestOperacoesFuncao::finalizacaoEmCursoNaoDeixaGravar()
{
    // Another station is finalizing M1, its transaction still open, when
    // this one saves a new function of M1: the save waits for the project's
    // row and, the wait over, fails as busy. Nothing reaches a project whose
    // finalization may be merging its functions at that moment.
    const int espera = b().espera();
    // A short lock wait makes the blocked save give up quickly. The guard restores the previous
    // wait even when a failed check leaves the function early.
    b().definirEspera(500);
    const auto restaurar = qScopeGuard([&] { b().definirEspera(espera); });
    EntradaFuncao e;
    e.funcao = "ALI";
    e.descricao = "Nota fiscal";
    e.contagem1 = 1;
    e.contagem2 = 5;
    QString resultado;
    // The callback gets a second Banco; its transaction stays open until the callback returns,
    // holding the lock on M1's PROJETO row during the save.
    OutraEstacao(b(), [&](Banco &outra) {
        outra.transacao([&] {
            // The finalization's write of the project's row, its lock held.
            outra.executar("update PROJETO set SITUACAO = 'F' where CO_APLICATIVO = ? and CO_PROJETO = ?",
                           {"SIS", "M1"});
            try {
                // The save runs on this test's own connection, not on outra, so it has to wait for
                // the other connection's lock.
                ops().Salvar({"SIS", "M1"}, GrupoFuncao::Dados, e);
                resultado = "gravada";
            } catch (const ErroBanco &erro) {
                // Any other database error keeps its text, so a failed compare shows what
                // happened.
                resultado = erro.tipo() == ErroBanco::Tipo::Ocupado ? "ocupado" : erro.texto();
            } catch (const Recusa &r) {
                resultado = r.mensagem();
            }
        });
    });
    QCOMPARE(resultado, QString("ocupado"));
    QCOMPARE(contar("FUN_TD_M", "DESCRICAO = ?", {"Nota fiscal"}), 0);
    // Once the finalization committed, the save is refused.
    QVERIFY_THROWS_EXCEPTION(Recusa, ops().Salvar({"SIS", "M1"}, GrupoFuncao::Dados, e));
    QCOMPARE(contar("FUN_TD_M", "DESCRICAO = ?", {"Nota fiscal"}), 0);
}

QTEST_GUILESS_MAIN(TestOperacoesFuncao)
#include "tst_operacoes_funcao.moc"
