#pragma once

#include <QString>

// One monitoring policy row of YKMONAUD as the host returns it, every value trimmed.
struct AuditRow
{
    QString profile;
    QString startTime; // "hh:nn:ss", 24-hour; 00:00:00 as an end is the end of the day
    QString endTime;
    QString exitType;
    QString accountingCode;
    QString logConnection; // "1" or "0", as the flags below
    QString debug;
    QString jobLog;
    QString outputQueue;
    QString outputQueueLibrary;
    QString requestsInJobLog;
    QString dayOfWeek;
};
