#include "hostsim/server/HostSession.h"

#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostProgram.h"
#include "hostsim/server/SessionCall.h"

#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/Squish.h"

#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

namespace {

const QString signOnProgram = QStringLiteral("YKSIGNON");
// Server jobs run under this profile until a sign-on swaps in the user.
const QString serverJobUser = QStringLiteral("QUSER");
const QString serverJobName = QStringLiteral("RIZEDIVI");
const QString serverSubsystem = QStringLiteral("QUSRWRK");

bool isPasswordParameter(const QString &program, const QString &name)
{
    return program == signOnProgram && (name == QLatin1String("PW") || name.contains(QLatin1String("PASSWORD")));
}

HostMessage notSignedOn(const QString &program)
{
    return {QStringLiteral("CPF2204"),
            QStringLiteral("Not signed on. Program %1 cannot run before a sign-on.").arg(program)};
}

// An end of the connection as IPv4 address, dotted, and port; an empty address when
// it is none. `name` is getpeername (the client's end) or getsockname (the host's).
std::pair<QString, quint16> endOf(int socket, int (*name)(int, sockaddr *, socklen_t *))
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (name(socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.ss_family != AF_INET)
        return {};
    const auto *address = reinterpret_cast<sockaddr_in *>(&peer);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    return {QString::fromLatin1(text), ntohs(address->sin_port)};
}

HostMessage programNotFound(const QString &program, const QString &library)
{
    return {QStringLiteral("CPD0170"), QStringLiteral("Program %1 in library %2 not found.").arg(program, library)};
}

HostMessage tooManyConnections(int most)
{
    return {QStringLiteral("CPF9898"),
            QStringLiteral("Connection refused. The host serves at most %1 connections at once; try again later.")
                .arg(most)};
}

// How long a session ending goes on reading what its client still sends, so that
// its last reply is not cut off by a reset.
constexpr int MaxDrainMs = 2000;

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    return int(qMax<qint64>(0, duration_cast<milliseconds>(deadline - steady_clock::now()).count()));
}

} // namespace

HostSession::HostSession(std::shared_ptr<HostContext> context, qintptr socket, Mode mode)
    : m_context(std::move(context))
    , m_mode(mode)
    , m_socket(int(socket))
    , m_connected(std::chrono::steady_clock::now())
    , m_job(std::make_shared<Job>(m_context->nextJobNumber(), serverJobUser, serverJobName, Job::Type::Server,
                                  serverSubsystem))
    , m_jobName(m_job->qualifiedName())
    , m_sql(*m_context, *m_job)
    , m_commands(*m_context, m_sql)
{
    for (const SessionObserverFactory &make : m_context->registries().sessionObservers()) {
        m_observers.push_back(make(*this));
        m_sql.addObserver(m_observers.back().get());
    }
    for (const RequestGuardFactory &make : m_context->registries().requestGuards())
        m_guards.push_back(make(*this));
    m_sql.setCommandHook([this](const QString &command, HostMessage *error) { return runCommand(command, error); });
    m_sql.setStillWanted([this] { return clientConnected(); });
    const auto [address, port] = endOf(m_socket, ::getpeername);
    const auto [hostAddress, hostPort] = endOf(m_socket, ::getsockname);
    m_clientAddress = address;
    m_localPort = hostPort;
    m_job->setClient(address, port, hostAddress, hostPort);
    // A call's replies are small messages in a row: none may wait for the one before to be acknowledged.
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

HostSession::~HostSession()
{
    release();
}

void HostSession::run()
{
    const ObservationLog::JobScope job(m_jobName);
    QByteArray message;
    while (readMessage(&message) && m_job->waitWhileHeld() && serve(message)) {
    }
    m_sql.close();
    for (const auto &guard : m_guards)
        guard->sessionEnding();
    m_context->waitUntilWritten();
    release();
    m_context->log().sessionEnded(m_jobName);
    // The job's locks and its place among the active jobs end with it.
    m_job->setEnding({});
    ObjectLocks(m_context->storage().dataDir()).releaseJob(m_jobName);
    m_context->jobs().remove(*m_job);
    m_finished = true;
}

void HostSession::setSignedOn(const QString &userId)
{
    const bool starting = !isSignedOn();
    m_userId = userId;
    m_signedOn = true;
    m_job->setCurrentUser(userId);
    if (starting) {
        m_job->setEnding([this] { close(); });
        m_context->jobs().add(m_job);
    }
    m_job->log().add({QStringLiteral("CPIAD02"), QStringLiteral("Server job %1 started.").arg(m_jobName)},
                 QStringLiteral("*INFO"));
    HostMessage failure;
    if (!m_sql.open(&failure))
        m_job->log().add(failure);
    for (const auto &observer : m_observers)
        observer->signedOn();
}

void HostSession::end()
{
    // A job that is not (or no longer) among the active ones has no ending of its own.
    if (!m_job->end())
        close();
}

void HostSession::close()
{
    m_ending = true;
    m_sql.cancel();
    const std::lock_guard lock(m_socketMutex);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

// Only the session's own thread releases the descriptor, so no other thread can
// shut down a descriptor number that was given to a new connection meanwhile.
// Closing a socket with unread input resets the connection and loses what was not
// yet delivered: the session first ends its sending and reads what is left.
void HostSession::release()
{
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_WR);
    drainInput();
    const std::lock_guard lock(m_socketMutex);
    ::close(m_socket);
    m_socket = -1;
}

void HostSession::drainInput()
{
    const auto deadline = std::chrono::steady_clock::now()
                          + std::chrono::milliseconds(qMin(MaxDrainMs, m_context->settings().frameTimeoutMs));
    char buffer[8192];
    while (waitForInput(remainingMs(deadline))) {
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EINTR))
            return;
    }
}

// The time left to wait for input, -1 for no limit: a connection has a while to
// sign on, and a message that has started must be whole soon.
int HostSession::waitLimitMs() const
{
    using namespace std::chrono;
    const HostSettings &settings = m_context->settings();
    std::optional<steady_clock::time_point> deadline;
    if (!isSignedOn())
        deadline = m_connected + milliseconds(settings.signOnTimeoutMs);
    if (m_partial > 0) {
        const auto frameDeadline = m_partialSince + milliseconds(settings.frameTimeoutMs);
        deadline = deadline ? qMin(*deadline, frameDeadline) : frameDeadline;
    }
    return deadline ? remainingMs(*deadline) : -1;
}

// Whether the client still holds its end: a statement for a client that has gone ends.
bool HostSession::clientConnected()
{
    const std::lock_guard lock(m_socketMutex);
    if (m_socket < 0)
        return false;
    pollfd watched{m_socket, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) == 0 || (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0;
}

// False when the time ran out or the wait failed.
bool HostSession::waitForInput(int limitMs)
{
    pollfd watched{m_socket, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, limitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A command works with the authority the request's SQL has: a proxy's, when a policy names one.
bool HostSession::runCommand(const QString &text, HostMessage *error)
{
    return m_commands.run(text, m_jobName, m_sql.user(), error);
}

bool HostSession::readMessage(QByteArray *message)
{
    // Waits for input within the session's limits (sign-on, a started frame) before
    // each read; the partial-frame clock starts with a frame's first byte.
    const auto receive = [this](char *buffer, qsizetype size) -> qsizetype {
        if (!waitForInput(waitLimitMs()))
            return 0;
        ssize_t got;
        do
            got = ::recv(m_socket, buffer, size_t(size), 0);
        while (got < 0 && errno == EINTR);
        if (got > 0) {
            if (m_partial == 0)
                m_partialSince = std::chrono::steady_clock::now();
            m_partial += got;
        }
        return qsizetype(got);
    };
    if (m_framer.readMessage(receive, message) != MessageFramer::Read::Message)
        return false;
    m_partial -= message->size();
    m_partialSince = std::chrono::steady_clock::now();
    return true;
}

bool HostSession::writeAll(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::send(m_socket, bytes.constData() + written, size_t(bytes.size() - written),
                                    MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        written += sent;
    }
    return true;
}

QString HostSession::peerOf(qintptr socket)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(int(socket), reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const void *address = peer.ss_family == AF_INET6
        ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_addr)
        : static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(&peer)->sin_addr);
    if (peer.ss_family != AF_INET && peer.ss_family != AF_INET6)
        return {};
    return QString::fromLatin1(::inet_ntop(peer.ss_family, address, text, sizeof text));
}

// Answers one request; false ends the session.
bool HostSession::serve(const QByteArray &message)
{
    m_serving = true;
    const auto served = qScopeGuard([this] {
        m_answered = true;
        m_serving = false;
    });
    auto parsed = CallRequest::parse(message);
    if (!parsed) {
        m_job->log().add({QStringLiteral("CPF3CF2"), parsed.error()});
        return false;
    }
    CallRequest request = std::move(parsed).value();
    const bool compress = message.size() > 3 && message.at(3) == char(Wire::CompressedFlag);
    const auto program = m_context->registries().programs().find(request.program);
    for (const auto &observer : m_observers)
        observer->startProgram(request.program, program && program->runsJobStatements(), m_sql.connection());
    // Nothing is kept for a caller who has not signed on: no job log, no call log entry.
    // The job works until its last reply goes out: then it waits for the next call.
    std::optional<Job::Working> working(std::in_place, *m_job);
    SessionCall call(request, m_userId, m_jobName, isSignedOn() ? &m_job->log() : nullptr,
                     [this, compress](const QByteArray &reply) { return sendReply(reply, compress); });
    if (isRefusing()) {
        const HostMessage refused = tooManyConnections(m_context->settings().maxConnections);
        call.sendServerMessage(refused.id, refused.text);
        call.finish();
        return false;
    }
    const bool wasSignedOn = isSignedOn();
    if (wasSignedOn)
        recordCall(request, compress);
    runGuarded(request, program, call);
    for (const auto &observer : m_observers)
        observer->endProgram();
    if (!wasSignedOn && isSignedOn())
        recordCall(request, compress);
    working.reset();
    return call.finish();
}

void HostSession::runProgram(const CallRequest &request, const std::shared_ptr<HostProgram> &program,
                             SessionCall &call)
{
    if (!isSignedOn() && request.program != signOnProgram) {
        const HostMessage refused = notSignedOn(request.program);
        call.sendServerMessage(refused.id, refused.text);
    } else if (!program) {
        const HostMessage missing = programNotFound(request.program, request.library);
        call.sendServerMessage(missing.id, missing.text);
    } else {
        try {
            program->run(call, *this);
        } catch (const std::exception &failure) {
            call.sendServerMessage(QStringLiteral("CPF9999"),
                                   QStringLiteral("Function check. %1 unmonitored by %2.")
                                       .arg(QString::fromLocal8Bit(failure.what()), request.program));
        } catch (...) {
            call.sendServerMessage(QStringLiteral("CPF9999"),
                                   QStringLiteral("Function check unmonitored by %1.").arg(request.program));
        }
    }
}

bool HostSession::runGuarded(const CallRequest &request, const std::shared_ptr<HostProgram> &program,
                             SessionCall &call)
{
    QString runAs;
    if (isSignedOn()) {
        m_servedStatement = program ? program->jobStatement(call) : QString();
        m_servedCommand = program ? program->hostCommand(call) : QString();
        for (const auto &guard : m_guards) {
            const RequestGuard::Admission admission = guard->admit(request);
            if (admission.refusal) {
                call.sendServerMessage(admission.refusal->id, admission.refusal->text);
                return false;
            }
            if (!admission.runAs.isEmpty())
                runAs = admission.runAs;
        }
    }
    if (runAs.isEmpty() || runAs == m_userId) {
        runProgram(request, program, call);
        return true;
    }
    // The request works as the proxy profile, with its authority; the session stays the
    // signed-on user's.
    const QString signedOn = m_userId;
    m_job->setCurrentUser(runAs);
    m_sql.setUser(runAs);
    runProgram(request, program, call);
    if (m_userId == signedOn) {
        m_job->setCurrentUser(signedOn);
        m_sql.setUser(signedOn);
    }
    return true;
}

void HostSession::recordCall(const CallRequest &request, bool compressed)
{
    ReceivedCall received{m_jobName, m_userId, request.program, request.library, compressed, {}, {}, {}};
    for (int i = 0; i < request.parms.size(); ++i) {
        const FieldDescription &parm = request.parms.at(i);
        const QString name = parm.trimmedName();
        received.parameterNames << name;
        if (isPasswordParameter(request.program, name)) {
            received.parameters.insert(name, QStringLiteral("********"));
            continue;
        }
        if (parm.remoteType == Wire::RemoteByte)
            received.byteParameters.insert(name, request.dataArea.mid(request.offsetOf(i), parm.remoteLength));
        const auto text = request.text(name);
        received.parameters.insert(name, text ? text.value() : QString());
    }
    m_context->log().recordCall(received);
}

// Replies are compressed when the request was: the client's expander then sees every form.
bool HostSession::sendReply(const QByteArray &reply, bool compress)
{
    return writeAll(compress ? Squish::squishReply(reply) : reply);
}
