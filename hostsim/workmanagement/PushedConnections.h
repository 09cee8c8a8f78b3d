#pragma once

#include "hostaccess/wire/TcpRows.h"

#include <QList>
#include <QString>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>

// What the PCs' push services told the host of their TCP connections (YKIP): for each
// connection, the PC process that holds it, with who pushed it, from which job and PC.
// A PC speaks only for itself: a push keeps only the rows whose local address is the
// address the pushing session connected from, so no push names, or replaces, another
// PC's connections. Of those it keeps only the connections to the host's own port: a
// PC lists every connection it has, and on a busy PC the others would push out the
// ones that name sessions. A later push of the same connection replaces the earlier
// one. Each PC keeps at most MaxConnectionsPerPc rows, its oldest pushes going first;
// beyond MaxConnections for the host, the PC keeping the most loses its oldest first.
// Thread-safe.
class PushedConnections
{
public:
    static constexpr int MaxConnections = 100000;
    static constexpr int MaxConnectionsPerPc = 4096;

    struct Owner
    {
        quint32 processId = 0;
        QString user;      // the profile that pushed it
        QString job;       // the job that pushed it
        quint32 pcAddress = 0; // the address the pushing session connected from
    };

    // a<<24 | b<<16 | c<<8 | d of a dotted IPv4 address a.b.c.d; none for any other text.
    static std::optional<quint32> addressNumber(const QString &dotted);

    // Keeps the rows of the pusher's own PC that lead to `hostPort`; returns how many.
    int store(const QList<TcpRows::Row> &rows, const Owner &pusher, quint16 hostPort);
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
    using PushOrder = std::set<std::pair<quint64, Key>>; // a PC's rows, oldest push first

    void forgetOldest(PushOrder &rows);
    PushOrder &busiestPc();

    mutable std::mutex m_mutex;
    std::map<Key, Entry> m_connections;
    std::map<quint32, PushOrder> m_byPc;
    quint64 m_pushes = 0;
};
