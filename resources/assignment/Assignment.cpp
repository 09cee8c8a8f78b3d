#include "resources/assignment/Assignment.h"

#include "resources/templates/HostList.h"

QList<Assignment> Assignment::fromList(const HostList &rows)
{
    QList<Assignment> assignments;
    for (int row = 0; row < rows.size(); ++row)
        assignments << Assignment{rows.value(row, QStringLiteral("PROFILE")),
                                  rows.value(row, QStringLiteral("TIMEID")).toInt(),
                                  rows.value(row, QStringLiteral("TEMPLNAME")),
                                  rows.value(row, QStringLiteral("EXITTYPE"))};
    return assignments;
}

QString Assignment::select()
{
    return QStringLiteral("SELECT PROFILE, TIMEID, TEMPLNAME, EXITTYPE FROM YKMONRES WHERE TEMPLNAME <> ' ' ");
}
