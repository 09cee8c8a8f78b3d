#include "hostsim/server/HostServer.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/SessionListener.h"

#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <utility>

namespace {
// Connections beyond the limit that are told so at once; the rest are just closed.
constexpr int MaxRefusing = 16;
// How often ended sessions are looked for while no connection comes.
constexpr int ReapIntervalMs = 1000;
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
            // Ended sessions go, and their memory back to the system, soon after they end.
            m_reaper = new QTimer(m_listener.get());
            QObject::connect(m_reaper, &QTimer::timeout, [this] { giveMemoryBack(); });
            m_reaper->start(ReapIntervalMs);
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
        QMetaObject::invokeMethod(
            m_listener.get(),
            [this] {
                m_listener->close();
                delete std::exchange(m_reaper, nullptr);
            },
            Qt::BlockingQueuedConnection);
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
        running.session->end();
    for (Running &running : sessions)
        running.thread.join();
}

int HostServer::sessionCount() const
{
    const Counts counts = countSessions();
    return counts.signedOn + counts.pending + counts.refusing;
}

HostServer::Counts HostServer::countSessions(const QString &peer) const
{
    const std::lock_guard lock(m_mutex);
    Counts counts;
    for (const Running &running : m_sessions) {
        const HostSession &session = *running.session;
        if (session.isFinished() || session.isEnding())
            continue;
        const bool pending = !session.isRefusing() && !session.hasSignedOn();
        ++(session.isRefusing() ? counts.refusing : pending ? counts.pending : counts.signedOn);
        if (pending && !peer.isEmpty() && running.peer == peer)
            ++counts.pendingFromPeer;
    }
    return counts;
}

// Sessions start in the order they connected. A client whose sign-on is being checked
// (the password check takes a while) is busy, and one that has just connected gets a
// moment to send it: only clients answered since, or silent for longer, are ended.
bool HostServer::endOldestPending(const QString &peer)
{
    const std::lock_guard lock(m_mutex);
    for (Running &running : m_sessions) {
        HostSession &session = *running.session;
        if (!session.isFinished() && !session.isEnding() && !session.isRefusing() && !session.hasSignedOn()
            && (peer.isEmpty() || running.peer == peer) && session.isIdle(std::chrono::seconds(1))) {
            session.close();
            return true;
        }
    }
    return false;
}

void HostServer::startSession(qintptr socket)
{
    reapFinished();
    const HostSettings &settings = m_context->settings();
    const QString peer = HostSession::peerOf(socket);
    Counts counts = countSessions(peer);
    // One peer's connections that have not signed on hold a bounded share: its next one
    // takes the place of its oldest idle one, or is closed while none is idle.
    if (counts.pendingFromPeer >= settings.maxPendingPerPeer) {
        if (!endOldestPending(peer)) {
            ::close(int(socket));
            return;
        }
        --counts.pending;
    }
    if (counts.pending >= settings.maxPendingConnections && endOldestPending())
        --counts.pending;
    const bool full = counts.signedOn + counts.pending >= settings.maxConnections;
    if (full && counts.refusing >= MaxRefusing) {
        ::close(int(socket));
        return;
    }
    auto session = full ? std::make_unique<HostSession>(m_context, socket, HostSession::Mode::Refuse)
                        : m_sessionFactory(m_context, socket);
    HostSession *served = session.get();
    const std::lock_guard lock(m_mutex);
    m_sessions.push_back({std::move(session), std::thread([served] { served->run(); }), peer});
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
    m_trimDue = m_trimDue || !finished.empty();
}

// What the ended sessions' threads freed (their connections' page caches above all)
// stays with the allocator's arenas until it is trimmed: at most once a second, off
// the path of a new connection.
void HostServer::giveMemoryBack()
{
    reapFinished();
    if (!m_trimDue)
        return;
    m_trimDue = false;
    ::malloc_trim(0);
}
