/*
 * Turns the numbers YKFEEDBACK returns into the picture and sentence of each feedback row. An
 * unused-index action always yields four findings (maintenance state, days unused, validity,
 * percent behind), and the last one is hidden unless delayed keys are pending. A created-index
 * action yields four findings built from last use, query use, statistics use and days used. Shared
 * count thresholds decide in favour, doubtful or against.
 */
#include "indextools/autodba/console/FeedbackFindings.h"

namespace FeedbackFindings {

namespace {

Finding maintenance(const QString &maint)
{
    // The comparisons are exact and case-sensitive, so any other spelling falls through to the
    // doubtful "unrecognized" sentence.
    if (maint == QLatin1String("*IMMED"))
        return {Against, QStringLiteral("It appears action executed by Autonomic DBA has been undone manually, as "
                                        "maintenance state is *IMMED instead of *DLY or *REBLD.")};
    if (maint == QLatin1String("*DLY"))
        return {InFavour, QStringLiteral("Maintenance state *DLY significantly minimizes cost of index maintenance.")};
    if (maint == QLatin1String("*REBLD"))
        return {InFavour, QStringLiteral("Maintenance state *REBLD removes overhead of index maintenance.")};
    return {Doubtful, QStringLiteral("Maintenance state ") + maint + QStringLiteral(" is unrecognized.")};
}

Finding unusedDays(int unused, int threshold)
{
    // Strictly greater: when unused equals threshold the finding is against, with a difference of
    // 0 "days less than". For example, 45 days unused against a threshold of 30 is in favour, with
    // 15 days more.
    const bool beyond = threshold < unused;
    return {beyond ? InFavour : Against,
            QStringLiteral("Constraint has been unused for ") + QString::number(unused) + QStringLiteral(" days which is ")
                + QString::number(beyond ? unused - threshold : threshold - unused)
                + (beyond ? QStringLiteral(" days more than configured ") : QStringLiteral(" days less than configured "))
                + QStringLiteral(" threshold.")};
}

// The picture of a count: above 10 in favour, 1 to 10 doubtful, none against.
Picture byCount(qint64 count)
{
    // Examples: 11 is in favour, 10 and 1 are doubtful, 0 is against. A negative count is also
    // against.
    return count > 10 ? InFavour : (count >= 1 ? Doubtful : Against);
}

Finding lastUse(int daysSinceLastUse, int daysSinceCreation)
{
    // Equal day counts mean the index has not been used since it was built, so the sentence says
    // "created" instead of "used".
    const bool created = daysSinceLastUse == daysSinceCreation;
    const QString word = created ? QStringLiteral("created ") : QStringLiteral("used ");
    const QString days = QString::number(daysSinceLastUse);
    // After more than 40 days the answer is always against, whatever the other counts are.
    if (daysSinceLastUse > 40)
        return {Against, QStringLiteral("Index built by Autonomic DBA has last been ") + word + days
                             + QStringLiteral(" days ago. Consider rolling back this index creation via Undo ")
                             + QStringLiteral("option, especially if it shows up in Unused Index Autonomic DBA component.")};
    // 0 days reads "today! ". Any other count reads "last been ... N days ago."
    QString text = daysSinceLastUse == 0
                       ? QStringLiteral("Index built by Autonomic DBA has been ") + word + QStringLiteral("today! ")
                       : QStringLiteral("Index built by Autonomic DBA has last been ") + word + days
                             + QStringLiteral(" days ago.");
    // The closing sentence depends only on whether the index has been used, not on how many days
    // have passed.
    text += created ? QStringLiteral(" Please allow index some time to ")
                          + QStringLiteral("mature before gaging if it is providing value or not.")
                    : QStringLiteral("This index is providing benefit and should be kept.");
    // 0 to 7 days is in favour and 8 to 40 is doubtful. For example, 3 days since creation with 3
    // days since last use gives "created 3 days ago" plus the advice to wait, in favour.
    return {daysSinceLastUse < 8 ? InFavour : Doubtful, text};
}

// A use count: none is against the index, the text says how it was used, and a count
// in favour adds why it should be kept.
Finding useCount(qint64 count, const QString &unused, const QString &use, const QString &benefit)
{
    const Picture picture = byCount(count);
    // Against shows only the fixed "not used" sentence. The count and the benefit sentence are
    // left out.
    if (picture == Against)
        return {picture, unused};
    QString text = QStringLiteral("Index has been used ") + QString::number(count) + QStringLiteral(" times for ") + use
                   + QStringLiteral(".");
    if (picture == InFavour)
        text += benefit;
    return {picture, text};
}

Finding queryUse(qint64 count)
{
    return useCount(count,
                    QStringLiteral("Index has not been used for query implementation. It could still be used by "
                                   "query optimizer for statistics or directly by HLL programs, so refer to the "
                                   "remaining stats to gage if this index is providing benefit."),
                    QStringLiteral("query implementation"),
                    QStringLiteral(" Index is providing direct benefit to queries and should be kept."));
}

Finding statisticsUse(qint64 count)
{
    return useCount(count,
                    QStringLiteral("Index has not been used for query statistics. It could still be used by query "
                                   "optimizer for query implementation or directly by HLL programs, so refer to "
                                   "the remaining stats to gage if this index is providing benefit."),
                    QStringLiteral("query statistics"),
                    QStringLiteral(" Index is providing indirect performance benefit to queries and should be kept."));
}

Finding daysUsed(int days)
{
    // The int widens to qint64 so it shares the 10 and 1 thresholds with the use counts.
    const Picture picture = byCount(days);
    if (picture == Against)
        return {picture, QStringLiteral("Index has not been used yet. Follow recommendations outlined in the first "
                                        "feedback category (how long ago has it been since index creation/rebuild "
                                        "time).")};
    return {picture, QStringLiteral("Index has been used ") + QString::number(days)
                         + QStringLiteral(" days. If not used by query optimizer, then it's used directly by HLL programs.")};
}

} // namespace

QList<Finding> unusedIndex(const QString &maint, int unused, int threshold, const QString &valid, int percent)
{
    Finding validity;
    // Hidden by default, so the row is still present and the window always has four rows to fill.
    Finding behind{InFavour, QString(), false};
    // Only an exact "N" counts as no longer valid; any other value, including an empty one, is
    // treated as still valid.
    if (valid == QLatin1String("N")) {
        validity = {InFavour, QStringLiteral("Constraint is no longer valid, confirming it is unused.")};
    } else if (percent == 0) {
        validity = {Against, QStringLiteral("Constraint is still valid, and percentage of keys in delayed maintenance "
                                            "is zero. Either constraint is not used at all or has been rebuilt.")};
    } else {
        validity = {Doubtful,
                    QStringLiteral("Constraint is still valid, but delayed keys count signifies constraint is unused.")};
        behind = {InFavour,
                  QStringLiteral("Constraint is ") + QString::number(percent)
                      + QStringLiteral("% behind with amount of delayed keys."),
                  true};
    }
    return {maintenance(maint), unusedDays(unused, threshold), validity, behind};
}

QList<Finding> createIndex(int daysSinceLastUse, qint64 timesUsedByQuery, qint64 timesUsedForStats, int daysUsed,
                           int daysSinceCreation)
{
    // The order has to match the row names of the create-index window, because showFindings fills
    // rows by position.
    return {lastUse(daysSinceLastUse, daysSinceCreation), queryUse(timesUsedByQuery),
            statisticsUse(timesUsedForStats), FeedbackFindings::daysUsed(daysUsed)};
}

} // namespace FeedbackFindings
