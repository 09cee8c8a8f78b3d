/*
 * Tests RowStore, a store of rows of byte values. Rows can be appended one at a time, or moved in
 * as whole batches from another store, and each row must read back byte for byte. The cases also
 * check that rows keep their order across reorders and that the store uses little more memory than
 * its bytes. The helpers append and rowOf turn a list of byte arrays into one appended row and
 * back, so every case compares plain QList<QByteArray> values. The last case checks
 * trimmedHostBytes and trimmedHostText, which remove blanks and control characters from the ends
 * of host values.
 */
#include "hostaccess/HostText.h"
#include "hostaccess/RowStore.h"

#include <QtTest>

#include <numeric>

namespace {

// Builds views over the caller's arrays, so the views last only as long as values does; appendRow
// gets them as a pointer and a count, and an empty list appends a row with no fields.
void append(RowStore &store, const QList<QByteArray> &values)
{
    std::vector<QByteArrayView> views(values.begin(), values.end());
    store.appendRow(views.data(), int(views.size()));
}

// Reads a row back one value at a time, up to its fieldCount, and copies each raw view into a
// QByteArray.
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
    void batchesKeepTheirOrder_data();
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
    // Row totals of 250+5=255 and 250+6=256 bytes sit on either side of the largest number one
    // byte can hold.
    QTest::newRow("row of 255 bytes") << QList<QByteArray>{QByteArray(250, 'a'), "bcdef"};
    QTest::newRow("row of 256 bytes") << QList<QByteArray>{QByteArray(250, 'a'), "bcdefg"};
    // 40000+0+30000=70000 bytes passes the largest number two bytes can hold, and the empty value
    // in the middle sits between two large ones.
    QTest::newRow("row past 65535 bytes")
        << QList<QByteArray>{QByteArray(40000, 'x'), "", QByteArray(30000, '\xE9')};
}

void tst_RowStore::valuesComeBackAsStored()
{
    QFETCH(QList<QByteArray>, values);
    RowStore store;
    // A row is stored before and after the one under test, so a row that spilled over or lost
    // bytes would show up in its neighbours.
    append(store, {"before"});
    append(store, values);
    append(store, {"after", "x"});
    QCOMPARE(store.count(), 3);
    QCOMPARE(rowOf(store, 1), values);
    QCOMPARE(rowOf(store, 0), QList<QByteArray>{"before"});
    QCOMPARE(rowOf(store, 2), (QList<QByteArray>{"after", "x"}));
    // Asking for the field one past the last gives a null QString rather than failing.
    QCOMPARE(store.value(1, int(values.size())), QString()); // no such value
    // row() gives the same values as QStrings.
    QCOMPARE(store.row(2).Fields(), (QStringList{"after", "x"}));
}

void tst_RowStore::batchesKeepTheirOrder_data()
{
    QTest::addColumn<QList<int>>("batches"); // rows in each
    QTest::addColumn<int>("valueSize");
    QTest::newRow("small batches, the last past a block") << QList<int>{1000, 1000, 1000, 20000} << 60;
    // Each batch ends with about 0.9 MB in its last block: the third no longer fits in
    // what the first two left of the store's last block.
    QTest::newRow("tails that fit only in part") << QList<int>{30000, 30000, 30000, 30000} << 96;
    // With one row per batch, each moved store is as small as a store can be.
    QTest::newRow("one row a batch") << QList<int>{1, 1, 1} << 5;
}

// Batches handed over from a worker.
void tst_RowStore::batchesKeepTheirOrder()
{
    QFETCH(QList<int>, batches);
    QFETCH(int, valueSize);
    RowStore all;
    int next = 0;
    for (int count : batches) {
        // Each batch is built in its own store and moved in whole; the moved-from store must then
        // be empty and hold no memory.
        RowStore rows;
        // The braced list is evaluated left to right, so next has already been incremented when
        // the second value is built: row 0 carries 'b', and the check below uses (i + 1) % 26.
        for (int i = 0; i < count; ++i)
            append(rows, {QByteArray::number(next++), QByteArray(valueSize, char('a' + next % 26))});
        all.append(std::move(rows));
        QVERIFY(rows.isEmpty());
        QCOMPARE(rows.memoryUsed(), 0);
    }
    QCOMPARE(all.count(), next);
    for (int i = 0; i < next; ++i) {
        QCOMPARE(all.rawValue(i, 0), QByteArray::number(i));
        QCOMPARE(all.rawValue(i, 1), QByteArray(valueSize, char('a' + (i + 1) % 26)));
    }
    // Each row costs its bytes, a header of one-byte offsets and its entry; a batch's
    // last block goes on filling the store's, so only the store's last is part used.
    const qsizetype rowCost = 2 + 2 + valueSize + 5 + 4;
    // With valueSize 60, a row costs 2+2+60+5+4=73 bytes, so the 23000 rows may use at most about
    // 1.76 MB plus two HugeSize blocks.
    QVERIFY2(all.memoryUsed() < next * rowCost * 1.05 + 2 * RowBlock::HugeSize,
             qPrintable(QString::number(all.memoryUsed())));

    // Read in stored order, after a reorder, in reads that start and end within runs.
    std::vector<int> order(static_cast<size_t>(next));
    // Filling from the reversed end gives next-1 down to 0, so the reorder reverses every row.
    std::iota(order.rbegin(), order.rend(), 0);
    all.reorder(std::move(order));
    std::vector<int> stored(static_cast<size_t>(next));
    // For each stored position, this gives the index of the row now held there; the comparison
    // below relies on that mapping.
    all.rowsInStoredOrder(stored);
    std::vector<QByteArrayView> values(static_cast<size_t>(next));
    // The last slice takes only the rows that remain, through std::min.
    for (int first = 0; first < next; first += 777)
        all.storedValues(first, std::min(777, next - first), 0, values.data() + first);
    for (int i = 0; i < next; ++i)
        QCOMPARE(values[size_t(i)], all.rawValue(stored[size_t(i)], 0));
}

void tst_RowStore::reorderMovesWholeRows()
{
    RowStore store;
    append(store, {"a", "1"});
    append(store, {"b", "22"});
    append(store, {"c", "333"});
    // Each entry names the current index of the row for that new position: {2,0,1} puts row 2
    // ("c") first.
    store.reorder({2, 0, 1});
    QCOMPARE(rowOf(store, 0), (QList<QByteArray>{"c", "333"}));
    QCOMPARE(rowOf(store, 1), (QList<QByteArray>{"a", "1"}));
    QCOMPARE(rowOf(store, 2), (QList<QByteArray>{"b", "22"}));
    // A second order applies to the rows as they are now; rows added later come last.
    store.reorder({1, 2, 0});
    RowStore more;
    append(more, {"d"});
    // One row comes in through a moved batch and one through appendRow, so both ways of adding
    // land after the reordered rows.
    store.append(std::move(more));
    append(store, {"e"});
    // Applying {1,2,0} to c,a,b gives a,b,c, which shows that the second order was taken against
    // the current rows.
    QCOMPARE(rowOf(store, 0), (QList<QByteArray>{"a", "1"}));
    QCOMPARE(rowOf(store, 1), (QList<QByteArray>{"b", "22"}));
    QCOMPARE(rowOf(store, 2), (QList<QByteArray>{"c", "333"}));
    QCOMPARE(rowOf(store, 3), QList<QByteArray>{"d"});
    QCOMPARE(rowOf(store, 4), QList<QByteArray>{"e"});
}

void tst_RowStore::trimmingOfHostValues_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("blanks both ends") << QByteArray("  pen  ") << QByteArray("pen");
    // Tab, 0x01, CR and LF are all removed from the ends, while the blank inside is kept.
    QTest::newRow("control characters") << QByteArray("\t\x01x y\r\n") << QByteArray("x y");
    // A value of only blanks trims to an empty array, which compares equal to a null QByteArray.
    QTest::newRow("only blanks") << QByteArray("    ") << QByteArray();
    // The high bytes at the front are not removed, though the trailing space is.
    QTest::newRow("Latin-1 kept") << QByteArray("\xA0\xE9t\xE9 ") << QByteArray("\xA0\xE9t\xE9");
}

void tst_RowStore::trimmingOfHostValues()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, stored);
    QCOMPARE(trimmedHostBytes(received).toByteArray(), stored);
    // The QString version, given the same bytes read as Latin-1, must trim the same way.
    QCOMPARE(trimmedHostText(QString::fromLatin1(received)), QString::fromLatin1(stored));
}

// No application object is needed, because nothing in this suite uses events or widgets.
QTEST_APPLESS_MAIN(tst_RowStore)
#include "tst_RowStore.moc"
