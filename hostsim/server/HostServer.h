#pragma once

#include "hostsim/server/SessionFactory.h"

#include <QHostAddress>
#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <thread>

class HostContext;
class HostSession;
class QThread;
class QTimer;
class SessionListener;

// Accepts connections on a thread of its own and serves each on a new session thread,
// up to the settings' number at once; a few connections beyond it are answered with
// a refusal, the others closed at once. Connections that have not signed on are few,
// and fewer from any one peer: an idle one gives way to the next.
class HostServer
{
public:
    explicit HostServer(std::shared_ptr<HostContext> context);
    ~HostServer();

    // From now on serving sessions are made by `factory`. Before the server starts.
    void setSessionFactory(SessionFactory factory) { m_sessionFactory = std::move(factory); }

    bool start(const QHostAddress &address, quint16 port, QString *error);
    void stop();
    bool isRunning() const { return m_listening; }
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    int sessionCount() const;

private:
    struct Running
    {
        std::unique_ptr<HostSession> session;
        std::thread thread;
        QString peer;
    };

    void startSession(qintptr socket);
    struct Counts
    {
        int signedOn = 0;
        int pending = 0; // served, not signed on yet
        int refusing = 0;
        int pendingFromPeer = 0; // of them, from the peer asked about
    };
    Counts countSessions(const QString &peer = {}) const;
    // Ends the pending connection idle longest (of `peer` when given); false when none
    // is idle.
    bool endOldestPending(const QString &peer = {});
    void reapFinished();
    void giveMemoryBack();

    std::shared_ptr<HostContext> m_context;
    SessionFactory m_sessionFactory;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<SessionListener> m_listener;
    QTimer *m_reaper = nullptr; // the listener's child, in its thread
    bool m_listening = false;
    quint16 m_port = 0;
    QHostAddress m_address;

    mutable std::mutex m_mutex;
    std::list<Running> m_sessions;
    bool m_trimDue = false; // sessions ended since the memory was last given back (listener's thread)
};
