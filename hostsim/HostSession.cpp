/*
 * Serves one connection as a server job on its own thread: run() opens the job's SQL connection,
 * then reads framed messages and serves each until a read fails or serve() returns false. serve()
 * parses the request, records it with passwords masked, and runs the program through a SessionCall
 * whose replies go out via sendReply(). m_socketMutex lets close() shut the socket down from
 * another thread.
 */
#include "hostsim/HostSession.h"

#include "hostsim/HostContext.h"
#include "hostsim/HostProgram.h"
#include "hostsim/SessionCall.h"

#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/Squish.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

const QString signOnProgram = QStringLiteral("YKSIGNON");
// Server jobs run under this profile until a sign-on swaps in the user.
const QString serverJobUser = QStringLiteral("QUSER");
const QString serverJobName = QStringLiteral("RIZEDIVI");

// Only the sign-on program's PW parameter and any parameter whose name contains PASSWORD are
// masked.
bool isPasswordParameter(const QString &program, const QString &name)
{
    return program == signOnProgram && (name == QLatin1String("PW") || name.contains(QLatin1String("PASSWORD")));
}

HostMessage notSignedOn(const QString &program)
{
    return {QStringLiteral("CPF2204"),
            QStringLiteral("Not signed on. Program %1 cannot run before a sign-on.").arg(program)};
}

// Empty when getpeername fails or the peer is not IPv4, so an IPv6 client shows no address.
QString peerAddress(int socket)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.ss_family != AF_INET)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&peer)->sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

HostMessage programNotFound(const QString &program, const QString &library)
{
    return {QStringLiteral("CPD0170"), QStringLiteral("Program %1 in library %2 not found.").arg(program, library)};
}

} // namespace

// The job name reads like 412345/QUSER/RIZEDIVI; the usage lambda reads m_userId each time it
// runs, so it reports whoever is signed on at that moment.
HostSession::HostSession(std::shared_ptr<HostContext> context, qintptr socket)
    : m_context(std::move(context))
    , m_socket(int(socket))
    , m_jobName(QStringLiteral("%1/%2/%3")
                    .arg(m_context->nextJobNumber(), 6, 10, QLatin1Char('0'))
                    .arg(serverJobUser, serverJobName))
    , m_clientAddress(peerAddress(m_socket))
    , m_sql(*m_context)
    , m_usage(m_context->storage(),
              [this] {
                  JobIdentity job = JobIdentity::fromJobName(m_jobName);
                  job.currentUser = m_userId;
                  job.address = m_clientAddress;
                  return job;
              })
    , m_commands(*m_context, m_sql)
{
    // Commands the SQL runner passes to its hook run through runCommand(), under this session's
    // job name and user.
    m_sql.setObserver(&m_usage);
    m_sql.setCommandHook([this](const QString &command, HostMessage *error) { return runCommand(command, error); });
}

HostSession::~HostSession()
{
    release();
}

void HostSession::run()
{
    m_jobLog.add({QStringLiteral("CPIAD02"), QStringLiteral("Server job %1 started.").arg(m_jobName)},
                 QStringLiteral("*INFO"));
    // A failed SQL open is only logged, and the session still serves calls.
    HostMessage failure;
    if (!m_sql.open(&failure))
        m_jobLog.add(failure);
    QByteArray message;
    while (readMessage(&message) && serve(message)) {
    }
    // The descriptor is released before m_finished is set, so a session seen as finished no longer
    // holds it.
    m_sql.close();
    release();
    m_finished = true;
}

void HostSession::close()
{
    // shutdown without close makes the blocked recv in run() return, so the loop ends and
    // release() closes the descriptor.
    m_sql.cancel();
    const std::lock_guard lock(m_socketMutex);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

// Only the session's own thread releases the descriptor, so no other thread can
// shut down a descriptor number that was given to a new connection meanwhile.
void HostSession::release()
{
    const std::lock_guard lock(m_socketMutex);
    if (m_socket < 0)
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_socket = -1;
}

bool HostSession::runCommand(const QString &text, HostMessage *error)
{
    return m_commands.run(text, m_jobName, m_userId, error);
}

bool HostSession::readMessage(QByteArray *message)
{
    const auto receive = [this](char *buffer, qsizetype size) {
        ssize_t got;
        // recv is retried when a signal interrupts it; 0 at end of stream and -1 on error are
        // passed on to the framer.
        do
            got = ::recv(m_socket, buffer, size_t(size), 0);
        while (got < 0 && errno == EINTR);
        return qsizetype(got);
    };
    return m_framer.readMessage(receive, message) == MessageFramer::Read::Message;
}

bool HostSession::writeAll(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // send may write fewer bytes than asked, so the loop sends the rest; MSG_NOSIGNAL turns a
        // closed peer into an error return instead of SIGPIPE.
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

// Answers one request; false ends the session.
bool HostSession::serve(const QByteArray &message)
{
    auto parsed = CallRequest::parse(message);
    if (!parsed) {
        m_jobLog.add({QStringLiteral("CPF3CF2"), parsed.error()});
        return false;
    }
    CallRequest request = std::move(parsed).value();
    // Byte 3 is the second byte of the compression flag Short in the frame header.
    const bool compress = message.size() > 3 && message.at(3) == char(Wire::CompressedFlag);
    recordCall(request, compress);
    m_usage.setProgram(request.program);
    SessionCall call(request, m_userId, m_jobName, &m_jobLog,
                     [this, compress](const QByteArray &reply) { return sendReply(reply, compress); });
    // An injected message answers this call in place of the program, before the delay and the
    // sign-on check.
    if (const auto injected = m_context->takeInjectedMessage()) {
        call.sendServerMessage(QStringLiteral("CPF9898"), *injected);
        return call.finish();
    }
    if (m_context->delay() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_context->delay()));
    const auto program = m_context->programs().find(request.program);
    // The sign-on check comes first, so a client that has not signed on gets CPF2204 even for a
    // program that does not exist.
    if (!isSignedOn() && request.program != signOnProgram) {
        const HostMessage refused = notSignedOn(request.program);
        call.sendServerMessage(refused.id, refused.text);
    } else if (!program) {
        const HostMessage missing = programNotFound(request.program, request.library);
        call.sendServerMessage(missing.id, missing.text);
    } else {
        // A program's exception becomes a CPF9999 message and the call still finishes, so the
        // session keeps serving.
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
    return call.finish();
}

void HostSession::recordCall(const CallRequest &request, bool compressed)
{
    ReceivedCall received{m_jobName, m_userId, request.program, request.library, compressed, {}, {}};
    for (const FieldDescription &parm : request.parms) {
        const QString name = parm.trimmedName();
        received.parameterNames << name;
        if (isPasswordParameter(request.program, name)) {
            received.parameters.insert(name, QStringLiteral("********"));
            continue;
        }
        const auto text = request.text(name);
        // A parameter that request.text() cannot give is recorded as an empty string.
        received.parameters.insert(name, text ? text.value() : QString());
    }
    m_context->recordCall(received);
}

// Replies are compressed when the request was: the client's expander then sees every form.
bool HostSession::sendReply(const QByteArray &reply, bool compress)
{
    if (m_context->takeDropReply()) {
        // A dropped reply sends only its first half, at least one byte (5 of a 10-byte reply), and
        // then ends the session.
        writeAll(reply.left(qMax<qsizetype>(1, reply.size() / 2)));
        return false;
    }
    return writeAll(compress ? Squish::squishReply(reply) : reply);
}
