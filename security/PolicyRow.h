#pragma once

#include <QString>

// One YKMONSEC row as the host returns it, every value a trimmed text.
struct PolicyRow
{
    QString profile;
    QString startTime; // "hh:nn:ss", 24-hour
    QString endTime;   // 00:00:00 is the end of the day
    QString exitType;
    QString allowAccess; // "1" allow, "0" exclude
    QString proxyUser;
    QString audit;     // "1" audited
    QString dayOfWeek; // "All" or a weekday
    QString localPort; // "0" for all ports
};
