/*
 * Formats and parses period times in the fixed C locale, so the AM/PM markers and digits do not
 * follow the user's locale; seconds and fromSeconds convert to and from seconds after midnight.
 */
#include "clientshell/policies/PeriodTime.h"

#include "clientshell/policies/PeriodEngine.h"

#include <QLocale>

namespace {

const QLocale &fixed()
{
    static const QLocale c(QLocale::C);
    return c;
}

} // namespace

QString PeriodTime::text(const QTime &time)
{
    return fixed().toString(time, QStringLiteral("hh:mm:ss AP"));
}

QString PeriodTime::hostText(const QTime &time)
{
    return fixed().toString(time, QStringLiteral("HH:mm:ss"));
}

QTime PeriodTime::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The 24-hour form is tried first; "08:00:00 AM" fails it and is then read by the 12-hour
    // format.
    for (const char *format : {"H:mm:ss", "h:mm:ss AP"}) {
        const QTime time = fixed().toTime(trimmed, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return QTime();
}

int PeriodTime::seconds(const QTime &time)
{
    return time.msecsSinceStartOfDay() / 1000;
}

QTime PeriodTime::fromSeconds(int seconds)
{
    // Wraps by PeriodEngine::SecondsPerDay before scaling to milliseconds, so a value equal to a
    // whole day comes back as midnight.
    return QTime::fromMSecsSinceStartOfDay(seconds % PeriodEngine::SecondsPerDay * 1000);
}
