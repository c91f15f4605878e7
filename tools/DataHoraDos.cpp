/*
 * Packs a local date-time into the 32-bit DOS form and back, with 2-second resolution.
 */
#include "tools/DataHoraDos.h"

qint32 DataHoraDos::empacotar(const QDateTime &momento)
{
    if (!momento.isValid())
        return 0;
    const QDateTime local = momento.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // The 7-bit year field holds 0 to 127, which is 1980 to 2107.
    if (d.year() < 1980 || d.year() > 2107)
        return 0;
    const quint32 data = quint32(d.year() - 1980) << 9 | quint32(d.month()) << 5 | quint32(d.day());
    // Seconds are halved, so 10:30:45 packs as 10<<11 | 30<<5 | 22 and unpacks as 10:30:44.
    const quint32 hora = quint32(t.hour()) << 11 | quint32(t.minute()) << 5 | quint32(t.second() / 2);
    return qint32(data << 16 | hora);
}

QDateTime DataHoraDos::desempacotar(qint32 valor)
{
    const auto v = quint32(valor);
    const quint32 data = v >> 16;
    const quint32 hora = v & 0xFFFF;
    // Fields out of range, e.g. month 0 or day 0, give an invalid date and so an empty result.
    const QDate d(int(data >> 9) + 1980, int(data >> 5 & 0x0F), int(data & 0x1F));
    const QTime t(int(hora >> 11), int(hora >> 5 & 0x3F), int(hora & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}
