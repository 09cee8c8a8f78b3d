#include "platform/WorkerThread.h"

#include <system_error>

WorkerThread::WorkerThread(std::function<void(std::stop_token)> loop)
{
    try {
        m_thread = std::jthread(std::move(loop));
    } catch (const std::system_error &) {
        // No thread to be had: isRunning() tells the owner.
    }
}

// Asks the loop to stop and waits for it.
WorkerThread::~WorkerThread() = default;
