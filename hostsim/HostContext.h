#pragma once

#include "hostsim/HostSimulator.h"
#include "hostsim/HostStorage.h"
#include "hostsim/ProgramRegistry.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <optional>

// What every session of one simulator shares: its storage, its programs, the
// observation log and the faults to inject. Thread-safe.
class HostContext
{
public:
    explicit HostContext(const QString &dataDir);

    const HostStorage &storage() const { return m_storage; }
    ProgramRegistry &programs() { return m_programs; }

    // A new job number, unique within this simulator.
    int nextJobNumber();

    void recordCall(const ReceivedCall &call);
    void recordStatement(const QString &statement);
    void recordCommand(const QString &command);
    QList<ReceivedCall> calls() const;
    QStringList statements() const;
    QStringList commands() const;
    void clearLog();

    void injectServerMessage(const QString &text);
    std::optional<QString> takeInjectedMessage();
    void setDelay(int milliseconds) { m_delayMs = milliseconds; }
    int delay() const { return m_delayMs; }
    void dropNextReply() { m_dropNextReply = true; }
    bool takeDropReply() { return m_dropNextReply.exchange(false); }

    // Sign-on failures per user: how long to hold back the answer to the next one.
    int signOnFailed(const QString &user);
    void signOnSucceeded(const QString &user);

private:
    HostStorage m_storage;
    ProgramRegistry m_programs;
    std::atomic<int> m_jobNumber;
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_dropNextReply{false};

    mutable std::mutex m_mutex;
    QList<ReceivedCall> m_calls;
    QStringList m_statements;
    QStringList m_commands;
    std::optional<QString> m_injectedMessage;
    QHash<QString, int> m_signOnFailures;
};
