#pragma once

#include "platform/tcptable/TcpTable.h"
#include "pushservice/PushWorker.h"

#include <atomic>

// The push service's table function: the machine's TCP table (TcpTable) laid out in a
// table buffer as TcpRows writes it down for the host, with the two-call size contract
// the worker relies on. A table of more rows than a buffer's count can name keeps
// its first TcpRows::MaxRows.
class TcpTableInfo : public PushWorker::TableSource
{
public:
    static constexpr quint32 Filled = 0;
    static constexpr quint32 BufferTooSmall = 1;

    explicit TcpTableInfo(TcpTable table = TcpTable());

    // The PC's address on the connection to the host, reported as the local IP.
    void setLocalAddress(quint32 address) { m_localAddress = address; }

    // Reads the table. When it needs more than `*size` bytes, sets `*size` to what it
    // needs, leaves the buffer alone and returns BufferTooSmall; else fills the buffer,
    // sets `*size` to the bytes used and returns Filled. `*localIp` is set either way.
    quint32 getTcpTableInfo(quint32 *localIp, char *buffer, quint32 *size) override;

private:
    TcpTable m_table;
    std::atomic<quint32> m_localAddress{0};
};
