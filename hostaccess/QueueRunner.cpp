#include "hostaccess/QueueRunner.h"

#include "hostaccess/ModalWait.h"
#include "hostaccess/QueueWorker.h"

void QueueRunner::run(QueueWorker &worker)
{
    m_threadActive = true;
    ModalWait::run(worker);
    m_threadActive = false;
    m_error = worker.ErrorOccurred();
    m_msg = worker.msg();
}
