/*
 * Reads forward from a cursor, and every read asks take first. take only tests the count against
 * what remains. Once any check fails it keeps failing, so every later read returns nothing.
 */
#include "hostaccess/wire/ByteReader.h"

#include "hostaccess/wire/WireConstants.h"

#include <QtEndian>

ByteReader::ByteReader(QByteArrayView bytes, qsizetype start)
    : m_bytes(bytes)
    , m_position(start)
{
    // A start outside the bytes leaves the reader at the end and already failed.
    if (start < 0 || start > bytes.size()) {
        m_position = bytes.size();
        m_failed = true;
    }
}

bool ByteReader::take(qsizetype count)
{
    // This only checks; each caller advances the position itself after reading.
    if (m_failed || count < 0 || count > remaining()) {
        m_failed = true;
        return false;
    }
    return true;
}

qint16 ByteReader::readShort()
{
    if (!take(2))
        return 0;
    const qint16 value = qFromBigEndian<qint16>(m_bytes.data() + m_position);
    m_position += 2;
    return value;
}

QByteArrayView ByteReader::readBytes(qsizetype count)
{
    if (!take(count))
        return {};
    const QByteArrayView bytes = m_bytes.sliced(m_position, count);
    m_position += count;
    return bytes;
}

QByteArrayView ByteReader::readName()
{
    return readBytes(Wire::NameLength);
}

QByteArrayView ByteReader::readVChar()
{
    const qsizetype start = m_position;
    const qint16 length = readShort();
    if (m_failed)
        return {};
    // The position goes back to before the length, so a failed VChar leaves the cursor where it
    // was.
    if (length < 0 || length > remaining()) {
        m_position = start;
        m_failed = true;
        return {};
    }
    return readBytes(length);
}

bool ByteReader::skip(qsizetype count)
{
    if (!take(count))
        return false;
    m_position += count;
    return true;
}
