/*
 * Keeps the text after the last line feed in m_carry across add calls; finish hands that text out
 * with its trailing blanks removed.
 */
#include "monitor/viewers/JdeLogLines.h"

QStringList JdeLogLines::add(const QString &chunk)
{
    const QString text = m_carry + chunk;
    const qsizetype last = text.lastIndexOf(u'\n');
    if (last < 0) {
        m_carry = text;
        return {};
    }
    // Example: with carry "ab", the chunk "c\nd" returns {"abc"} and leaves "d" carried.
    m_carry = text.mid(last + 1);
    return text.left(last).split(u'\n');
}

QStringList JdeLogLines::finish()
{
    QString rest = std::exchange(m_carry, QString());
    // The host pads the last chunk with blanks.
    qsizetype end = rest.size();
    while (end > 0 && rest.at(end - 1) == u' ')
        --end;
    rest.truncate(end);
    if (rest.trimmed().isEmpty())
        return {};
    return {rest};
}
