#include "app/Programa.h"
#include "data/FuncoesSQLite.h"
#include "shell/Inicio.h"
#include "shell/TfMain.h"
#include "widgets/Dialogo.h"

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
#include <QTranslator>

#include <memory>

namespace
{

const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

QString pastaTraducoes() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

void removerTraducoes()
{
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

QStringList textosBotoes(QWidget &janela)
{
    QStringList textos;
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
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (linha.startsWith(chave + QLatin1Char('=')))
            return linha.mid(chave.size() + 1).trimmed();
    return {};
}

void encerrar(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(5000);
}

struct Encerrar {
    void operator()(QProcess *p) const
    {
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
    ambiente.insert(QStringLiteral("ZELMORA_HOME"), pasta);
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(ambiente);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QStringLiteral(ZOR_PROGRAMA), {});
    return p;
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
    void segundoInicio();
    void iniciosSimultaneos();
};

void TestPrograma::pedido_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("pedido");
    using P = Programa::Pedido;
    QTest::newRow("nenhum") << QStringList{} << int(P::Iniciar);
    QTest::newRow("opção do Qt") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << int(P::Iniciar);
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << int(P::Ajuda);
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << int(P::Ajuda);
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << int(P::Versao);
    QTest::newRow("-v após outra") << QStringList{QStringLiteral("-style"), QStringLiteral("-v")} << int(P::Versao);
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
    QCOMPARE(Programa::argumentosSobrando({QStringLiteral("--nada"), QStringLiteral("x")}),
             QStringLiteral("Zelmora: opção desconhecida: --nada\nUse \"Zelmora --help\" para ver as opções.\n"));
    QVERIFY(Programa::argumentosSobrando({QStringLiteral("arquivo.txt")})
                .startsWith(QStringLiteral("Zelmora: argumento inesperado: arquivo.txt\n")));
    QVERIFY(Programa::textoVersao().startsWith(QStringLiteral("Zelmora ")));
}

void TestPrograma::idiomaQt_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("inglês") << "en_US" << "pt_BR";
    QTest::newRow("C") << "C" << "pt_BR";
    QTest::newRow("alemão") << "de_DE" << "pt_BR";
    QTest::newRow("Brasil") << "pt_BR" << "pt_BR";
    QTest::newRow("Portugal") << "pt_PT" << "pt_PT";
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
        QSKIP("as traduções do Qt não estão instaladas (pacote qt6-translations-l10n, scripts/install-deps.sh)");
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
    QVERIFY(Programa::instalarTraducoesQt(*qApp, Brasil, vazia.path()).isEmpty());
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
    QDialogButtonBox caixa(QDialogButtonBox::Cancel);
    QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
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
    QTest::qWait(300);
    QCOMPARE(primeiro->state(), QProcess::Running);
    encerrar(*primeiro);

    // The database is whole after both.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verificacao"));
        db.setDatabaseName(QDir(pasta.path()).filePath(QStringLiteral("dados/Zelmora.sqlite")));
        QVERIFY(db.open());
        QVERIFY(registrarFuncoesSQLite(db, nullptr));
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("pragma integrity_check")) && q.next(), qPrintable(q.lastError().text()));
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
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("verificacao2"));
}

QTEST_MAIN(TestPrograma)
#include "tst_programa.moc"
