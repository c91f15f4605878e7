/*
 * Checks the contract-count window against the command line, through a full installation prepared
 * by InstalacaoTeste and a real main window. Tests seed data with Cli calls whose JSON output is
 * parsed. They then reopen the program's connection and drive the registers and the contract
 * window by menu command, with simulated clicks and keys through the Gestos helpers.
 * Dialogo::Respostas records every message so refusals can be compared word for word. Further
 * tests cover the guide field of the project register, the guide register, and the impact-factor
 * combo of the data function register.
 */
#include "InstalacaoTeste.h"
#include "cli/Cli.h"
#include "Gestos.h"
#include "counting/TfContagemContrato.h"
#include "counting/TfGuiasMetricas.h"
#include "counting/TfItensNaoMensuraveisRegistrar.h"
#include "core/ContagemContrato.h"
#include "core/GuiasMetricas.h"
#include "data/TfDMZor.h"
#include "data/Conjunto.h"
#include "registers/ModeloLista.h"
#include "registers/TfProjetoRegistrar.h"
#include "reports/TfQRPreview.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTableView>
#include <QToolBar>

// The window "Contagem para Contrato", opened from the main window's menu,
// shows the figures zelmora-cli gives for the same project, and prints them.
class TestJanelaContrato : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mesmosNumerosDaLinhaDeComando();
    void projetoSemGuia();
    void guiaNoRegistroDoProjeto();
    void registroDeGuias();
    void fatorDeImpactoNoRegistroDeFuncoes();

private:
    QJsonObject cli(const QStringList &args);
    TfContagemContrato *abrir(const QString &projeto, const QString &categoria);
    void clicar(TfContagemContrato *janela, const char *botao);

    // Owned per test: init creates the installation and the responses, the tests create the main
    // window, and cleanup resets them.
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<Dialogo::Respostas> m_respostas;
    std::unique_ptr<TfMain> m_main;
};

void TestJanelaContrato::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    // A fresh installation per test; a missing engine skips the test, and any other setup error
    // fails it.
    if (!m_inst->preparar()) {
        if (m_inst->motorIndisponivel())
            QSKIP(qPrintable(m_inst->erro()));
        QFAIL(qPrintable(m_inst->erro()));
    }
    // Stores the program version in the installation's settings before any window opens.
    m_inst->gravarChave("CurrentVersion", "AppVersion", QStringLiteral(ZELMORA_VERSION));
    m_respostas = std::make_unique<Dialogo::Respostas>();
}

void TestJanelaContrato::cleanup()
{
    delete TfQRPreview::instancia();
    m_main.reset();
    m_respostas.reset();
    m_inst.reset();
}

QJsonObject TestJanelaContrato::cli(const QStringList &args)
{
    QString saida, erros;
    QTextStream s(&saida), e(&erros);
    // Points each run at the test installation with --home, and sends its standard output and
    // errors to strings.
    const int status = Cli(s, e).executar(QStringList{"--home", m_inst->pasta()} + args);
    s.flush();
    e.flush();
    // A failing command is only logged. Its output is still parsed, and output that is not a JSON
    // object yields an empty object.
    if (status != 0)
        qWarning() << args << erros;
    return QJsonDocument::fromJson(saida.toUtf8()).object();
}

TfContagemContrato *TestJanelaContrato::abrir(const QString &projeto, const QString &categoria)
{
    // The remembered project becomes the session the main window opens with.
    m_inst->lembrarProjeto("SIS", projeto, categoria);
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuContagemContrato")->trigger();
    const auto janelas = m_main->areaJanelas()->subWindowList();
    // Returns the first MDI child as the contract window, or nullptr if the command opened nothing
    // or something of another class.
    return janelas.isEmpty() ? nullptr : qobject_cast<TfContagemContrato *>(janelas.first()->widget());
}

void TestJanelaContrato::clicar(TfContagemContrato *janela, const char *botao)
{
    auto *b = janela->findChild<QWidget *>(botao);
    // Requires the widget to sit in a toolbar, so the click goes through the toolbar button a user
    // would press rather than through the action.
    QVERIFY2(b && qobject_cast<QToolBar *>(b->parentWidget()), botao);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestJanelaContrato::mesmosNumerosDaLinhaDeComando()
{
    const QString arquivo = QDir(m_inst->pasta()).filePath("funcoes.csv");
    // Writes the CSV to one shared file and imports it into the given project; each call
    // overwrites the previous content.
    const auto importar = [&](const QString &projeto, const QByteArray &conteudo) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        cli({"functions", "import", "SIS", projeto, arquivo});
    };
    cli({"app", "add", "SIS", "Sistema", "Ana"});
    cli({"project", "add", "SIS", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
    // The baseline P1 gets guide SISP 2.0 and is finalized before the enhancement M1 is added.
    importar("P1", "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;10\nALI;Produto;1;19\nEE;Incluir;1;1\n");
    cli({"project", "guide", "SIS", "P1", "SISP 2.0"});
    cli({"project", "finalize", "SIS", "P1"});
    cli({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
    // M1 adds Nova tabela, alters Cliente with impact factor 90 and deletes Incluir; Produto is
    // not listed and stays untouched.
    importar("M1", "FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2;MELHORIA;FATOR_IMPACTO\n"
                   "ALI;Nova tabela;1;51;;\nALI;Cliente;2;20;ALTERAÇÃO;90\nEE;Incluir;1;1;EXCLUSÃO;\n");
    // The command line ran on a connection of the same name: the program's opens again.
    QVERIFY(m_inst->dm().db_ZorBeforeConnect());
    m_inst->lembrarProjeto("SIS", "M1", "MELHORIA");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();

    // The item not measurable, through its register.
    m_main->comando("mnuItensNaoMensuraveis")->trigger();
    auto *itens = qobject_cast<TfItensNaoMensuraveisRegistrar *>(
        m_main->areaJanelas()->subWindowList().first()->widget());
    QVERIFY(itens);
    Gestos::clicar(*itens, "btnInclude");
    // Item 3 with quantity 2 is stored as the guide's "Arquivo de configuração" and adds the 2 ×
    // 0,6 of the contract sum below.
    Gestos::digitar(*itens, "edtItem", "3");
    Gestos::digitar(*itens, "edtQuantidade", "2");
    Gestos::digitar(*itens, "edtDescricao", "Arquivos de parâmetros");
    Gestos::clicar(*itens, "btnSave");
    // On failure, the joined messages show what was refused.
    QVERIFY2(m_respostas->mensagensMostradas().isEmpty(), qPrintable(m_respostas->mensagensMostradas().join('|')));
    QCOMPARE(Gestos::linhas(*itens), 1);
    QCOMPARE(Gestos::celula(*itens, 0, 2), QStringLiteral("Arquivo de configuração"));
    // An item the guide lacks is refused with the guide's words; nothing is written.
    Gestos::clicar(*itens, "btnInclude");
    // Item 9 is not in SISP 2.0: the save is refused with the guide's words, and Cancel leaves the
    // single row.
    Gestos::digitar(*itens, "edtItem", "9");
    Gestos::digitar(*itens, "edtQuantidade", "1");
    Gestos::clicar(*itens, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"O guia SISP 2.0 não tem o item não mensurável \"9\"."});
    Gestos::clicar(*itens, "btnCancel");
    QCOMPARE(Gestos::linhas(*itens), 1);

    m_main->comando("mnuContagemContrato")->trigger();
    auto *janela = qobject_cast<TfContagemContrato *>(m_main->areaJanelas()->activeSubWindow()->widget());
    QVERIFY(janela);
    // Counted when it opens; Calcular counts again.
    QCOMPARE(janela->rotulo("lblPFContrato"), QStringLiteral("21,40"));
    clicar(janela, "btnCalcular");
    // The refusal from the items register is still the only message, so Calcular added none.
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1); // only the refusal above
    QCOMPARE(janela->rotulo("lblGuia"), QStringLiteral("SISP 2.0"));
    // 10 + 10 × 90 % + 3 × 40 % + 2 × 0,6.
    QCOMPARE(janela->rotulo("lblPercentualEXC"), QStringLiteral("40,00 %"));
    QCOMPARE(janela->rotulo("lblTipoALI"), QStringLiteral("19,00"));
    // 10 + 9 + 1,20 + 1,20 = 21,40.
    QCOMPARE(janela->rotulo("lblPFContrato"), QStringLiteral("21,40"));
    QCOMPARE(janela->rotulo("lblValor"), QStringLiteral("-"));

    // Visualizar: the report of what the window shows.
    clicar(janela, "btnTela");
    QVERIFY(TfQRPreview::instancia());
    const DocumentoRelatorio *d = TfQRPreview::instancia()->documento();
    QCOMPARE(d->titulo, QStringLiteral("Análise de Pontos de Função - Contagem para Contrato"));
    // The contract total is on the last page and the guide's name on the first.
    QCOMPARE(d->paginas.last().elemento("qrPFContrato")->texto, QStringLiteral("21,40"));
    QCOMPARE(d->paginas.first().elemento("lblGuia")->texto, QStringLiteral("Guia de Métricas: SISP 2.0"));

    // Back from the items register, where one more item was recorded: the
    // window counts again without a click.
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    QVERIFY(moldura);
    m_main->areaJanelas()->setActiveSubWindow(m_main->areaJanelas()->subWindowList().first());
    QCOMPARE(m_main->areaJanelas()->activeSubWindow()->widget(), itens);
    Gestos::clicar(*itens, "btnInclude");
    Gestos::digitar(*itens, "edtItem", "1");
    Gestos::digitar(*itens, "edtQuantidade", "1");
    // Item 1 with quantity 1 is recorded while the contract window is inactive, so it still shows
    // 21,40.
    Gestos::clicar(*itens, "btnSave");
    QCOMPARE(janela->rotulo("lblPFContrato"), QStringLiteral("21,40"));
    m_main->areaJanelas()->setActiveSubWindow(moldura);
    // Reactivation counts again: the new item adds 0,60, giving 22,00.
    QCOMPARE(janela->rotulo("lblPFContrato"), QStringLiteral("22,00"));

    // The function registers list each function's contract points; a
    // function taken over unchanged has none.
    const auto pontosNaLista = [&](const char *comando) {
        m_main->comando(comando)->trigger();
        QWidget *lista = m_main->areaJanelas()->activeSubWindow()->widget();
        auto *modelo = qobject_cast<ModeloLista *>(Gestos::grade(*lista)->model());
        QMap<QString, QString> r;
        // Columns are found by field name through the model, so the column order of the grid does
        // not matter.
        const int descricao = modelo->colunaDoCampo("DESCRICAO"), contrato = modelo->colunaDoCampo("PF_CONTRATO");
        for (int l = 0; l < Gestos::linhas(*lista); ++l)
            r.insert(Gestos::celula(*lista, l, descricao), Gestos::celula(*lista, l, contrato));
        // QVERIFY and QCOMPARE return from the enclosing function; wrapping them in a void lambda
        // lets them run inside this lambda, which returns a map.
        [&] { QVERIFY(Gestos::titulosVisiveis(*lista).endsWith("PF Contrato")); }();
        // Not in the query: a click on it leaves the search on its column.
        Gestos::clicarCelula(*lista, 0, descricao);
        Gestos::clicarCelula(*lista, 0, contrato);
        [&] { QCOMPARE(lista->findChild<QLabel *>("lblSearchField")->text(), QStringLiteral("Descrição")); }();
        return r;
    };
    QCOMPARE(pontosNaLista("mnuFuncoesTipoDados"),
             (QMap<QString, QString>{{"Nova tabela", "10,00"}, {"Cliente", "9,00"}, {"Produto", ""}}));
    QCOMPARE(pontosNaLista("mnuFuncoesTipoTransacao"), (QMap<QString, QString>{{"Incluir", "1,20"}}));

    // zelmora-cli gives the same figures.
    const QStringList nomes{"lblContratoINC", "lblContratoALT", "lblContratoEXC", "lblItens", "lblPFContrato"};
    QStringList naJanela;
    for (const QString &n : nomes)
        naJanela << janela->rotulo(n);
    // The JSON gives PF_CONTRATO for each kind of change, PONTOS_ITENS, and the total.
    const QJsonObject o = cli({"count", "SIS", "M1", "--contract", "--json"});
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Formats as the window does, in the Brazilian locale with two decimals, so 22.0 becomes
    // 22,00.
    const auto numero = [&](double v) { return br.toString(v, 'f', 2); };
    QCOMPARE(naJanela, QStringList({numero(o["INCLUSAO"].toObject()["PF_CONTRATO"].toDouble()),
                                    numero(o["ALTERACAO"].toObject()["PF_CONTRATO"].toDouble()),
                                    numero(o["EXCLUSAO"].toObject()["PF_CONTRATO"].toDouble()),
                                    numero(o["PONTOS_ITENS"].toDouble()), numero(o["PF_CONTRATO"].toDouble())}));
}

void TestJanelaContrato::projetoSemGuia()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO");
    TfContagemContrato *janela = abrir("P1", "DESENVOLVIMENTO");
    QVERIFY(janela);
    clicar(janela, "btnCalcular");
    // Without a guide, Calcular refuses and the total keeps its dotted marker.
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O projeto não tem guia de métricas."});
    QCOMPARE(janela->rotulo("lblPFContrato"), QStringLiteral(".........."));
    clicar(janela, "btnTela");
    // Tela builds no visible report: either no preview exists or it stays hidden.
    QVERIFY(!TfQRPreview::instancia() || TfQRPreview::instancia()->isHidden());
}

// Chooses `texto` in a combo box with the keyboard, as a user does.
static void escolher(QWidget &janela, const char *combo, const QString &texto)
{
    auto *c = janela.findChild<QComboBox *>(combo);
    QVERIFY(c);
    c->setFocus();
    // Returns to the first entry with Up, then moves Down until the text matches or the list ends;
    // the final comparison fails if the text is absent.
    while (c->currentIndex() > 0)
        QTest::keyClick(c, Qt::Key_Up);
    while (c->currentText() != texto && c->currentIndex() < c->count() - 1)
        QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(c->currentText(), texto);
}

void TestJanelaContrato::guiaNoRegistroDoProjeto()
{
    m_inst->aplicativo("SIS");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuProjeto")->trigger();
    auto *j = qobject_cast<TfProjetoRegistrar *>(m_main->areaJanelas()->activeSubWindow()->widget());
    QVERIFY(j);
    // Reads the stored guide from the database, independently of the register window.
    GuiasMetricas guias(m_inst->dm().banco());
    Gestos::clicar(*j, "btnInclude");
    Gestos::digitar(*j, "edtCodAplicativo", "SIS");
    Gestos::digitar(*j, "edtCodProjeto", "P1");
    Gestos::digitar(*j, "edtTitulo", "Contrato");
    escolher(*j, "edtCategoria", "DESENVOLVIMENTO");
    escolher(*j, "edtGuia", "SISP 2.1");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
    QCOMPARE(guias.GuiaDoProjeto("SIS", "P1"), QStringLiteral("SISP 2.1"));
    // Another guide, through its rules.
    Gestos::clicar(*j, "btnChange");
    escolher(*j, "edtGuia", "IFPUG");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
    QCOMPARE(guias.GuiaDoProjeto("SIS", "P1"), QStringLiteral("IFPUG"));
    // A finalized project keeps its guide.
    m_inst->dm().banco().executar("update PROJETO set SITUACAO = 'F' where CO_PROJETO = 'P1'");
    Gestos::clicar(*j, "btnRefresh");
    Gestos::clicar(*j, "btnChange");
    // An empty choice tries to clear the guide on a finalized project; the save is refused and
    // IFPUG stays.
    escolher(*j, "edtGuia", "");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList{"O projeto já foi finalizado!"});
    QCOMPARE(guias.GuiaDoProjeto("SIS", "P1"), QStringLiteral("IFPUG"));
}

// Clicks a push button of a window.
static void apertar(QWidget &janela, const char *botao)
{
    auto *b = janela.findChild<QPushButton *>(botao);
    // A missing button fails with its name.
    QVERIFY2(b, botao);
    QTest::mouseClick(b, Qt::LeftButton);
}

void TestJanelaContrato::registroDeGuias()
{
    m_inst->aplicativo("SIS");
    m_inst->projeto("SIS", "P1", "DESENVOLVIMENTO", "F");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuGuiasMetricas")->trigger();
    auto *j = qobject_cast<TfGuiasMetricas *>(m_main->areaJanelas()->activeSubWindow()->widget());
    QVERIFY(j);
    auto *lista = j->findChild<QComboBox *>("cbGuia");
    // The combo lists three guides before any copy is made.
    QCOMPARE(lista->count(), 3);
    escolher(*j, "cbGuia", "SISP 2.1");
    // SISP 2.1 shows exclusion 30 and three items in its grid.
    QCOMPARE(j->findChild<QLineEdit *>("edtExclusao")->text(), QStringLiteral("30"));
    QCOMPARE(j->findChild<QTableWidget *>("grdItens")->rowCount(), 3);
    // The program's guide is read-only.
    apertar(*j, "btnSalvar");
    QCOMPARE(m_respostas->mensagensMostradas(),
             QStringList{"O guia SISP 2.1 é do programa e não pode ser alterado: copie-o."});
    // A copy with a price and another deletion percentage.
    Gestos::digitar(*j, "edtNome", "Órgão X");
    // Entered with a decimal comma; it is read back as 612.5.
    Gestos::digitar(*j, "edtPreco", "612,50");
    Gestos::digitar(*j, "edtExclusao", "35");
    // Save as new adds no message. The copy keeps the three factors of the guide it came from and
    // becomes the current guide.
    apertar(*j, "btnSalvarNovo");
    QCOMPARE(m_respostas->mensagensMostradas().size(), 1);
    GuiasMetricas guias(m_inst->dm().banco());
    const Guia g = guias.Ler("Órgão X");
    QCOMPARE(g.preco.value_or(0), 612.5);
    QCOMPARE(g.exclusao, 35.0);
    QCOMPARE(g.fatores.size(), 3);
    QCOMPARE(j->guiaAtual(), QStringLiteral("Órgão X"));
    // Once a finalized project uses it, it does not change.
    m_inst->dm().banco().executar("update PROJETO set NO_GUIA = ? where CO_PROJETO = 'P1'", {"Órgão X"});
    Gestos::digitar(*j, "edtExclusao", "10");
    apertar(*j, "btnSalvar");
    QCOMPARE(m_respostas->mensagensMostradas().last(),
             QStringLiteral("O guia Órgão X é usado por um projeto finalizado e não pode ser alterado: copie-o."));
    // The refused save left the stored exclusion at 35.
    QCOMPARE(guias.Ler("Órgão X").exclusao, 35.0);
}

void TestJanelaContrato::fatorDeImpactoNoRegistroDeFuncoes()
{
    const QString arquivo = QDir(m_inst->pasta()).filePath("funcoes.csv");
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The QFile closes when the block ends, before the import reads the file.
        f.write("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\nALI;Cliente;1;10\nALI;Produto;1;19\n");
    }
    cli({"app", "add", "SIS", "Sistema", "Ana"});
    cli({"project", "add", "SIS", "P1", "Desenvolvimento", "DESENVOLVIMENTO"});
    cli({"functions", "import", "SIS", "P1", arquivo});
    cli({"project", "guide", "SIS", "P1", "SISP 2.1"});
    cli({"project", "finalize", "SIS", "P1"});
    cli({"project", "add", "SIS", "M1", "Melhoria", "MELHORIA"});
    // Reopens the program's connection after the command line used one of the same name.
    QVERIFY(m_inst->dm().db_ZorBeforeConnect());
    m_inst->lembrarProjeto("SIS", "M1", "MELHORIA");
    m_main = std::make_unique<TfMain>(m_inst->dm());
    m_main->show();
    m_main->comando("mnuFuncoesTipoDados")->trigger();
    QWidget *j = m_main->areaJanelas()->activeSubWindow()->widget();
    auto *fator = j->findChild<QComboBox *>("edtFatorImpacto");
    QVERIFY(fator);
    // Cliente, taken over unchanged: no factor shown until it is altered.
    Gestos::clicarCelula(*j, 0, 0);
    QVERIFY(fator->isHidden());
    Gestos::clicar(*j, "btnChange");
    QVERIFY(!fator->isHidden());
    QCOMPARE(fator->currentText(), QStringLiteral("50,00 %")); // the guide's default
    Gestos::digitar(*j, "edtRegLogicos", "2");
    Gestos::digitar(*j, "edtItensDados", "20");
    // 75 % replaces the guide's default of 50 %.
    escolher(*j, "edtFatorImpacto", "75,00 %");
    Gestos::clicar(*j, "btnSave");
    QCOMPARE(m_respostas->mensagensMostradas(), QStringList());
    Banco &b = m_inst->dm().banco();
    // The factor is stored as the percentage, 75, in FUN_TD_M.
    QCOMPARE(b.valor("select FATOR_IMPACTO from FUN_TD_M where CO_PROJETO = 'M1' and DESCRICAO = 'Cliente'")
                 .toDouble(),
             75.0);
    // The contract count's alteration figure follows the stored factor and comes to 7.5.
    QCOMPARE(ContagemContrato(b).Calcular("SIS", "M1").alteracao.contrato, 7.5);
}

QTEST_MAIN(TestJanelaContrato)
#include "tst_janela_contrato.moc"
