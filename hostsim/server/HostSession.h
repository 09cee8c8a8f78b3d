#pragma once

#include "hostsim/jobs/Job.h"
#include "hostsim/server/CommandRunner.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/SessionObserver.h"
#include "hostsim/sql/SqlRunner.h"

#include "hostaccess/wire/MessageFramer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class CallRequest;
class HostContext;
class HostProgram;
class SessionCall;

// One connection, served like a host server job: a qualified job name, a job log,
// its own SQL connection and transaction. Only the sign-on runs before a successful
// sign-on, and nothing is kept or opened for the connection before it: no log
// entry, no library. A connection that does not sign on in time, or whose message
// stops arriving halfway, is closed. A message that does not frame or parse ends
// the session; nothing a client sends reaches another session.
class HostSession
{
public:
    // A refusing session answers the first call with the refusal and ends.
    enum class Mode { Serve, Refuse };

    HostSession(std::shared_ptr<HostContext> context, qintptr socket, Mode mode = Mode::Serve);
    virtual ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // Serves the connection until it closes; runs on the session's own thread.
    void run();
    // Ends the session from any thread: its connection is shut down.
    void close();
    // Ends the session and its job from any thread, so that a held job waits no longer
    // for a release.
    void end();
    bool isFinished() const { return m_finished; }
    // Closed by the host (see close), from any thread.
    bool isEnding() const { return m_ending; }
    // From any thread: whether the session has signed on.
    bool hasSignedOn() const { return m_signedOn; }
    // From any thread: no call is being served, and the client has had an answer or,
    // silent so far, `grace` to send its first call since it connected.
    bool isIdle(std::chrono::milliseconds grace) const
    {
        return !m_serving && (m_answered || std::chrono::steady_clock::now() - m_connected >= grace);
    }
    // The peer a connection comes from, IPv4 or IPv6, as text; empty when it cannot be told.
    static QString peerOf(qintptr socket);
    bool isRefusing() const { return m_mode == Mode::Refuse; }

    QString jobName() const { return m_jobName; }
    QString userId() const { return m_userId; }
    // The profile the request being served works as: a policy's proxy profile, else the
    // signed-on user. Its authority, not the signed-on user's, judges what the request
    // may see and change.
    QString requestUser() const { return m_sql.user(); }
    // The client's IPv4 address, dotted; empty when it is none.
    QString clientAddress() const { return m_clientAddress; }
    // The host's port the client connected to.
    quint16 localPort() const { return m_localPort; }
    bool isSignedOn() const { return !m_userId.isEmpty(); }
    // The job starts for the user: its job log and its libraries.
    void setSignedOn(const QString &userId);

    HostContext &context() { return *m_context; }
    Job &job() { return *m_job; }
    JobLog &jobLog() { return m_job->log(); }
    SqlRunner &sql() { return m_sql; }
    bool runCommand(const QString &text, HostMessage *error);
    // The SQL statement the request being served runs, read by its program's own
    // reader (HostProgram::jobStatement); empty when it runs none.
    const QString &servedStatement() const { return m_servedStatement; }
    // The host command the request being served runs, read by its program's own
    // reader (HostProgram::hostCommand); empty when it runs none.
    const QString &servedCommand() const { return m_servedCommand; }

protected:
    // Runs the request as the guards admit it; false when one refused it (its message sent).
    virtual bool runGuarded(const CallRequest &request, const std::shared_ptr<HostProgram> &program,
                            SessionCall &call);
    // Sends one reply to the client; false when the connection is gone.
    virtual bool sendReply(const QByteArray &reply, bool compress);
    bool writeAll(const QByteArray &bytes);

private:
    void release();
    void drainInput();
    int waitLimitMs() const;
    bool waitForInput(int limitMs);
    bool clientConnected();
    bool readMessage(QByteArray *message);
    bool serve(const QByteArray &message);
    void runProgram(const CallRequest &request, const std::shared_ptr<HostProgram> &program, SessionCall &call);
    void recordCall(const CallRequest &request, bool compressed);

    std::shared_ptr<HostContext> m_context;
    Mode m_mode;
    std::mutex m_socketMutex;
    int m_socket;
    std::chrono::steady_clock::time_point m_connected;
    // Bytes of the message now arriving, and when its first byte came.
    qsizetype m_partial = 0;
    std::chrono::steady_clock::time_point m_partialSince;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_signedOn{false};
    std::atomic<bool> m_serving{false};
    std::atomic<bool> m_answered{false};
    std::shared_ptr<Job> m_job;
    const QString m_jobName;
    QString m_userId;
    QString m_clientAddress;
    quint16 m_localPort = 0;
    SqlRunner m_sql;
    CommandRunner m_commands;
    std::vector<std::unique_ptr<SessionObserver>> m_observers;
    std::vector<std::unique_ptr<RequestGuard>> m_guards;
    QString m_servedStatement;
    QString m_servedCommand;
    MessageFramer m_framer;
};
