#pragma once

#include <QString>

#include <atomic>
#include <functional>

// One client TCP socket to the host: resolves the address and port, connects, sends,
// receives and closes, and reports every failure through OnErrorOccurred with the
// socket, an error number and its text (SocketErrorDesc). The numbers are those the
// suite has always shown (10061 for a refused connection, 99 for missing settings and
// unknown hosts), whatever the platform's own codes are.
//
// Calls block and may be made from whichever one thread runs the host call. Sends and
// receives are not bounded in time (a long host call must complete); the connect is,
// so that an unreachable address does not hang the user.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TSockets
{
public:
    // Sender, socket, error number, description.
    using TErrorOccurred = std::function<void(TSockets *sender, int socket, int error,
                                              const QString &msg)>;

    // The socket's receive buffer size.
    static constexpr int ReceiveBufferSize = 32764;
    // Bound of SConnect in milliseconds.
    static constexpr int ConnectTimeout = 5000;
    // Error number of missing settings and failed look-ups.
    static constexpr int LookupError = 99;
    // Error number of a send or receive ended by abort().
    static constexpr int ConnectionAborted = 10053;

    TSockets();
    // Closes the socket when one is open.
    ~TSockets();
    TSockets(const TSockets &) = delete;
    TSockets &operator=(const TSockets &) = delete;

    // Port number (0..65535) or TCP service name.
    QString Port() const { return m_port; }
    void setPort(const QString &port) { m_port = port; }
    // Dotted IPv4 or IPv6 address, or host name.
    QString IPAddr() const { return m_ipAddr; }
    void setIPAddr(const QString &address) { m_ipAddr = address; }
    // -1 when none.
    int SocketNumber() const { return m_socket.load(); }

    // Every failure; without a handler a box shows it.
    TErrorOccurred OnErrorOccurred;
    // A receive failed (before OnErrorOccurred reports it). Without a handler the user
    // is told in a box that the host did not answer, except in the push service.
    std::function<void(TSockets *sender)> OnReceiveFailed;

    // Resolves and connects; true when connected. Each address the name resolves to is
    // tried in turn. A failed connect leaves no socket open.
    bool SConnect();
    // Sends the whole buffer; length becomes the number of bytes sent, or -1 after a
    // failure (reported). Returns it (0 without a socket).
    int SSend(int socket, const char *buffer, int &length);
    // Receives at most length bytes; returns the number received, or -1 after a failure
    // or when the host closed the connection (both reported). -1 without a socket.
    int SReceive(int socket, char *buffer, int length);
    // The IPv4 address this end of the connection uses (a<<24 | b<<16 | c<<8 | d of
    // a.b.c.d); 0 without a connection or for an IPv6 one.
    quint32 localIPv4Address() const;
    // Resets the connection at once (no lingering) and forgets the socket. Also breaks
    // a send or receive blocked in another thread.
    void SClose();
    // Shuts the connection down from another thread, for a host that does not answer:
    // the send or receive blocked on it fails with 10053 (reported) and the socket
    // stays open until SClose, so that its number cannot be reused meanwhile.
    void abort();

    // Reports error through OnErrorOccurred, or without a handler in a box.
    void SocketError(int socket, const QString &place, int error);
    // The text of an error number.
    static QString SocketErrorDesc(int error);
    // The error number the suite uses for a platform errno.
    static int errorNumberOf(int osError);
    // The port of a known TCP service name; -1 when the name is not one.
    static int servicePort(const QString &name);

private:
    // Where a connect failed: the socket tried, the place name and the error number.
    struct Failure
    {
        int socket = -1;
        QString place;
        int error = 0;
    };

    // Missing settings and failed look-ups: socket 0, error 99, only to a handler.
    void reportLookupFailure(const QString &text);
    // The port, or -1 after reporting why there is none.
    int resolvePort();
    bool connectAny(int port);
    // Connects one resolved address; error 0 when connected.
    Failure connectOne(const struct sockaddr *address, unsigned addressLength, int family);
    void receiveFailed(int socket, int error);
    // The number of a failed send or receive: 10053 once aborted.
    int failureNumber(int osError) const;

    QString m_port;
    QString m_ipAddr;
    std::atomic<int> m_socket{-1};
    std::atomic<bool> m_aborted{false};
};
