/*
 * Answers the command line before the windowing toolkit starts, then picks Qt's own translation
 * once it has. lerPedido classifies the raw arguments, and textoAjuda and textoVersao supply the
 * texts that main prints for help and version. argumentosSobrando reports whatever QApplication
 * left after taking its own options. idiomaQt chooses the language and instalarTraducoesQt loads
 * the matching qtbase catalogue into the application.
 */
#include "app/Programa.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Programa
{

Pedido lerPedido(const QStringList &argumentos)
{
    // The first help or version flag found decides, wherever it stands. For example, {"x", "-v",
    // "-h"} gives Versao, and "x" is left for argumentosSobrando to report later.
    for (const QString &a : argumentos) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return Pedido::Ajuda;
        if (a == QLatin1String("-v") || a == QLatin1String("--version"))
            return Pedido::Versao;
    }
    return Pedido::Iniciar;
}

QString argumentosSobrando(const QStringList &argumentos)
{
    if (argumentos.isEmpty())
        return {};
    // Only the first leftover is reported. For example, {"-foo", "bar"} yields "opção
    // desconhecida: -foo", and "bar" yields "argumento inesperado: bar".
    const QString &a = argumentos.first();
    const QString texto = a.startsWith(QLatin1Char('-')) ? QStringLiteral("opção desconhecida: %1")
                                                         : QStringLiteral("argumento inesperado: %1");
    return QStringLiteral("Zelmora: %1\nUse \"Zelmora --help\" para ver as opções.\n").arg(texto.arg(a));
}

QString textoAjuda()
{
    return QStringLiteral("Uso: Zelmora [opções]\n"
                          "Análise de Pontos de Função: aplicativos, projetos, funções, contagens e custos.\n"
                          "\n"
                          "Opções:\n"
                          "  -h, --help       mostra esta ajuda e sai\n"
                          "  -v, --version    mostra a versão e sai\n"
                          "  -platform, -style, -display ...  as opções de todo programa Qt\n"
                          "\n"
                          "A instalação (Zelmora.ini, a pasta de dados e o banco de dados) fica em\n"
                          "$ZELMORA_HOME quando definida; senão, para o programa instalado pelo pacote,\n"
                          "em ~/.local/share/Zelmora; senão, na pasta do programa. O primeiro início\n"
                          "cria uma instalação vazia nessa pasta.\n"
                          "\n"
                          "O programa de linha de comando zelmora-cli trabalha no mesmo banco de dados.\n");
}

QString textoVersao()
{
    return QStringLiteral("Zelmora %1\n").arg(QStringLiteral(ZELMORA_VERSION));
}

QLocale idiomaQt(const QLocale &sistema)
{
    // Every Portuguese variant of the system locale is kept as it is; every other language maps to
    // pt_BR.
    if (sistema.language() == QLocale::Portuguese)
        return sistema;
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString instalarTraducoesQt(QCoreApplication &aplicacao, const QLocale &idioma, const QString &pasta)
{
    const QString origem = pasta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : pasta;
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // "qtbase" holds the texts of the widgets and the print dialogs.
    for (const QLocale &l : {idioma, brasil}) {
        auto *tradutor = new QTranslator(&aplicacao);
        if (tradutor->load(l, QStringLiteral("qtbase"), QStringLiteral("_"), origem) &&
            QCoreApplication::installTranslator(tradutor))
            return tradutor->filePath();
        // A translator that failed is deleted, so only the installed one stays parented to the
        // application.
        delete tradutor;
    }
    return {};
}

} // namespace Programa
