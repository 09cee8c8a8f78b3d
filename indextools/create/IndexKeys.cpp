/*
 * Converts between key-list text and field/order pairs. build writes what parse reads: {CUSTNO,
 * Desc} builds to "CUSTNO DESC", which parses back to {CUSTNO, Desc}.
 */
#include "indextools/create/IndexKeys.h"

#include <QStringList>

namespace {

QString orderOf(const QString &word)
{
    const QString upper = word.toUpper();
    if (upper == QLatin1String("DESC") || upper == QLatin1String("DESCEND"))
        return QStringLiteral("Desc");
    if (upper == QLatin1String("ASC") || upper == QLatin1String("ASCEND"))
        return QStringLiteral("Asc");
    return QString();
}

} // namespace

QList<IndexKeys::Key> IndexKeys::parse(const QString &keyList)
{
    QList<Key> keys;
    for (const QString &piece : keyList.split(u',')) {
        const QString element = piece.trimmed();
        // Parsing stops at the first empty element, so "A,,B" yields only A, and an empty list
        // yields no keys.
        if (element.isEmpty())
            break;
        // The element splits at its first blank. "NAME  desc" gives NAME with Desc. "NAME DOWN"
        // gives an empty order, which build writes back as "NAME " with a trailing blank.
        const qsizetype blank = element.indexOf(u' ');
        if (blank < 0)
            keys << Key{element, QStringLiteral("Asc")};
        else
            keys << Key{element.left(blank).trimmed(), orderOf(element.mid(blank + 1).trimmed())};
    }
    return keys;
}

QString IndexKeys::build(const QList<Key> &keys)
{
    QStringList elements;
    for (const Key &key : keys)
        elements << key.field + u' ' + key.order.toUpper();
    return elements.join(QStringLiteral(", "));
}
