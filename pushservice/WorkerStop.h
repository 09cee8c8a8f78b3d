#pragma once

#include "pushservice/PushWorker.h"

#include <condition_variable>
#include <mutex>

// The worker's real clock: sleeps that end as soon as a stop is requested, from
// whichever thread asks.
class WorkerStop : public PushWorker::WorkerClock
{
public:
    void request();

    bool sleep(qint64 milliseconds) override;
    bool stopRequested() const override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_requested = false;
};
