/*
 * Collects a profile's policy rows through add, one at a time, and derives what the editor shows
 * through result. Interfaces are kept in the order they first appear, and only rows of the first
 * interface become periods. Every row's signature is stored under its interface. result compares
 * those signatures, sorted, with the first interface's signatures. differingWarning turns the
 * differing list into text.
 */
#include "clientshell/policies/PolicyRowReader.h"

#include "clientshell/policies/PeriodTime.h"
#include "hostaccess/TBsResults.h"

#include <algorithm>

void PolicyRowReader::add(const Row &row, const std::function<std::shared_ptr<PeriodData>()> &settings)
{
    // Each interface is kept once, and the first row's interface becomes the first one.
    if (!m_policy.interfaces.contains(row.exitType))
        m_policy.interfaces << row.exitType;
    // A signature is recorded before the checks below, so a row that is left out still counts in
    // the comparison.
    m_signatures[row.exitType] << row.signature;
    // interfaces cannot be empty here, since the row's interface was added above.
    if (row.exitType != m_policy.interfaces.first())
        return;
    // settings() runs for every row of the first interface, including rows then left out.
    const Period period{PeriodTime::parse(row.startTime), PeriodTime::parse(row.endTime), row.dayOfWeek, settings()};
    if (!period.start.isValid() || !period.end.isValid() || !PeriodList::days().contains(row.dayOfWeek)) {
        m_policy.problems << QStringLiteral("A policy row of %1 for the interface %2 (%3 to %4, %5) cannot be read "
                                            "and is left out.")
                                 .arg(row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek);
        return;
    }
    // The host applies a period from its start to its end, an end of midnight or of the
    // day's last second being the end of the day: shown, one that ends before it starts
    // would seem to hold overnight.
    const bool endOfDay = period.end == QTime(0, 0) || period.end == QTime(23, 59, 59);
    // Ending at 00:00 or 23:59:59 always passes. 17:00 to 08:00 is left out, and so is 08:00 to
    // 08:00.
    if (!endOfDay && period.end <= period.start) {
        m_policy.problems << QStringLiteral("A policy row of %1 for the interface %2 (%3 to %4, %5) does not end "
                                            "after it starts, so the host applies it at no time; it is left out.")
                                 .arg(row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek);
        return;
    }
    m_policy.periods << period;
}

RetrievedPeriods PolicyRowReader::result() const
{
    // Working on copies leaves the collected rows unsorted, so result can be called again.
    RetrievedPeriods policy = m_policy;
    QMap<QString, QStringList> signatures = m_signatures;
    // Sorting makes the same rows in a different order compare equal.
    for (QStringList &list : signatures)
        std::sort(list.begin(), list.end());
    // With no rows there are no interfaces, and this loop never reaches first(). The first
    // interface always equals itself and is never listed.
    for (const QString &exitType : std::as_const(policy.interfaces)) {
        if (signatures.value(exitType) != signatures.value(policy.interfaces.first()))
            policy.differing << exitType;
    }
    return policy;
}

QString PolicyRowReader::value(const TBsResults &results, const char *column, int row)
{
    const TBsColumn *found = results.FindColumn(QLatin1String(column));
    // A missing column gives an empty text rather than a failure.
    return found ? results.value(*found, row) : QString();
}

QString PolicyRowReader::differingWarning(const RetrievedPeriods &policy)
{
    if (policy.differing.isEmpty())
        return QString();
    const QString interfaces = policy.differing.size() == 1
                                   ? QStringLiteral("The interface %1 has periods of its own, which differ")
                                   : QStringLiteral("The interfaces %1 have periods of their own, which differ");
    // Two interfaces give "The interfaces TELNET, ODBC have periods of their own ..." followed by
    // the name of the interface whose periods are shown.
    return interfaces.arg(policy.differing.join(QStringLiteral(", ")))
           + QStringLiteral(" from those shown (the periods of %1). Saving gives every chosen interface the periods "
                            "shown.")
                 .arg(policy.interfaces.first());
}
