#pragma once

#include <QList>
#include <QString>

// The findings the feedback windows show for an action the autonomic DBA carried
// out: one row each, a state picture and a sentence.
namespace FeedbackFindings {

enum Picture { InFavour = 0, Against = 1, Doubtful = 2 };

struct Finding
{
    Picture picture = Doubtful;
    QString text;
    bool visible = true;
};

// Maintenance, unused days, validity, percent behind.
QList<Finding> unusedIndex(const QString &maint, int unused, int threshold, const QString &valid, int percent);

// Last use, use by queries, use for statistics, days used.
QList<Finding> createIndex(int daysSinceLastUse, qint64 timesUsedByQuery, qint64 timesUsedForStats, int daysUsed,
                           int daysSinceCreation);

} // namespace FeedbackFindings
