#pragma once

#include <QDateTime>

// The packed FAT (MS-DOS) date and time of archive entries, in local time:
// date in the high 16 bits (years since 1980, month, day), time in the low 16
// bits (hours, minutes, seconds / 2).
class DataHoraDos
{
public:
    // 0 when the moment falls outside 1980 to 2107 or is invalid.
    static qint32 empacotar(const QDateTime &momento);
    // Invalid when the fields do not form a date and time.
    static QDateTime desempacotar(qint32 valor);
};
