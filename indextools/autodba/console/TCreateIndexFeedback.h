#pragma once

#include "indextools/autodba/console/FeedbackWindow.h"

class TBsComm;

// "Autonomic DBA feedback information (create index)": how an index the autonomic
// DBA created is used.
// Names: PascalCase ones are the system's own and kept as it names them.
class TCreateIndexFeedback : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TCreateIndexFeedback(QWidget *parent = nullptr);
    // Asks the host about the advice (YKFEEDBACK) and shows its answer modally; nothing
    // when the call failed.
    static void open(QWidget *parent, TBsComm *connection, const QString &programLibrary, qint32 advid);

    int DaysSinceLastUse = 0;
    qint64 TimesUsedByQuery = 0;
    qint64 TimesUsedByQueryForStats = 0;
    int DaysUsed = 0;
    int DaysSinceCreation = 0;

    void FormActivate();
};
