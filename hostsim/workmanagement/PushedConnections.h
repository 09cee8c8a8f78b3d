#pragma once

#include "hostaccess/wire/TcpRows.h"

#include <QList>
#include <QString>

#include <array>
#include <map>
#include <mutex>
#include <optional>

// What the PCs' push services told the host of their TCP connections (YKIP): for each
// connection, the PC process that holds it, with who pushed it, from which job and PC.
// A later push of the same connection replaces the earlier one; beyond MaxConnections
// the oldest pushes are forgotten. Thread-safe.
class PushedConnections
{
public:
    static constexpr int MaxConnections = 100000;

    struct Owner
    {
        quint32 processId = 0;
        QString user;      // the profile that pushed it
        QString job;       // the job that pushed it
        quint32 pcAddress = 0; // the PC's local address as it pushed it
    };

    void store(const QList<TcpRows::Row> &rows, const Owner &pusher);
    // The PC process of the connection from the client's end to the host's end
    // (dotted IPv4 addresses); none when no push named it or the address is no IPv4.
    std::optional<Owner> ownerOf(const QString &clientAddress, quint16 clientPort, const QString &hostAddress,
                                 quint16 hostPort) const;

private:
    // Local address and port, remote address and port, as the PC sees the connection.
    using Key = std::array<quint32, 4>;
    struct Entry
    {
        Owner owner;
        quint64 push = 0;
    };
    void forgetOldest();

    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_connections;
    quint64 m_pushes = 0;
};
