#include "hostaccess/wire/MessageFramer.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>

void MessageFramer::append(QByteArrayView bytes)
{
    if (!hasError())
        m_buffer.append(bytes);
}

qsizetype MessageFramer::frontLength() const
{
    if (hasError() || m_buffer.size() < 2)
        return 0;
    const qint16 length = qFromBigEndian<qint16>(m_buffer.constData());
    // A Short can never exceed the largest message; only the lower bound needs checking.
    if (length < Wire::FrameHeaderLength) {
        m_error = WireError::invalidMessageText(
            QStringLiteral("a message length of %1 bytes").arg(length));
        return 0;
    }
    return length;
}

bool MessageFramer::hasMessage() const
{
    const qsizetype length = frontLength();
    return length > 0 && m_buffer.size() >= length;
}

QByteArray MessageFramer::takeMessage()
{
    if (!hasMessage())
        return {};
    const qsizetype length = frontLength();
    QByteArray message = m_buffer.first(length);
    m_buffer.remove(0, length);
    return message;
}

qsizetype MessageFramer::bytesNeeded() const
{
    if (hasError())
        return 0;
    if (m_buffer.size() < 2)
        return 2 - m_buffer.size();
    const qsizetype length = frontLength();
    if (length == 0)
        return 0;
    return qMax<qsizetype>(0, length - m_buffer.size());
}

void MessageFramer::clear()
{
    m_buffer.clear();
    m_error.clear();
}
