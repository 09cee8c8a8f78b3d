#pragma once

#include <QtGlobal>

// The PC's TCP connection table as the push service hands it to the host program YKIP
// and the host reads it back. Written down here once for both sides.
//
// A table buffer: the row count (unsigned 16-bit) at offset 0, two unused bytes, then
// the rows. A row is 24 bytes, six unsigned 32-bit fields in this order:
//   0 state (TcpRows::State), 4 local address, 8 local port, 12 remote address,
//   16 remote port, 20 owning process id (0 when the PC could not tell).
// Every number is little-endian. An IPv4 address a.b.c.d is the number
// a<<24 | b<<16 | c<<8 | d; ports are plain numbers.
namespace TcpRows {

constexpr int HeaderLength = 4;
constexpr int RowLength = 24;
// The most rows a buffer's count can name.
constexpr int MaxRows = 0xFFFF;

// The connection states, numbered as the Linux kernel numbers them.
enum State : quint32 {
    Established = 1,
    SynSent = 2,
    SynReceived = 3,
    FinWait1 = 4,
    FinWait2 = 5,
    TimeWait = 6,
    Closed = 7,
    CloseWait = 8,
    LastAck = 9,
    Listen = 10,
    Closing = 11,
};

struct Row
{
    quint32 state = 0;
    quint32 localAddress = 0;
    quint32 localPort = 0;
    quint32 remoteAddress = 0;
    quint32 remotePort = 0;
    quint32 processId = 0;

    friend bool operator==(const Row &, const Row &) = default;
};

// Buffer bytes needed for `rows` rows.
constexpr quint32 bufferSize(int rows)
{
    return quint32(HeaderLength + RowLength * rows);
}

void writeCount(char *buffer, quint16 count);
quint16 readCount(const char *buffer);
// `at` points at the row's first byte (RowLength bytes).
void writeRow(char *at, const Row &row);
Row readRow(const char *at);

} // namespace TcpRows
