// The process structure screens and the function searches of their
// lookups: a row related through both searches, the operation checks, the
// record staying open when the database refuses a repeated row, changing
// only the operation, exclusion with its question, Escape leaving the record
// as it was, searches that only offer the window's own project, and another
// station finalizing, suspending or deleting the project while the window is
// open. SQLite always, Firebird when available.
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "counting/TfEstruturaProcessos.h"
#include "counting/TfFuncoesPesquisar.h"
#include "data/TfDMZor.h"
#include "widgets/Dialogo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// Every test runs once per engine row of initTestCase_data; init reseeds the database before each
// test, and cleanup closes whatever window the test left open.
class TestEstrutura : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void incluirPelasPesquisas();
    void operacaoValidada_data();
    void operacaoValidada();
    void linhaRepetidaFicaAberta();
    void alterarSoOperacaoEExcluir();
    void escapeNaoMudaRegistro();
    void pesquisaSoDoProjeto();
    void outraEstacaoMudaProjeto_data();
    void outraEstacaoMudaProjeto();
    void permanecerEmInclusaoLembrado();

private:
    // Session on application SIS with the given project, category and situation.
    Contexto sessao(const QString &projeto, const QString &categoria, const QString &situacao = "A");
    // Opens the development window on P1, or the enhancement window on M1, and keeps it in
    // m_janela so cleanup can close it.
    TfEstruturaProcessos *abrir(bool melhoria = false, const QString &situacao = "A");
    // Queues a pick of `linha` in the next search (Esc when `esc`).
    void escolher(int linha, bool esc = false, QStringList *titulos = nullptr);
    // Clicks the tool button inside the line edit named caixa, which opens that field's search.
    void clicarBotaoDe(const char *caixa);
    // Moves the edtOperacao combo to the item whose text is operacao, using keys as a user would.
    void escolherOperacao(const QString &operacao);
    // One whole inclusion: picks the transaction row, then the data row, then optionally the
    // operation, then saves.
    void incluir(int transacao, int dados, const QString &operacao);

    AmbienteRegistros m_ambiente;
    // Engine prepared last, so preparar runs only when the data row switches engines.
    QString m_motor;
    // Recreated in each init, so messages and questions counted by a test start empty.
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    // QPointer turns null once the window is destroyed, so cleanup never deletes a window a test
    // has already deleted.
    QPointer<TfEstruturaProcessos> m_janela;
};

void TestEstrutura::initTestCase_data()
{
    // Global data: every test below runs for both engines.
    QTest::addColumn<QString>("motor");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void TestEstrutura::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestEstrutura::init()
{
    QFETCH_GLOBAL(QString, motor);
    if (motor == "firebird" && !AmbienteRegistros::firebirdDisponivel())
        QSKIP(qPrintable(AmbienteRegistros::motivoSemFirebird()));
    // Preparing is done once per engine; later tests of the same row only clear and reseed.
    if (m_motor != motor) {
        QString erro;
        QVERIFY2(m_ambiente.preparar(motor, "tst_estrutura", &erro), qPrintable(erro));
        m_motor = motor;
    }
    m_ambiente.limpar();
    m_ambiente.aplicativo("SIS");
    m_ambiente.aplicativo("OUT");
    // P1 is seeded finalized ("F") and M1 suspended ("S"); the tests show that the structure can
    // still be recorded and changed on both.
    m_ambiente.projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_ambiente.projeto("SIS", "M1", "MELHORIA", "S");
    // Another application with the same project code, so the searches must filter by application
    // and not by project alone.
    m_ambiente.projeto("OUT", "P1", "DESENVOLVIMENTO");
    Banco &b = m_ambiente.banco();
    const QString td = "insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QString tt = "insert into FUN_TT_D (ID_FTT, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    b.executar(td, {12, "SIS", "P1", "ALI", "Cliente", 1, 10, "Simples", 7.0});
    b.executar(td, {15, "SIS", "P1", "AIE", "Tabela de CEP", 1, 10, "Simples", 5.0});
    // Same id 12 as SIS's Cliente but under OUT, so a search that ignored the application would
    // list it.
    b.executar(td, {12, "OUT", "P1", "ALI", "Cliente de outro sistema", 1, 10, "Simples", 7.0});
    b.executar(tt, {20, "SIS", "P1", "EE", "Inclui cliente", 1, 5, "Simples", 3.0});
    b.executar(tt, {21, "SIS", "P1", "CE", "Consulta cliente", 1, 5, "Simples", 3.0});
    const QString tdm = "insert into FUN_TD_M (ID_FTD, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // In M1, function 12 is brought from P1 with no mark, and function 30 is an inclusion with no
    // development project; the enhancement search starts with these two rows.
    b.executar(tdm, {12, "SIS", "M1", "P1", "ALI", "Cliente", 1, 10, "Simples", 7.0, QVariant()});
    b.executar(tdm, {30, "SIS", "M1", QVariant(), "ALI", "Pedido", 1, 10, "Simples", 7.0, "INCLUSÃO"});
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestEstrutura::cleanup()
{
    if (m_janela) {
        Dialogo::Respostas fechar;
        fechar.responderNao();
        m_janela->close();
        // Answering "no" first keeps close() from waiting on a question about an open record.
        delete m_janela;
    }
    m_respostas.reset();
}

Contexto TestEstrutura::sessao(const QString &projeto, const QString &categoria, const QString &situacao)
{
    Contexto s;
    s.AplicativoCorrente = "SIS";
    s.ProjetoCorrente = projeto;
    s.CategoriaCorrente = categoria;
    s.SituacaoCorrente = situacao;
    return s;
}

TfEstruturaProcessos *TestEstrutura::abrir(bool melhoria, const QString &situacao)
{
    // The cast gives both branches of the conditional the same pointer type.
    TfEstruturaProcessos *j =
        melhoria ? static_cast<TfEstruturaProcessos *>(
                       new TfEstruturaProcessosM(m_ambiente.dm(), sessao("M1", "MELHORIA", situacao)))
                 : new TfEstruturaProcessosD(m_ambiente.dm(), sessao("P1", "DESENVOLVIMENTO", situacao));
    m_janela = j;
    j->show();
    j->activateWindow();
    // Only a warning: the test continues even when the platform does not activate the window.
    if (!QTest::qWaitForWindowActive(j))
        qWarning("the window did not become active");
    return j;
}

void TestEstrutura::escolher(int linha, bool esc, QStringList *titulos)
{
    // The answer runs when the next search window opens, so it must be queued before the click
    // that opens it; incluir keeps this order for both fields.
    m_respostas->responderJanela([=](QWidget &w) {
        if (titulos)
            *titulos << w.windowTitle() << Gestos::coluna(w, 3);
        // A row past the end is not clicked, and the search then closes with whatever was current.
        if (Gestos::linhas(w) > linha)
            Gestos::clicarCelula(w, linha, 0);
        // Escape on the grid cancels the search; btnExit confirms the selected row.
        if (esc)
            QTest::keyClick(Gestos::grade(w), Qt::Key_Escape);
        else
            Gestos::clicar(w, "btnExit");
    });
}

void TestEstrutura::clicarBotaoDe(const char *caixa)
{
    auto *botao = m_janela->findChild<QLineEdit *>(caixa)->findChild<QToolButton *>();
    QTest::mouseClick(botao, Qt::LeftButton);
}

void TestEstrutura::escolherOperacao(const QString &operacao)
{
    auto *combo = m_janela->findChild<QComboBox *>("edtOperacao");
    combo->setFocus();
    // Starts from the first item and steps down until the text matches; an operation that is not
    // listed leaves the combo on the last item.
    QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentText() != operacao && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_Down);
}

void TestEstrutura::incluir(int transacao, int dados, const QString &operacao)
{
    Gestos::clicar(*m_janela, "btnInclude");
    escolher(transacao);
    clicarBotaoDe("edtFTT");
    escolher(dados);
    clicarBotaoDe("edtFTD");
    // An empty operation leaves the combo as the window set it, which the "sem operação" row
    // relies on.
    if (!operacao.isEmpty())
        escolherOperacao(operacao);
    Gestos::clicar(*m_janela, "btnSave");
}

void TestEstrutura::incluirPelasPesquisas()
{
    // A finalized project: the structure can still be recorded.
    auto *j = abrir();
    QCOMPARE(j->windowTitle(), QString("Estruturar Processos"));
    Gestos::clicar(*j, "btnInclude");
    QCOMPARE(Gestos::texto(*j, "edtCodAplicativo"), QString("SIS"));
    QStringList vistos;
    // Row 1 of the transaction search is CE 21, since the search lists EE 20 first; vistos records
    // the title and then column 3 of each row.
    escolher(1, false, &vistos);
    clicarBotaoDe("edtFTT");
    QCOMPARE(vistos, (QStringList{"Selecionar Função Tipo Transação", "EE", "CE"}));
    QCOMPARE(Gestos::texto(*j, "edtFTT"), QString("21"));
    QCOMPARE(Gestos::texto(*j, "edtDescricaoT"), QString("Consulta cliente"));
    // After a transaction is picked, focus moves on to the data function field.
    QCOMPARE(m_janela->focusWidget()->objectName(), QString("edtFTD"));
    escolher(0);
    clicarBotaoDe("edtFTD");
    QCOMPARE(Gestos::texto(*j, "edtFuncaoD"), QString("ALI"));
    escolherOperacao("Lê-Grava");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(m_ambiente.contar("ESTR_TT_D", "ID_FTT = 21 and ID_FTD = 12 and OPERACAO = ?", {"Lê-Grava"}), 1);
    // After saving, the window either returns to the list or stays ready for another inclusion;
    // both states are accepted.
    QVERIFY(Gestos::listaVisivel(*j) || Gestos::habilitado(*j, "btnInclude"));
    QCOMPARE(Gestos::linhas(*j), 1);
    // Column 8 of the list shows the data function's description.
    QCOMPARE(Gestos::celula(*j, 0, 8), QString("Cliente"));
}

void TestEstrutura::operacaoValidada_data()
{
    QTest::addColumn<int>("dados");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("mensagem");
    // The data search lists Cliente (ALI, 12) at row 0 and Tabela de CEP (AIE, 15) at row 1; with
    // the AIE, only "Lê" is accepted.
    QTest::newRow("sem operação") << 0 << ""
                                  << "Valor inválido para o campo!";
    QTest::newRow("AIE grava") << 1 << "Grava"
                               << "Valor inválido para a função!";
    QTest::newRow("AIE lê-grava") << 1 << "Lê-Grava"
                                  << "Valor inválido para a função!";
    QTest::newRow("AIE lê") << 1 << "Lê"
                            << "";
}

void TestEstrutura::operacaoValidada()
{
    QFETCH(int, dados);
    QFETCH(QString, operacao);
    QFETCH(QString, mensagem);
    auto *j = abrir();
    // Transaction row 0 is EE 20, "Inclui cliente".
    incluir(0, dados, operacao);
    if (mensagem.isEmpty()) {
        QVERIFY(m_respostas->mensagensMostradas().isEmpty());
        QCOMPARE(m_ambiente.contar("ESTR_TT_D"), 1);
        return;
    }
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
    // A refused operation returns focus to edtOperacao and keeps the record open for editing.
    QCOMPARE(m_janela->focusWidget()->objectName(), QString("edtOperacao"));
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    QCOMPARE(m_ambiente.contar("ESTR_TT_D"), 0);
}

void TestEstrutura::linhaRepetidaFicaAberta()
{
    auto *j = abrir();
    // The second inclusion repeats the pair 20/12 with another operation; the database refuses it,
    // so the operation is not what tells two rows apart.
    incluir(0, 0, "Lê");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    incluir(0, 0, "Grava");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    QVERIFY(m_respostas->mensagensMostradas().first().startsWith("Registro duplicado"));
    QVERIFY(Gestos::habilitado(*j, "btnSave"));
    // The refused record keeps its fields, and Cancel then discards it without touching the row
    // already saved.
    QCOMPARE(Gestos::texto(*j, "edtFTT"), QString("20"));
    Gestos::clicar(*j, "btnCancel");
    QCOMPARE(m_ambiente.contar("ESTR_TT_D", "OPERACAO = ?", {"Lê"}), 1);
}

void TestEstrutura::alterarSoOperacaoEExcluir()
{
    // Enhancement structure row pairing transaction 30 with data function 12; the FUN_TT_M row
    // gives transaction 30 something to show in the list.
    m_ambiente.banco().executar("insert into ESTR_TT_M values (?, ?, ?, ?, ?)", {30, "SIS", "M1", 12, "Lê"});
    m_ambiente.banco().executar(
        "insert into FUN_TT_M (ID_FTT, CO_APLICATIVO, CO_PROJETO, CO_PROJETO_D, FUNCAO, DESCRICAO, ARQ_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO, MELHORIA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {30, "SIS", "M1", QVariant(), "SE", "Relatório", 2, 10, "Média", 5.0, "INCLUSÃO"});
    // Opened with M1 suspended ("S"): changing and deleting are still allowed.
    auto *j = abrir(true, "S");
    QCOMPARE(Gestos::linhas(*j), 1);
    Gestos::clicarCelula(*j, 0, 0);
    Gestos::clicar(*j, "btnChange");
    // When changing a record, both function keys are locked; only the operation can be edited.
    QVERIFY(!j->findChild<QLineEdit *>("edtFTT")->isEnabled());
    QVERIFY(!j->findChild<QLineEdit *>("edtFTD")->isEnabled());
    QCOMPARE(m_janela->focusWidget()->objectName(), QString("edtOperacao"));
    escolherOperacao("Grava");
    Gestos::clicar(*j, "btnSave");
    QVERIFY(m_respostas->mensagensMostradas().isEmpty());
    QCOMPARE(m_ambiente.contar("ESTR_TT_M", "OPERACAO = ? and CO_PROJETO = 'M1'", {"Grava"}), 1);

    // The first exclusion is answered "no" and keeps the row; the second is answered "yes" and
    // deletes it.
    m_respostas->responderNao();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_respostas->perguntas(), QStringList{"Eliminar o registro?"});
    QCOMPARE(m_ambiente.contar("ESTR_TT_M"), 1);
    m_respostas->responderSim();
    Gestos::clicar(*j, "btnExclude");
    QCOMPARE(m_ambiente.contar("ESTR_TT_M"), 0);
    QCOMPARE(Gestos::linhas(*j), 0);
    // Nothing shown: Alterar and Excluir do nothing.
    Gestos::clicar(*j, "btnChange");
    Gestos::clicar(*j, "btnExclude");
    // Still two questions: with the list empty, the last btnExclude asked nothing.
    QCOMPARE(m_respostas->perguntas().size(), 2);
}

void TestEstrutura::escapeNaoMudaRegistro()
{
    auto *j = abrir();
    Gestos::clicar(*j, "btnInclude");
    escolher(1);
    clicarBotaoDe("edtFTT");
    // Escape on the second transaction search keeps the 21 picked by the first.
    escolher(0, true);
    clicarBotaoDe("edtFTT");
    QCOMPARE(Gestos::texto(*j, "edtFTT"), QString("21"));
    escolher(0, true);
    clicarBotaoDe("edtFTD");
    // Escape on the data search leaves the empty field as it was.
    QCOMPARE(Gestos::texto(*j, "edtFTD"), QString());
    // A transaction without a data function: the required check stops the save.
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O campo deve conter valor"});
    QCOMPARE(m_ambiente.contar("ESTR_TT_D"), 0);
}

void TestEstrutura::pesquisaSoDoProjeto()
{
    // The other application's function 12 is not offered; on the enhancement
    // search the filter leaves only the functions with a mark.
    TfFunTipoDadosDPesquisar d(m_ambiente.dm(), sessao("P1", "DESENVOLVIMENTO"));
    d.show();
    QApplication::processEvents();
    // Column 4 holds the descriptions; OUT's "Cliente de outro sistema" is absent.
    QCOMPARE(Gestos::coluna(d, 4), (QStringList{"Cliente", "Tabela de CEP"}));
    QCOMPARE(Gestos::titulosVisiveis(d), (QStringList{"Identificador", "Função", "Descrição"}));
    d.close();

    TfFunTipoDadosMPesquisar m(m_ambiente.dm(), sessao("M1", "MELHORIA"));
    m.show();
    QApplication::processEvents();
    QCOMPARE(Gestos::titulosVisiveis(m),
             (QStringList{"Identificador", "Projeto Desenv.", "Função", "Descrição", "Melhoria"}));
    // Both M1 functions are shown before filtering: 12 with no mark and 30 marked INCLUSÃO.
    QCOMPARE(Gestos::linhas(m), 2);
    // A search text that matches nothing is typed first, so the assertion below shows that
    // toggling the filter clears it.
    Gestos::pesquisar(m, "zzz");
    QTest::mouseClick(m.findChild<QCheckBox *>("boxFiltraAlteracoes"), Qt::LeftButton);
    QCOMPARE(Gestos::coluna(m, 5), QStringList{"Pedido"});
    QCOMPARE(m.findChild<QLineEdit *>("edtSearchText")->text(), QString());
    m.close();
}

void TestEstrutura::outraEstacaoMudaProjeto_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("mensagem");
    // The structure is kept in any situation; a project that is gone takes no rows.
    QTest::newRow("finalizado") << "finalize" << "";
    QTest::newRow("suspenso") << "suspend" << "";
    QTest::newRow("excluido") << "delete" << "Projeto não registrado!";
}

void TestEstrutura::outraEstacaoMudaProjeto()
{
    QFETCH(QString, acao);
    QFETCH(QString, mensagem);
    // init leaves P1 finalized; this test starts from an active project so each action is a real
    // change.
    m_ambiente.banco().executar("update PROJETO set SITUACAO = 'A' where CO_APLICATIVO = 'SIS' and CO_PROJETO = 'P1'");
    auto *j = abrir(false, "A");
    Gestos::clicar(*j, "btnInclude");
    escolher(0);
    clicarBotaoDe("edtFTT");
    escolher(0);
    clicarBotaoDe("edtFTD");
    escolherOperacao("Lê");
    // A separate connection changes P1 after the record is filled and before it is saved, so the
    // save meets the changed project.
    m_ambiente.mudarSituacaoEmOutraEstacao("conexao", acao, "SIS", "P1");
    Gestos::clicar(*j, "btnSave");
    if (mensagem.isEmpty()) {
        QVERIFY(m_respostas->mensagensMostradas().isEmpty());
        QCOMPARE(m_ambiente.contar("ESTR_TT_D", "CO_APLICATIVO = 'SIS' and ID_FTT = 20 and ID_FTD = 12"), 1);
    } else {
        QCOMPARE(m_respostas->mensagensMostradas(), QStringList{mensagem});
        QCOMPARE(m_ambiente.contar("ESTR_TT_D", "CO_APLICATIVO = 'SIS'"), 0);
    }
}

void TestEstrutura::permanecerEmInclusaoLembrado()
{
    // The box is looked up again each time because every abrir builds a new window.
    auto caixa = [this] { return m_janela->findChild<QCheckBox *>("boxInclusao"); };
    // The click lands 4 pixels from the left edge at mid height, where the check indicator sits.
    auto clicarCaixa = [&] { QTest::mouseClick(caixa(), Qt::LeftButton, {}, QPoint(4, caixa()->height() / 2)); };
    abrir();
    QVERIFY(!caixa()->isChecked());
    clicarCaixa();
    QVERIFY(caixa()->isChecked());
    m_janela->close();
    // Deleting the window before reopening shows that the choice outlives the window object.
    delete m_janela;
    // Kept for this window; the enhancement's structure window has its own choice.
    abrir();
    QVERIFY(caixa()->isChecked());
    clicarCaixa();
    m_janela->close();
    delete m_janela;
    // The enhancement window starts unchecked even right after the development window was
    // unchecked, so each window class keeps its own choice.
    abrir(true);
    QVERIFY(!caixa()->isChecked());
    m_janela->close();
    delete m_janela;
    abrir();
    QVERIFY(!caixa()->isChecked());
}

QTEST_MAIN(TestEstrutura)
#include "tst_estrutura.moc"
