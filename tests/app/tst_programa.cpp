/*
 * A Qt Test suite for program-level behaviour: command-line parsing, the choice and installation
 * of Qt's translations, the bundled icons against an icon theme, and two instances of the program
 * on one installation folder. cleanup removes every installed translator after each test, so texts
 * do not carry over between tests. In-process starts go through Inicio inside a Dialogo::Respostas
 * scope. The second instance is the built executable, started offscreen as a separate process
 * whose owning pointer kills it on destruction. The settings file is read with chaveIni and the
 * database is checked with an independent SQLite connection.
 */
#include "app/Programa.h"
#include "data/FuncoesSQLite.h"
#include "shell/Inicio.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"
#include "widgets/Icones.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include <memory>

namespace
{

const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

QString pastaTraducoes()
{
    // Qt's own installed translations folder, where qtbase_pt_BR.qm is looked for.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void removerTraducoes()
{
    // Each translator that is a child of the application is uninstalled and deleted, so the next
    // test starts with Qt's English texts.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

QStringList textosBotoes(QWidget &janela)
{
    QStringList textos;
    // Hidden buttons are skipped, so the list holds only what is on screen.
    for (const QPushButton *b : janela.findChildren<QPushButton *>())
        if (b->isVisible())
            textos << b->text();
    return textos;
}

// Reads a key of the settings file without the program's classes.
QString chaveIni(const QString &arquivo, const QString &chave)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Returns the value of the first line starting with "chave=", trimmed, ignoring sections; for
    // example "AppVersion= x " gives "x". A missing file or key gives an empty string.
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (linha.startsWith(chave + QLatin1Char('=')))
            return linha.mid(chave.size() + 1).trimmed();
    return {};
}

void encerrar(QProcess &p)
{
    // Does nothing if the process is not running; otherwise it kills it and waits up to 5 seconds
    // for it to end.
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(5000);
}

struct Encerrar {
    void operator()(QProcess *p) const
    {
        // Used as the unique_ptr deleter, so a test that stops early on a failed check does not
        // leave the program running.
        encerrar(*p);
        delete p;
    }
};
using Processo = std::unique_ptr<QProcess, Encerrar>;

// The program started as a process of its own on `pasta`, without a display.
Processo iniciarPrograma(const QString &pasta)
{
    Processo p(new QProcess);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The home variable points the program at the temporary folder, the offscreen platform removes
    // the need for a display, and forwarded channels put its output in the test log.
    ambiente.insert(QStringLiteral("ZELMORA_HOME"), pasta);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(ambiente);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QStringLiteral(ZOR_PROGRAMA), {});
    return p;
}

// An icon theme in `pasta` with the icons `nomes` (red squares).
void criarTema(const QString &pasta, const QStringList &nomes)
{
    const QDir d(pasta);
    // A failing QVERIFY here returns only from this helper; the calling test goes on.
    QVERIFY(d.mkpath(QStringLiteral("tema/24x24/actions")));
    QFile indice(d.filePath(QStringLiteral("tema/index.theme")));
    QVERIFY(indice.open(QIODevice::WriteOnly));
    // A minimal index.theme declaring one fixed 24-pixel actions directory, where the squares are
    // saved.
    indice.write(
        "[Icon Theme]\nName=tema\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    indice.close();
    QPixmap quadrado(24, 24);
    quadrado.fill(Qt::red);
    for (const QString &n : nomes)
        QVERIFY(quadrado.save(d.filePath(QStringLiteral("tema/24x24/actions/%1.png").arg(n))));
}

// The icons of the main toolbar's buttons, by button name.
QHash<QString, QIcon> iconesDaBarra(TfMain &janela)
{
    QHash<QString, QIcon> icones;
    auto *barra = janela.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // Separators are skipped; each key is the object name of the widget that widgetForAction
    // returns for the action.
    for (QAction *a : barra->actions())
        if (!a->isSeparator())
            icones.insert(barra->widgetForAction(a)->objectName(), a->icon());
    return icones;
}

} // namespace

class TestPrograma : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { removerTraducoes(); }
    void pedido_data();
    void pedido();
    void argumentosSobrando();
    void idiomaQt_data();
    void idiomaQt();
    void dialogosEmPortugues_data();
    void dialogosEmPortugues();
    void semTraducoes();
    void desenhos();
    void iconesDosComandos();
    void segundoInicio();
    void iniciosSimultaneos();
};

void TestPrograma::pedido_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("pedido");
    using P = Programa::Pedido;
    // A Qt option alone still means Iniciar, and -v after another argument still means Versao, so
    // the position of the argument does not matter.
    QTest::newRow("nenhum") << QStringList{} << int(P::Iniciar);
    QTest::newRow("opção do Qt") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")}
                                 << int(P::Iniciar);
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << int(P::Ajuda);
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << int(P::Ajuda);
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << int(P::Versao);
    QTest::newRow("-v após outra") << QStringList{QStringLiteral("-style"), QStringLiteral("-v")}
                                   << int(P::Versao);
}

void TestPrograma::pedido()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, pedido);
    QCOMPARE(int(Programa::lerPedido(argumentos)), pedido);
}

void TestPrograma::argumentosSobrando()
{
    QVERIFY(Programa::argumentosSobrando({}).isEmpty());
    // Unknown options are checked against the whole message; unexpected plain arguments only
    // against the first line.
    QCOMPARE(
        Programa::argumentosSobrando({QStringLiteral("--nada"), QStringLiteral("x")}),
        QStringLiteral("Zelmora: opção desconhecida: --nada\nUse \"Zelmora --help\" para ver as opções.\n"));
    QVERIFY(Programa::argumentosSobrando({QStringLiteral("arquivo.txt")})
                .startsWith(QStringLiteral("Zelmora: argumento inesperado: arquivo.txt\n")));
    QVERIFY(Programa::textoVersao().startsWith(QStringLiteral("Zelmora ")));
}

void TestPrograma::idiomaQt_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("esperado");
    // Every system locale that is not Portuguese maps to pt_BR; pt_PT is kept as it is.
    QTest::newRow("inglês") << "en_US"
                            << "pt_BR";
    QTest::newRow("C") << "C"
                       << "pt_BR";
    QTest::newRow("alemão") << "de_DE"
                            << "pt_BR";
    QTest::newRow("Brasil") << "pt_BR"
                            << "pt_BR";
    QTest::newRow("Portugal") << "pt_PT"
                              << "pt_PT";
}

void TestPrograma::idiomaQt()
{
    QFETCH(QString, sistema);
    QFETCH(QString, esperado);
    QCOMPARE(Programa::idiomaQt(QLocale(sistema)).name(), esperado);
}

void TestPrograma::dialogosEmPortugues_data()
{
    QTest::addColumn<QString>("idioma");
    QTest::newRow("pt_BR") << "pt_BR";
    // Debian has no base translation for Portugal: Brazil's is taken.
    QTest::newRow("pt_PT") << "pt_PT";
}

void TestPrograma::dialogosEmPortugues()
{
    QFETCH(QString, idioma);
    if (!QFile::exists(QDir(pastaTraducoes()).filePath(QStringLiteral("qtbase_pt_BR.qm"))))
        QSKIP("as traduções do Qt não estão instaladas (pacote qt6-translations-l10n, "
              "scripts/install-deps.sh)");
    // Both rows expect the pt_BR file to be the one installed.
    const QString arquivo = Programa::instalarTraducoesQt(*qApp, QLocale(idioma));
    QCOMPARE(QFileInfo(arquivo).fileName(), QStringLiteral("qtbase_pt_BR.qm"));

    // Qt's own file dialog (the one drawn without a desktop's help).
    QFileDialog dialogo(nullptr, QStringLiteral("Abrir"), QDir::tempPath());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    const QStringList botoes = textosBotoes(dialogo);
    QVERIFY2(botoes.contains(QStringLiteral("&Abrir")) && botoes.contains(QStringLiteral("Cancelar")),
             qPrintable(botoes.join(QLatin1Char('|'))));
    dialogo.hide();

    // Standard buttons and a text box's context menu.
    QDialogButtonBox caixa(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(caixa.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(caixa.button(QDialogButtonBox::No)->text(), QStringLiteral("&Não"));
    QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QLineEdit texto;
    std::unique_ptr<QMenu> menu(texto.createStandardContextMenu());
    QStringList acoes;
    for (const QAction *a : menu->actions())
        acoes << a->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(acoes.contains(QStringLiteral("&Desfazer")) && acoes.contains(QStringLiteral("Selecionar tudo")),
             qPrintable(acoes.join(QLatin1Char('|'))));
}

void TestPrograma::semTraducoes()
{
    // A folder without Qt's translations: nothing installed, English texts, no failure.
    QTemporaryDir vazia;
    // The third argument replaces the translations folder; with nothing found the call returns
    // empty and installs no translator.
    QVERIFY(Programa::instalarTraducoesQt(*qApp, Brasil, vazia.path()).isEmpty());
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
    QDialogButtonBox caixa(QDialogButtonBox::Cancel);
    QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

void TestPrograma::desenhos()
{
    // Every bundled drawing is a picture of its own.
    const QStringList nomes = Icones::desenhos();
    // Drawings are compared by their raw pixels at 24x24; a duplicate fails and reports both
    // names.
    QVERIFY(nomes.size() >= 26);
    QHash<QByteArray, QString> vistos;
    for (const QString &n : nomes) {
        const QImage imagem = Icones::desenho(n, Qt::darkGreen, 24).toImage();
        QCOMPARE(imagem.size(), QSize(24, 24));
        const QByteArray pontos(reinterpret_cast<const char *>(imagem.constBits()), imagem.sizeInBytes());
        QVERIFY2(!vistos.contains(pontos), qPrintable(n + QStringLiteral(" = ") + vistos.value(pontos)));
        vistos.insert(pontos, n);
        QVERIFY(!Icones::comando(n, Qt::darkGreen).isNull());
    }
    // An unknown name gives a null icon and a null pixmap.
    QVERIFY(Icones::comando(QStringLiteral("nao-existe"), Qt::darkGreen).isNull());
    QVERIFY(Icones::desenho(QStringLiteral("nao-existe"), Qt::darkGreen, 24).isNull());
}

void TestPrograma::iconesDosComandos()
{
    // The theme name and search paths are saved first and restored at the end, since QIcon's theme
    // settings are shared by the whole process.
    const QString temaAnterior = QIcon::themeName();
    const QStringList caminhosAnteriores = QIcon::themeSearchPaths();
    QTemporaryDir temas, pasta;
    criarTema(temas.path(), {QStringLiteral("application-exit"), QStringLiteral("document-open"),
                             QStringLiteral("go-first")});

    // No icon theme: every button has its bundled drawing, each its own.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    // With no theme, padrao gives an icon with no theme name; with the test theme below, the same
    // call gives go-first.
    QVERIFY(Icones::padrao(QStyle::SP_MediaSkipBackward, qApp->style()).name().isEmpty());
    QHash<QString, QIcon> icones;
    {
        Dialogo::Respostas respostas;
        Inicio inicio(pasta.path());
        QVERIFY2(inicio.iniciar(), qPrintable(inicio.erro()));
        icones = iconesDaBarra(*inicio.janela());
        // The window is closed inside the scope, before Inicio and the Respostas object are
        // destroyed.
        inicio.janela()->close();
    }
    QCOMPARE(icones.size(), 26);
    QSet<QByteArray> imagens;
    for (auto i = icones.cbegin(); i != icones.cend(); ++i) {
        QVERIFY2(!i.value().isNull() && i.value().name().isEmpty(), qPrintable(i.key()));
        const QImage imagem = i.value().pixmap(24, 24).toImage();
        imagens.insert(QByteArray(reinterpret_cast<const char *>(imagem.constBits()), imagem.sizeInBytes()));
    }
    // The 26 icons give 26 distinct images only if no two buttons share a drawing.
    QCOMPARE(imagens.size(), icones.size());

    // A theme with some of the names: those come from it, the others stay bundled.
    QIcon::setThemeSearchPaths({temas.path()});
    QIcon::setThemeName(QStringLiteral("tema"));
    QCOMPARE(Icones::padrao(QStyle::SP_MediaSkipBackward, qApp->style()).name(), QStringLiteral("go-first"));
    {
        Dialogo::Respostas respostas;
        Inicio inicio(pasta.path());
        QVERIFY2(inicio.iniciar(), qPrintable(inicio.erro()));
        icones = iconesDaBarra(*inicio.janela());
        inicio.janela()->close();
    }
    // Only names present in the test theme come from it; the other buttons keep a non-null bundled
    // icon with an empty name.
    QCOMPARE(icones.value(QStringLiteral("btnSair")).name(), QStringLiteral("application-exit"));
    QCOMPARE(icones.value(QStringLiteral("btnProjetoSelecionar")).name(), QStringLiteral("document-open"));
    QVERIFY(icones.value(QStringLiteral("btnProjetoSuspender")).name().isEmpty());
    QVERIFY(icones.value(QStringLiteral("btnAplicativo")).name().isEmpty());
    QVERIFY(!icones.value(QStringLiteral("btnAplicativo")).isNull());

    QIcon::setThemeSearchPaths(caminhosAnteriores);
    QIcon::setThemeName(temaAnterior);
}

// A second start while the program runs on the same installation: it opens
// its main window, closes again, and the first one goes on.
void TestPrograma::segundoInicio()
{
    QTemporaryDir pasta;
    auto primeiro = iniciarPrograma(pasta.path());
    QVERIFY(primeiro->waitForStarted());
    // The first program has its database and main window when it has
    // written its version into the settings file.
    const QString ini = QDir(pasta.path()).filePath(QStringLiteral("Zelmora.ini"));
    // The AppVersion key in the settings file is the signal that the first program is ready; the
    // wait gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!chaveIni(ini, QStringLiteral("AppVersion")).isEmpty(), 30000);
    QCOMPARE(primeiro->state(), QProcess::Running);

    {
        Dialogo::Respostas respostas;
        Inicio segundo(pasta.path());
        QVERIFY2(segundo.iniciar(), qPrintable(segundo.erro()));
        QVERIFY(segundo.janela()->isVisible());
        QCOMPARE(respostas.mensagensMostradas(), QStringList{});
        // Both work on the one database.
        segundo.janela()->close();
    }
    // The first program must still be running 300 ms after the second one closes.
    QTest::qWait(300);
    QCOMPARE(primeiro->state(), QProcess::Running);
    encerrar(*primeiro);

    // The database is whole after both.
    {
        // A separate connection name keeps this check apart from any other connection. The block
        // ensures the query and handle are gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verificacao"));
        db.setDatabaseName(QDir(pasta.path()).filePath(QStringLiteral("dados/Zelmora.sqlite")));
        QVERIFY(db.open());
        QVERIFY(registrarFuncoesSQLite(db, nullptr));
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("pragma integrity_check")) && q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec(QStringLiteral("select count(*) from Fase")) && q.next());
        QVERIFY(q.value(0).toInt() > 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("verificacao"));
}

// Two starts at the same moment on a folder with no installation yet: both
// create it (settings, data folder, database) without harming the other.
void TestPrograma::iniciosSimultaneos()
{
    QTemporaryDir pasta;
    auto primeiro = iniciarPrograma(pasta.path());
    // The in-process start begins right after the first process starts, without waiting for the
    // settings file, so both create the installation at the same time.
    QVERIFY(primeiro->waitForStarted());
    {
        Dialogo::Respostas respostas;
        Inicio segundo(pasta.path());
        QVERIFY2(segundo.iniciar(), qPrintable(segundo.erro()));
        QCOMPARE(respostas.mensagensMostradas(), QStringList{});
        const QString ini = QDir(pasta.path()).filePath(QStringLiteral("Zelmora.ini"));
        QTRY_VERIFY_WITH_TIMEOUT(!chaveIni(ini, QStringLiteral("AppVersion")).isEmpty(), 30000);
        QTest::qWait(500);
        QCOMPARE(primeiro->state(), QProcess::Running);
        segundo.janela()->close();
    }
    QCOMPARE(primeiro->state(), QProcess::Running);
    encerrar(*primeiro);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verificacao2"));
    db.setDatabaseName(QDir(pasta.path()).filePath(QStringLiteral("dados/Zelmora.sqlite")));
    QVERIFY(db.open());
    QVERIFY(registrarFuncoesSQLite(db, nullptr));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("pragma integrity_check")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    QVERIFY(q.exec(QStringLiteral("select count(*) from Fase")) && q.next());
    QVERIFY(q.value(0).toInt() > 0);
    db.close();
    // The handle is cleared before removeDatabase because db is still in scope at this point.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("verificacao2"));
}

// QTEST_MAIN creates the QApplication that the widget tests need and runs every private slot.
QTEST_MAIN(TestPrograma)
#include "tst_programa.moc"
