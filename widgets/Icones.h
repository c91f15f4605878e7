#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's icons, drawn at run time (no image files): a rounded badge
// in the colour of the command's group with a short abbreviation.
class Icones
{
public:
    static QIcon emblema(const QString &sigla, const QColor &cor);
    // The picture of the splash window and the about box.
    static QPixmap logotipo(int lado);
};
