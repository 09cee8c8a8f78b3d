/*
 * Builds the fixed English texts of the protocol failures, and each factory wraps its text in a
 * WireError that also keeps a UTF-8 copy for what().
 */
#include "hostaccess/wire/WireError.h"

// m_what is built from the moved-in m_text, which works only because m_text is declared before
// m_what and so is initialized first.
WireError::WireError(QString text)
    : m_text(std::move(text))
    , m_what(m_text.toUtf8())
{
}

WireError WireError::conversion(const QByteArray &text)
{
    return WireError(conversionText(text));
}

WireError WireError::rangeCheck()
{
    return WireError(rangeCheckText());
}

WireError WireError::invalidMessage(const QString &detail)
{
    return WireError(invalidMessageText(detail));
}

QString WireError::conversionText(const QByteArray &text)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromLatin1(text));
}

QString WireError::rangeCheckText()
{
    return QStringLiteral("Range check error.");
}

QString WireError::invalidMessageText(const QString &detail)
{
    return QStringLiteral("Invalid message received from the server: %1.").arg(detail);
}

QString WireError::invalidRequestText(const QString &detail)
{
    return QStringLiteral("Invalid request received from the client: %1.").arg(detail);
}
