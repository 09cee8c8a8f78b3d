#pragma once

#include "hostsim/CommandRunner.h"
#include "hostsim/JobLog.h"
#include "hostsim/SqlRunner.h"
#include "hostsim/usage/UsageCollector.h"

#include "hostaccess/wire/MessageFramer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CallRequest;
class HostContext;

// One connection, served like a host server job: a qualified job name, a job log,
// its own SQL connection and transaction. Only the sign-on runs before a successful
// sign-on. A message that does not frame or parse ends the session; nothing a
// client sends reaches another session.
class HostSession
{
public:
    HostSession(std::shared_ptr<HostContext> context, qintptr socket);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // Serves the connection until it closes; runs on the session's own thread.
    void run();
    // Ends the session from any thread: its connection is shut down.
    void close();
    bool isFinished() const { return m_finished; }

    QString jobName() const { return m_jobName; }
    QString userId() const { return m_userId; }
    // The client's IPv4 address, dotted; empty when it is none.
    QString clientAddress() const { return m_clientAddress; }
    bool isSignedOn() const { return !m_userId.isEmpty(); }
    void setSignedOn(const QString &userId) { m_userId = userId; }

    HostContext &context() { return *m_context; }
    JobLog &jobLog() { return m_jobLog; }
    SqlRunner &sql() { return m_sql; }
    bool runCommand(const QString &text, HostMessage *error);

private:
    void release();
    bool readMessage(QByteArray *message);
    bool writeAll(const QByteArray &bytes);
    bool serve(const QByteArray &message);
    void recordCall(const CallRequest &request, bool compressed);
    bool sendReply(const QByteArray &reply, bool compress);

    std::shared_ptr<HostContext> m_context;
    std::mutex m_socketMutex;
    int m_socket;
    std::atomic<bool> m_finished{false};
    QString m_jobName;
    QString m_userId;
    JobLog m_jobLog;
    QString m_clientAddress;
    SqlRunner m_sql;
    UsageCollector m_usage;
    CommandRunner m_commands;
    MessageFramer m_framer;
};
