#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>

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

    enum class Read { Message, Ended, OutOfStep };
    // The reading loop of every blocking reader (client, simulator, test client):
    // reads from `source` until a whole message is there, asking it for no more than
    // the message still lacks, so that nothing of the next message is read with
    // this one. `source(buffer, size)` returns the number of bytes it put there, or
    // 0 or less when the stream ended or failed. OutOfStep: see error().
    template<typename Source>
    Read readMessage(Source &&source, QByteArray *message)
    {
        char buffer[8192];
        while (!hasMessage()) {
            if (hasError())
                return Read::OutOfStep;
            const qsizetype wanted =
                std::clamp<qsizetype>(bytesNeeded(), 1, qsizetype(sizeof buffer));
            const qsizetype got = source(buffer, wanted);
            if (got <= 0)
                return Read::Ended;
            append(QByteArrayView(buffer, got));
        }
        *message = takeMessage();
        return Read::Message;
    }

private:
    // The length field of the message at the front; 0 while it has not arrived.
    qsizetype frontLength() const;
    // Puts the framer in error when the length field at the front is bad.
    void checkFront();

    QByteArray m_buffer;
    QString m_error;
};
