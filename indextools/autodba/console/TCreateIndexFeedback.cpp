#include "indextools/autodba/console/TCreateIndexFeedback.h"

TCreateIndexFeedback::TCreateIndexFeedback(QWidget *parent)
    : FeedbackWindow(QStringLiteral("Autonomic DBA feedback information (create index)"),
                     {QStringLiteral("DaysSinceLastUse"), QStringLiteral("TimesUsedByQuery"),
                      QStringLiteral("TimesUsedByQueryForStats"), QStringLiteral("DaysUsed")},
                     parent)
{
    setObjectName(QStringLiteral("CreateIndexFeedback"));
}

void TCreateIndexFeedback::FormActivate()
{
    showFindings(FeedbackFindings::createIndex(DaysSinceLastUse, TimesUsedByQuery, TimesUsedByQueryForStats, DaysUsed,
                                               DaysSinceCreation));
}
