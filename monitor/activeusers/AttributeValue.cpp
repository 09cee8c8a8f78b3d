#include "monitor/activeusers/AttributeValue.h"

namespace AttributeValue {

bool isNumberIn(const QString &text, qint64 lowest, qint64 highest)
{
    // Digits only: no sign, blank or exponent can slip into the command.
    if (text.isEmpty() || text.size() > 12)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const qint64 value = text.toLongLong();
    return value >= lowest && value <= highest;
}

bool isSpecialOrNumberIn(const QString &text, const QStringList &specials, qint64 lowest, qint64 highest)
{
    return specials.contains(text) || isNumberIn(text, lowest, highest);
}

} // namespace AttributeValue
