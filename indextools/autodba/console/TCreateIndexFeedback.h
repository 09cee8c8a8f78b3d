#pragma once

#include "indextools/autodba/console/FeedbackWindow.h"

// "Autonomic DBA feedback information (create index)": how an index the autonomic
// DBA created is used.
// Names: PascalCase ones are the system's own and kept as it names them.
class TCreateIndexFeedback : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TCreateIndexFeedback(QWidget *parent = nullptr);

    int DaysSinceLastUse = 0;
    qint64 TimesUsedByQuery = 0;
    qint64 TimesUsedByQueryForStats = 0;
    int DaysUsed = 0;
    int DaysSinceCreation = 0;

    void FormActivate();
};
