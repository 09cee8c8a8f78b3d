#pragma once

#include <QList>
#include <QString>

// The key list of an index definition: "FIELD ASC, OTHER DESC".
class IndexKeys
{
public:
    struct Key
    {
        QString field;
        QString order; // "Asc", "Desc" or empty
    };

    // Elements up to the first empty one; a field without an order is ascending,
    // an order word other than ASC, ASCEND, DESC or DESCEND gives no order.
    static QList<Key> parse(const QString &keyList);
    // Each field, one blank and its order upper-cased, joined by ", ".
    static QString build(const QList<Key> &keys);
};
