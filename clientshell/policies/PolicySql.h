#pragma once

#include "clientshell/policies/PeriodList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The statements of a saved policy and what follows them.
struct PolicyWrite
{
    // The DELETE of the chosen profiles' rows of the chosen interfaces, then one INSERT
    // per period, profile and interface, in that nesting.
    QStringList statements;
    // The profiles saved, sorted and each once: the policies the host must reload.
    QStringList profiles;
    // A profile other than QTCP got a Telnet policy, which the host enforces for QTCP only.
    bool telnetNotice = false;
};

// The SQL that the security and monitoring policy tables (YKMONSEC, YKMONAUD) share:
// a profile's rows, one row's delete and the save's frame. Every text goes into SQL
// through the literal helper; template assignments (a TEMPLNAME) are never touched.
namespace PolicySql {

// The rows of one profile that an editor retrieves, by EXITTYPE: every row the host
// applies to it, whatever the case of its PROFILE (so the save's delete takes them).
QString select(const QString &table, const QString &profile);

// The DELETE of exactly one policy row (a template assignment of the same profile stays).
QString deleteRow(const QString &table, const QString &profile, const QString &startTime, const QString &endTime,
                  const QString &dayOfWeek, const QString &exitType);
template<class Row>
QString deleteRow(const QString &table, const Row &row)
{
    return deleteRow(table, row.profile, row.startTime, row.endTime, row.dayOfWeek, row.exitType);
}

// Why a profile text is refused; empty when it is a host name or *PUBLIC.
QString profileProblem(const QString &profile);
// Why nothing can be saved: no interface or no profile chosen; empty when both are.
QString choiceMissing(const QStringList &profiles, const QStringList &exitTypes);
// Why the chosen profiles and interfaces cannot be saved; empty when they can.
QString choiceProblem(const QStringList &profiles, const QStringList &exitTypes);

// The INSERT of one period for a profile and the interface at `interface` of the save.
using Insert = std::function<QString(const QString &profile, const Period &period, qsizetype interface)>;
// The statements of a save whose choices have been checked.
PolicyWrite write(const QString &table, const QStringList &profiles, const QList<Period> &periods,
                  const QStringList &exitTypes, const Insert &insert);

// "Due to IBM Telnet exit point limitations, ..."
QString telnetNotice();

} // namespace PolicySql
