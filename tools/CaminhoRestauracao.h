#pragma once

#include <QString>
#include <QStringList>

// Where a stored name is restored on this system. Names written here are full
// Linux names ("/home/ana/dados/fase.db"); names written on Windows
// ("c:\dados\fase.db", "\\servidor\dados\fase.db") keep working: their
// backslashes separate folders and their drive or share is the root part.
class CaminhoRestauracao
{
public:
    enum class Modo { Original, Relativo, Absoluto };

    struct Nome {
        QString raiz;       // "/", "c:\", "\\servidor\dados\" or empty
        QStringList partes; // folders and file name, without "." and empty parts
    };

    // Splits a stored name. False for an unsafe name: a ".." part, a control
    // character, or no file name at its end.
    static bool decompor(const QString &nomeArmazenado, Nome &nome);
    // The target of a stored name, empty for an unsafe one. Original: the
    // stored name (a Windows name without its drive, from the root folder).
    // Relative: the folder followed by the name without its root part.
    // Absolute: the folder followed by the file name only. Without a folder
    // the original place is used.
    static QString destino(const QString &nomeArmazenado, Modo modo, const QString &pasta);
};
