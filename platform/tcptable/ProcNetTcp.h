#pragma once

#include "platform/tcptable/TcpConnection.h"

#include <QByteArray>
#include <QList>

// Reads the text of /proc/net/tcp or /proc/net/tcp6. Addresses there are hexadecimal
// words in the kernel's own byte order. From tcp6 only connections between
// IPv4-mapped addresses (::ffff:a.b.c.d) are taken: the others have no IPv4 address.
// Lines that cannot be read are skipped.
class ProcNetTcp
{
public:
    static QList<TcpConnection> parse(const QByteArray &text);
};
