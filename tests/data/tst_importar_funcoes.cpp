/*
 * Runs the CSV function import end to end against a real database. Each test builds the file in
 * memory and passes it to importar(), which wraps it in a read-only QBuffer and calls
 * ImportarFuncoes::Importar for application SIS. The test then checks the returned counts, the
 * rows in the function tables and the SEQUENCI counters. The global data rows pick the engine and
 * the writer. init() reopens the database only when the engine changes, and before every test it
 * wipes and reseeds the tables, so each test starts from the same rows and from counters 10/20.
 */
#include "BancoFirebirdTeste.h"
#include "core/ImportarFuncoes.h"
#include "core/Vocabulario.h"
#include "data/GravadorFuncoesSQLite.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Import of functions from CSV, over both engines, with the writer the
// program uses (SQLite's own on SQLite) and, on SQLite, with the generic one
// too. Application "SIS" has the active development project "D1" and the
// active enhancement project "M1" (the development project is left active:
// only the import is tested).
class TestImportarFuncoes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    // Drops the data module at the end of the run, while m_dir, which holds its configuration and
    // SQLite folder, still exists.
    void cleanupTestCase() { m_dm.reset(); }

    void linhaRecusada_data();
    void linhaRecusada();
    void previaNaoGrava();
    void importaDesenvolvimentoEMelhoria();
    void textoGravado_data();
    void textoGravado();
    void complexidadeGravada();
    void falhaAoGravarNaoGravaNada_data();
    void falhaAoGravarNaoGravaNada();
    void arquivoRecusadoNaoGravaNada();
    void cancelamentoNaoGravaNada();

private:
    // Valid only after init() has created m_dm.
    Banco &b() { return m_dm->banco(); }
    // Builds a new importer for each call. Ids come from the data module's ProximosIds(table,
    // count). A default FabricaGravador selects the generic writer, and the factory built from
    // CriarGravadorFuncoes selects the program's writer, on both engines.
    ImportarFuncoes importacao()
    {
        QFETCH_GLOBAL(bool, generico);
        return ImportarFuncoes(
            b(), [this](const QString &t, int n) { return m_dm->ProximosIds(t, n); },
            generico ? FabricaGravador() : FabricaGravador(CriarGravadorFuncoes));
    }
    ResultadoImportacao importar(const QByteArray &conteudo, const QString &projeto = "D1",
                                 const OpcoesImportacao &opcoes = {})
    {
        QBuffer buffer;
        buffer.setData(conteudo);
        buffer.open(QIODevice::ReadOnly);
        return importacao().Importar({"SIS", projeto}, buffer, opcoes);
    }
    // The table name is pasted into the SQL, so callers pass only fixed table names.
    int contar(const QString &tabela) { return b().valor("select count(*) from " + tabela).toInt(); }
    // Returns the two counters joined, for example "10/20" as seeded; an unchanged value shows
    // that no id was drawn.
    QString sequencia() { return b().valor("select FTD || '/' || FTT from SEQUENCI").toString(); }

    // Holds the .ini files and the SQLite folder for the whole run.
    QTemporaryDir m_dir;
    // m_fbBanco is created once and reused whenever the Firebird row comes back; m_motor records
    // which engine m_dm is connected to.
    QString m_fbBanco, m_motor;
    std::unique_ptr<Configuracao> m_cfg;
    // Declared before m_dm, so it is destroyed after the data module that holds a reference to it.
    Contexto m_ctx;
    std::unique_ptr<TfDMZor> m_dm;
};

const QByteArray Cabecalho = "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n";

// The generic writer is exercised only on SQLite, and the Firebird row uses the program's writer.
void TestImportarFuncoes::initTestCase_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("generico");
    QTest::newRow("sqlite") << "sqlite" << false;
    QTest::newRow("sqlite, gravação genérica") << "sqlite" << true;
    QTest::newRow("firebird") << "firebird" << false;
}

void TestImportarFuncoes::init()
{
    QFETCH_GLOBAL(QString, motor);
    // Rows run in order, so the second SQLite row reuses the first row's connection, and only the
    // switch to Firebird reopens.
    if (!m_dm || m_motor != motor) {
        // Closes the old connection before its configuration file is rewritten.
        m_dm.reset();
        const QString ini = QDir(m_dir.path()).filePath(motor + ".ini");
        IniArquivo arquivo(ini);
        if (motor == "firebird") {
            // Skipping inside init() skips each test of the Firebird row, not the whole run.
            if (!BancoFirebirdTeste::disponivel())
                QSKIP(qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
            if (m_fbBanco.isEmpty()) {
                QString erro;
                m_fbBanco = BancoFirebirdTeste::criar("tst_importar_funcoes", &erro);
                QVERIFY2(!m_fbBanco.isEmpty(), qPrintable(erro));
            }
            BancoFirebirdTeste::configurar(arquivo, m_fbBanco);
        } else {
            const QString pasta = QDir(m_dir.path()).filePath("sqlite");
            QDir().mkpath(pasta);
            // For SQLite, ServerName under CurrentVersion names a folder inside the temporary
            // directory.
            arquivo.escrever("CurrentVersion", "ServerName", pasta);
        }
        QVERIFY(arquivo.gravar());
        m_cfg = std::make_unique<Configuracao>(ini);
        m_dm = std::make_unique<TfDMZor>(*m_cfg, m_ctx);
        QVERIFY2(m_dm->db_ZorBeforeConnect(), qPrintable(m_dm->erro()));
        m_motor = motor;
    }
    // One transaction clears every table the tests touch and reseeds them: both projects are
    // active ('A'), and their categories come from Vocabulario.
    b().transacao([&] {
        for (const char *t :
             {"PROJETO", "APLICATI", "FUN_TD_D", "FUN_TT_D", "FUN_TD_M", "FUN_TT_M", "SEQUENCI"})
            b().executar(QStringLiteral("delete from %1").arg(t));
        b().executar(
            "insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO, NO_USUARIO) values ('SIS', 'S', 'A')");
        b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
                     "('SIS', 'D1', 'D', ?, 'A')",
                     {Vocabulario::Desenvolvimento});
        b().executar("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) values "
                     "('SIS', 'M1', 'M', ?, 'A')",
                     {Vocabulario::Melhoria});
        // The counters hold the last id handed out: the first data function gets 11 and the first
        // transaction function gets 21.
        b().executar("insert into SEQUENCI (FTD, FTT) values (10, 20)");
    });
}

void TestImportarFuncoes::linhaRecusada_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("motivo");
    // The explicit length keeps the NUL, where construction from a C string would stop at it.
    // Nineteen bytes end the line at CONTAGEM2 "1", and the message shows the NUL escaped as \x00.
    QTest::newRow("NUL na contagem")
        << QByteArray("ALI;Cliente;1\0"
                      "999;10",
                      19)
        << "CONTAGEM1 deve ser um número inteiro não negativo de até 2147483647: "
           "\"1\\x00999\".";
    // Taken together, these rows show that a count accepts only unsigned ASCII digits up to
    // 2147483647: no point, separator, sign, inner space or empty value.
    QTest::newRow("ponto na contagem") << QByteArray("EE;Incluir;1.5;1") << "CONTAGEM1 deve ser";
    QTest::newRow("milhar na contagem") << QByteArray("EE;Incluir;1;1.500") << "CONTAGEM2 deve ser";
    QTest::newRow("sinal") << QByteArray("EE;Incluir;+1;1") << "CONTAGEM1 deve ser";
    QTest::newRow("negativa") << QByteArray("EE;Incluir;-1;1") << "CONTAGEM1 deve ser";
    QTest::newRow("espaço no meio") << QByteArray("EE;Incluir;1 0;1") << "CONTAGEM1 deve ser";
    QTest::newRow("dígito não ASCII") << QByteArray("EE;Incluir;\xd9\xa1;1") << "CONTAGEM1 deve ser";
    QTest::newRow("grande demais") << QByteArray("EE;Incluir;2147483648;1") << "CONTAGEM1 deve ser";
    QTest::newRow("vazia") << QByteArray("EE;Incluir;;1") << "CONTAGEM1 deve ser";
    // A quote opens a field only at its start, and a closed quote must end the field; fields are
    // numbered from 1, so the description is field 2.
    QTest::newRow("aspas sem fechamento")
        << QByteArray("EE;\"Carga;1;1") << "aspas sem fechamento no campo 2.";
    QTest::newRow("aspas no meio") << QByteArray("EE;Monitor 12\";1;1") << "aspas no meio do campo 2";
    QTest::newRow("texto depois das aspas")
        << QByteArray("EE;\"Carga\" x;1;1") << "texto depois das aspas no campo 2.";
    // The literal is split because a hex escape swallows every hex digit that follows, so "\x01E"
    // would read as a single escape.
    QTest::newRow("controle na função") << QByteArray("E\x01"
                                                      "E;Incluir;1;1")
                                        << "a função \"E\\x01E\" contém caractere de controle.";
    QTest::newRow("controle na descrição")
        << QByteArray("EE;In\tcluir;1;1") << "contém caractere de controle";
    QTest::newRow("DEL na descrição") << QByteArray("EE;In\x7F"
                                                    "cluir;1;1")
                                      << "a descrição \"In\\x7Fcluir\" contém caractere de controle.";
    // The message escapes the decoded character, so two UTF-8 bytes show up as one \x90; the split
    // keeps 'c' out of the escape.
    QTest::newRow("C1 na descrição") << QByteArray("EE;In\xC2\x90"
                                                   "cluir;1;1")
                                     << "a descrição \"In\\x90cluir\" contém caractere de controle.";
    // NEL inside the text is refused, while a trailing NEL is trimmed (see textoGravado).
    QTest::newRow("NEL no meio da descrição") << QByteArray("EE;In\xC2\x85"
                                                            "cluir;1;1")
                                              << "contém caractere de controle";
    // Unicode spaces are trimmed like ASCII ones, which leaves the field empty.
    QTest::newRow("descrição só de espaços Unicode")
        << QByteArray("EE;\xC2\xA0\xE3\x80\x80;1;1") << "O campo deve conter valor (DESCRICAO).";
    QTest::newRow("função desconhecida") << QByteArray("XX;Incluir;1;1") << "função \"XX\" desconhecida";
    // Exactly four fields are required, and the message reports how many were found.
    QTest::newRow("campos a menos") << QByteArray("EE;Incluir;1") << "encontrados 3";
    QTest::newRow("campos a mais") << QByteArray("EE;Incluir;1;1;1") << "encontrados 5";
    QTest::newRow("descrição vazia") << QByteArray("EE;  ;1;1") << "O campo deve conter valor (DESCRICAO).";
    // Length is counted in characters, not bytes: 51 two-byte characters (102 bytes) are refused,
    // while 50 are accepted in textoGravado.
    QTest::newRow("51 caracteres de dois bytes") << "EE;" + QString(51, QChar(0xE7)).toUtf8() + ";1;1"
                                                 << "a descrição tem 51 caracteres; o máximo é 50.";
    // Each of these characters takes two UTF-16 units, so 102 QChars still count as 51 characters.
    QString emoji;
    for (int i = 0; i < 51; ++i)
        emoji += QString::fromUtf8("😀");
    QTest::newRow("51 caracteres fora do plano básico") << "EE;" + emoji.toUtf8() + ";1;1"
                                                        << "a descrição tem 51 caracteres";
    QTest::newRow("UTF-8 inválido") << QByteArray("EE;A\xc3(;1;1") << "o texto não está em UTF-8.";
    // The limit is on the raw line in bytes, checked apart from the description's character limit.
    QTest::newRow("linha longa demais") << "EE;" + QByteArray(70000, 'x') + ";1;1"
                                        << "a linha tem mais de 65536 bytes.";
}

void TestImportarFuncoes::linhaRecusada()
{
    QFETCH(QByteArray, linha);
    QFETCH(QString, motivo);
    OpcoesImportacao validar;
    validar.somenteValidar = true;
    // The bad line between two good ones, after a blank line: its number is 4.
    const QByteArray conteudo = Cabecalho + "ALI;Cliente;1;10\n\n" + linha + "\r\nSE;Relatório;1;1\n";
    const ResultadoImportacao r = importar(conteudo, "D1", validar);
    QCOMPARE(r.totalRecusadas, 1);
    QCOMPARE(r.recusadas.size(), 1);
    QCOMPARE(r.recusadas.first().numero, 4);
    QVERIFY2(r.recusadas.first().motivo.contains(motivo), qPrintable(r.recusadas.first().motivo));
    // The preview keeps only the accepted lines, and the SE line keeps its file number 5: the
    // blank line and the refused line both count.
    QCOMPARE(r.previa.size(), 2);
    QCOMPARE(r.previa.at(1).numero, 5);
    // Saving refuses the file with the same line and saves nothing.
    try {
        importar(conteudo);
        QFAIL("o arquivo deveria ser recusado");
    } catch (const Recusa &e) {
        QVERIFY2(e.mensagem().startsWith("Linha 4: "), qPrintable(e.mensagem()));
        QVERIFY(e.mensagem().endsWith("Nenhuma função foi importada."));
    }
    // The unchanged counters show that the refusal reserved no ids, not merely that no rows were
    // written.
    QCOMPARE(contar("FUN_TD_D") + contar("FUN_TT_D"), 0);
    QCOMPARE(sequencia(), "10/20");
}

void TestImportarFuncoes::previaNaoGrava()
{
    OpcoesImportacao validar;
    validar.somenteValidar = true;
    // limitePrevia caps the preview at the first two accepted lines, although every line is still
    // validated and counted.
    validar.limitePrevia = 2;
    QString cinquenta;
    for (int i = 0; i < 50; ++i)
        cinquenta += QString::fromUtf8("😀");
    const ResultadoImportacao r =
        importar("\xEF\xBB\xBF" + Cabecalho + "EEC;\"Carga; \"\"legado\"\"\";2;16\nali;" +
                     cinquenta.toUtf8() + ";1;51\nCE;Consulta;4;6\nXX;y;1;1\n",
                 "M1", validar);
    // Four lines after the header: one data function (lower-case "ali"), two transaction functions
    // (EEC, CE), and XX refused.
    QCOMPARE(r.linhas, 4);
    QCOMPARE(r.dados, 1);
    QCOMPARE(r.transacoes, 2);
    QCOMPARE(r.totalRecusadas, 1);
    QCOMPARE(r.importadas, 0);
    QCOMPARE(r.previa.size(), 2);
    const LinhaImportada &conversao = r.previa.at(0);
    QCOMPARE(conversao.numero, 2);
    QCOMPARE(conversao.funcao, Vocabulario::EE);
    QCOMPARE(conversao.melhoria, Vocabulario::Conversao);
    QCOMPARE(conversao.descricao, "Carga; \"legado\"");
    QCOMPARE(conversao.complexidade, Vocabulario::Complexa);
    QCOMPARE(conversao.pontos, 6.0);
    QCOMPARE(r.previa.at(1).descricao, cinquenta); // 50 characters, 100 UTF-16 units
    // A plain function code on an enhancement project is recorded as Inclusao.
    QCOMPARE(r.previa.at(1).melhoria, Vocabulario::Inclusao);
    QCOMPARE(contar("FUN_TD_M") + contar("FUN_TT_M"), 0);
    QCOMPARE(sequencia(), "10/20");
}

void TestImportarFuncoes::importaDesenvolvimentoEMelhoria()
{
    QList<EtapaImportacao> etapas;
    OpcoesImportacao opcoes;
    // The callback records each stage; returning false would cancel the import, as
    // cancelamentoNaoGravaNada does.
    opcoes.progresso = [&](EtapaImportacao e, qint64 lidos, qint64 total) {
        etapas << e;
        return lidos <= total;
    };
    ResultadoImportacao r =
        importar(Cabecalho + "ALI;Cliente;1;10\nEEC;Carga;3;4\nAIE;Externo;2;51\n", "D1", opcoes);
    QCOMPARE(r.importadas, 3);
    QVERIFY(etapas.contains(EtapaImportacao::Validando) && etapas.contains(EtapaImportacao::Gravando));
    // Worked ids: ALI and AIE are data functions and get 11 and 12, and EEC is a transaction and
    // gets 21. The M1 import then gives EEC 22 and SE 23, so the counters end at 12/23.
    QCOMPARE(b().valor("select ID_FTD from FUN_TD_D where DESCRICAO = 'Cliente'").toInt(), 11);
    QCOMPARE(b().valor("select ID_FTD from FUN_TD_D where DESCRICAO = 'Externo'").toInt(), 12);
    QCOMPARE(b().valor("select FUNCAO from FUN_TT_D where ID_FTT = 21").toString(), "EEC");
    QCOMPARE(b().valor("select COMPLEXIDADE from FUN_TT_D where ID_FTT = 21").toString(), Vocabulario::Media);
    QCOMPARE(b().valor("select PONTOS_FUNCAO from FUN_TD_D where ID_FTD = 12").toDouble(), 10.0);
    r = importar(Cabecalho + "EEC;Carga;2;16\nSE;Relatório;1;1\n", "M1");
    QCOMPARE(r.importadas, 2);
    QCOMPARE(b().valor("select MELHORIA from FUN_TT_M where ID_FTT = 22").toString(), Vocabulario::Conversao);
    QCOMPARE(b().valor("select FUNCAO from FUN_TT_M where ID_FTT = 22").toString(), Vocabulario::EE);
    QCOMPARE(b().valor("select MELHORIA from FUN_TT_M where ID_FTT = 23").toString(), Vocabulario::Inclusao);
    // A plain SE on the enhancement project stores no development project.
    QVERIFY(b().valor("select CO_PROJETO_D from FUN_TT_M where ID_FTT = 23").isNull());
    QCOMPARE(sequencia(), "12/23");
    // A header only imports nothing; no header at all is an empty file.
    QCOMPARE(importar(Cabecalho).importadas, 0);
    QVERIFY_THROWS_EXCEPTION(Recusa, importar("\n  \n"));
}

void TestImportarFuncoes::textoGravado_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("espaços em volta") << QByteArray("  eE ;  Incluir cliente  ;1;1") << "EE"
                                      << "Incluir cliente";
    QTest::newRow("tabulação nas pontas") << QByteArray("CE;\tConsulta\t;1;1") << "CE"
                                          << "Consulta";
    QTest::newRow("espaços Unicode nas pontas") << QByteArray("SE;\xC2\xA0Relat\xC3\xB3rio\xE3\x80\x80;1;1")
                                                << "SE" << QString::fromUtf8("Relatório");
    QTest::newRow("NEL no fim") << QByteArray("ALI;A\xC3\xA7\xC3\xA3o\xC2\x85;1;1") << "ALI"
                                << QString::fromUtf8("Ação");
    QTest::newRow("aspas dobradas") << QByteArray("AIE;\" Externo \"\"x\"\" \";1;1") << "AIE"
                                    << "Externo \"x\"";
    QTest::newRow("50 caracteres de dois bytes") << "EEC;" + QString(50, QChar(0xE7)).toUtf8() + ";1;1"
                                                 << "EEC" << QString(50, QChar(0xE7));
}

void TestImportarFuncoes::textoGravado()
{
    QFETCH(QByteArray, linha);
    QFETCH(QString, funcao);
    QFETCH(QString, descricao);
    // Tables start empty in each row, so the one row read back is the imported line: trimmed, with
    // the function upper-cased ("eE" becomes EE).
    QCOMPARE(importar(Cabecalho + linha + "\n").importadas, 1);
    // Data functions are stored in FUN_TD_D and transaction functions in FUN_TT_D.
    const QString tabela = Vocabulario::ehFuncaoDados(funcao) ? "FUN_TD_D" : "FUN_TT_D";
    QSqlQuery c = b().executar("select FUNCAO, DESCRICAO from " + tabela);
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toString(), funcao);
    QCOMPARE(c.value(1).toString(), descricao);
}

void TestImportarFuncoes::complexidadeGravada()
{
    // ALI: 1 record, 2 to 5, 0 or 6 and more; up to 19 items, 20 to 50, 51
    // and more. Small and large counts, each pair twice.
    const struct {
        const char *contagens;
        const char *complexidade;
        double pontos;
    } casos[] = {{"1;5", "Simples", 7},     {"1;127", "Média", 10}, {"1;128", "Média", 10},
                 {"3;200", "Complexa", 15}, {"15;10", "Média", 10}, {"16;10", "Média", 10},
                 {"16;60", "Complexa", 15}, {"0;0", "Média", 10},   {"2147483647;20", "Complexa", 15},
                 {"5;50", "Média", 10},     {"2;19", "Simples", 7}};
    // Each line reads like "ALI;1/5;1;5": the description is the counts with a slash, and every
    // case is written twice.
    QByteArray conteudo = Cabecalho;
    for (int vez = 0; vez < 2; ++vez)
        for (const auto &c : casos)
            conteudo += "ALI;" + QByteArray(c.contagens).replace(';', '/') + ";" + c.contagens + "\n";
    // The description names the counts: each line is easy to find.
    QCOMPARE(importar(conteudo).importadas, 2 * qsizetype(std::size(casos)));
    for (const auto &c : casos) {
        // Each case was imported twice, so the query must return two matching rows.
        QSqlQuery q = b().executar("select COMPLEXIDADE, PONTOS_FUNCAO from FUN_TD_D where DESCRICAO = ?",
                                   {QString::fromLatin1(c.contagens).replace(';', '/')});
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY2(q.next(), c.contagens);
            QCOMPARE(q.value(0).toString(), QString::fromUtf8(c.complexidade));
            QCOMPARE(q.value(1).toDouble(), c.pontos);
        }
    }
}

void TestImportarFuncoes::falhaAoGravarNaoGravaNada_data()
{
    // The lines may be written one by one or many at a time: the failure in
    // the first statement, in a statement of many lines, and in a line
    // written after a statement of many lines succeeded.
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("idExistente");
    // Worked ids: the SE line takes 21 and the ALI lines take 11 onward. With 3 or 100 lines, the
    // second ALI line draws 12, and with 40 lines (ids 11 to 50), the line drawing 45 collides.
    QTest::newRow("poucas linhas") << 3 << 12;
    QTest::newRow("muitas linhas") << 100 << 12;
    QTest::newRow("depois de muitas linhas") << 40 << 45;
}

void TestImportarFuncoes::falhaAoGravarNaoGravaNada()
{
    QFETCH(int, linhas);
    QFETCH(int, idExistente);
    // Another row already holds one of the ids the import draws.
    b().executar("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO) "
                 "values (?, 'SIS', 'D1', 'ALI', 'Existente')",
                 {idExistente});
    QByteArray conteudo = Cabecalho + "SE;Relatório;1;1\n";
    for (int i = 0; i < linhas; ++i)
        conteudo += "ALI;Cliente " + QByteArray::number(i) + ";1;10\n";
    try {
        importar(conteudo);
        QFAIL("id duplicado");
    } catch (const ErroBanco &e) {
        // A write failure surfaces as ErroBanco, not as a Recusa.
        QCOMPARE(e.tipo(), ErroBanco::Tipo::Duplicado);
    }
    // Only the pre-existing row is left; the SE row and every ALI row written before the clash are
    // gone.
    QCOMPARE(contar("FUN_TD_D"), 1);
    QCOMPARE(contar("FUN_TT_D"), 0);
    // The connection is left usable: the next import saves.
    b().executar("delete from FUN_TD_D");
    QCOMPARE(importar(conteudo).importadas, linhas + 1);
    QCOMPARE(contar("FUN_TD_D"), linhas);
}

void TestImportarFuncoes::arquivoRecusadoNaoGravaNada()
{
    // Situation 'S' makes the project refused before any line is read.
    b().executar("update PROJETO set SITUACAO = 'S' where CO_PROJETO = 'M1'");
    try {
        importar(Cabecalho + "ALI;Cliente;1;10\n", "M1");
        QFAIL("projeto suspenso");
    } catch (const Recusa &e) {
        QCOMPARE(e.mensagem(), "O projeto está suspenso!");
    }
    try {
        importar("FUNCAO;DESCRICAO;C1\nALI;X;1;1\n");
        QFAIL("cabeçalho errado");
    } catch (const Recusa &e) {
        QVERIFY(
            e.mensagem().startsWith("Linha 1: o cabeçalho deve ser FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2."));
    }
    // Many bad lines: the message lists the first ten and counts the others.
    QByteArray muitas = Cabecalho;
    for (int i = 0; i < 15; ++i)
        muitas += "EE;x;1.5;1\n";
    try {
        importar(muitas);
        QFAIL("linhas ruins");
    } catch (const Recusa &e) {
        QVERIFY(e.mensagem().contains("Linha 11: "));
        QVERIFY(!e.mensagem().contains("Linha 12: "));
        QVERIFY(e.mensagem().contains("... e mais 5 linhas recusadas."));
    }
    QCOMPARE(contar("FUN_TD_D") + contar("FUN_TT_D") + contar("FUN_TD_M") + contar("FUN_TT_M"), 0);
    QCOMPARE(sequencia(), "10/20");
}

void TestImportarFuncoes::cancelamentoNaoGravaNada()
{
    QByteArray grande = Cabecalho;
    for (int i = 0; i < 10000; ++i)
        grande += "SE;Relatório " + QByteArray::number(i) + ";1;1\n";
    OpcoesImportacao opcoes;
    // Returns false once the Gravando stage starts, so validation completes and the saving is
    // cancelled.
    opcoes.progresso = [](EtapaImportacao e, qint64, qint64) { return e != EtapaImportacao::Gravando; };
    // The cancellation is reported as a Recusa, and no row survives it.
    QVERIFY_THROWS_EXCEPTION(Recusa, importar(grande, "D1", opcoes));
    QCOMPARE(contar("FUN_TT_D"), 0);
    // The same file then saves all 10000 lines, so the cancelled import left the connection
    // usable.
    QCOMPARE(importar(grande).importadas, 10000);
    QCOMPARE(contar("FUN_TT_D"), 10000);
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestImportarFuncoes)
#include "tst_importar_funcoes.moc"
