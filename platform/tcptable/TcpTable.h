#pragma once

#include "platform/tcptable/TcpConnection.h"

#include <QList>
#include <QString>

// The machine's TCP connection table: the IPv4 connections of /proc/net/tcp and the
// IPv4-mapped ones of /proc/net/tcp6, each with a process that holds its socket where
// this process may see one. Reading it has no side effects; an unreadable file counts
// as an empty table.
class TcpTable
{
public:
    // `procRoot` is where the proc file system is found; tests give a folder of
    // fixture files laid out the same way.
    explicit TcpTable(QString procRoot = QStringLiteral("/proc"));

    QList<TcpConnection> read() const;

private:
    QString m_procRoot;
};
