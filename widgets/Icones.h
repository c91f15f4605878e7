#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QStyle>

// The program's icons, drawn at run time (no image files).
class Icones
{
public:
    // The icon of a command: `nome` from the desktop's icon theme when the
    // theme has it (freedesktop names such as "document-open"), else the
    // bundled drawing of that name, in the colour of the command's group.
    // The bundled drawings share one style (a dark outline over the group's
    // colour and white paper on a 24-point grid), so the program looks the
    // same on a desktop without an icon theme. An unknown name gives a null icon.
    static QIcon comando(const QString &nome, const QColor &cor);
    // Only the bundled drawing, at `lado` points (a null pixmap for an unknown name).
    static QPixmap desenho(const QString &nome, const QColor &cor, int lado);
    static QStringList desenhos();
    // A standard icon of the style under its icon-theme name, so that the
    // desktop's theme gives it when it has one (go-first, document-save...).
    static QIcon padrao(QStyle::StandardPixmap icone, const QStyle *estilo);

    // A rounded badge in the colour of the command's group with a short abbreviation.
    static QIcon emblema(const QString &sigla, const QColor &cor);
    // The picture of the splash window and the about box.
    static QPixmap logotipo(int lado);
};
