#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>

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
    // 0 or less when the stream ended or failed. OutOfStep: see error(). With
    // nothing buffered, the message is read straight into `message`.
    template<typename Source>
    Read readMessage(Source &&source, QByteArray *message)
    {
        if (m_buffer.isEmpty() && !hasError())
            return readInPlace(source, message);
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
    template<typename Source>
    bool readFully(Source &source, char *at, qsizetype size)
    {
        m_lacking = size;
        while (m_lacking > 0) {
            const qsizetype got = source(at, m_lacking);
            if (got <= 0)
                return false;
            at += got;
            m_lacking -= got;
        }
        return true;
    }

    template<typename Source>
    Read readInPlace(Source &source, QByteArray *message)
    {
        char length[2];
        if (!readFully(source, length, 2))
            return Read::Ended;
        const qsizetype size = lengthOf(length);
        if (!acceptLength(size))
            return Read::OutOfStep;
        message->resize(size);
        std::memcpy(message->data(), length, 2);
        if (readFully(source, message->data() + 2, size - 2))
            return Read::Message;
        message->clear();
        return Read::Ended;
    }

    static qsizetype lengthOf(const char *field);
    // Puts the framer in error when a message cannot have this length.
    bool acceptLength(qsizetype length);
    // The length field of the message at the front; 0 while it has not arrived.
    qsizetype frontLength() const;
    // Puts the framer in error when the length field at the front is bad.
    void checkFront();

    QByteArray m_buffer;
    QString m_error;
    qsizetype m_lacking = 0; // of a message read in place
};
