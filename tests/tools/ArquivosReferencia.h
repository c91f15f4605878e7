#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The fixture archives kept in tests/data/backup, rebuilt from this code so
// that every byte of them is explained: archives as Windows wrote them (zlib,
// "c:\" names), as this system writes them (libdeflate, Linux names), the old
// "EC2"/"FILE:LIST" form, and archives broken on purpose.
class ArquivosReferencia
{
public:
    static QStringList nomes();
    static QByteArray construir(const QString &nome);
    static QString caminho(const QString &nome);

    // 15/03/2004 10:20:30 in the packed FAT form.
    static qint32 dataPadrao();
    // Contents of the archived files.
    static QByteArray fase();      // 40000 bytes of text: three blocks
    static QByteArray leiaMe();    // a few bytes
    static QByteArray aleatorio(); // 20000 bytes that do not compress: stored
};
