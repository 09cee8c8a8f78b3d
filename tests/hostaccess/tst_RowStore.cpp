#include "hostaccess/HostText.h"
#include "hostaccess/RowStore.h"

#include <QtTest>

namespace {

void append(RowStore &store, const QList<QByteArray> &values)
{
    std::vector<QByteArrayView> views(values.begin(), values.end());
    store.appendRow(views.data(), int(views.size()));
}

QList<QByteArray> rowOf(const RowStore &store, int row)
{
    QList<QByteArray> values;
    for (int i = 0; i < store.fieldCount(row); ++i)
        values.append(store.rawValue(row, i).toByteArray());
    return values;
}

} // namespace

class tst_RowStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackAsStored_data();
    void valuesComeBackAsStored();
    void batchesKeepTheirOrder();
    void reorderMovesWholeRows();
    void trimmingOfHostValues_data();
    void trimmingOfHostValues();
};

void tst_RowStore::valuesComeBackAsStored_data()
{
    QTest::addColumn<QList<QByteArray>>("values");
    QTest::newRow("no values") << QList<QByteArray>();
    QTest::newRow("empty values") << QList<QByteArray>{"", "", ""};
    QTest::newRow("short row") << QList<QByteArray>{"pen", "", "3", "blue"};
    QTest::newRow("row of 255 bytes") << QList<QByteArray>{QByteArray(250, 'a'), "bcdef"};
    QTest::newRow("row of 256 bytes") << QList<QByteArray>{QByteArray(250, 'a'), "bcdefg"};
    QTest::newRow("row past 65535 bytes")
        << QList<QByteArray>{QByteArray(40000, 'x'), "", QByteArray(30000, '\xE9')};
}

void tst_RowStore::valuesComeBackAsStored()
{
    QFETCH(QList<QByteArray>, values);
    RowStore store;
    append(store, {"before"});
    append(store, values);
    append(store, {"after", "x"});
    QCOMPARE(store.count(), 3);
    QCOMPARE(rowOf(store, 1), values);
    QCOMPARE(rowOf(store, 0), QList<QByteArray>{"before"});
    QCOMPARE(rowOf(store, 2), (QList<QByteArray>{"after", "x"}));
    QCOMPARE(store.value(1, int(values.size())), QString()); // no such value
    QCOMPARE(store.row(2).Fields(), (QStringList{"after", "x"}));
}

// Batches handed over from a worker, the last one larger than a block.
void tst_RowStore::batchesKeepTheirOrder()
{
    RowStore all;
    int next = 0;
    for (int batch = 0; batch < 4; ++batch) {
        RowStore rows;
        const int count = batch == 3 ? 20000 : 1000;
        for (int i = 0; i < count; ++i)
            append(rows, {QByteArray::number(next++), QByteArray(60, 'v')});
        all.append(std::move(rows));
        QVERIFY(rows.isEmpty());
    }
    QCOMPARE(all.count(), next);
    for (int i = 0; i < next; ++i)
        QCOMPARE(all.rawValue(i, 0), QByteArray::number(i));
    // Each row costs its bytes, a header of one-byte offsets and its index entry;
    // a batch's last block is kept only when it is at least half used.
    const qsizetype rowCost = 2 + 2 + 60 + 5 + qsizetype(sizeof(void *));
    const qsizetype block = qsizetype(2) << 20;
    QVERIFY(all.memoryUsed() < next * rowCost * 1.15 + block / 2);
}

void tst_RowStore::reorderMovesWholeRows()
{
    RowStore store;
    append(store, {"a", "1"});
    append(store, {"b", "22"});
    append(store, {"c", "333"});
    store.reorder({2, 0, 1});
    QCOMPARE(rowOf(store, 0), (QList<QByteArray>{"c", "333"}));
    QCOMPARE(rowOf(store, 1), (QList<QByteArray>{"a", "1"}));
    QCOMPARE(rowOf(store, 2), (QList<QByteArray>{"b", "22"}));
}

void tst_RowStore::trimmingOfHostValues_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("blanks both ends") << QByteArray("  pen  ") << QByteArray("pen");
    QTest::newRow("control characters") << QByteArray("\t\x01x y\r\n") << QByteArray("x y");
    QTest::newRow("only blanks") << QByteArray("    ") << QByteArray();
    QTest::newRow("Latin-1 kept") << QByteArray("\xA0\xE9t\xE9 ") << QByteArray("\xA0\xE9t\xE9");
}

void tst_RowStore::trimmingOfHostValues()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, stored);
    QCOMPARE(trimmedHostBytes(received).toByteArray(), stored);
    QCOMPARE(trimmedHostText(QString::fromLatin1(received)), QString::fromLatin1(stored));
}

QTEST_APPLESS_MAIN(tst_RowStore)
#include "tst_RowStore.moc"
