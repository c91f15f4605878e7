#include "platform/ArquivosPrivados.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace ArquivosPrivados {

bool criarPasta(const QString &pasta)
{
    const QString caminho = QFileInfo(pasta).absoluteFilePath();
    if (QFileInfo(caminho).isDir())
        return true;
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
        return false;
    // mkdir applies the mode at creation: no moment with wider access.
    if (::mkdir(QFile::encodeName(caminho).constData(), 0700) == 0)
        return true;
    return QFileInfo(caminho).isDir(); // created meanwhile by another process
}

bool restringir(const QString &arquivo)
{
    return ::chmod(QFile::encodeName(arquivo).constData(), 0600) == 0;
}

} // namespace ArquivosPrivados
