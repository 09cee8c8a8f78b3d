#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Cuts a byte stream into whole messages by their Short length field. Feed it bytes as
// they arrive; it yields a message only when all of its bytes are there. A length
// field that is negative, shorter than the length and flag, or longer than the largest
// message puts the framer in error: the stream is out of step and the connection must
// be dropped. Messages are yielded as framed; expansion is the caller's step.
class MessageFramer
{
public:
    void append(QByteArrayView bytes);

    bool hasMessage() const;
    // The next whole message; empty when none is complete.
    QByteArray takeMessage();

    bool hasError() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // Bytes still missing for the message being received (at least 1 while its length
    // is unknown); 0 when a whole message is waiting. A blocking reader asks the
    // socket for at most this many bytes.
    qsizetype bytesNeeded() const;

    // Drops buffered bytes and the error, for a new connection.
    void clear();

private:
    // The length field of the message at the front; 0 while it has not arrived.
    qsizetype frontLength() const;
    // Puts the framer in error when the length field at the front is bad.
    void checkFront();

    QByteArray m_buffer;
    QString m_error;
};
