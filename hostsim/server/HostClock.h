#pragma once

#include <QDateTime>

#include <functional>
#include <mutex>
#include <vector>

class HostContext;

// The host's clock: the scheduler's time, which tests move, and the work that runs when
// it moves (after the schedule entries and job queues). Its time is thread-safe; tasks
// are added before the host serves.
class HostClock {
public:
    using Task = std::function<void(HostContext &host, const QDateTime &now)>;

    QDateTime time() const;
    void setTime(const QDateTime &now);
    void addTask(Task task);
    // Moves the clock to `now`, then runs every task on `host`.
    void moveTo(HostContext &host, const QDateTime &now);

private:
    mutable std::mutex m_mutex;
    QDateTime m_time = QDateTime::currentDateTime();
    std::vector<Task> m_tasks;
};
