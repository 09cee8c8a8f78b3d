#pragma once

#include "monitor/locks/WaitDetector.h"

// "Mutex detector": the jobs waiting for a mutex with the job that holds it
// (YKMTXWAIT), and ending of either.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TMutexGrid : public WaitDetector
{
    Q_OBJECT

public:
    TMutexGrid(const ToolContext &context, QWidget *parent = nullptr);

    TBsDataGrid *MutexGrid = nullptr;
    qint32 Option = 1;

    void EndSelectedJobs();
};
