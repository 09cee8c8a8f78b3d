/*
 * Buffers incoming bytes and cuts messages off by the big-endian Short at their front, which
 * counts the whole message, itself included. That length is checked as soon as its two bytes
 * arrive and again after each takeMessage. A bad length sets m_error, and from then on append
 * ignores input until clear().
 */
#include "hostaccess/wire/MessageFramer.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

void MessageFramer::append(QByteArrayView bytes)
{
    if (hasError())
        return;
    m_buffer.append(bytes);
    checkFront();
}

void MessageFramer::checkFront()
{
    if (m_buffer.size() >= 2)
        acceptLength(frontLength());
}

// A Short can never exceed the largest message; only the lower bound needs checking.
bool MessageFramer::acceptLength(qsizetype length)
{
    // A negative Short also fails here, since it is below the header length.
    if (length >= Wire::FrameHeaderLength)
        return true;
    m_error = WireError::invalidMessageText(QStringLiteral("a message length of %1 bytes").arg(length));
    return false;
}

qsizetype MessageFramer::lengthOf(const char *field)
{
    return qFromBigEndian<qint16>(field);
}

qsizetype MessageFramer::frontLength() const
{
    if (m_buffer.size() < 2)
        return 0;
    return lengthOf(m_buffer.constData());
}

bool MessageFramer::hasMessage() const
{
    return !hasError() && m_buffer.size() >= 2 && m_buffer.size() >= frontLength();
}

QByteArray MessageFramer::takeMessage()
{
    if (!hasMessage())
        return {};
    const qsizetype length = frontLength();
    QByteArray message = m_buffer.first(length);
    m_buffer.remove(0, length);
    // The next message's length may already be buffered, so it is checked now rather than on the
    // next append.
    checkFront();
    return message;
}

qsizetype MessageFramer::bytesNeeded() const
{
    if (hasError())
        return 0;
    // While readInPlace is running, the bytes go into the caller's array, not m_buffer, so only
    // m_lacking knows how many remain.
    if (m_lacking > 0)
        return m_lacking;
    if (m_buffer.size() < 2)
        return 2 - m_buffer.size();
    return qMax<qsizetype>(0, frontLength() - m_buffer.size());
}

void MessageFramer::clear()
{
    m_buffer.clear();
    m_error.clear();
    m_lacking = 0;
}
