/*
 * Encodes and decodes the table's count header and its fixed 24-byte rows as little-endian
 * integers, writing into a buffer the caller has sized with bufferSize(rows).
 */
#include "hostaccess/wire/TcpRows.h"

#include <QtEndian>

namespace TcpRows {

namespace {

constexpr int FieldLength = 4;

} // namespace

void writeCount(char *buffer, quint16 count)
{
    qToLittleEndian(count, buffer);
    // The two bytes after the count are written as zero, so the header never carries leftover
    // buffer bytes.
    qToLittleEndian(quint16(0), buffer + 2);
}

quint16 readCount(const char *buffer)
{
    return qFromLittleEndian<quint16>(buffer);
}

void writeRow(char *at, const Row &row)
{
    const quint32 fields[] = {row.state,         row.localAddress, row.localPort,
                              row.remoteAddress, row.remotePort,   row.processId};
    for (const quint32 field : fields) {
        qToLittleEndian(field, at);
        at += FieldLength;
    }
}

Row readRow(const char *at)
{
    const auto field = [at](int index) { return qFromLittleEndian<quint32>(at + index * FieldLength); };
    return {field(0), field(1), field(2), field(3), field(4), field(5)};
}

} // namespace TcpRows
