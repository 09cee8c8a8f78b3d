#pragma once

#include "hostsim/server/BoundedLog.h"
#include "hostsim/server/HostSettings.h"
#include "hostsim/server/ProgramRegistry.h"
#include "hostsim/server/ReceivedCall.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/usage/RepositoryWriter.h"

#include <atomic>
#include <mutex>
#include <optional>

// What every session of one simulator shares: its storage, its programs, its
// settings, the observation logs and the faults to inject. Thread-safe.
class HostContext
{
public:
    HostContext(const QString &dataDir, const HostSettings &settings = {});

    const HostStorage &storage() const { return m_storage; }
    ProgramRegistry &programs() { return m_programs; }
    // Writes what the sessions' usage collection records.
    RepositoryWriter &usageWriter() { return m_usageWriter; }
    const HostSettings &settings() const { return m_settings; }

    // A new job number, unique within this simulator.
    int nextJobNumber();

    // Statements and commands are logged under the job of the thread that runs
    // them: a session's thread names its job while it lives.
    class JobScope
    {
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
    void clearLog();
    // Drops the ended job's entries, unless the settings keep them.
    void sessionEnded(const QString &job);
    // Bytes the observation logs hold.
    qint64 heldBytes() const;

    void injectServerMessage(const QString &text);
    std::optional<QString> takeInjectedMessage();
    void setDelay(int milliseconds) { m_delayMs = milliseconds; }
    int delay() const { return m_delayMs; }
    void dropNextReply() { m_dropNextReply = true; }
    bool takeDropReply() { return m_dropNextReply.exchange(false); }

private:
    HostStorage m_storage;
    HostSettings m_settings;
    ProgramRegistry m_programs;
    std::atomic<int> m_jobNumber;
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_dropNextReply{false};

    mutable std::mutex m_mutex;
    BoundedLog<ReceivedCall> m_calls;
    BoundedLog<QString> m_statements;
    BoundedLog<QString> m_commands;
    std::optional<QString> m_injectedMessage;
    RepositoryWriter m_usageWriter{m_storage};
};
