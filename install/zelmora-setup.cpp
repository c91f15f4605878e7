// zelmora-setup: the installation program of this system. It loads
// libtxInstall.so and calls its exports in the order the library expects,
// copying the program files and writing the product's identity into the
// local machine's registry in between. scripts/install.sh runs it.
#include "install/txInstall.h"
#include "platform/ArquivosPrivados.h"
#include "platform/RegistroSistema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <dlfcn.h>

namespace
{

// The address the program itself uses when the settings have none.
const char *const EnderecoTarvex = "https://www.tarvex.com.br";

// Errors go to stderr, one per line, in the local encoding.
void erro(const QString &texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

// Each pointer has the type txInstall.h declares for its export, so every call below is checked
// against the header.
struct Biblioteca {
    void *handle = nullptr;
    decltype(&AllowInstallation) allowInstallation = nullptr;
    decltype(&InitIdentity) initIdentity = nullptr;
    decltype(&ValidIdentity) validIdentity = nullptr;
    decltype(&FinishDeployment) finishDeployment = nullptr;

    bool carregar(const QString &caminho)
    {
        // RTLD_NOW resolves every symbol at load time, so a library with a missing dependency is
        // refused here rather than mid-installation; RTLD_LOCAL keeps its symbols away from later
        // loads.
        handle = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            erro(QStringLiteral("Não foi possível carregar %1: %2")
                     .arg(caminho, QString::fromLocal8Bit(dlerror())));
            return false;
        }
        allowInstallation = reinterpret_cast<decltype(allowInstallation)>(dlsym(handle, "AllowInstallation"));
        initIdentity = reinterpret_cast<decltype(initIdentity)>(dlsym(handle, "InitIdentity"));
        validIdentity = reinterpret_cast<decltype(validIdentity)>(dlsym(handle, "ValidIdentity"));
        finishDeployment = reinterpret_cast<decltype(finishDeployment)>(dlsym(handle, "FinishDeployment"));
        // If any of the four exports is missing, the file is refused.
        if (!allowInstallation || !initIdentity || !validIdentity || !finishDeployment) {
            erro(QStringLiteral("%1 não é a biblioteca de instalação esperada.").arg(caminho));
            return false;
        }
        return true;
    }
};

bool copiar(const QString &origem, const QString &pasta)
{
    const QString destino = QDir(pasta).filePath(QFileInfo(origem).fileName());
    // A file already in the installation folder, resolving to the same path, is left in place.
    if (QFileInfo(origem).canonicalFilePath() == QFileInfo(destino).canonicalFilePath())
        return true;
    // The temporary file sits in the destination folder, so the rename below stays on one
    // filesystem.
    const QString temporario = destino + QStringLiteral(".novo");
    // A leftover from an earlier run is removed because QFile::copy does not overwrite.
    QFile::remove(temporario);
    if (!QFile::copy(origem, temporario)) {
        erro(QStringLiteral("Não foi possível copiar %1 para %2.").arg(origem, pasta));
        return false;
    }
    // The new file takes the old one's place in one step, so a running copy
    // of the program keeps its file.
    if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
        // The temporary copy is removed so that a failed run leaves only the old file.
        QFile::remove(temporario);
        erro(QStringLiteral("Não foi possível instalar %1.").arg(destino));
        return false;
    }
    std::printf("%s\n", qPrintable(QStringLiteral("Instalado: %1").arg(destino)));
    return true;
}

// Writes the identity keys under the local machine's root, creating them when missing, and stops
// at the first value that fails; keys and values written before it remain.
bool gravarIdentidade(const QString &produto, const QList<QPair<QString, QString>> &atual,
                      const QList<QPair<QString, QString>> &paginas)
{
    RegistroSistema registro(RegistroSistema::Raiz::MaquinaLocal);
    const QString base = QStringLiteral("\\Software\\Tarvex\\") + produto;
    for (const auto &[chave, valores] : {qMakePair(base + QStringLiteral("\\CurrentVersion"), atual),
                                         qMakePair(base + QStringLiteral("\\HomePages"), paginas)}) {
        // The second argument creates the key when it is missing.
        bool ok = registro.abrirChave(chave, true);
        // The loop stops at the first failed write, whose error is reported below.
        for (auto i = valores.cbegin(); ok && i != valores.cend(); ++i)
            ok = registro.escreverTexto(i->first, i->second);
        if (!ok) {
            erro(QStringLiteral("Não foi possível gravar a identidade do produto no registro: %1")
                     .arg(registro.erro()));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelmora-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Instala o Zelmora e grava o seu arquivo de configuração."));
    parser.addHelpOption();
    const QCommandLineOption optRoot(QStringLiteral("root"), QStringLiteral("Pasta de instalação."),
                                     QStringLiteral("pasta"));
    const QCommandLineOption optData(
        QStringLiteral("data"),
        QStringLiteral("Pasta do banco de dados (padrão: <pasta de instalação>/Dados)."),
        QStringLiteral("pasta"));
    const QCommandLineOption optName(QStringLiteral("name"), QStringLiteral("Nome do usuário."),
                                     QStringLiteral("nome"));
    const QCommandLineOption optCompany(QStringLiteral("company"), QStringLiteral("Empresa do usuário."),
                                        QStringLiteral("empresa"));
    const QCommandLineOption optInstall(
        QStringLiteral("install"), QStringLiteral("Arquivo a copiar para a pasta de instalação (repetível)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption optLibrary(
        QStringLiteral("library"),
        QStringLiteral("A biblioteca de instalação (padrão: ao lado deste programa)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption optProduct(QStringLiteral("product"), QStringLiteral("Nome do produto."),
                                        QStringLiteral("nome"), QStringLiteral("Zelmora"));
    const QCommandLineOption optUpdate(QStringLiteral("update-url"),
                                       QStringLiteral("Endereço da verificação de versão."),
                                       QStringLiteral("endereço"), QString::fromUtf8(EnderecoTarvex));
    parser.addOptions({optRoot, optData, optName, optCompany, optInstall, optLibrary, optProduct, optUpdate});
    parser.process(app);

    // Exit code 2 marks a usage or library error, 1 a failed installation step.
    if (!parser.isSet(optRoot) || !parser.isSet(optName) || !parser.isSet(optCompany)) {
        erro(QStringLiteral("Informe --root, --name e --company."));
        return 2;
    }
    // Paths are made absolute and cleaned before they reach the registry; run from /home/u,
    // "x/../app" becomes "/home/u/app".
    const QString raiz = QDir::cleanPath(QFileInfo(parser.value(optRoot)).absoluteFilePath());
    const QString dados = QDir::cleanPath(
        QFileInfo(parser.isSet(optData) ? parser.value(optData) : raiz + QStringLiteral("/Dados"))
            .absoluteFilePath());
    const QString produto = parser.value(optProduct);
    // By default the library is looked for beside this program, under the name TXINSTALL_NOME
    // gives.
    const QString biblioteca =
        parser.isSet(optLibrary)
            ? parser.value(optLibrary)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TXINSTALL_NOME));

    Biblioteca tx;
    // The engine registration is read right after loading, before any folder is made or file
    // copied.
    if (!tx.carregar(biblioteca))
        return 2;

    // Before anything is installed: the engine registration found on the machine.
    tx.allowInstallation(0);

    // The data folder holds the database: its owner's only when made here;
    // one the administrator prepared (a shared installation) keeps its modes.
    if (!QDir().mkpath(raiz) || !ArquivosPrivados::criarPasta(dados)) {
        // The folders must exist before copying; the data folder is made through ArquivosPrivados.
        erro(QStringLiteral("Não foi possível criar as pastas %1 e %2.").arg(raiz, dados));
        return 1;
    }
    // Copying stops at the first failure; files already installed stay.
    for (const QString &arquivo : parser.values(optInstall))
        if (!copiar(arquivo, raiz))
            return 1;

    const QByteArray versao = QByteArrayLiteral(ZELMORA_VERSION);
    // The previous identity is deleted before the new one is written, since reversing the order
    // would erase the fresh values. A failed deletion is only reported and the installation goes
    // on.
    if (tx.initIdentity("zelmora-setup", produto.toUtf8().constData(), versao.constData()) == 0)
        erro(QStringLiteral("A identidade anterior do produto não pôde ser apagada do registro."));

    const QString nome = parser.value(optName);
    const QString empresa = parser.value(optCompany);
    // The empty values are still written, so every value name exists in both keys. AliasName is
    // "px_" followed by the product name, e.g. "px_Loja" for the product "Loja"; ServerName holds
    // the data folder.
    const bool gravou = gravarIdentidade(produto,
                                         {{QStringLiteral("Company"), empresa},
                                          {QStringLiteral("Name"), nome},
                                          {QStringLiteral("RootDirectory"), raiz},
                                          {QStringLiteral("AliasType"), QStringLiteral("PARADOX")},
                                          {QStringLiteral("AliasName"), QStringLiteral("px_") + produto},
                                          {QStringLiteral("IPServer"), QString()},
                                          {QStringLiteral("ServerName"), dados},
                                          {QStringLiteral("NetFileDir"), QString()},
                                          {QStringLiteral("PrivateDir"), QString()},
                                          {QStringLiteral("MappedLetter"), QString()}},
                                         {{QStringLiteral("Registro"), QString()},
                                          {QStringLiteral("Suporte"), QString()},
                                          {QStringLiteral("Update"), parser.value(optUpdate)},
                                          {QStringLiteral("Vendor"), QString()}});
    // Without the identity in the registry, the library is not called again.
    if (!gravou)
        return 1;

    // The result is not checked: ValidIdentity returns -1 in every case.
    tx.validIdentity(nome.toUtf8().constData(), empresa.toUtf8().constData(), 0, 0);
    // The library has already shown each failure as a message, so only the exit code reports it
    // here.
    if (tx.finishDeployment(0) == 0)
        return 1;
    // The message names the file as the installation folder plus the product name with ".ini".
    std::printf("%s\n", qPrintable(QStringLiteral("Configuração gravada em %1/%2.ini").arg(raiz, produto)));
    return 0;
}
