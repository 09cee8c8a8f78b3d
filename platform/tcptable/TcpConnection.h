#pragma once

#include <QtGlobal>

// One IPv4 TCP connection of this machine as the kernel lists it. Addresses are the
// number a<<24 | b<<16 | c<<8 | d of a.b.c.d; states are the kernel's numbers
// (1 established ... 10 listen, 11 closing).
struct TcpConnection
{
    int state = 0;
    quint32 localAddress = 0;
    quint16 localPort = 0;
    quint32 remoteAddress = 0;
    quint16 remotePort = 0;
    quint64 inode = 0;     // of the socket; 0 for connections no process holds
    quint32 processId = 0; // of a process holding the socket; 0 when unknown

    friend bool operator==(const TcpConnection &, const TcpConnection &) = default;
};
