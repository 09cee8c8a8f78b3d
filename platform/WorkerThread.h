#pragma once

#include <functional>
#include <stop_token>
#include <thread>

// A thread of the program's own for work done beside the user's, such as preparing
// memory ahead of a build. It runs `loop` from the start; the loop returns once its stop
// token is asked to stop, which destroying the object does before waiting for the loop
// to end. When the system has no thread to give, nothing runs and isRunning() says so:
// the owner then does the work itself.
class WorkerThread
{
public:
    explicit WorkerThread(std::function<void(std::stop_token)> loop);
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    bool isRunning() const { return m_thread.joinable(); }

private:
    std::jthread m_thread;
};
