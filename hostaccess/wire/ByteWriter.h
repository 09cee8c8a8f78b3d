#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Appends big-endian values to a message that may not grow past a capacity: a write
// that would pass it writes nothing and marks the writer overflowed, so a builder can
// write a whole message and check overflowed() once.
class ByteWriter
{
public:
    explicit ByteWriter(qsizetype capacity);

    qsizetype size() const { return m_bytes.size(); }
    bool overflowed() const { return m_overflowed; }
    const QByteArray &bytes() const { return m_bytes; }

    void writeShort(qint16 value);
    void writeLong(qint32 value);
    void writeBytes(QByteArrayView bytes);
    // 12 bytes: the name blank padded, or cut to its first 12 bytes.
    void writeName(QByteArrayView name);
    // A Short length then the bytes.
    void writeVChar(QByteArrayView text);
    // Overwrites a Short already written (the total length, written last).
    void putShort(qsizetype offset, qint16 value);

private:
    bool makeRoom(qsizetype count);

    QByteArray m_bytes;
    qsizetype m_capacity;
    bool m_overflowed = false;
};
