#pragma once

#include "monitor/locks/WaitDetector.h"

// "Semaphore detector": the jobs waiting on a semaphore (view 1) or all semaphore
// sets (view 2) from YKSEMWAIT; waiting jobs are released by posting their wait
// values, whole sets deleted.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TSemaphoreGrid : public WaitDetector
{
    Q_OBJECT

public:
    TSemaphoreGrid(const ToolContext &context, QWidget *parent = nullptr);

    TBsDataGrid *SemGrid = nullptr;
    QAction *PostButton = nullptr;
    QAction *Postvaluestosemaphores1 = nullptr;
    qint32 Option = 1; // 1 semaphore waiters, 2 all semaphore sets

    void Semaphorewaiters1Click();
    void Listallsemaphores1Click();
    void SemViewClick();
    void Postvaluestosemaphores1Click();
    void DeleteSemaphoreSets1Click();

private:
    // Shows the dialog for `action` and sends what it returns; refreshes after a call.
    template<typename Dialog>
    void act(const QString &action, qint32 option);

    QList<QAction *> m_waiterItems;
    QList<QAction *> m_allItems;
};
