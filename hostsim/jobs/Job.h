#pragma once

#include "hostsim/jobs/JobAttributes.h"
#include "hostsim/jobs/JobLog.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>

// One job of the host: the server job of a signed-on session, the run of a schedule
// entry, or a job submitted to a job queue or to run at once. Its own thread does its
// work and keeps its figures; any thread may read them (status()) and act on it: hold
// and release it, end it, change its attributes.
class Job
{
public:
    enum class Type { Server, Scheduled, Batch };

    // Run attributes a new job starts with.
    static constexpr int DefaultRunPriority = 20;
    static constexpr int DefaultTimeSlice = 2000; // milliseconds

    // What the job is and does at one moment, for lists of jobs.
    struct Status
    {
        QString number;
        QString user;
        QString name;
        Type type = Type::Server;
        QString subsystem;
        QString clientAddress; // dotted IPv4 of a session's client; empty for other jobs
        quint16 clientPort = 0;
        QString currentUser;   // the profile the job works for (a session's signed-on user)
        bool held = false;
        bool waitingWhileHeld = false; // held, and its thread waits for the release
        int runPriority = DefaultRunPriority;
        int timeSlice = DefaultTimeSlice;
        qint64 cpuMicroseconds = 0; // of the work it has finished
        qint64 elapsedMilliseconds = 0;
        qint64 statements = 0;
        qint64 rows = 0;                 // rows read by queries and changed by the others
        QString currentStatement;        // empty while none runs
        QString lastStatement;
        QString currentDirectory;
        JobAttributes attributes;

        // number/user/name
        QString qualifiedName() const { return number + u'/' + user + u'/' + name; }
    };

    Job(int number, const QString &user, const QString &name, Type type, const QString &subsystem);
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    QString qualifiedName() const { return m_qualifiedName; }
    Status status() const;
    JobLog &log() { return m_log; }

    // Kept by the job's own thread.
    void setClient(const QString &address, quint16 port);
    void setCurrentUser(const QString &user);
    void statementStarted(const QString &statement);
    void statementEnded(qint64 rows);
    // While it lives, the processor time its thread uses counts as the job's.
    class Working
    {
    public:
        explicit Working(Job &job);
        ~Working();
        Working(const Working &) = delete;
        Working &operator=(const Working &) = delete;

    private:
        Job &m_job;
        timespec m_start;
    };

    // The attributes its commands set and its later work reads.
    JobAttributes attributes() const;
    void setAttributes(const JobAttributes &attributes);
    void setRunPriority(int priority);
    void setTimeSlice(int milliseconds);

    // A held job takes no new work until it is released (or ended).
    void hold();
    void release();
    // The job's own thread, before each new piece of work: returns once the job is not
    // held; false when it was ended.
    bool waitWhileHeld();

    // How the job's owner ends it (a session: its connection closes, its transaction is
    // rolled back); cleared by the owner before the job's work is gone.
    void setEnding(std::function<void()> end);
    // Ends the job from any thread; false when it has no way to end (any more).
    bool end();
    bool isEnded() const;

private:
    const QString m_qualifiedName;
    const QDateTime m_started;
    JobLog m_log;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    Status m_status; // its identity never changes
    bool m_ended = false;
    std::function<void()> m_end;
};
