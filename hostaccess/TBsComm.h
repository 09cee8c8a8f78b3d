#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TBsCall;
class TSockets;

// One connection to one configured host system. Reads the system's settings from
// its registry key at every connect, opens the TCP connection, signs on, and sends
// and receives whole messages. A failing socket marks the connection not connected;
// the next TBsCall::Call then connects and signs on again.
//
// One call at a time runs on a connection, on a worker thread while the user
// interface waits; a call started while another still reads its replies is refused
// (beginCall). Only abort() comes from another thread.
// Names: the published members keep the names the system gives them (PascalCase such as
// Connected, OnCommError); the internals are ours (camelCase, m_ members).
class TBsComm
{
public:
    using Event = std::function<void(TBsComm *sender)>;
    using ErrorEvent = std::function<void(TBsComm *sender, int error, const QString &msg)>;

    // Communication types of the registry value CommType: only TCP is known.
    enum CommType { NotConfigured = 0, Tcp = 1 };

    // Error number of a system without a communication configuration.
    static constexpr int ConfigurationMissing = 9999;

    // The registry key of a system's settings (HKEY_LOCAL_MACHINE).
    static QString systemKey(const QString &system);

    TBsComm();
    ~TBsComm();
    TBsComm(const TBsComm &) = delete;
    TBsComm &operator=(const TBsComm &) = delete;

    QString SystemName() const;
    void setSystemName(const QString &name);
    QString UserId() const;
    void setUserId(const QString &userId);
    // Held in memory only, for the sign-on of every (re)connect.
    QString Password() const;
    void setPassword(const QString &password);

    // Signed on and usable.
    bool Connected() const;
    // The address and port of the last connect, as the registry gave them.
    QString ipAddress() const;
    QString port() const;
    // The IPv4 address this PC uses for the connection (a<<24 | b<<16 | c<<8 | d);
    // 0 when not connected or connected over IPv6.
    quint32 localIPv4Address();

    // Connects and signs on; Connected() tells the outcome. Every failure has been
    // reported (OnCommError or a box) before it returns. A socket left from an
    // earlier connection is closed first.
    void Connect();
    // Closes the socket and marks the connection not connected.
    void DisConnect();
    // Shuts the connection down from the user-interface thread while a worker waits
    // on it (the host does not answer): that call ends as a lost connection, and the
    // next call connects again.
    void abort();
    // The YKSIGNON call with the connection's user and password; true when accepted.
    bool SignOn();

    // One call at a time reads its replies on a connection. A box shown in the middle
    // of a call runs events, and what they start (the joblog window of Details, a
    // timer's refresh) must not send on the connection meanwhile: each call would read
    // the other's replies. beginCall() holds the connection for the call of `program`
    // and is false while another call holds it; endCall() lets it go.
    bool beginCall(const QString &program);
    void endCall();
    // The program whose call holds the connection; none while no call does.
    std::optional<QString> callInProgress() const;

    // Sends one request message (compressed here when the system's Compress is on).
    // A failure marks the connection not connected and is reported.
    void Send(QByteArray message);
    // Receives one whole reply message, expanded. False, with the connection marked
    // not connected and the failure reported, when the socket fails or the host
    // closes the connection, or when the reply cannot be read.
    bool Receive(QByteArray &message);
    // The host sent what cannot be read: the stream is out of step, so the
    // connection is closed, marked not connected and the reason reported as for a
    // socket failure (error number 0).
    void dropConnection(const QString &reason);

    // Fired before each connect, send and receive.
    Event OnCommActive;
    // Fired after each successful connect, send and receive.
    Event OnCommComplete;
    // Connection failures; without a handler the message is shown in a box (none
    // under the service's title "Quillantrex").
    ErrorEvent OnCommError;
    // Server messages of the sign-on call; without a handler they are shown as those
    // of any call.
    std::function<void(TBsCall *sender, int error, const QString &msg)> OnSignOnError;
    // A receive failed; without a handler the socket tells the user in a box (none in
    // the push service).
    Event OnReceiveFailed;

private:
    bool LoadIni();
    void TcpErrorOccurred(int error, const QString &msg);
    void report(int error, const QString &msg, bool quietInService);
    bool openSocket();
    void replaceSocket(std::unique_ptr<TSockets> socket);
    // A connect failure names where it tried.
    QString withTarget(const QString &msg) const;
    bool receiveFramed(QByteArray &message);
    void fire(const Event &event);

    QString m_system;
    std::atomic<bool> m_connected = false;
    QString m_userId;
    QString m_password;
    bool m_compress = true;
    QString m_ipAddress;
    QString m_port;
    // Replaced by the thread of the call, shut down by abort() from another.
    std::mutex m_socketMutex;
    std::unique_ptr<TSockets> m_socket;
    bool m_connecting = false;
    mutable std::mutex m_callMutex;
    std::optional<QString> m_callProgram; // the call holding the connection
};
