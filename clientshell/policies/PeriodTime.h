#pragma once

#include <QString>
#include <QTime>

// Times of policy periods as the editors show them ("08:00:00 AM") and as the host
// tables hold them ("08:00:00", 24-hour), whatever the user's locale.
class PeriodTime
{
public:
    static QString text(const QTime &time);     // "hh:mm:ss AM"
    static QString hostText(const QTime &time); // "hh:nn:ss", 24-hour
    // A time read from either form (hours may have one digit); invalid when it is none.
    static QTime parse(const QString &text);

    // Seconds from midnight, and back (a whole day's seconds come back as midnight).
    static int seconds(const QTime &time);
    static QTime fromSeconds(int seconds);
};
