/*
 * Asks the host for the feedback on one piece of unused-index advice and shows it in a feedback
 * window. open() copies the call's answer into the window's fields, FormActivate() turns those
 * fields into findings, and the window then runs modally. When the call fails, no window is made.
 */
#include "indextools/autodba/console/TUnusedIndexFeedback.h"

#include "indextools/autodba/console/FeedbackCall.h"
#include "platform/Dialogs.h"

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

void TUnusedIndexFeedback::open(QWidget *parent, TBsComm *connection, const QString &programLibrary, qint32 advid)
{
    FeedbackCall::UnusedIndex answer;
    if (!FeedbackCall::unusedIndex(connection, programLibrary, advid, &answer))
        return;
    TUnusedIndexFeedback window(parent);
    window.Maint = answer.maint;
    window.Unused = answer.unused;
    window.Threshold = answer.threshold;
    window.Valid = answer.valid;
    window.Percent = answer.percent;
    // The fields must be set before this call, because the findings are built from them here and
    // not when the window is shown.
    window.FormActivate();
    Dialogs::execModal(&window);
}
