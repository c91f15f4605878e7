/*
 * Opens the desktop's own settings tool for regional formats, date and time, or display. For the
 * requested panel it walks a list of known tool programs with their arguments. Programs not found
 * on the PATH are skipped, and the first one that starts is launched as a detached process, so the
 * tool runs independently of this program.
 */
#include "shell/ComandosSistema.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace
{

// One candidate tool: the executable's name, looked up on the PATH, and its command-line
// arguments.
struct Ferramenta {
    const char *programa;
    std::vector<const char *> argumentos;
};

// The settings tools of the common desktops, in the order they are tried.
std::vector<Ferramenta> ferramentas(ComandosSistema::Painel painel)
{
    switch (painel) {
    case ComandosSistema::Painel::Regional:
        return {{"gnome-control-center", {"region"}},
                {"kcmshell6", {"kcm_regionandlang"}},
                {"kcmshell5", {"kcm_formats"}},
                {"mate-language-properties", {}}};
    case ComandosSistema::Painel::DataHora:
        return {{"gnome-control-center", {"datetime"}},
                {"kcmshell6", {"kcm_clock"}},
                {"kcmshell5", {"clock"}},
                {"mate-time-admin", {}},
                {"time-admin", {}}};
    case ComandosSistema::Painel::Video:
        return {{"gnome-control-center", {"display"}},
                {"kcmshell6", {"kcm_kscreen"}},
                {"kcmshell5", {"kcm_kscreen"}},
                {"xfce4-display-settings", {}},
                {"mate-display-properties", {}},
                {"arandr", {}},
                {"lxrandr", {}}};
    }
    // Reached only for a Painel value outside the three cases; the empty list makes abrirPainel
    // return false.
    return {};
}

} // namespace

bool ComandosSistema::abrirPainel(Painel painel)
{
    for (const Ferramenta &f : ferramentas(painel)) {
        // findExecutable searches the PATH and returns an empty string for a missing program, so
        // tools of other desktops are passed over.
        const QString programa = QStandardPaths::findExecutable(QString::fromLatin1(f.programa));
        if (programa.isEmpty())
            continue;
        QStringList argumentos;
        for (const char *a : f.argumentos)
            argumentos << QString::fromLatin1(a);
        // A tool that is found but fails to start does not end the search; the next candidate is
        // tried. For example, for Video on a system with only kcmshell5, "kcmshell5 kcm_kscreen"
        // is started.
        if (QProcess::startDetached(programa, argumentos))
            return true;
    }
    return false;
}
