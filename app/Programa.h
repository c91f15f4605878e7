#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

// What the program does before its first window: the command line it
// answers like other desktop programs, and Qt's own translations.
namespace Programa
{

// What the command line asks for. Read before the window system is reached,
// so that --help and --version answer without a display.
enum class Pedido { Iniciar, Ajuda, Versao };
Pedido lerPedido(const QStringList &argumentos); // without the program's name

// Arguments left after the toolkit took its own options (-platform,
// -style...): none is expected. The message for the first one, or empty.
QString argumentosSobrando(const QStringList &argumentos);

QString textoAjuda();
QString textoVersao();

// The language of Qt's own texts (file, print and page set-up dialogs,
// standard buttons, the text boxes' context menus): the system's when it is
// a Portuguese one, else Brazilian Portuguese, the program's own language.
QLocale idiomaQt(const QLocale &sistema);

// Installs Qt's translation for `idioma` from `pasta` (Qt's translations
// folder by default), falling back to Brazilian Portuguese when the folder
// has none for that variant. Returns the file loaded, or empty when none
// was found (the texts then stay in English; the program goes on).
QString instalarTraducoesQt(QCoreApplication &aplicacao, const QLocale &idioma, const QString &pasta = {});

} // namespace Programa
