#pragma once

#include "clientshell/policies/RetrievedPeriods.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class TBsResults;

// Reads a profile's policy rows, as "SELECT * ... ORDER BY EXITTYPE" returns them, into
// what the editor shows: the periods of the first interface, and the interfaces whose
// rows (times, day and settings, in any order) differ from the first's.
class PolicyRowReader
{
public:
    // What a row is read by; `signature` holds whatever makes two rows alike.
    struct Row
    {
        const QString &profile;
        const QString &exitType;
        const QString &startTime;
        const QString &endTime;
        const QString &dayOfWeek;
        QString signature;
    };

    // `settings` makes the period's settings; it is called for the first interface's rows only.
    void add(const Row &row, const std::function<std::shared_ptr<PeriodData>()> &settings);
    RetrievedPeriods result() const;

    // The row's value of `column`; empty when the result set has no such column.
    static QString value(const TBsResults &results, const char *column, int row);
    // The warning that a save would give the differing interfaces the shown periods;
    // empty when none differs.
    static QString differingWarning(const RetrievedPeriods &policy);

private:
    RetrievedPeriods m_policy;
    QMap<QString, QStringList> m_signatures;
};
