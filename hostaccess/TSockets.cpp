/*
 * Connects a blocking TCP client socket to the configured host and port, then sends and receives
 * on it. Failures are turned into the suite's error numbers and texts and reported to
 * OnErrorOccurred, or shown in a box. SConnect closes any earlier socket and resolves the port,
 * then tries each resolved address until one connects. m_socket and m_aborted are shared with
 * abort() and SClose from other threads. That lets a blocked receive tell a cancelled connection
 * from a lost one.
 */
#include "hostaccess/TSockets.h"

#include "hostaccess/wire/WireError.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

struct ErrorText
{
    int number;
    const char *text;
};

// Texts by suite error number. A number not listed here gets the generic text from
// SocketErrorDesc.
constexpr ErrorText errorTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references: can't splice"},
    {10060, "Connection timed out"},
    {10061, "Server not active on the system or the port specified."},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network sub-system is unusable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "No Data"},
};

struct ErrnoNumber
{
    int osError;
    int number;
};

// Maps platform errno values to the suite's numbers. Both EPIPE and ECONNRESET give 10054, so a
// broken pipe reads as a reset. Values not listed pass through errorNumberOf unchanged.
constexpr ErrnoNumber errnoNumbers[] = {
    {EINTR, 10004}, {EBADF, 10009}, {EACCES, 10013}, {EFAULT, 10014}, {EINVAL, 10022},
    {EMFILE, 10024}, {EWOULDBLOCK, 10035}, {EINPROGRESS, 10036}, {EALREADY, 10037},
    {ENOTSOCK, 10038}, {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040}, {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042}, {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045}, {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050}, {ENETUNREACH, 10051}, {ENETRESET, 10052},
    {ECONNABORTED, 10053}, {ECONNRESET, 10054}, {EPIPE, 10054}, {ENOBUFS, 10055},
    {EISCONN, 10056}, {ENOTCONN, 10057}, {ESHUTDOWN, 10058}, {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061}, {ELOOP, 10062}, {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064}, {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066}, {EUSERS, 10068},
    {EDQUOT, 10069}, {ESTALE, 10070}, {EREMOTE, 10071},
};

constexpr int ConnectionReset = 10054;
constexpr int ConnectionTimedOut = 10060;

const QString receiveFailedText =
    QStringLiteral("Target iSeries connection timed out. Please restart Quillantrex Pilvaro server.");

struct AddressListDeleter
{
    void operator()(addrinfo *list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The look-up is made without a service, so the port is written into each resolved address in
// network byte order, in the field its family uses.
void setAddressPort(sockaddr *address, int port)
{
    if (address->sa_family == AF_INET6)
        reinterpret_cast<sockaddr_in6 *>(address)->sin6_port = htons(quint16(port));
    else
        reinterpret_cast<sockaddr_in *>(address)->sin_port = htons(quint16(port));
}

// Returns false when either fcntl fails, leaving errno set for the caller to report.
bool setBlocking(int socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL);
    return flags >= 0
           && fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// Waits for a non-blocking connect; returns 0 or the errno that ended it.
int awaitConnect(int socket, int timeout)
{
    // A non-blocking connect reports completion as writability. SO_ERROR then tells whether it
    // succeeded (0) or why it failed. A poll that returns 0 means the timeout ran out.
    pollfd entry{socket, POLLOUT, 0};
    int ready;
    do
        ready = poll(&entry, 1, timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return errno;
    if (ready == 0)
        return ETIMEDOUT;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

TSockets::TSockets() = default;

TSockets::~TSockets()
{
    // Closing here means a destroyed object never leaves its socket open.
    SClose();
}

QString TSockets::SocketErrorDesc(int error)
{
    for (const ErrorText &entry : errorTexts)
        if (entry.number == error)
            return QString::fromLatin1(entry.text);
    return QStringLiteral("WinSock error %1 was detected.").arg(error);
}

int TSockets::errorNumberOf(int osError)
{
    for (const ErrnoNumber &entry : errnoNumbers)
        if (entry.osError == osError)
            return entry.number;
    // An errno with no entry is returned as it is, so its text falls back to the generic message.
    return osError;
}

void TSockets::SocketError(int socket, const QString &place, int error)
{
    const QString description = SocketErrorDesc(error);
    // A handler replaces the box entirely.
    if (OnErrorOccurred) {
        OnErrorOccurred(this, socket, error, description);
        return;
    }
    Dialogs::messageBox(QStringLiteral("Error %1 in function %2\n%3").arg(error).arg(place, description),
                        QStringLiteral("WINSOCK ERROR"), Dialogs::Icon::Error,
                        Dialogs::Ok | Dialogs::Cancel);
}

// Without a handler these failures are not shown at all.
void TSockets::reportLookupFailure(const QString &text)
{
    if (OnErrorOccurred)
        OnErrorOccurred(this, 0, LookupError, text);
}

bool TSockets::SConnect()
{
    // Closing first also clears m_aborted, so an abort of the earlier connection does not colour
    // the new one.
    SClose();
    if (m_port.trimmed().isEmpty()) {
        reportLookupFailure(QStringLiteral("No Port Specified"));
        return false;
    }
    if (m_ipAddr.trimmed().isEmpty()) {
        reportLookupFailure(QStringLiteral("No IP Address Specified"));
        return false;
    }
    // resolvePort has already reported the reason when it returns -1.
    const int port = resolvePort();
    return port >= 0 && connectAny(port);
}

int TSockets::servicePort(const QString &name)
{
    const QByteArray text = name.trimmed().toLatin1();
    servent entry{};
    servent *found = nullptr;
    char buffer[1024];
    // The service entry holds the port in network order, hence ntohs.
    if (getservbyname_r(text.constData(), "tcp", &entry, buffer, sizeof buffer, &found) == 0 && found)
        return ntohs(quint16(found->s_port));
    return -1;
}

int TSockets::resolvePort()
{
    const QByteArray text = m_port.trimmed().toLatin1();
    // A known service name wins before the digit check. servicePort trims the text itself.
    if (const int service = servicePort(m_port); service >= 0)
        return service;
    // Only plain digits pass, so "-1", "+80" and "80 a" are conversion errors. "70000" passes this
    // check but fails the range check below.
    bool isNumber = !text.isEmpty();
    for (char c : text)
        isNumber = isNumber && c >= '0' && c <= '9';
    if (!isNumber) {
        reportLookupFailure(WireError::conversionText(text));
        return -1;
    }
    const uint port = text.toUInt(&isNumber);
    if (!isNumber || port > 65535) {
        reportLookupFailure(WireError::rangeCheckText());
        return -1;
    }
    return int(port);
}

bool TSockets::connectAny(int port)
{
    addrinfo hints{};
    // AF_UNSPEC lets the name resolve to IPv4 and IPv6 addresses alike.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *raw = nullptr;
    if (getaddrinfo(m_ipAddr.trimmed().toLatin1().constData(), nullptr, &hints, &raw) != 0 || !raw) {
        reportLookupFailure(QStringLiteral("Cannot convert host address"));
        return false;
    }
    const AddressList addresses(raw);
    Failure failure;
    // Only the last attempt's failure is kept. When every address fails, one report names the last
    // socket, place and error.
    for (addrinfo *address = addresses.get(); address; address = address->ai_next) {
        setAddressPort(address->ai_addr, port);
        failure = connectOne(address->ai_addr, address->ai_addrlen, address->ai_family);
        if (failure.error == 0)
            return true;
    }
    SocketError(failure.socket, failure.place, failure.error);
    return false;
}

TSockets::Failure TSockets::connectOne(const sockaddr *address, unsigned addressLength, int family)
{
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0)
        return {-1, QStringLiteral("SConnect (socket)"), errorNumberOf(errno)};
    // Setting the options is best effort; their results are not checked.
    const int receiveBuffer = ReceiveBufferSize;
    const int keepAlive = 1;
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, sizeof keepAlive);
    // The connect is made non-blocking so that awaitConnect can bound it by ConnectTimeout.
    int error = setBlocking(socket, false) ? 0 : errno;
    if (error == 0 && ::connect(socket, address, addressLength) != 0)
        error = errno == EINPROGRESS ? awaitConnect(socket, ConnectTimeout) : errno;
    // Back in blocking mode, sends and receives wait as long as the host takes.
    if (error == 0 && !setBlocking(socket, true))
        error = errno;
    // On any failure the socket is closed here, so m_socket is set only for a connected socket.
    if (error != 0) {
        ::close(socket);
        return {socket, QStringLiteral("SConnect"), errorNumberOf(error)};
    }
    m_socket = socket;
    return {};
}

// A missing socket sends nothing and returns 0, not an error.
int TSockets::SSend(int socket, const char *buffer, int &length)
{
    if (socket < 0) {
        length = 0;
        return 0;
    }
    int sent = 0;
    // send may take only part of the buffer, so the loop continues from the offset. For example,
    // 100 bytes sent as 60 and then 40 leave length at 100. MSG_NOSIGNAL turns a closed peer into
    // EPIPE instead of a signal.
    while (sent < length) {
        const ssize_t n = ::send(socket, buffer + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            length = -1;
            SocketError(socket, QStringLiteral("SSend"), failureNumber(errno));
            return length;
        }
        sent += int(n);
    }
    length = sent;
    return length;
}

int TSockets::SReceive(int socket, char *buffer, int length)
{
    if (socket < 0)
        return -1;
    // A zero or negative length returns 0 without touching the socket.
    if (length <= 0)
        return 0;
    ssize_t n;
    do
        n = ::recv(socket, buffer, size_t(length), 0);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        return int(n);
    // A socket closed by SClose (a cancelled call) ends the receive without a report.
    if (m_socket.load() != socket)
        return -1;
    // A return of 0 is the host closing the connection, reported as a reset unless abort() caused
    // it. After abort() every failure reads as 10053.
    receiveFailed(socket, n == 0 && !m_aborted ? ConnectionReset : failureNumber(errno));
    return -1;
}

// The user who dropped the connection has no time-out to be told of; a handler that
// reports the failure tells it in one message of its own.
void TSockets::receiveFailed(int socket, int error)
{
    if (OnReceiveFailed && !m_aborted)
        OnReceiveFailed(this);
    else if (!Application::isService() && !m_aborted && !OnErrorOccurred)
        Dialogs::showMessage(receiveFailedText);
    SocketError(socket, QStringLiteral("SReceive"), error);
}

int TSockets::failureNumber(int osError) const
{
    // abort() sets m_aborted before shutting down, so the woken send or receive already sees it
    // here.
    return m_aborted ? ConnectionAborted : errorNumberOf(osError);
}

quint32 TSockets::localIPv4Address() const
{
    const int socket = m_socket.load();
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // A missing socket, a failed getsockname or a non-IPv4 family all give 0.
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || address.ss_family != AF_INET) {
        return 0;
    }
    // ntohl puts the first part of the dotted address in the high byte.
    return ntohl(reinterpret_cast<const sockaddr_in &>(address).sin_addr.s_addr);
}

void TSockets::abort()
{
    const int socket = m_socket.load();
    if (socket < 0)
        return;
    // The socket stays in m_socket, so a receive woken by the shutdown still finds its socket and
    // reports the failure.
    m_aborted = true;
    ::shutdown(socket, SHUT_RDWR);
}

void TSockets::SClose()
{
    // Clearing the socket before shutting it down makes a receive woken in another thread see a
    // different m_socket and return -1 silently.
    m_aborted = false;
    const int socket = m_socket.exchange(-1);
    if (socket < 0)
        return;
    // Shutting down the receiving side wakes a receive blocked in another thread; the
    // sending side is left alone so that the close below resets rather than ends.
    ::shutdown(socket, SHUT_RD);
    // Linger on with a time of zero makes close discard unsent data and reset the connection.
    const linger reset{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (::close(socket) != 0)
        SocketError(socket, QStringLiteral("Disconnect (closesocket)"), errorNumberOf(errno));
}
