#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class HostCommand;
class HostContext;
class ScheduleEntry;
struct CommandJob;
struct HostMessage;

// One run of a schedule entry, as the job history QSYS/HSJOBHST records it.
struct ScheduledRun
{
    QString job;       // qualified job name of the run's own job
    qint64 scheduleId = 0;
    QDateTime due;
    QString command;   // as it ran
    bool completed = false;
    QString message;   // the host message when it failed
};

// The host's job scheduler over the YKSCD entries. Its clock moves only when told:
// advanceClock runs, in time order, every entry due after the clock's time up to
// the new time, each in a job of its own through the host's command path, and
// records each run in the job history. A once entry runs at most once. After the
// entries, each advance runs the jobs waiting in the host's batch job queues.
// Tests move the clock by hand; startRealClock follows the wall clock (hostsim serve),
// after catching up with what fell due while the host was down.
class Scheduler
{
public:
    // SBMJOB: hands the job to the host's job queue that JOBQ names, or runs it at once
    // as a job of its own under the submitting user (its own failure goes to the job
    // history, not to the submitter).
    static bool submitJob(const HostCommand &command, CommandJob &job, HostMessage *error);
    // Runs a command as a job of its own under `user` (its own connection and
    // transaction, and object locks released, when the job ends) and records the run
    // in the job history.
    static ScheduledRun runJob(HostContext &context, const QString &jobName, const QString &user, qint64 scheduleId,
                               const QString &type, const QDateTime &due, const QString &command);
    // The profile scheduled and queued jobs run under.
    static QString jobUser();

    explicit Scheduler(HostContext &context);
    ~Scheduler();
    Scheduler(const Scheduler &) = delete;
    Scheduler &operator=(const Scheduler &) = delete;

    // Sets the clock without running anything.
    void setClock(const QDateTime &now);
    QDateTime clock() const;
    QList<ScheduledRun> advanceClock(const QDateTime &to);
    // What a start does: runs, once and for its latest time, each entry that fell due
    // between the last check before the host stopped and `now`, then sets the clock.
    QList<ScheduledRun> catchUp(const QDateTime &now);

    // From now on, checks the wall clock every `intervalMs` until stop().
    void startRealClock(int intervalMs = 1000);
    void stop();

private:
    enum class Missed { RunEach, RunLatestOnce };
    QList<ScheduledRun> advance(const QDateTime &to, Missed missed);
    void noteChecked(const QDateTime &time);
    QList<ScheduleEntry> entries(QString *error) const;
    bool ranBefore(qint64 scheduleId) const;

    HostContext &m_context;
    mutable std::mutex m_clockMutex; // one advance at a time
    QDateTime m_clock;
    QDateTime m_noted; // the last check written, to the minute

    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::thread m_thread;
};
