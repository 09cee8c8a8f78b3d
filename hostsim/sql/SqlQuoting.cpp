/*
 * Writes text as quoted SQL literals and identifiers, and reads a single-quoted literal back.
 */
#include "hostsim/sql/SqlQuoting.h"


namespace {

QString enclosed(const QString &text, QChar quote)
{
    // For example, O'Neil becomes 'O''Neil'.
    return quote + QString(text).replace(quote, QString(2, quote)) + quote;
}

} // namespace

QString SqlQuoting::literal(const QString &text)
{
    return enclosed(text, u'\'');
}

QString SqlQuoting::identifier(const QString &name)
{
    return enclosed(name, u'"');
}

QString SqlQuoting::qualified(const QString &schema, const QString &name)
{
    return identifier(schema) + u'.' + identifier(name);
}

std::optional<QString> SqlQuoting::literalText(const QString &text)
{
    // The size check keeps a lone ' from counting as both the opening and the closing quote.
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return std::nullopt;
    return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}
