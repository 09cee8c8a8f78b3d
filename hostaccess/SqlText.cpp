/*
 * Prepares text for SQL single-quoted literals by doubling each single quote, so it's becomes
 * 'it''s'.
 */
#include "hostaccess/SqlText.h"

QString SqlText::escaped(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString SqlText::quoted(const QString &text)
{
    return QLatin1Char('\'') + escaped(text) + QLatin1Char('\'');
}
