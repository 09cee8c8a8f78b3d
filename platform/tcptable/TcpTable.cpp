/*
 * Reads both proc TCP listings, parses them into connections and fills in each connection's owning
 * process id from a single scan of the process folders.
 */
#include "platform/tcptable/TcpTable.h"

#include "platform/tcptable/ProcNetTcp.h"
#include "platform/tcptable/SocketOwners.h"

#include <QFile>
#include <QSet>

namespace {

// Files of the proc file system report no size: they are read to their end.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

TcpTable::TcpTable(QString procRoot)
    : m_procRoot(std::move(procRoot))
{
}

QList<TcpConnection> TcpTable::read() const
{
    QList<TcpConnection> connections = ProcNetTcp::parse(readAll(m_procRoot + QStringLiteral("/net/tcp")));
    connections.append(ProcNetTcp::parse(readAll(m_procRoot + QStringLiteral("/net/tcp6"))));

    // Inode 0 is left out, because no process holds such a socket.
    QSet<quint64> inodes;
    for (const TcpConnection &connection : connections) {
        if (connection.inode != 0)
            inodes.insert(connection.inode);
    }
    const QHash<quint64, quint32> owners = SocketOwners::find(m_procRoot, inodes);
    for (TcpConnection &connection : connections)
        connection.processId = owners.value(connection.inode, 0);
    return connections;
}
