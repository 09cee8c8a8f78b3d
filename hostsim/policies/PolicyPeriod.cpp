#include "hostsim/policies/PolicyPeriod.h"

#include <QLocale>

namespace {

QTime timeOf(const QVariant &value)
{
    return QTime::fromString(value.toString().trimmed(), QStringLiteral("hh:mm:ss"));
}

} // namespace

PolicyPeriod PolicyPeriod::fromRow(const QVariant &start, const QVariant &end, const QVariant &day)
{
    return {timeOf(start), timeOf(end), day.toString().trimmed()};
}

bool PolicyPeriod::covers(const QDateTime &when) const
{
    if (day.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0
        && day.compare(QLocale::c().dayName(when.date().dayOfWeek()), Qt::CaseInsensitive) != 0)
        return false;
    const QTime now = when.time();
    // An end of midnight, or of the day's last second (the editors' whole day), is the
    // end of the day: its last second is covered to its end.
    const bool untilEndOfDay = end == QTime(0, 0) || end == QTime(23, 59, 59);
    return now >= start && (untilEndOfDay || now < end);
}
