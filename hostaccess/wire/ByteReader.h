#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads big-endian values from a byte range and refuses to pass its end: a read that
// would pass it returns zero or empty, leaves the position alone and marks the reader
// failed, so a parser can read a group of values and check failed() once.
// The reader does not own the bytes; they must outlive it.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView bytes, qsizetype start = 0);

    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_bytes.size() - m_position; }
    bool atEnd() const { return remaining() <= 0; }
    bool failed() const { return m_failed; }

    qint16 readShort();
    QByteArrayView readBytes(qsizetype count);
    // A 12-byte name as it stands, blanks included.
    QByteArrayView readName();
    // A Short length n then n bytes; a negative n fails.
    QByteArrayView readVChar();
    bool skip(qsizetype count);

private:
    bool take(qsizetype count);

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    bool m_failed = false;
};
