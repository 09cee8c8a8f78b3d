#include "resources/assignment/Assignment.h"

#include "resources/templates/HostList.h"

QList<Assignment> Assignment::fromList(const HostList &rows)
{
    QList<Assignment> assignments;
    // The governor applies a row to the profile and command its PROFILE and EXITTYPE name
    // upper-cased and trimmed.
    for (int row = 0; row < rows.size(); ++row)
        assignments << Assignment{rows.value(row, QStringLiteral("PROFILE")).trimmed().toUpper(),
                                  rows.value(row, QStringLiteral("TIMEID")).toInt(),
                                  rows.value(row, QStringLiteral("TEMPLNAME")),
                                  rows.value(row, QStringLiteral("EXITTYPE")).trimmed().toUpper()};
    return assignments;
}

QString Assignment::select()
{
    return QStringLiteral("SELECT PROFILE, TIMEID, TEMPLNAME, EXITTYPE FROM YKMONRES WHERE TEMPLNAME <> ' ' ");
}
