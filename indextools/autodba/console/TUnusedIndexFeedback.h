#pragma once

#include "indextools/autodba/console/FeedbackWindow.h"

// "Autonomic DBA feedback information (unused index)": how an index the autonomic
// DBA took out of maintenance has fared.
// Names: PascalCase ones are the system's own and kept as it names them.
class TUnusedIndexFeedback : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TUnusedIndexFeedback(QWidget *parent = nullptr);

    QString Maint;
    int Unused = 0;
    qint16 Threshold = 0;
    QString Valid;
    qint16 Percent = 0;

    void FormActivate();
};
