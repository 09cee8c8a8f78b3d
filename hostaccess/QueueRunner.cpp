/*
 * Runs a queue's worker through HostWait, marking the thread active meanwhile, then copies the
 * worker's outcome.
 */
#include "hostaccess/QueueRunner.h"

#include "hostaccess/HostWait.h"
#include "hostaccess/QueueWorker.h"

void QueueRunner::run(QueueWorker &worker)
{
    m_threadActive = true;
    HostWait::run(worker, worker.connection(), nullptr);
    m_threadActive = false;
    m_error = worker.ErrorOccurred();
    m_failedAt = worker.failedAt();
    m_msg = worker.msg();
}
