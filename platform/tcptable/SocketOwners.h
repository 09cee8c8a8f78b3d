#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Which process holds which socket: the socket inodes named by the links in
// /proc/<pid>/fd. Processes whose descriptors this process may not read are passed
// over, so their sockets stay without an owner.
class SocketOwners
{
public:
    // Owners of the given inodes, from the process folders under `procRoot`; the first
    // process found holding a socket is its owner.
    static QHash<quint64, quint32> find(const QString &procRoot, const QSet<quint64> &inodes);
};
