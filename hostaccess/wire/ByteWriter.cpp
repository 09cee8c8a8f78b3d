/*
 * Builds a message in m_bytes, and each write asks makeRoom first. The overflow mark sticks, so
 * after one refused write every later write is dropped too.
 */
#include "hostaccess/wire/ByteWriter.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtEndian>

ByteWriter::ByteWriter(qsizetype capacity)
    : m_capacity(capacity)
{
}

bool ByteWriter::makeRoom(qsizetype count)
{
    if (m_overflowed || count < 0 || count > m_capacity - m_bytes.size()) {
        m_overflowed = true;
        return false;
    }
    return true;
}

void ByteWriter::writeShort(qint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    writeBytes(QByteArrayView(bytes, 2));
}

void ByteWriter::writeLong(qint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    writeBytes(QByteArrayView(bytes, 4));
}

void ByteWriter::writeBytes(QByteArrayView bytes)
{
    if (makeRoom(bytes.size()))
        m_bytes.append(bytes);
}

void ByteWriter::writeName(QByteArrayView name)
{
    // Example: "ABC" is written as ABC followed by nine blanks, and a 15-byte name loses its last
    // three bytes.
    const QByteArrayView kept = name.first(qMin(name.size(), qsizetype(Wire::NameLength)));
    if (!makeRoom(Wire::NameLength))
        return;
    m_bytes.append(kept);
    m_bytes.append(Wire::NameLength - kept.size(), ' ');
}

void ByteWriter::writeVChar(QByteArrayView text)
{
    // Length and bytes are checked together, so neither is written without the other. Text over
    // MaxMessageLength is refused before its size is cast to a Short.
    if (text.size() > Wire::MaxMessageLength || !makeRoom(2 + text.size())) {
        m_overflowed = true;
        return;
    }
    writeShort(qint16(text.size()));
    writeBytes(text);
}

void ByteWriter::putShort(qsizetype offset, qint16 value)
{
    // Only bytes already written can be overwritten, and the whole Short must lie inside the
    // message.
    if (offset < 0 || offset > m_bytes.size() - 2) {
        m_overflowed = true;
        return;
    }
    qToBigEndian(value, m_bytes.data() + offset);
}
