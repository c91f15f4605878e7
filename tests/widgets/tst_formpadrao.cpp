/*
 * Exercises how the base window remembers its placement and its list layout. Each test gets a
 * fresh temporary installation with InfoForm set to 1 and a shown 1000×700 multi-document area. It
 * also gets a main layout with usable height 650, screen width 1000 and secondary top 120. Child
 * windows open through abrirFilha, which applies the saved placement before showing them. Closing
 * a child writes a file in the Perfis folder that linhasPosicao reads back and escreverPosicao
 * prepares. The file holds five lines, in order: state, height, left, top and width.
 */
#include "InstalacaoTeste.h"

#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"
#include "widgets/PosicaoRegistro.h"
#include "widgets/TfFormPadrao.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

// A plain window with a list, as register and search windows have one.
class TfJanelaTeste : public TfFormPadrao
{
    Q_OBJECT
public:
    // The design size 400×250 set in this constructor is what the window keeps when its placement
    // file cannot be used.
    explicit TfJanelaTeste(TfDMZor &dm, QWidget *parent = nullptr) : TfFormPadrao(dm, parent)
    {
        setWindowTitle("Janela de teste");
        modelo.setHorizontalHeaderLabels({"Código", "Nome", "Situação"});
        grade = new QTableView(this);
        grade->setModel(&modelo);
        auto *l = new QVBoxLayout(this);
        l->addWidget(grade);
        resize(400, 250);
    }
    // Three columns, so the list layout test can hide, resize and reorder them.
    QStandardItemModel modelo;
    QTableView *grade;

protected:
    // Overrides of the base window's hooks for extra information; here they carry the grid's
    // hidden columns, widths and column order across a close and reopen.
    void lerInformacoes() override { restaurarLayoutLista(grade); }
    void gravarInformacoes() override { salvarLayoutLista(grade); }
};

// Remembered placement and list layout of the base window, in the "Perfis"
// folder of a temporary installation.
class TestFormPadrao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nomeEArquivos();
    void fecharGravaPosicao();
    void reabrirAplicaPosicao();
    void larguraMaiorQueTelaReduzida();
    void exibirMaximizadasSemArquivo();
    void arquivoIlegivelMantemDesenho_data();
    void arquivoIlegivelMantemDesenho();
    void semGuardarInformacoesEsquece();
    void janelaSecundariaAbaixoDasBarras();
    void layoutDaListaVoltaAoReabrir();
    void colunasOcultas();
    void modalEscEncerrar_data();
    void modalEscEncerrar();
    void posicaoNoRegistro();
    void aberturaCabeOConteudo();
    void foraDaBordaDireitaVolta();

private:
    // Opens a test window as a child of the multi-document area.
    TfJanelaTeste *abrirFilha();
    QStringList linhasPosicao() const;
    void escreverPosicao(const QStringList &linhas) const;

    // Created anew in init and destroyed in cleanup, so no test sees files left by another.
    std::unique_ptr<InstalacaoTeste> m_inst;
    std::unique_ptr<QMdiArea> m_area;
    LayoutPrincipal m_layout;
};

void TestFormPadrao::init()
{
    m_inst = std::make_unique<InstalacaoTeste>();
    QVERIFY2(m_inst->preparar(), qPrintable(m_inst->erro()));
    // InfoForm 1 turns on the saving of placement; semGuardarInformacoesEsquece overrides it with
    // 0.
    m_inst->gravarChave("Preferences", "InfoForm", "1");
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 700);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    // Usable height 650 becomes each child's maximum height, width 1000 bounds widths and the
    // right edge, and 120 is the top given to top-level windows.
    m_layout.AlturaUtil = 650;
    m_layout.LarguraTela = 1000;
    m_layout.TopoSecundaria = 120;
}

void TestFormPadrao::cleanup()
{
    // The area goes first, taking its subwindows with it while the installation folder still
    // exists.
    m_area.reset();
    m_inst.reset();
}

TfJanelaTeste *TestFormPadrao::abrirFilha()
{
    auto *janela = new TfJanelaTeste(m_inst->dm());
    // Closing the subwindow deletes the window, so tests never delete what this returns.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->definirLayoutPrincipal(m_layout);
    QMdiSubWindow *sub = m_area->addSubWindow(janela);
    // AplicarPosicao runs after addSubWindow, once the subwindow exists, and before show, so the
    // window first appears already placed.
    janela->AplicarPosicao();
    sub->show();
    return janela;
}

QStringList TestFormPadrao::linhasPosicao() const
{
    // A missing file gives an empty list; SkipEmptyParts also drops blank lines, so five empty
    // fields read as an empty list too.
    QFile f(QDir(m_inst->pastaPerfis()).filePath("fJanelaTeste.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestFormPadrao::escreverPosicao(const QStringList &linhas) const
{
    QDir().mkpath(m_inst->pastaPerfis());
    QFile f(QDir(m_inst->pastaPerfis()).filePath("fJanelaTeste.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One entry per line with a final newline; an empty list writes a single newline, which is the
    // empty-file case.
    f.write(linhas.join('\n').toUtf8() + '\n');
}

void TestFormPadrao::nomeEArquivos()
{
    // Built without a subwindow; only names and paths are checked here.
    TfJanelaTeste janela(m_inst->dm());
    QCOMPARE(janela.nomeJanela(), QString("fJanelaTeste"));
    QCOMPARE(janela.pastaPerfis(), QDir(m_inst->pasta()).absoluteFilePath("Perfis"));
    QCOMPARE(janela.ArquivoPosicao(), QDir(m_inst->pastaPerfis()).absoluteFilePath("fJanelaTeste.txt"));
    // Once an object name is set, it replaces the default window name.
    janela.setObjectName("fAplicativoRegistrar");
    QCOMPARE(janela.nomeJanela(), QString("fAplicativoRegistrar"));
    // With no saved file, LerPosicao still yields five fields, all empty.
    QCOMPARE(janela.LerPosicao(), QStringList({"", "", "", "", ""}));
}

void TestFormPadrao::fecharGravaPosicao()
{
    TfJanelaTeste *janela = abrirFilha();
    QMdiSubWindow *sub = janela->subJanela();
    sub->setGeometry(30, 40, 500, 300);
    // The close deletes the window, and the file is already written when close returns.
    sub->close();
    // Windows always stand at the top of the area: the resize put it there.
    QCOMPARE(linhasPosicao(), QStringList({"0", "300", "30", "0", "500"}));
}

void TestFormPadrao::reabrirAplicaPosicao()
{
    // The stored top of 99 is ignored: the window opens at left 25, top 0, width 520 and height
    // 310.
    escreverPosicao({"0", "310", "25", "99", "520"});
    TfJanelaTeste *janela = abrirFilha();
    const QRect g = janela->subJanela()->geometry();
    QCOMPARE(g, QRect(25, 0, 520, 310));
    // Maximum height equals the usable height 650 of the main layout; state 0 means not maximized.
    QCOMPARE(janela->subJanela()->maximumHeight(), 650);
    QVERIFY(!janela->subJanela()->isMaximized());
}

void TestFormPadrao::larguraMaiorQueTelaReduzida()
{
    // A stored width of 5000 is cut to 996 inside the 1000-wide area, while the height of 300 is
    // kept.
    escreverPosicao({"0", "300", "10", "0", "5000"});
    TfJanelaTeste *janela = abrirFilha();
    QCOMPARE(janela->subJanela()->width(), 996);
    QCOMPARE(janela->subJanela()->height(), 300);
}

void TestFormPadrao::exibirMaximizadasSemArquivo()
{
    // WindowState 2 in the preferences makes a window with no placement file open maximized.
    m_inst->gravarChave("Preferences", "WindowState", "2");
    TfJanelaTeste *janela = abrirFilha();
    QVERIFY(janela->subJanela()->isMaximized());
}

void TestFormPadrao::arquivoIlegivelMantemDesenho_data()
{
    QTest::addColumn<QStringList>("linhas");
    // Each row is a file the window cannot use: a state with letters, no lines at all, or a blank
    // state.
    QTest::newRow("estado com letras") << QStringList{"normal", "300", "10", "0", "500"};
    QTest::newRow("arquivo vazio") << QStringList{};
    QTest::newRow("estado em branco") << QStringList{"", "300", "10", "0", "500"};
}

void TestFormPadrao::aberturaCabeOConteudo()
{
    // A window whose content asks for more than its design size opens at
    // what the content asks for, so no text is cut.
    auto *janela = new TfJanelaTeste(m_inst->dm());
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->definirLayoutPrincipal(m_layout);
    // 120 wide letters make the label ask for more than the 400 design width, as the next check
    // confirms.
    auto *texto = new QLabel(QString(120, QLatin1Char('M')), janela);
    janela->layout()->addWidget(texto);
    QVERIFY(texto->sizeHint().width() > 400);
    QMdiSubWindow *sub = m_area->addSubWindow(janela);
    janela->AplicarPosicao();
    sub->show();
    // The window must reach the smaller of the label's width and the screen width less 40 (960),
    // and the subwindow must not pass 1000.
    QVERIFY(janela->width() >= qMin(texto->sizeHint().width(), m_layout.LarguraTela - 40));
    QVERIFY(sub->width() <= m_layout.LarguraTela);
}

void TestFormPadrao::foraDaBordaDireitaVolta()
{
    TfJanelaTeste *janela = abrirFilha();
    QMdiSubWindow *sub = janela->subJanela();
    // Placed by the area past the right edge of the usable width (1000).
    sub->move(900, 0);
    // AjustarPosicao pulls the subwindow left until its right edge meets 1000, keeping its top at
    // 0.
    janela->AjustarPosicao();
    QCOMPARE(sub->x() + sub->width(), 1000);
    QCOMPARE(sub->y(), 0);
}

void TestFormPadrao::arquivoIlegivelMantemDesenho()
{
    QFETCH(QStringList, linhas);
    escreverPosicao(linhas);
    TfJanelaTeste *janela = abrirFilha();
    QVERIFY(!janela->subJanela()->isMaximized());
    // Any such file leaves the window at its design size of 400×250 and not maximized.
    QCOMPARE(janela->size(), QSize(400, 250));
}

void TestFormPadrao::semGuardarInformacoesEsquece()
{
    // Seeds four files: the window's placement, its ComboBox and DBGrid files, and a file of
    // another window.
    QDir().mkpath(m_inst->pastaPerfis());
    const QDir perfis(m_inst->pastaPerfis());
    for (const char *nome :
         {"fJanelaTeste.txt", "fJanelaTesteComboBox.txt", "fJanelaTesteDBGrid.txt", "fOutraJanela.txt"}) {
        QFile f(perfis.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0\n");
    }
    // With InfoForm 0, closing this window deletes its three files and leaves the other window's
    // file alone.
    m_inst->gravarChave("Preferences", "InfoForm", "0");
    TfJanelaTeste *janela = abrirFilha();
    janela->subJanela()->close();
    QCOMPARE(perfis.entryList(QDir::Files), QStringList{"fOutraJanela.txt"});
}

void TestFormPadrao::janelaSecundariaAbaixoDasBarras()
{
    // A top-level window rather than a subwindow, so the rule for secondary windows applies.
    TfJanelaTeste janela(m_inst->dm());
    janela.definirLayoutPrincipal(m_layout);
    janela.move(200, 10);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // QTRY_COMPARE keeps processing events until the check holds, because the move to top 120
    // happens only after activation.
    QTRY_COMPARE(janela.y(), 120);
    QCOMPARE(janela.x(), 200);
    // As wide as the screen: moved to the left edge too.
    janela.resize(998, 300);
    QTRY_COMPARE(janela.x(), 0);
    QCOMPARE(janela.y(), 120);
}

void TestFormPadrao::layoutDaListaVoltaAoReabrir()
{
    TfJanelaTeste *janela = abrirFilha();
    // Hides Nome, widens Situação to 177 and drags it to the first visual place; closing saves all
    // three through gravarInformacoes.
    janela->grade->setColumnHidden(1, true);
    janela->grade->setColumnWidth(2, 177);
    janela->grade->horizontalHeader()->moveSection(2, 0);
    janela->subJanela()->close();

    // The new window reads them back in lerInformacoes: column 2 is shown first, so Código moves
    // to visual place 1.
    TfJanelaTeste *nova = abrirFilha();
    QVERIFY(nova->grade->isColumnHidden(1));
    QVERIFY(!nova->grade->isColumnHidden(0));
    QCOMPARE(nova->grade->columnWidth(2), 177);
    QCOMPARE(nova->grade->horizontalHeader()->visualIndex(2), 0);
    QCOMPARE(nova->grade->horizontalHeader()->visualIndex(0), 1);
}

void TestFormPadrao::colunasOcultas()
{
    TfJanelaTeste janela(m_inst->dm());
    // Nothing saved yet gives an empty list.
    QVERIFY(janela.lerColunasOcultas().isEmpty());
    janela.salvarColunasOcultas({"Nome:1", "Situação:2"});
    QCOMPARE(janela.lerColunasOcultas(), QStringList({"Nome:1", "Situação:2"}));
    // Hidden columns live in the window's ComboBox file in Perfis.
    QVERIFY(QFile::exists(QDir(m_inst->pastaPerfis()).filePath("fJanelaTesteComboBox.txt")));
}

void TestFormPadrao::modalEscEncerrar_data()
{
    QTest::addColumn<bool>("comEsc");
    QTest::addColumn<int>("resultado");
    // Esc closes with result 0; encerrar(7) closes with 7.
    QTest::newRow("Esc fecha sem resultado") << true << 0;
    QTest::newRow("encerrar com resultado") << false << 7;
}

void TestFormPadrao::modalEscEncerrar()
{
    QFETCH(bool, comEsc);
    QFETCH(int, resultado);
    TfJanelaTeste janela(m_inst->dm());
    Dialogo::Respostas r;
    bool modalAoMostrar = false;
    // The callback runs while the window is shown, so it can check the modality and then close the
    // window.
    r.responderJanela([&](QWidget &w) {
        modalAoMostrar = w.isWindow() && w.windowModality() == Qt::ApplicationModal;
        if (comEsc)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            janela.encerrar(7);
    });
    QCOMPARE(janela.exibirModal(), resultado);
    QVERIFY(modalAoMostrar);
    QVERIFY(!janela.isVisible());
    // Closing a modal window saves its placement like any other.
    QCOMPARE(linhasPosicao().size(), 5);
}

void TestFormPadrao::posicaoNoRegistro()
{
    QWidget janela;
    janela.setGeometry(40, 50, 640, 480);
    // Stores the same five fields as the files, state first, under a key built from the two names.
    QVERIFY(PosicaoRegistro::GravarPosicaoRegistro("Zelmora", janela, "fQRPreview"));
    QCOMPARE(PosicaoRegistro::LerPosicaoRegistro("Zelmora", "fQRPreview"),
             QStringList({"0", "480", QString::number(janela.x()), QString::number(janela.y()), "640"}));
    QCOMPARE(PosicaoRegistro::chave("Zelmora", "fQRPreview"),
             QString("\\Software\\Tarvex\\Zelmora\\Forms\\fQRPreview"));

    QWidget outra;
    outra.resize(100, 100);
    // Applying the saved entry gives another widget the stored size of 640×480.
    PosicaoRegistro::AplicarPosicaoRegistro("Zelmora", outra, "fQRPreview");
    QCOMPARE(outra.size(), QSize(640, 480));
    // A window that was never saved reads as five empty fields, as with a missing file.
    QCOMPARE(PosicaoRegistro::LerPosicaoRegistro("Zelmora", "fNuncaGravada"),
             QStringList({"", "", "", "", ""}));
}

QTEST_MAIN(TestFormPadrao)
#include "tst_formpadrao.moc"
