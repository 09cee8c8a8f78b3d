#pragma once

#include <QList>
#include <QString>

struct HostList;

// One assignment of a template to a profile for a command and a time frame, as the
// three policy tables hold it (the program reads it from YKMONRES).
struct Assignment
{
    QString profile;
    int timeId = 0;
    QString templateName;
    QString exitType;

    friend bool operator==(const Assignment &, const Assignment &) = default;

    // The rows of "SELECT PROFILE, TIMEID, TEMPLNAME, EXITTYPE FROM YKMONRES ...", each
    // under the profile and command the host applies it to (upper-cased and trimmed).
    static QList<Assignment> fromList(const HostList &rows);
    static QString select();
};
