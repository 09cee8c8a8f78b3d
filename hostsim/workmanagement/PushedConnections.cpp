/*
 * Keeps pushed connection rows in a map keyed by their four endpoints. Beside it, each PC has an
 * ordered set of (push number, key) pairs that drives eviction. store numbers each push, keeps the
 * matching rows, then trims to the per-PC and host-wide limits. ownerOf looks a connection up by
 * the same key, and both methods hold the mutex.
 */
#include "hostsim/workmanagement/PushedConnections.h"

#include <arpa/inet.h>

#include <algorithm>

std::optional<quint32> PushedConnections::addressNumber(const QString &dotted)
{
    in_addr address{};
    if (::inet_pton(AF_INET, dotted.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

int PushedConnections::store(const QList<TcpRows::Row> &rows, const Owner &pusher, quint16 hostPort)
{
    const std::lock_guard lock(m_mutex);
    // Push numbers start at 1 and order rows across all PCs; every row of one push shares the same
    // number.
    const quint64 push = ++m_pushes;
    PushOrder &own = m_byPc[pusher.pcAddress];
    int kept = 0;
    for (const TcpRows::Row &row : rows) {
        if (row.localAddress != pusher.pcAddress || row.remotePort != hostPort)
            continue;
        const Key key{row.localAddress, row.localPort, row.remoteAddress, row.remotePort};
        Entry &entry = m_connections[key];
        // A new key has push 0, which is never in any set, so this erase only removes an existing
        // row's earlier place. An existing key always belongs to this same PC, because its local
        // address must match.
        own.erase({entry.push, key});
        entry = {pusher, push};
        entry.owner.processId = row.processId;
        own.insert({push, key});
        ++kept;
    }
    // This push's rows are the newest, so older pushes go first. A single push above the limit
    // loses its rows with the smallest keys first, since the set orders equal push numbers by key.
    while (own.size() > size_t(MaxConnectionsPerPc))
        forgetOldest(own);
    // busiestPc takes the PC with the most rows, and on a tie the one with the lowest address.
    while (m_connections.size() > size_t(MaxConnections))
        forgetOldest(busiestPc());
    // Drops the empty set that operator[] made for a pusher whose rows were all filtered out,
    // along with any PC that trimming emptied.
    std::erase_if(m_byPc, [](const auto &pc) { return pc.second.empty(); });
    return kept;
}

void PushedConnections::forgetOldest(PushOrder &rows)
{
    m_connections.erase(rows.begin()->second);
    rows.erase(rows.begin());
}

PushedConnections::PushOrder &PushedConnections::busiestPc()
{
    return std::max_element(m_byPc.begin(), m_byPc.end(),
                            [](const auto &a, const auto &b) { return a.second.size() < b.second.size(); })
        ->second;
}

std::optional<PushedConnections::Owner> PushedConnections::ownerOf(const QString &clientAddress, quint16 clientPort,
                                                                   const QString &hostAddress, quint16 hostPort) const
{
    const auto client = addressNumber(clientAddress);
    const auto host = addressNumber(hostAddress);
    if (!client || !host)
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    // The key follows the PC's view: the client's end is local and the host's end is remote.
    const auto found = m_connections.find({*client, clientPort, *host, hostPort});
    if (found == m_connections.end())
        return std::nullopt;
    return found->second.owner;
}
