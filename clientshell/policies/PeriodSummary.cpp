/*
 * Collects two lists of keyed lines and turns them into headed text. insertSorted stores each line
 * with its key in front, keeps the list in case-insensitive order and skips duplicates. changes(),
 * established() and text() strip the first keyLength characters from each line before returning or
 * rendering it.
 */
#include "clientshell/policies/PeriodSummary.h"

#include <algorithm>

namespace {

// withoutKeys cuts exactly this many characters from each line, so every key passed to addChange
// or addEstablished must be this long.
constexpr int keyLength = 12;
const QString lineEnd = QStringLiteral("\r\n");

bool lessThan(const QString &left, const QString &right)
{
    return QString::compare(left, right, Qt::CaseInsensitive) < 0;
}

QString lines(const QStringList &list)
{
    QString text;
    for (const QString &line : list)
        text += line + lineEnd;
    return text;
}

} // namespace

void PeriodSummary::insertSorted(QStringList &list, const QString &keyedLine)
{
    // Binary search for the first stored line that is not less than the new one, ignoring case; an
    // equal line at that spot means a duplicate.
    const auto at = std::lower_bound(list.begin(), list.end(), keyedLine, lessThan);
    if (at != list.end() && QString::compare(*at, keyedLine, Qt::CaseInsensitive) == 0)
        return;
    // Inserting at the lower bound keeps the list sorted, so the next binary search stays valid.
    list.insert(at, keyedLine);
}

QStringList PeriodSummary::withoutKeys(const QStringList &list)
{
    QStringList result;
    result.reserve(list.size());
    for (const QString &line : list)
        result << line.mid(keyLength);
    return result;
}

void PeriodSummary::addChange(const QString &key, const QString &line)
{
    insertSorted(m_changes, key + line);
}

void PeriodSummary::addEstablished(const QString &key, const QString &line)
{
    insertSorted(m_established, key + line);
}

QStringList PeriodSummary::changes() const
{
    return withoutKeys(m_changes);
}

QStringList PeriodSummary::established() const
{
    return withoutKeys(m_established);
}

QString PeriodSummary::text(const QString &changeHeading, const QString &establishedHeading) const
{
    QString text = m_changes.isEmpty() ? QString() : changeHeading + lines(changes());
    // This is checked after the change part is built, so an empty established list throws away
    // even a non-empty change part.
    if (m_established.isEmpty())
        return QString();
    return text + establishedHeading + lines(established());
}
