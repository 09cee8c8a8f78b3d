#include "monitor/viewers/JdeLogLines.h"

QStringList JdeLogLines::add(const QString &chunk)
{
    const QString text = m_carry + chunk;
    const qsizetype last = text.lastIndexOf(u'\n');
    if (last < 0) {
        m_carry = text;
        return {};
    }
    m_carry = text.mid(last + 1);
    return text.left(last).split(u'\n');
}

QStringList JdeLogLines::finish()
{
    const QString rest = std::exchange(m_carry, QString());
    if (rest.trimmed().isEmpty())
        return {};
    return {rest};
}
