#include "hostsim/workmanagement/PushedConnections.h"

#include <arpa/inet.h>

namespace {

// a<<24 | b<<16 | c<<8 | d of a.b.c.d; none when the text is no IPv4 address.
std::optional<quint32> addressNumber(const QString &dotted)
{
    in_addr address{};
    if (::inet_pton(AF_INET, dotted.toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

} // namespace

void PushedConnections::store(const QList<TcpRows::Row> &rows, const Owner &pusher)
{
    const std::lock_guard lock(m_mutex);
    const quint64 push = ++m_pushes;
    for (const TcpRows::Row &row : rows) {
        Owner owner = pusher;
        owner.processId = row.processId;
        m_connections[{row.localAddress, row.localPort, row.remoteAddress, row.remotePort}] = {owner, push};
    }
    while (m_connections.size() > size_t(MaxConnections))
        forgetOldest();
}

void PushedConnections::forgetOldest()
{
    quint64 oldest = m_pushes;
    for (const auto &[key, entry] : m_connections)
        oldest = qMin(oldest, entry.push);
    std::erase_if(m_connections, [oldest](const auto &item) { return item.second.push == oldest; });
}

std::optional<PushedConnections::Owner> PushedConnections::ownerOf(const QString &clientAddress, quint16 clientPort,
                                                                   const QString &hostAddress, quint16 hostPort) const
{
    const auto client = addressNumber(clientAddress);
    const auto host = addressNumber(hostAddress);
    if (!client || !host)
        return std::nullopt;
    const std::lock_guard lock(m_mutex);
    const auto found = m_connections.find({*client, clientPort, *host, hostPort});
    if (found == m_connections.end())
        return std::nullopt;
    return found->second.owner;
}
