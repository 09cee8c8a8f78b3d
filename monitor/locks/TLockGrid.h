#pragma once

#include "monitor/locks/WaitDetector.h"

// "Lock detector": the jobs waiting for an object lock with the job that holds it
// (YKLOCKCF), and hold, release or end of either.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TLockGrid : public WaitDetector
{
    Q_OBJECT

public:
    TLockGrid(const ToolContext &context, QWidget *parent = nullptr);

    TBsDataGrid *LockGrid = nullptr;
    // Sent to YKLOCKCF; nothing sets them, so all waits are listed.
    QString JobName;
    QString JobUser;
    QString JobNumber;

    void HoldJob1Click();
    void EndJob1Click();

private:
    void jobAction(const QString &action);
};
