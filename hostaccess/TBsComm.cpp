/*
 * Keeps one connection to a host system. Connect checks the name, reads the system's registry
 * settings, checks user and password, opens a new TSockets and signs on through a TBsCall, closing
 * the socket again when the sign-on is refused. Send and Receive move whole messages, compressing
 * requests when Compress is set and expanding flagged replies. Any failure marks the connection
 * not connected, which makes the next call connect again. One mutex guards the socket against
 * abort from another thread, another guards the program holding the connection, and report hands
 * failures to OnCommError or a box.
 */
#include "hostaccess/TBsComm.h"

#include "hostaccess/TBsCall.h"
#include "hostaccess/TSockets.h"
#include "hostaccess/wire/FieldBytes.h"
#include "hostaccess/wire/MessageFramer.h"
#include "hostaccess/wire/Squish.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

QString TBsComm::systemKey(const QString &system)
{
    // For example, system PROD gives the family's systems key followed by \PROD.
    return FamilyKey::systems() + QLatin1Char('\\') + system;
}

TBsComm::TBsComm() = default;

TBsComm::~TBsComm()
{
    DisConnect();
}

QString TBsComm::SystemName() const
{
    return m_system;
}

void TBsComm::setSystemName(const QString &name)
{
    m_system = name;
}

QString TBsComm::UserId() const
{
    return m_userId;
}

void TBsComm::setUserId(const QString &userId)
{
    m_userId = userId;
}

QString TBsComm::Password() const
{
    return m_password;
}

void TBsComm::setPassword(const QString &password)
{
    m_password = password;
}

bool TBsComm::Connected() const
{
    return m_connected;
}

QString TBsComm::ipAddress() const
{
    return m_ipAddress;
}

QString TBsComm::port() const
{
    return m_port;
}

quint32 TBsComm::localIPv4Address()
{
    const std::lock_guard lock(m_socketMutex);
    // This runs under the lock because abort and reconnects use or replace the socket; it gives 0
    // when there is no socket.
    return m_socket ? m_socket->localIPv4Address() : 0;
}

void TBsComm::Connect()
{
    if (m_system.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("System name required."));
        return;
    }
    // LoadIni reports a missing configuration itself.
    if (!LoadIni())
        return;
    if (m_userId.isEmpty() || m_password.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("User id and password required."));
        return;
    }
    // Refused here, before the call would name the character and its place.
    if (FieldBytes::firstBeyondLatin1(m_password) >= 0) {
        Dialogs::showMessage(
            QStringLiteral("The password holds a character that the AS/400 cannot take.  Nothing was sent."));
        return;
    }
    // OnCommActive fires before the attempt, and OnCommComplete only once the sign-on has
    // succeeded.
    fire(OnCommActive);
    if (!openSocket())
        return;
    // A refused sign-on closes the socket again, leaving Connected() false.
    if (!SignOn()) {
        DisConnect();
        return;
    }
    fire(OnCommComplete);
}

// A socket left from a failed or lost connection is closed first, so that nothing
// leaks across reconnects.
bool TBsComm::openSocket()
{
    DisConnect();
    auto socket = std::make_unique<TSockets>();
    socket->setIPAddr(m_ipAddress);
    socket->setPort(m_port);
    socket->OnErrorOccurred = [this](TSockets *, int, int error, const QString &msg) {
        TcpErrorOccurred(error, m_connecting ? withTarget(msg) : msg);
    };
    // The handler is bound only when one is set at this point; a handler set later applies from
    // the next connect.
    if (OnReceiveFailed)
        socket->OnReceiveFailed = [this](TSockets *) { OnReceiveFailed(this); };
    replaceSocket(std::move(socket));
    m_connected = true;
    // m_connecting makes socket errors during SConnect count as connect failures, which
    // TcpErrorOccurred reports with the target from withTarget instead of as a lost connection.
    m_connecting = true;
    if (!m_socket->SConnect())
        m_connected = false;
    m_connecting = false;
    return m_connected;
}

QString TBsComm::withTarget(const QString &msg) const
{
    return msg + QStringLiteral("\n\n%1: address %2, port %3.").arg(m_system, m_ipAddress, m_port);
}

void TBsComm::DisConnect()
{
    if (m_socket)
        m_socket->SClose();
    replaceSocket(nullptr);
    m_connected = false;
}

void TBsComm::replaceSocket(std::unique_ptr<TSockets> socket)
{
    const std::lock_guard lock(m_socketMutex);
    m_socket = std::move(socket);
}

void TBsComm::abort()
{
    const std::lock_guard lock(m_socketMutex);
    if (m_socket)
        m_socket->abort();
}

bool TBsComm::LoadIni()
{
    Registry key;
    // The settings are read on every connect, so changed settings apply at the next connect.
    if (!key.openKeyReadOnly(systemKey(m_system))
        || !key.valueExists(QStringLiteral("CommType"))
        || key.readInteger(QStringLiteral("CommType")) != Tcp) {
        // This is reported with ConfigurationMissing and shown even in a service, unlike losses of
        // a working connection.
        report(ConfigurationMissing,
               QStringLiteral("Communication configuration required for ") + m_system
                   + QStringLiteral("."),
               false);
        return false;
    }
    // Compress is off when the value is absent.
    m_compress = key.readBool(QStringLiteral("Compress"), false);
    m_ipAddress = key.readString(QStringLiteral("IpAddress"));
    m_port = key.readString(QStringLiteral("Port"));
    return true;
}

bool TBsComm::SignOn()
{
    // The values are copied into locals because the descriptor is given their addresses for the
    // call.
    QString user = m_userId;
    QString password = m_password;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("USERID"), &user, Wire::RemoteVChar, 12, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("PW"), &password, Wire::RemoteVChar, 130, Wire::UsageIn);

    TBsCall call(this);
    call.setProgramName(QStringLiteral("YKSIGNON"));
    call.setParmDescriptor(&parms);
    call.setJoblogAvailable(false); // a refused sign-on has no job
    // When no handler is set, the message goes to the plain box that setJoblogAvailable(false)
    // selects.
    call.OnCallError = OnSignOnError;
    // openSocket left Connected() true, so the call's holdConnection goes straight to beginCall
    // instead of connecting again.
    call.Call();
    return !call.Error();
}

bool TBsComm::beginCall(const QString &program)
{
    const std::lock_guard lock(m_callMutex);
    // A second caller is refused, not queued.
    if (m_callProgram)
        return false;
    m_callProgram = program;
    return true;
}

void TBsComm::endCall()
{
    const std::lock_guard lock(m_callMutex);
    m_callProgram.reset();
}

std::optional<QString> TBsComm::callInProgress() const
{
    const std::lock_guard lock(m_callMutex);
    return m_callProgram;
}

void TBsComm::Send(QByteArray message)
{
    fire(OnCommActive);
    if (!m_socket) {
        m_connected = false;
        return;
    }
    // A request that would not fit the buffer compressed goes out plain (flag 0).
    if (m_compress) {
        if (auto squished = Squish::squish(message))
            message = squished.value();
    }
    int length = int(message.size());
    m_socket->SSend(m_socket->SocketNumber(), message.constData(), length);
    // A negative length after SSend marks the connection lost.
    if (length < 0)
        m_connected = false;
    if (m_connected)
        fire(OnCommComplete);
}

bool TBsComm::Receive(QByteArray &message)
{
    fire(OnCommActive);
    QByteArray framed;
    if (!receiveFramed(framed))
        return false;
    // A flagged reply that cannot be expanded is dropped as an unreadable reply.
    auto expanded = Squish::expandIfFlagged(framed, Squish::Rules::Reply);
    if (!expanded) {
        dropConnection(expanded.error());
        return false;
    }
    message = std::move(expanded).value();
    fire(OnCommComplete);
    return true;
}

// Asks the socket for no more than the message still lacks, so that nothing of the
// next message is read with this one.
bool TBsComm::receiveFramed(QByteArray &message)
{
    if (!m_socket) {
        m_connected = false;
        return false;
    }
    MessageFramer framer;
    const auto read = framer.readMessage(
        [this](char *buffer, qsizetype size) {
            return m_socket->SReceive(m_socket->SocketNumber(), buffer, int(size));
        },
        &message);
    // Only a whole message returns true; OutOfStep also closes the connection and reports the
    // framer's reason.
    if (read == MessageFramer::Read::OutOfStep)
        dropConnection(framer.error());
    else if (read == MessageFramer::Read::Ended)
        m_connected = false; // the socket has reported why
    return read == MessageFramer::Read::Message;
}

void TBsComm::dropConnection(const QString &reason)
{
    DisConnect();
    report(0, reason, true);
}

void TBsComm::TcpErrorOccurred(int error, const QString &msg)
{
    // A failure counts as lost only when a working connection fails; errors during openSocket, or
    // after the connection is already marked down, are reported plainly.
    const bool lost = m_connected && !m_connecting;
    m_connected = false;
    // With OnCommError set, every failure goes to it; otherwise only a lost connection gets the
    // longer box below.
    if (!lost || OnCommError) {
        report(error, msg, true);
        return;
    }
    // A connection that worked and failed: one message in the product's words, with the
    // socket's own text behind it.
    if (Application::isService())
        return;
    // ConnectionAborted reads as dropped and any other error as lost; the socket's text and number
    // go in the box's last text.
    const QString text = error == TSockets::ConnectionAborted
                             ? QStringLiteral("The connection to %1 was dropped.")
                             : QStringLiteral("The connection to %1 was lost: the host may have stopped, or the "
                                              "network failed.");
    Dialogs::show({QString(), text.arg(m_system) + QStringLiteral("  The next request to %1 signs on again.").arg(m_system),
                   Dialogs::Icon::Error, Dialogs::Ok, Dialogs::NoButton,
                   QStringLiteral("%1 (socket error %2)").arg(msg).arg(error)});
}

void TBsComm::report(int error, const QString &msg, bool quietInService)
{
    // quietInService silences the box only, never the handler.
    if (OnCommError)
        OnCommError(this, error, msg);
    else if (!quietInService || !Application::isService())
        Dialogs::showMessage(msg);
}

void TBsComm::fire(const Event &event)
{
    if (event)
        event(this);
}
