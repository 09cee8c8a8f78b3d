#pragma once

#include "hostsim/server/BoundedLog.h"
#include "hostsim/server/ReceivedCall.h"

#include <QStringList>

#include <mutex>

struct HostSettings;

// What the host observed of its jobs: the calls, statements and commands, each log
// keeping its latest entries within the settings' bounds, and a job's entries leaving
// with the job unless the settings keep them. Statements and commands are logged under
// the job of the thread that runs them. Thread-safe.
class ObservationLog {
public:
    explicit ObservationLog(const HostSettings &settings);

    // A session's thread names its job while it lives.
    class JobScope {
    public:
        explicit JobScope(const QString &job);
        ~JobScope();
        JobScope(const JobScope &) = delete;
        JobScope &operator=(const JobScope &) = delete;
    };

    void recordCall(const ReceivedCall &call);
    void recordStatement(const QString &statement);
    void recordCommand(const QString &command);
    QList<ReceivedCall> calls() const;
    QStringList statements() const;
    QStringList commands() const;
    void clear();
    // Drops the ended job's entries, unless the settings keep them.
    void sessionEnded(const QString &job);
    // Bytes the logs hold.
    qint64 heldBytes() const;

private:
    const bool m_keepAfterSession;
    mutable std::mutex m_mutex;
    BoundedLog<ReceivedCall> m_calls;
    BoundedLog<QString> m_statements;
    BoundedLog<QString> m_commands;
};
