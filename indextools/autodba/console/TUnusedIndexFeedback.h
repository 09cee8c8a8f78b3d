#pragma once

#include "indextools/autodba/console/FeedbackWindow.h"

class TBsComm;

// "Autonomic DBA feedback information (unused index)": how an index the autonomic
// DBA took out of maintenance has fared.
// Names: PascalCase ones are the system's own and kept as it names them.
class TUnusedIndexFeedback : public FeedbackWindow
{
    Q_OBJECT

public:
    explicit TUnusedIndexFeedback(QWidget *parent = nullptr);
    // Asks the host about the advice (YKFEEDBACK) and shows its answer modally; nothing
    // when the call failed.
    static void open(QWidget *parent, TBsComm *connection, const QString &programLibrary, qint32 advid);

    QString Maint;
    int Unused = 0;
    qint16 Threshold = 0;
    QString Valid;
    qint16 Percent = 0;

    void FormActivate();
};
