/*
 * Quotes a text for a message, cut to its first 40 characters plus an ellipsis, and tells a line
 * of text from binary bytes.
 */
#include "platform/FileText.h"

#include <algorithm>

namespace FileText {

QString quoted(const QString &text)
{
    constexpr qsizetype shown = 40;
    return u'"' + (text.size() > shown ? text.left(shown) + QStringLiteral("...") : text) + u'"';
}

bool isText(const QString &line)
{
    return std::none_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

} // namespace FileText
