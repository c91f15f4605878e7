// libtxInstall.so loaded with dlopen and called in the installation program's
// order against a private registry store and installation folder. The
// registry is prepared and checked through the program's own store, so the
// two implementations of its format are tested against each other.
#include "install/txInstall.h"
#include "platform/RegistroSistema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Key of the database engine's settings, which the library writes when it configures the engine.
const QString ChaveEngine = QStringLiteral("\\Software\\Borland\\Database Engine");
// Key that gravarIdentidade fills the way the installation program does, and that the library
// reads the identity from.
const QString ChaveIdentidade = QStringLiteral("\\Software\\Tarvex\\Zelmora\\CurrentVersion");

// Both messages use "\r\n" line ends. semCallbacksNemTerminal turns them into "\n" before
// searching the text written to standard error.
const QString MensagemIni = QStringLiteral("Não foi possível o arquivo Zelmora.ini\r\n"
                                           "O aplicativo poderá não funcionar corretamente!");
const QString MensagemBDE = QStringLiteral("Não foi possível configurar o BDE\r\n"
                                           "O aplicativo poderá não funcionar corretamente!");

// One function pointer per library export. Each is typed with decltype of the declaration in
// txInstall.h, so a signature change there changes the type here too. initTestCase fills them with
// dlsym.
struct Exports {
    decltype(&AllowInstallation) allowInstallation;
    decltype(&InitIdentity) initIdentity;
    decltype(&LoadIdentity) loadIdentity;
    decltype(&ValidIdentity) validIdentity;
    decltype(&SaveIdentity) saveIdentity;
    decltype(&FinishDeployment) finishDeployment;
    decltype(&SetInstallCallbacks) setInstallCallbacks;
};

// What the library told the person installing.
struct Conversa {
    // Pairs of (type, text) in the order aoMostrar received them.
    QList<QPair<int, QString>> mensagens;
    // Each question text, in the order aoPerguntar received it.
    QStringList perguntas;
    // The single answer given to every question: true is returned as 1 and false as 0.
    bool resposta = false;

    // Keeps the arrival order. For example, {(TX_AVISO,"a"), (TX_MENSAGEM,"b"), (TX_AVISO,"c")}
    // filtered by TX_AVISO gives {"a","c"}.
    QStringList doTipo(int tipo) const
    {
        QStringList r;
        for (const auto &m : mensagens)
            if (m.first == tipo)
                r << m.second;
        return r;
    }
};

void aoMostrar(int32_t tipo, const char *texto, void *contexto)
{
    // contexto is the &m_conversa that init() passes to setInstallCallbacks. The text is decoded
    // as UTF-8.
    static_cast<Conversa *>(contexto)->mensagens.append({tipo, QString::fromUtf8(texto)});
}

int32_t aoPerguntar(const char *pergunta, void *contexto)
{
    auto *c = static_cast<Conversa *>(contexto);
    c->perguntas << QString::fromUtf8(pergunta);
    // The library receives 1 or 0 according to the answer prepared by the test.
    return c->resposta ? 1 : 0;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    // Creates the parent folders, so the store under etc can be written before anything else
    // exists there.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
}

QByteArray fixture(const QString &nome)
{
    // ZOR_TEST_DATA comes from the build. A fixture that cannot be read comes back empty, which is
    // why arquivosDanificados first checks that its content is not empty.
    return lerArquivo(QStringLiteral(ZOR_TEST_DATA "/install/") + nome);
}

// Every key and value of a registry subtree as "key|name=value" lines.
QStringList arvore(const QString &chave)
{
    QStringList r;
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    // A missing key gives an empty list, so before/after comparisons also cover a subtree that
    // does not exist.
    if (!reg.abrirChave(chave, false))
        return r;
    // Values come first, then each subkey recursively, in RegistroSistema's listing order. For
    // example, key K with value A=1 and subkey S with value B=2 gives {"K|A=1", "K\S|B=2"}, so
    // comparing two snapshots also catches a change of order.
    for (const QString &nome : reg.valores())
        r << chave + QLatin1Char('|') + nome + QLatin1Char('=') + reg.lerTexto(nome);
    for (const QString &sub : reg.subchaves())
        r << arvore(chave + QLatin1Char('\\') + sub);
    return r;
}

QString ler(const QString &chave, const QString &nome)
{
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    // "<sem chave>" keeps a missing key apart from an empty value in QCOMPARE output.
    return reg.abrirChave(chave, false) ? reg.lerTexto(nome) : QStringLiteral("<sem chave>");
}

} // namespace

// The library is loaded once for all tests. Before each test, init() gives it a new temporary
// folder, points the registry store there through ZELMORA_SYSTEM_CONFIG_DIR, and registers
// callbacks that record into a cleared Conversa.
class TesteTxInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void exportsEResultados();
    void initIdentityApaga_data();
    void initIdentityApaga();
    void initIdentityFalhaAoApagar();
    void nomeEEmpresaNoIni_data();
    void nomeEEmpresaNoIni();
    void semPastaBDENadaMuda();
    void bdeRegistrado_data();
    void bdeRegistrado();
    void bdeNovoGravaCadaValorNaOrdem_data();
    void bdeNovoGravaCadaValorNaOrdem();
    void raizVaziaFalhaOsDoisPassos_data();
    void raizVaziaFalhaOsDoisPassos();
    void arquivosDanificados_data();
    void arquivosDanificados();
    void valoresQueNaoSaoTexto();
    void textosRecebidos_data();
    void textosRecebidos();
    void semCallbacksNemTerminal();

private:
    // The installation root, created by init() for every test.
    QString raiz() const { return m_pasta->filePath(QStringLiteral("Zelmora")); }
    // The store file that RegistroSistema uses under the etc folder named by
    // ZELMORA_SYSTEM_CONFIG_DIR. Tests write or damage it directly.
    QString registro() const { return m_pasta->filePath(QStringLiteral("etc/Tarvex/registry.ini")); }
    // The settings file the library writes in the installation root.
    QString ini() const { return raiz() + QStringLiteral("/Zelmora.ini"); }
    // What the installation program writes between InitIdentity and ValidIdentity.
    void gravarIdentidade(const QString &raizInstalacao,
                          const QString &nome = QStringLiteral("Nome do Registro"),
                          const QString &empresa = QStringLiteral("Empresa do Registro"));
    // The defaults use accented letters and '&' so that text handling is exercised on every
    // installation.
    void instalar(const char *nome = "José da Silva", const char *empresa = "Ação & Cia. Ltda.");

    // The handle from dlopen, closed in cleanupTestCase.
    void *m_biblioteca = nullptr;
    // Zero-initialised, so every pointer stays null until initTestCase resolves it.
    Exports tx{};
    std::unique_ptr<QTemporaryDir> m_pasta;
    // The environment value from before the test case, put back in cleanupTestCase.
    QByteArray m_configAntes;
    // Its address is the callback context given to the library, so it is reset in place rather
    // than replaced, and cleanup() unregisters it after each test.
    Conversa m_conversa;
};

void TesteTxInstall::initTestCase()
{
    // RTLD_NOW resolves the library's symbols at load time, so a missing dependency fails here
    // with dlerror's text. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    m_biblioteca = dlopen(TXINSTALL_ARQUIVO, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(m_biblioteca, dlerror());
    // A missing export stops the whole run through qFatal, because every test calls through these
    // pointers.
    auto resolver = [this](const char *nome) {
        void *s = dlsym(m_biblioteca, nome);
        if (!s)
            qFatal("export %s missing", nome);
        return s;
    };
    tx.allowInstallation = reinterpret_cast<decltype(tx.allowInstallation)>(resolver("AllowInstallation"));
    tx.initIdentity = reinterpret_cast<decltype(tx.initIdentity)>(resolver("InitIdentity"));
    tx.loadIdentity = reinterpret_cast<decltype(tx.loadIdentity)>(resolver("LoadIdentity"));
    tx.validIdentity = reinterpret_cast<decltype(tx.validIdentity)>(resolver("ValidIdentity"));
    tx.saveIdentity = reinterpret_cast<decltype(tx.saveIdentity)>(resolver("SaveIdentity"));
    tx.finishDeployment = reinterpret_cast<decltype(tx.finishDeployment)>(resolver("FinishDeployment"));
    tx.setInstallCallbacks =
        reinterpret_cast<decltype(tx.setInstallCallbacks)>(resolver("SetInstallCallbacks"));
    // Saved before the first init() replaces it.
    m_configAntes = qgetenv("ZELMORA_SYSTEM_CONFIG_DIR");
}

void TesteTxInstall::init()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pasta->isValid());
    QVERIFY(QDir().mkpath(raiz()));
    // The library and RegistroSistema both locate the store through this variable, so they read
    // and write the same file for this test.
    qputenv("ZELMORA_SYSTEM_CONFIG_DIR", m_pasta->filePath(QStringLiteral("etc")).toLocal8Bit());
    m_conversa = Conversa();
    // Registered before each test, so messages from any call in it land in the new Conversa.
    tx.setInstallCallbacks(aoMostrar, aoPerguntar, &m_conversa);
}

void TesteTxInstall::cleanup()
{
    // Unregistered after each test, so a later call cannot report into a finished test's
    // conversation.
    tx.setInstallCallbacks(nullptr, nullptr, nullptr);
}

void TesteTxInstall::cleanupTestCase()
{
    // The variable is restored before the library is unloaded.
    qputenv("ZELMORA_SYSTEM_CONFIG_DIR", m_configAntes);
    if (m_biblioteca)
        dlclose(m_biblioteca);
}

// Writes the identity in this exact order. nomeEEmpresaNoIni expects a new Zelmora.ini to list the
// keys in the same order, so reordering this list changes that expectation. abrirChave with true
// creates missing keys.
void TesteTxInstall::gravarIdentidade(const QString &raizInstalacao, const QString &nome,
                                      const QString &empresa)
{
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    QVERIFY(reg.abrirChave(ChaveIdentidade, true));
    const QList<QPair<QString, QString>> valores = {{"Company", empresa},
                                                    {"Name", nome},
                                                    {"RootDirectory", raizInstalacao},
                                                    {"AliasType", "PARADOX"},
                                                    {"AliasName", "px_Zelmora"},
                                                    {"IPServer", "192.168.0.9"},
                                                    {"ServerName", "/srv/dados"},
                                                    {"NetFileDir", "/srv/rede"},
                                                    {"PrivateDir", "/tmp/zor"},
                                                    {"MappedLetter", "0"}};
    for (const auto &[n, v] : valores)
        QVERIFY(reg.escreverTexto(n, v));
    // The HomePages key is written too. The library copies its four values into the file.
    QVERIFY(reg.abrirChave(QStringLiteral("\\Software\\Tarvex\\Zelmora\\HomePages"), true));
    for (const auto &[n, v] : QList<QPair<QString, QString>>{{"Registro", "https://r.example"},
                                                             {"Suporte", "https://s.example"},
                                                             {"Update", "https://u.example"},
                                                             {"Vendor", "https://v.example"}})
        QVERIFY(reg.escreverTexto(n, v));
}

// The installation program's order, with the identity written by it.
void TesteTxInstall::instalar(const char *nome, const char *empresa)
{
    // AllowInstallation gives -1 and InitIdentity gives 1, which clears the old identity. The
    // identity is then written as the installation program would write it. ValidIdentity must give
    // -1. A failed QCOMPARE returns from this helper only, so callers check
    // QTest::currentTestFailed() afterwards.
    QCOMPARE(tx.allowInstallation(0), -1);
    QCOMPARE(tx.initIdentity("primeiro", "Zelmora", "terceiro"), 1);
    gravarIdentidade(raiz());
    QCOMPARE(tx.validIdentity(nome, empresa, 0, 0), -1);
    // The result is not checked here. Callers check the conversation, the registry and the
    // settings file instead.
    tx.finishDeployment(0);
}

void TesteTxInstall::exportsEResultados()
{
    // The store is seeded first, so the check that nothing is written runs against a non-empty
    // tree.
    gravarArquivo(registro(), fixture(QStringLiteral("registro-bde-registrado.ini")));
    const QStringList antes = arvore(QStringLiteral("\\Software"));
    // Arguments such as 12345, 7 and 8 show that the results do not depend on them.
    QCOMPARE(tx.allowInstallation(12345), -1);
    tx.loadIdentity(1, 2, 3, 4);
    tx.saveIdentity(1, 2, 3, 4);
    QCOMPARE(tx.validIdentity("a", "b", 7, 8), -1);
    QCOMPARE(arvore(QStringLiteral("\\Software")), antes); // none of them writes
    QVERIFY(m_conversa.mensagens.isEmpty());

    // A complete installation reports success.
    QCOMPARE(tx.initIdentity("", "Zelmora", ""), 1);
    gravarIdentidade(raiz());
    QCOMPARE(tx.finishDeployment(0), 1);
}

// The second argument of InitIdentity selects what is deleted. Keys in ficam must remain and keys
// in saem must be gone. A matching name deletes the product key with its subkeys, and upper case
// still matches. An empty name deletes the whole parent key including a sibling product. An
// unknown name deletes nothing and still returns 1.
void TesteTxInstall::initIdentityApaga_data()
{
    QTest::addColumn<QByteArray>("produto");
    QTest::addColumn<QStringList>("ficam");
    QTest::addColumn<QStringList>("saem");
    const QString produto = QStringLiteral("\\Software\\Tarvex\\Zelmora");
    const QString outro = QStringLiteral("\\Software\\Tarvex\\Outro");
    const QString borland = QStringLiteral("\\Software\\Borland\\BLW32");
    QTest::newRow("produto apaga só a sua chave")
        << QByteArray("Zelmora") << QStringList{outro, borland, QStringLiteral("\\Software\\Tarvex")}
        << QStringList{produto, produto + QStringLiteral("\\HomePages")};
    QTest::newRow("produto sem diferença de caixa")
        << QByteArray("ZELMORA") << QStringList{outro, borland} << QStringList{produto};
    QTest::newRow("produto vazio apaga a chave do fabricante")
        << QByteArray("") << QStringList{borland, QStringLiteral("\\Software")}
        << QStringList{produto, outro, QStringLiteral("\\Software\\Tarvex")};
    QTest::newRow("produto inexistente não é erro")
        << QByteArray("Inexistente") << QStringList{produto, outro, borland} << QStringList{};
}

void TesteTxInstall::initIdentityApaga()
{
    QFETCH(QByteArray, produto);
    QFETCH(QStringList, ficam);
    QFETCH(QStringList, saem);
    gravarIdentidade(raiz());
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    // A sibling product key holding a value. It tells deleting one product apart from deleting the
    // whole parent key.
    QVERIFY(reg.abrirChave(QStringLiteral("\\Software\\Tarvex\\Outro"), true));
    QVERIFY(reg.escreverTexto(QStringLiteral("x"), QStringLiteral("1")));
    // An empty key under a different parent, which must survive every row.
    QVERIFY(reg.abrirChave(QStringLiteral("\\Software\\Borland\\BLW32"), true));

    // The first and third arguments are arbitrary. Only the product name decides the deletion.
    QCOMPARE(tx.initIdentity("a", produto.constData(), "c"), 1);
    for (const QString &k : ficam)
        QVERIFY2(reg.chaveExiste(k), qPrintable(k));
    for (const QString &k : saem)
        QVERIFY2(!reg.chaveExiste(k), qPrintable(k));
    // Deleting nothing, as in the last row, is not reported either.
    QVERIFY(m_conversa.mensagens.isEmpty());
}

void TesteTxInstall::initIdentityFalhaAoApagar()
{
    // No store at all: nothing to delete, no error.
    QCOMPARE(tx.initIdentity("a", "Zelmora", "c"), 1);
    // With no store, InitIdentity must not create the file.
    QVERIFY(!QFile::exists(registro()));

    // The store cannot be changed (a folder stands where its lock file goes):
    // result 0, the reason as a warning, the key still there.
    gravarIdentidade(raiz());
    const QString trava = registro() + QStringLiteral(".lock");
    // Removes a lock file that may remain from the writes above, so the folder can be created in
    // its place.
    QFile::remove(trava);
    QVERIFY(QDir().mkdir(trava));
    QCOMPARE(tx.initIdentity("a", "Zelmora", "c"), 0);
    // The failure is reported as exactly one warning and never as a TX_MENSAGEM.
    QCOMPARE(m_conversa.doTipo(TX_AVISO).size(), 1);
    QVERIFY(m_conversa.doTipo(TX_MENSAGEM).isEmpty());
    // The identity written before the failed call is still readable.
    QCOMPARE(ler(ChaveIdentidade, QStringLiteral("RootDirectory")), raiz());
}

void TesteTxInstall::nomeEEmpresaNoIni_data()
{
    QTest::addColumn<QString>("nomeRegistro");
    QTest::addColumn<QString>("empresaRegistro");
    QTest::addColumn<QByteArray>("iniAntes");
    // QByteArray() is null, while a fixture read through lerArquivo is not. The test uses that
    // difference to decide whether a file exists beforehand.
    QTest::newRow("registro com outro nome e empresa") << "Outro Nome"
                                                       << "Outra Empresa" << QByteArray();
    QTest::newRow("registro sem nome e empresa") << ""
                                                 << "" << QByteArray();
    QTest::newRow("arquivo existente com preferências")
        << "Outro Nome"
        << "Outra Empresa" << fixture(QStringLiteral("zelmora-existente.ini"));
}

void TesteTxInstall::nomeEEmpresaNoIni()
{
    QFETCH(QString, nomeRegistro);
    QFETCH(QString, empresaRegistro);
    QFETCH(QByteArray, iniAntes);
    // A null array means the installation starts with no Zelmora.ini.
    if (!iniAntes.isNull())
        gravarArquivo(ini(), iniAntes);

    QCOMPARE(tx.allowInstallation(0), -1);
    QCOMPARE(tx.initIdentity("", "Zelmora", ""), 1);
    gravarIdentidade(raiz(), nomeRegistro, empresaRegistro);
    // These values must win over the name and company that gravarIdentidade writes on the next
    // line of setup.
    QCOMPARE(tx.validIdentity("José da Silva", "Ação & Cia. Ltda.", 0, 0), -1);
    QCOMPARE(tx.finishDeployment(0), 1);
    QVERIFY(m_conversa.mensagens.isEmpty());

    IniArquivo arquivo(ini());
    QVERIFY(arquivo.carregar());
    QCOMPARE(arquivo.ler("CurrentVersion", "Name"), QStringLiteral("José da Silva"));
    QCOMPARE(arquivo.ler("CurrentVersion", "Company"), QStringLiteral("Ação & Cia. Ltda."));
    // The other CurrentVersion values are copied from the registry exactly as gravarIdentidade
    // wrote them.
    const QList<QPair<QString, QString>> doRegistro = {
        {"RootDirectory", raiz()},   {"AliasType", "PARADOX"},     {"AliasName", "px_Zelmora"},
        {"IPServer", "192.168.0.9"}, {"ServerName", "/srv/dados"}, {"NetFileDir", "/srv/rede"},
        {"PrivateDir", "/tmp/zor"},  {"MappedLetter", "0"}};
    for (const auto &[chave, valor] : doRegistro)
        QCOMPARE(arquivo.ler("CurrentVersion", chave), valor);
    QCOMPARE(arquivo.ler("HomePages", "Registro"), QStringLiteral("https://r.example"));
    QCOMPARE(arquivo.ler("HomePages", "Suporte"), QStringLiteral("https://s.example"));
    QCOMPARE(arquivo.ler("HomePages", "Update"), QStringLiteral("https://u.example"));
    QCOMPARE(arquivo.ler("HomePages", "Vendor"), QStringLiteral("https://v.example"));

    // Key order is checked only for a file the library creates. An existing file keeps its own
    // layout.
    if (iniAntes.isNull()) {
        // A new file lists the keys in the order they are written.
        QCOMPARE(arquivo.secoes(), QStringList({"CurrentVersion", "HomePages"}));
        QCOMPARE(arquivo.chaves("CurrentVersion"),
                 QStringList({"Company", "Name", "RootDirectory", "AliasType", "AliasName", "IPServer",
                              "ServerName", "NetFileDir", "PrivateDir", "MappedLetter"}));
        QCOMPARE(arquivo.chaves("HomePages"), QStringList({"Registro", "Suporte", "Update", "Vendor"}));
    } else {
        // The program's own keys stay.
        QCOMPARE(arquivo.ler("CurrentVersion", "AppVersion"), QStringLiteral("1.0.0.1"));
        QCOMPARE(arquivo.ler("Preferences", "MainColor"), QStringLiteral("Default"));
        QCOMPARE(arquivo.ler("Preferences", "InfoForm"), QStringLiteral("1"));
        QCOMPARE(arquivo.ler("CurrentProject", "Projeto"), QStringLiteral("PRJ 01"));
        // The fixture's first comment line survives the rewrite.
        QVERIFY(lerArquivo(ini()).startsWith("; Configuração do Zelmora"));
    }
}

// The root has no BDE folder, so the engine step is skipped. No question is asked even though the
// fixture registers an engine, and the engine keys stay as they were.
void TesteTxInstall::semPastaBDENadaMuda()
{
    gravarArquivo(registro(), fixture(QStringLiteral("registro-bde-registrado.ini")));
    const QStringList antes = arvore(QStringLiteral("\\Software\\Borland"));
    // Makes sure the fixture really holds engine keys, so the unchanged comparison means
    // something.
    QVERIFY(!antes.isEmpty());

    instalar();
    // instalar() returns early when one of its checks fails. This stops the test before checks
    // that would only repeat that failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(arvore(QStringLiteral("\\Software\\Borland")), antes);
    QVERIFY(m_conversa.perguntas.isEmpty());
    QVERIFY(m_conversa.mensagens.isEmpty());
    QVERIFY(QFile::exists(ini()));
}

void TesteTxInstall::bdeRegistrado_data()
{
    QTest::addColumn<bool>("resposta");
    QTest::newRow("Sim mantém a configuração") << true;
    QTest::newRow("Não grava a nova configuração") << false;
}

void TesteTxInstall::bdeRegistrado()
{
    QFETCH(bool, resposta);
    gravarArquivo(registro(), fixture(QStringLiteral("registro-bde-registrado.ini")));
    // Both conditions for the question are met: an engine is registered and the root has a BDE
    // folder.
    QVERIFY(QDir().mkpath(raiz() + QStringLiteral("/BDE")));
    const QStringList antes = arvore(QStringLiteral("\\Software\\Borland"));
    m_conversa.resposta = resposta;

    instalar();
    if (QTest::currentTestFailed())
        return;
    // Exactly one question is asked, with "\r\n" line ends. The install folder and the file name
    // shown in it come from the fixture's engine keys.
    QCOMPARE(m_conversa.perguntas,
             QStringList{QStringLiteral("O Assistente de Instalação encontrou a\r\n"
                                        "seguinte configuração do BDE:\r\n\r\n"
                                        "Pasta de instalação do BDE:\r\n"
                                        "/opt/antigo/bde\r\n\r\n"
                                        "Nome do arquivo de configuração:\r\n"
                                        "IDAPI32.CFG\r\n\r\n"
                                        "Deseja manter a configuração encontrada?\r\n\r\n"
                                        "(Em caso de dúvida, escolha \"Não\")")});
    QVERIFY(m_conversa.mensagens.isEmpty());
    QVERIFY(QFile::exists(ini()));
    if (resposta) {
        // Answering yes leaves the engine subtree exactly as it was found.
        QCOMPARE(arvore(QStringLiteral("\\Software\\Borland")), antes);
        return;
    }
    // Answering no points the engine at the root. For example, a root /tmp/a/Zelmora gives
    // CONFIGFILE01 = /tmp/a/Zelmora/IDAPI.CFG and DLLPATH = /tmp/a/Zelmora/BDE.
    QCOMPARE(ler(ChaveEngine, QStringLiteral("CONFIGFILE01")), raiz() + QStringLiteral("/IDAPI.CFG"));
    QCOMPARE(ler(ChaveEngine, QStringLiteral("DLLPATH")), raiz() + QStringLiteral("/BDE"));
    // The rest of the registration keeps the values found.
    QCOMPARE(ler(QStringLiteral("\\Software\\Borland\\BLW32"), QStringLiteral("BLAPIPATH")),
             QStringLiteral("/opt/antigo/blw"));
    QCOMPARE(ler(ChaveEngine, QStringLiteral("RESOURCE")), QStringLiteral("0009"));
    QCOMPARE(ler(ChaveEngine, QStringLiteral("SaveConfig")), QStringLiteral("WIN32"));
    QCOMPARE(ler(ChaveEngine, QStringLiteral("UseCount")), QStringLiteral("3"));
    QCOMPARE(
        ler(ChaveEngine + QStringLiteral("\\Settings\\DRIVERS\\PARADOX\\INIT"), QStringLiteral("LANGDRIVER")),
        QStringLiteral("ANSII850"));
    // Keys of other makers are left alone.
    QCOMPARE(ler(QStringLiteral("\\Software\\Outra Empresa\\Produto"), QStringLiteral("Versao")),
             QStringLiteral("2.1"));
}

// One row per engine key written when nothing was registered before. The "name=value" entries
// follow the order in which RegistroSistema lists them, and the test compares that order exactly.
// An empty part after '=' means the value was written as empty text. "@RAIZ@" stands for the
// installation root.
void TesteTxInstall::bdeNovoGravaCadaValorNaOrdem_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("valores"); // "name=value", in the order written

    // e, d and s are the common prefixes: the engine key, its drivers subtree and its system
    // subtree.
    const QString e = QStringLiteral("\\Software\\Borland\\Database Engine");
    const QString d = e + QStringLiteral("\\Settings\\DRIVERS\\");
    const QString s = e + QStringLiteral("\\Settings\\SYSTEM\\");
    QTest::newRow("BLW32") << QStringLiteral("\\Software\\Borland\\BLW32") << QStringList{"BLAPIPATH="};
    QTest::newRow("Database Engine") << e
                                     << QStringList{"CONFIGFILE01=@RAIZ@/IDAPI.CFG", "DLLPATH=@RAIZ@/BDE",
                                                    "RESOURCE=", "SaveConfig=", "UseCount="};
    QTest::newRow("PARADOX INIT") << d + "PARADOX\\INIT"
                                  << QStringList{"LANGDRIVER=ANSII850", "TYPE=FILE", "VERSION=4.0"};
    QTest::newRow("PARADOX TABLE CREATE")
        << d + "PARADOX\\TABLE CREATE"
        << QStringList{"BLOCK SIZE=2048", "FILL FACTOR=95", "LEVEL=7", "STRICTINTEGRTY=TRUE"};
    QTest::newRow("INTRBASE DB OPEN") << d + "INTRBASE\\DB OPEN"
                                      << QStringList{"BATCH COUNT=200",
                                                     "BLOB SIZE=32",
                                                     "BLOBS TO CACHE=64",
                                                     "ENABLE BCD=FALSE",
                                                     "ENABLE SCHEMA CACHE=FALSE",
                                                     "HOST NAME=",
                                                     "LANGDRIVER=",
                                                     "MAX ROWS=-1",
                                                     "OPEN MODE=READ/WRITE",
                                                     "SCHEMA CACHE DIR=",
                                                     "SCHEMA CACHE SIZE=8",
                                                     "SCHEMA CACHE TIME=-1",
                                                     "SERVER NAME=",
                                                     "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
                                                     "SQLQRYMODE=SERVER",
                                                     "USER NAME=ZODGNI"};
    QTest::newRow("INTRBASE INIT") << d + "INTRBASE\\INIT"
                                   << QStringList{"DLL32=SQLINT32.DLL", "DRIVER FLAGS=", "TRACE MODE=0",
                                                  "TYPE=SERVER", "VERSION=4.0"};
    QTest::newRow("SYSTEM FORMATS DATE")
        << s + "FORMATS\\DATE"
        << QStringList{"FOURDIGITYEAR=TRUE", "LEADINGZEROD=FALSE", "LEADINGZEROM=TRUE", "MODE=1",
                       "SEPARATOR=/",        "YEARBIASED=TRUE"};
    QTest::newRow("SYSTEM FORMATS NUMBER")
        << s + "FORMATS\\NUMBER"
        << QStringList{"DECIMALDIGITS=2", "DECIMALSEPARATOR=,", "LEADINGZERON=TRUE", "THOUSANDSEPARATOR=."};
    QTest::newRow("SYSTEM FORMATS TIME")
        << s + "FORMATS\\TIME"
        << QStringList{"AMSTRING=AM", "MILSECONDS=FALSE", "PMSTRING=PM", "SECONDS=TRUE", "TWELVEHOUR=FALSE"};
    QTest::newRow("SYSTEM INIT") << s + "INIT"
                                 << QStringList{"AUTO ODBC=FALSE",
                                                "DATA REPOSITORY=Sample Data Dictionary",
                                                "DEFAULT DRIVER=PARADOX",
                                                "LANGDRIVER=ANSII850",
                                                "LOCAL SHARE=TRUE",
                                                "LOW MEMORY USAGE LIMIT=32",
                                                "MAXBUFSIZE=2048",
                                                "MAXFILEHANDLES=48",
                                                "MEMSIZE=16",
                                                "MINBUFSIZE=128",
                                                "MTS POOLING=FALSE",
                                                "SHAREDMEMLOCATION=",
                                                "SHAREDMEMSIZE=2048",
                                                "SQLQRYMODE=",
                                                "SYSFLAGS=0",
                                                "VERSION=4.0"};
}

void TesteTxInstall::bdeNovoGravaCadaValorNaOrdem()
{
    QFETCH(QString, chave);
    QFETCH(QStringList, valores);
    // A BDE folder in the root is needed for the engine to be configured at all.
    QVERIFY(QDir().mkpath(raiz() + QStringLiteral("/BDE")));

    instalar();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_conversa.perguntas.isEmpty()); // nothing registered before: no question
    QVERIFY(m_conversa.mensagens.isEmpty());

    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    QVERIFY(reg.abrirChave(chave, false));
    QStringList lidos;
    for (const QString &nome : reg.valores()) {
        // Every value must be stored as text, including those that look numeric.
        QCOMPARE(reg.tipoValor(nome), RegistroSistema::TipoValor::Texto);
        lidos << nome + QLatin1Char('=') + reg.lerTexto(nome);
    }
    // For example, with the root /tmp/a/Zelmora, "DLLPATH=@RAIZ@/BDE" becomes
    // "DLLPATH=/tmp/a/Zelmora/BDE".
    valores.replaceInStrings(QStringLiteral("@RAIZ@"), raiz());
    QCOMPARE(lidos, valores);
}

// RootDirectory is either empty or relative, and both the ini step and the engine step must fail
// with their messages. avisos counts the additional warnings: one for a relative root. In the
// second row the registered engine still asks its question, which the default answer of false
// declines.
void TesteTxInstall::raizVaziaFalhaOsDoisPassos_data()
{
    QTest::addColumn<QString>("raizGravada");
    QTest::addColumn<bool>("bdeRegistrado");
    QTest::addColumn<int>("avisos");
    QTest::newRow("sem RootDirectory") << QString() << false << 0;
    QTest::newRow("sem RootDirectory, BDE registrado e resposta Não") << QString() << true << 0;
    QTest::newRow("RootDirectory relativo") << QStringLiteral("Zelmora") << false << 1;
}

void TesteTxInstall::raizVaziaFalhaOsDoisPassos()
{
    QFETCH(QString, raizGravada);
    QFETCH(bool, bdeRegistrado);
    QFETCH(int, avisos);
    if (bdeRegistrado)
        gravarArquivo(registro(), fixture(QStringLiteral("registro-bde-registrado.ini")));
    const QStringList antes = arvore(QStringLiteral("\\Software\\Borland"));
    // A "BDE" folder in the current folder must not count as the installation's.
    const QString atual = QDir::currentPath();
    // The temporary folder becomes the current folder, so the relative "Zelmora" would resolve to
    // a folder that really exists and has a BDE subfolder.
    QVERIFY(QDir::setCurrent(m_pasta->path()));
    QVERIFY(QDir().mkpath(QStringLiteral("Zelmora/BDE")));

    QCOMPARE(tx.allowInstallation(0), -1);
    QCOMPARE(tx.initIdentity("", "Zelmora", ""), 1);
    gravarIdentidade(raizGravada);
    QCOMPARE(tx.validIdentity("Ana", "Empresa", 0, 0), -1);
    // The result is stored and the current folder restored before any check can end the test
    // early.
    const int resultado = tx.finishDeployment(0);
    QDir::setCurrent(atual);

    QCOMPARE(resultado, 0);
    // Exactly two messages are shown, the settings file first and the engine second.
    QCOMPARE(m_conversa.doTipo(TX_MENSAGEM), QStringList({MensagemIni, MensagemBDE}));
    QCOMPARE(m_conversa.doTipo(TX_AVISO).size(), avisos);
    // A registered engine still asks its question before the step fails.
    QCOMPARE(m_conversa.perguntas.size(), bdeRegistrado ? 1 : 0);
    QCOMPARE(arvore(QStringLiteral("\\Software\\Borland")), antes);
    // No .ini may appear in the temporary folder, where the relative root would have placed one,
    // nor in the root itself.
    QVERIFY(QDir(m_pasta->path()).entryList({"*.ini"}, QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(ini()));
}

// danificado selects whether the store or Zelmora.ini is damaged. The content is either a binary
// fixture or, as the row name says, a store encoded in Latin-1 instead of UTF-8.
void TesteTxInstall::arquivosDanificados_data()
{
    QTest::addColumn<QString>("danificado"); // "registro" or "ini"
    QTest::addColumn<QByteArray>("conteudo");
    QTest::newRow("registro binário") << "registro" << fixture(QStringLiteral("registro-danificado.bin"));
    QTest::newRow("registro em Latin-1")
        << "registro" << QByteArray("[Software\\Borland\\BLW32]\nBLAPIPATH=\xE7\n");
    QTest::newRow("arquivo de configuração binário")
        << "ini" << fixture(QStringLiteral("registro-danificado.bin"));
}

void TesteTxInstall::arquivosDanificados()
{
    QFETCH(QString, danificado);
    QFETCH(QByteArray, conteudo);
    // Guards against an unreadable fixture, which would give an empty file instead of a damaged
    // one.
    QVERIFY(!conteudo.isEmpty());
    const QString arquivo = danificado == QLatin1String("ini") ? ini() : registro();
    gravarArquivo(arquivo, conteudo);
    QVERIFY(QDir().mkpath(raiz() + QStringLiteral("/BDE")));

    // A damaged store reads as empty: no engine found, no question, no crash.
    QCOMPARE(tx.allowInstallation(0), -1);
    QCOMPARE(tx.initIdentity("", "Zelmora", ""), 1);
    // With a damaged store, each call that read it has warned once by this point. The two
    // ignoreMessage calls declare the Qt warnings that later calls must log about the damaged file
    // and where it was kept. QtTest fails the test if they do not appear.
    if (danificado == QLatin1String("registro")) {
        QCOMPARE(m_conversa.doTipo(TX_AVISO).size(), 2); // once per call that read the store
        QVERIFY(m_conversa.doTipo(TX_AVISO).first().contains(QStringLiteral("danificado")));
        QCOMPARE(lerArquivo(registro()), conteudo); // reading changes nothing
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("danificado")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("guardado como")));
    }
    // Writing the identity replaces the damaged store with a sound one.
    gravarIdentidade(raiz());
    QCOMPARE(tx.validIdentity("Ana", "Empresa", 0, 0), -1);
    QCOMPARE(tx.finishDeployment(0), 1);

    QVERIFY(m_conversa.perguntas.isEmpty());
    QVERIFY(m_conversa.doTipo(TX_MENSAGEM).isEmpty());
    // The damaged file is kept aside; a sound one takes its place.
    QCOMPARE(lerArquivo(arquivo + QStringLiteral(".danificado")), conteudo);
    IniArquivo novo(ini());
    QVERIFY(novo.carregar());
    QCOMPARE(novo.ler("CurrentVersion", "Name"), QStringLiteral("Ana"));
    // The damaged store counts as no engine registered, so the engine is configured fresh without
    // a question.
    QCOMPARE(ler(ChaveEngine, QStringLiteral("DLLPATH")), raiz() + QStringLiteral("/BDE"));
    // When Zelmora.ini was damaged, one of the warnings names the file it was moved to.
    if (danificado == QLatin1String("ini"))
        QVERIFY(m_conversa.doTipo(TX_AVISO).join('\n').contains(QStringLiteral("Zelmora.ini.danificado")));
}

void TesteTxInstall::valoresQueNaoSaoTexto()
{
    QVERIFY(QDir().mkpath(raiz() + QStringLiteral("/BDE")));
    // In this fixture UseCount and ServerName are not text values. "@RAIZ@" is replaced by the
    // root's UTF-8 bytes before the store is written.
    QByteArray conteudo = fixture(QStringLiteral("registro-nao-texto.ini"));
    conteudo.replace("@RAIZ@", raiz().toUtf8());
    gravarArquivo(registro(), conteudo);

    QCOMPARE(tx.allowInstallation(0), -1);
    QCOMPARE(tx.initIdentity("", "Zelmora", ""), 1);
    // InitIdentity has just deleted the product key, so the whole fixture is written back, with
    // the non-text ServerName included.
    gravarArquivo(registro(), conteudo); // the installation program writes the identity again
    QCOMPARE(tx.validIdentity("Ana", "Empresa", 0, 0), -1);
    QCOMPARE(tx.finishDeployment(0), 1);

    // The exact text and order of the two warnings, one per non-text value read.
    QCOMPARE(
        m_conversa.doTipo(TX_AVISO),
        QStringList({QStringLiteral("O valor \"UseCount\" da chave \"\\Software\\Borland\\Database Engine\" "
                                    "do registro não é um texto e foi lido como vazio."),
                     QStringLiteral("O valor \"ServerName\" da chave \"\\Software\\Tarvex\\Zelmora\\"
                                    "CurrentVersion\" do registro não é um texto e foi lido como vazio.")}));
    // The engine counts as registered (its two paths are text); "Não" rewrites
    // it, and the value read as empty is written back as an empty text.
    QCOMPARE(m_conversa.perguntas.size(), 1);
    RegistroSistema reg(RegistroSistema::Raiz::MaquinaLocal);
    QVERIFY(reg.abrirChave(ChaveEngine, false));
    // The rewrite turned UseCount into a text value.
    QCOMPARE(reg.tipoValor(QStringLiteral("UseCount")), RegistroSistema::TipoValor::Texto);
    QCOMPARE(reg.lerTexto(QStringLiteral("UseCount")), QString());

    IniArquivo arquivo(ini());
    QVERIFY(arquivo.carregar());
    // The default "ausente" separates a missing key from an empty one. ServerName must be present
    // and empty.
    QCOMPARE(arquivo.ler("CurrentVersion", "ServerName", QStringLiteral("ausente")), QString());
    QCOMPARE(arquivo.ler("CurrentVersion", "AliasType"), QStringLiteral("PARADOX"));
    QCOMPARE(arquivo.ler("CurrentVersion", "RootDirectory"), raiz());
}

// Each row gives the name bytes passed to ValidIdentity and the Name expected in the file. UTF-8
// is kept, and Latin-1 bytes, as the row name says, become the same text. A null pointer gives an
// empty name. A line break is replaced with spaces and warned about, so
// "Ana\r\nAliasType=INTRBASE" is stored as "Ana  AliasType=INTRBASE", one space for "\r" and one
// for "\n".
void TesteTxInstall::textosRecebidos_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("UTF-8") << QByteArray("José") << QStringLiteral("José") << false;
    QTest::newRow("Latin-1 de um instalador antigo")
        << QByteArray("Jos\xE9") << QStringLiteral("José") << false;
    QTest::newRow("ponteiro nulo") << QByteArray() << QString() << false;
    QTest::newRow("quebra de linha não cria chave")
        << QByteArray("Ana\r\nAliasType=INTRBASE") << QStringLiteral("Ana  AliasType=INTRBASE") << true;
}

void TesteTxInstall::textosRecebidos()
{
    QFETCH(QByteArray, nome);
    QFETCH(QString, gravado);
    QFETCH(bool, aviso);
    QCOMPARE(tx.allowInstallation(0), -1);
    // Null pointers are accepted for the first and third arguments.
    QCOMPARE(tx.initIdentity(nullptr, "Zelmora", nullptr), 1);
    gravarIdentidade(raiz());
    // The company is always null, so Company is expected to be empty in every row.
    QCOMPARE(tx.validIdentity(nome.isNull() ? nullptr : nome.constData(), nullptr, 0, 0), -1);
    QCOMPARE(tx.finishDeployment(0), 1);
    IniArquivo arquivo(ini());
    QVERIFY(arquivo.carregar());
    QCOMPARE(arquivo.ler("CurrentVersion", "Name"), gravado);
    QCOMPARE(arquivo.ler("CurrentVersion", "Company"), QString());
    // AliasType keeps the registry's value, which shows that the text with a line break did not
    // create a key of its own.
    QCOMPARE(arquivo.ler("CurrentVersion", "AliasType"), QStringLiteral("PARADOX"));
    QCOMPARE(m_conversa.doTipo(TX_AVISO).size(), aviso ? 1 : 0);
}

// A forked child with no callbacks and no controlling terminal runs two installations. Questions
// and messages go to standard error, which is redirected to a file. The question is answered
// "Não", and both results come back through the exit status.
void TesteTxInstall::semCallbacksNemTerminal()
{
    gravarArquivo(registro(), fixture(QStringLiteral("registro-bde-registrado.ini")));
    QVERIFY(QDir().mkpath(raiz() + QStringLiteral("/BDE")));
    // The paths and the identity text are prepared before the fork, so the child needs no Qt
    // calls.
    const QByteArray saida = QFile::encodeName(m_pasta->filePath(QStringLiteral("stderr.txt")));
    const QByteArray arquivoRegistro = QFile::encodeName(registro());
    // Only the product's CurrentVersion section with RootDirectory, in the store's text format.
    const QByteArray identidade =
        "[Software\\Tarvex\\Zelmora\\CurrentVersion]\nRootDirectory=" + raiz().toUtf8() + "\n";

    const pid_t filho = fork();
    QVERIFY(filho >= 0);
    if (filho == 0) {
        // Only library calls and system calls here. A new session has no
        // controlling terminal.
        setsid();
        // Standard error is replaced by a file, which the parent reads after the child has exited.
        const int err = ::open(saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        // Clearing the callbacks affects only the child, because the parent's registration lives
        // in its own process.
        tx.setInstallCallbacks(nullptr, nullptr, nullptr);
        tx.allowInstallation(0);
        tx.initIdentity("", "Zelmora", "");
        // The store file is truncated and overwritten with just the identity section, in place of
        // the program writing it.
        const int reg = ::open(arquivoRegistro.constData(), O_WRONLY | O_TRUNC);
        const bool escrito = reg >= 0 && ::write(reg, identidade.constData(), size_t(identidade.size())) ==
                                             ssize_t(identidade.size());
        ::close(reg);
        tx.validIdentity("Ana", "Empresa", 0, 0);
        const int primeira = tx.finishDeployment(0); // the question, answered "Não"
        // InitIdentity clears the identity again, so the second FinishDeployment has no
        // RootDirectory.
        tx.initIdentity("", "Zelmora", "");
        const int segunda = tx.finishDeployment(0); // no identity: both messages
        // The exit code packs both results. For example, a first result of 1 and a second of 0
        // give 10, which the parent expects. 99 marks a failed write of the store.
        _exit(escrito ? primeira * 10 + segunda : 99);
    }
    int estado = 0;
    // The parent waits for the child and requires a normal exit before reading the code.
    QCOMPARE(waitpid(filho, &estado, 0), filho);
    QVERIFY(WIFEXITED(estado));
    QCOMPARE(WEXITSTATUS(estado), 10);

    const QString texto = QString::fromUtf8(lerArquivo(QFile::decodeName(saida)));
    // Without a terminal or callbacks, the "\r\n" line ends in the texts are written as "\n".
    QVERIFY(!texto.contains(QLatin1Char('\r')));
    QVERIFY2(texto.contains(
                 QStringLiteral("O Assistente de Instalação encontrou a\nseguinte configuração do BDE:\n")),
             qPrintable(texto));
    // The answer is printed right after the question.
    QVERIFY(texto.contains(QStringLiteral("(Em caso de dúvida, escolha \"Não\")\nResposta: Não")));
    QVERIFY(texto.contains(QString(MensagemIni).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    QVERIFY(texto.contains(QString(MensagemBDE).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    // Answering "Não" rewrote the engine configuration in the shared store, as seen from the
    // parent.
    QCOMPARE(ler(ChaveEngine, QStringLiteral("CONFIGFILE01")), raiz() + QStringLiteral("/IDAPI.CFG"));
}

QTEST_GUILESS_MAIN(TesteTxInstall)
#include "tst_txinstall.moc"
