#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The text of the "FILE:ENTRY" list entry: one line per archived file, lines
// separated by CR LF, each "name TAB packed-date = size".
class ListaEntradaBackup
{
public:
    struct Linha {
        QString nome;
        qint32 data = 0;
        qint64 tamanho = 0;
        bool dataValida = false;
        bool tamanhoValido = false;
    };

    // One line with its CR LF; the name must already be known to be writable.
    static QByteArray linha(const QByteArray &nome, qint32 data, qint64 tamanho);
    // Lines of a list text; a line without TAB keeps only its name and empty
    // lines are left out.
    static QList<Linha> interpretar(const QByteArray &texto);
    // The line GetContents shows: name, date in the short date format, size.
    static QString descrever(const Linha &linha);
};
