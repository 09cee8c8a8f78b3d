/*
 * Computes the status bar's figures. byBenefit tallies the ADVBENEFIT column of rows already
 * fetched into high, medium and low, keeping each other value once. unrecognisedMessage turns
 * those leftover values into one sentence. total runs the view's count statement on the host and
 * returns its TTLADVICE.
 */
#include "indextools/autodba/console/AdviceCounts.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "indextools/autodba/console/AutoDbaViews.h"

AdviceCounts::ByBenefit AdviceCounts::byBenefit(const TBsResults &rows)
{
    ByBenefit counts;
    // Indexed by benefit minus one, so "1" raises high, "2" medium and "3" low.
    int *levels[] = {&counts.high, &counts.medium, &counts.low};
    const TBsColumn *benefit = rows.FindColumn(QStringLiteral("ADVBENEFIT"));
    // With no ADVBENEFIT column the loop never runs, and every count stays 0 with no unrecognised
    // values.
    for (int row = 0; benefit && row < rows.rowCount(); ++row) {
        const QString value = rows.value(*benefit, row);
        if (value == QLatin1String("1") || value == QLatin1String("2") || value == QLatin1String("3"))
            ++*levels[value.toInt() - 1];
        else if (!counts.unrecognised.contains(value))
            counts.unrecognised << value;
    }
    return counts;
}

QString AdviceCounts::unrecognisedMessage(const ByBenefit &counts)
{
    if (counts.unrecognised.isEmpty())
        return {};
    return QStringLiteral("Priority ") + counts.unrecognised.join(QStringLiteral(", "))
           + QStringLiteral(" is unrecognized. Report error to Quillantrex Technology support.");
}

QString AdviceCounts::total(TBsComm *connection, const QString &layout, const QString &gridSql)
{
    const std::unique_ptr<TBsResults> count
        = HostQuery::select(connection, AutoDbaViews::adviceCountSql(layout, gridSql));
    if (count->rowCount() == 0 || !count->FindColumn(QStringLiteral("TTLADVICE")))
        return QStringLiteral(" ");
    return count->GetValue(QStringLiteral("TTLADVICE"), 0);
}
