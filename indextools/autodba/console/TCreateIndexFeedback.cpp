/*
 * Shows the host's feedback on one create-index advice. open asks FeedbackCall for the answer,
 * copies its five numbers into the window's fields, lets FormActivate turn them into findings and
 * runs the window modally. The base is given four of those field names; DaysSinceCreation is
 * passed only to the findings.
 */
#include "indextools/autodba/console/TCreateIndexFeedback.h"

#include "indextools/autodba/console/FeedbackCall.h"
#include "platform/Dialogs.h"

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

void TCreateIndexFeedback::open(QWidget *parent, TBsComm *connection, const QString &programLibrary, qint32 advid)
{
    FeedbackCall::CreateIndex answer;
    if (!FeedbackCall::createIndex(connection, programLibrary, advid, &answer))
        return;
    TCreateIndexFeedback window(parent);
    window.DaysSinceLastUse = answer.daysSinceUse;
    window.TimesUsedByQuery = answer.queryUseCount;
    window.TimesUsedByQueryForStats = answer.queryStatCount;
    window.DaysUsed = answer.daysUsed;
    window.DaysSinceCreation = answer.daysSinceCreation;
    // FormActivate must follow the field assignments because the findings are built from those
    // fields.
    window.FormActivate();
    Dialogs::execModal(&window);
}
