/*
 * Reads the machine's TCP connections and lays them out as a row-count header followed by
 * fixed-length rows, under the two-call size contract. A caller that passes no buffer or a buffer
 * that is too small learns the size and calls again.
 */
#include "pushservice/TcpTableInfo.h"

#include "hostaccess/wire/TcpRows.h"

TcpTableInfo::TcpTableInfo(TcpTable table)
    : m_table(std::move(table))
{
}

quint32 TcpTableInfo::getTcpTableInfo(quint32 *localIp, char *buffer, quint32 *size)
{
    *localIp = m_localAddress;
    QList<TcpConnection> connections = m_table.read();
    // The table is cut before sizing, so the count fits the header and the size needed matches the
    // rows written.
    if (connections.size() > TcpRows::MaxRows)
        connections.resize(TcpRows::MaxRows);
    const quint32 needed = TcpRows::bufferSize(int(connections.size()));
    // A null buffer counts as too small, whatever *size holds.
    if (!buffer || needed > *size) {
        *size = needed;
        return BufferTooSmall;
    }
    TcpRows::writeCount(buffer, quint16(connections.size()));
    char *row = buffer + TcpRows::HeaderLength;
    for (const TcpConnection &connection : connections) {
        TcpRows::writeRow(row, {quint32(connection.state), connection.localAddress,
                                connection.localPort, connection.remoteAddress,
                                connection.remotePort, connection.processId});
        row += TcpRows::RowLength;
    }
    *size = needed;
    return Filled;
}
