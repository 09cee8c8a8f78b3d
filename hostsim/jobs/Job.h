#pragma once

#include "hostsim/jobs/JobAttributes.h"
#include "hostsim/jobs/JobLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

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
    enum class Type { Server, Scheduled, Batch, System };

    // Run attributes a new job starts with.
    static constexpr int DefaultRunPriority = 20;
    static constexpr int DefaultTimeSlice = 2000; // milliseconds
    static constexpr int DefaultWait = 30;        // seconds; NoMaxWait for *NOMAX
    static constexpr int NoMaxWait = -1;
    // Statements a job remembers, most recent last.
    static constexpr int RecentStatements = 20;

    // An object in the job's QTEMP.
    struct TempObject
    {
        QString name;
        QString attribute; // PF for a table, LF for an index, VIEW
    };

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
        QString hostAddress;   // the host's end of a session's connection
        quint16 hostPort = 0;
        QString currentUser;   // the profile the job works for (a session's signed-on user)
        bool held = false;
        bool waitingWhileHeld = false; // held, and its thread waits for the release
        int runPriority = DefaultRunPriority;
        int timeSlice = DefaultTimeSlice;
        int defaultWait = DefaultWait;
        bool purge = true;
        bool working = false;            // its thread is doing a piece of work now
        QString waitState = QStringLiteral("SELW"); // what it waits in when not working
        QString blockedIn; // the wait its thread is in during a piece of work (LCKW...); empty when none
        qint64 lockWaits = 0;            // its waits for an object lock (LCKW), one going on included
        qint64 lockWaitMilliseconds = 0; // their time, up to now for one going on
        qint64 cpuMicroseconds = 0; // of the work it has finished
        qint64 pageFaults = 0;      // its thread's, during that work
        qint64 auxiliaryIo = 0;     // blocks its thread read and wrote during that work
        qint64 elapsedMilliseconds = 0;
        qint64 statements = 0;
        qint64 rows = 0;                 // rows read by queries and changed by the others
        QString currentStatement;        // empty while none runs
        QString lastStatement;
        QStringList recentStatements;    // the last RecentStatements, most recent last
        QList<TempObject> tempObjects;
        qint64 tempBytes = 0;            // the storage its QTEMP takes
        QString currentDirectory;
        JobAttributes attributes;

        // number/user/name
        QString qualifiedName() const { return number + u'/' + user + u'/' + name; }
        // The host's status word: HLD, RUN or the wait it is in.
        QString state() const;
    };

    Job(int number, const QString &user, const QString &name, Type type, const QString &subsystem);
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    QString qualifiedName() const { return m_qualifiedName; }
    Status status() const;
    JobLog &log() { return m_log; }

    // Kept by the job's own thread.
    // The client's end of a session's connection, and the host's.
    void setClient(const QString &address, quint16 port, const QString &hostAddress, quint16 hostPort);
    void setCurrentUser(const QString &user);
    void statementStarted(const QString &statement);
    void statementEnded(qint64 rows);
    void setTempObjects(const QList<TempObject> &objects, qint64 bytes);
    void setCurrentDirectory(const QString &directory);
    // What a job that is not working shows it waits in (seeded jobs).
    void setWaitState(const QString &state);
    // What its thread waits in during a piece of work (a lock, a mutex, a semaphore);
    // empty once the wait is over.
    void setBlockedIn(const QString &state);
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
        qint64 m_faults;
        qint64 m_io;
    };

    // The attributes its commands set and its later work reads.
    JobAttributes attributes() const;
    void setAttributes(const JobAttributes &attributes);
    void setRunPriority(int priority);
    void setTimeSlice(int milliseconds);
    void setDefaultWait(int seconds);
    void setPurge(bool purge);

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
    QElapsedTimer m_running; // monotonic: a job's age needs no time zone
    JobLog m_log;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    Status m_status; // its identity never changes
    QElapsedTimer m_blockedFor; // since it began its present wait
    bool m_ended = false;
    std::function<void()> m_end;
};
