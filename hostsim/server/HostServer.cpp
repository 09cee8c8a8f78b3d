#include "hostsim/server/HostServer.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/SessionListener.h"

#include <QThread>

#include <unistd.h>

namespace {
// Connections beyond the limit that are told so at once; the rest are just closed.
constexpr int MaxRefusing = 16;
} // namespace

HostServer::HostServer(std::shared_ptr<HostContext> context)
    : m_context(std::move(context))
    , m_sessionFactory([](std::shared_ptr<HostContext> host, qintptr socket) {
        return std::make_unique<HostSession>(std::move(host), socket);
    })
{
}

HostServer::~HostServer()
{
    stop();
}

bool HostServer::start(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_listening) {
        *error = QStringLiteral("Already serving on port %1.").arg(m_port);
        return false;
    }
    m_thread = std::make_unique<QThread>();
    m_listener = std::make_unique<SessionListener>([this](qintptr socket) { startSession(socket); });
    m_listener->moveToThread(m_thread.get());
    m_thread->start();
    // The listening socket belongs to the listener's thread, so it is opened there.
    QMetaObject::invokeMethod(
        m_listener.get(),
        [&] {
            m_listening = m_listener->listen(address, port);
            m_port = m_listener->serverPort();
            m_address = m_listener->serverAddress();
            *error = m_listener->errorString();
        },
        Qt::BlockingQueuedConnection);
    if (!m_listening)
        stop();
    return m_listening;
}

void HostServer::stop()
{
    if (m_thread) {
        QMetaObject::invokeMethod(m_listener.get(), [this] { m_listener->close(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        m_listener.reset();
        m_thread.reset();
    }
    m_listening = false;
    std::list<Running> sessions;
    {
        const std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
    for (Running &running : sessions)
        running.session->close();
    for (Running &running : sessions)
        running.thread.join();
}

int HostServer::sessionCount() const
{
    const Counts counts = countSessions();
    return counts.signedOn + counts.pending + counts.refusing;
}

HostServer::Counts HostServer::countSessions() const
{
    const std::lock_guard lock(m_mutex);
    Counts counts;
    for (const Running &running : m_sessions) {
        const HostSession &session = *running.session;
        if (session.isFinished() || session.isEnding())
            continue;
        ++(session.isRefusing() ? counts.refusing : session.hasSignedOn() ? counts.signedOn : counts.pending);
    }
    return counts;
}

// Sessions start in the order they connected. A client that sent its sign-on is
// signing on (the password check takes a while), and one that has just connected gets
// a moment to start: only clients silent for longer are ended.
bool HostServer::endOldestPending()
{
    const std::lock_guard lock(m_mutex);
    for (Running &running : m_sessions) {
        HostSession &session = *running.session;
        if (!session.isFinished() && !session.isEnding() && !session.isRefusing() && !session.hasSignedOn()
            && session.isSilent(std::chrono::seconds(1))) {
            session.close();
            return true;
        }
    }
    return false;
}

void HostServer::startSession(qintptr socket)
{
    reapFinished();
    Counts counts = countSessions();
    if (counts.pending >= m_context->settings().maxPendingConnections && endOldestPending())
        --counts.pending;
    const bool full = counts.signedOn + counts.pending >= m_context->settings().maxConnections;
    if (full && counts.refusing >= MaxRefusing) {
        ::close(int(socket));
        return;
    }
    auto session = full ? std::make_unique<HostSession>(m_context, socket, HostSession::Mode::Refuse)
                        : m_sessionFactory(m_context, socket);
    HostSession *served = session.get();
    const std::lock_guard lock(m_mutex);
    m_sessions.push_back({std::move(session), std::thread([served] { served->run(); })});
}

void HostServer::reapFinished()
{
    std::list<Running> finished;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (it->session->isFinished())
                finished.splice(finished.end(), m_sessions, it++);
            else
                ++it;
        }
    }
    for (Running &running : finished)
        running.thread.join();
}
