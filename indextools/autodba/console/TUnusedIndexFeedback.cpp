#include "indextools/autodba/console/TUnusedIndexFeedback.h"

TUnusedIndexFeedback::TUnusedIndexFeedback(QWidget *parent)
    : FeedbackWindow(QStringLiteral("Autonomic DBA feedback information (unused index)"),
                     {QStringLiteral("Maint"), QStringLiteral("Unused"), QStringLiteral("Valid"),
                      QStringLiteral("Percent")},
                     parent)
{
    setObjectName(QStringLiteral("UnusedIndexFeedback"));
}

void TUnusedIndexFeedback::FormActivate()
{
    showFindings(FeedbackFindings::unusedIndex(Maint, Unused, Threshold, Valid, Percent));
}
