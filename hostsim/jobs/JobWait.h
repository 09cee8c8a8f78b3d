#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class Job;

// How a job's thread waits for what another job gives up (an object lock, a mutex, a
// semaphore's value): never past its limit, and never past the job's end or its
// client's leaving. While it waits the job shows the wait's state word (LCKW, MTXW,
// SEMW); a held job waits on and takes nothing until it is released.
class JobWait
{
public:
    enum class Outcome { Ready, TimedOut, Ended };

    // `job` may be null (work of no listed job): then only the limit ends the wait.
    JobWait(Job *job, std::function<bool()> stillWanted, const QString &state, int seconds);
    ~JobWait();
    JobWait(const JobWait &) = delete;
    JobWait &operator=(const JobWait &) = delete;

    // Waits on `changed`, with `lock` held around every test of `ready`, until ready()
    // holds while the job is not held, the limit passes or the job ends. Whoever makes
    // `ready` true notifies `changed`; the job's hold, release and end are seen within
    // a short slice.
    Outcome wait(std::unique_lock<std::mutex> &lock, std::condition_variable &changed,
                 const std::function<bool()> &ready);

    // The seconds of a WAIT value: empty or *CLS the job's default wait, *NOMAX and
    // -1 the host's longest, else a whole number up to the longest; nothing when the
    // value is none of those.
    static std::optional<int> seconds(const QString &value, int jobDefault, int longest);

private:
    Job *m_job;
    std::function<bool()> m_stillWanted;
    QString m_state;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_blocked = false;
};
