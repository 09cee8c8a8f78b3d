#include "hostaccess/RowSort.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Texts over a few letters (one past ASCII), many sharing long beginnings, so that
// equal keys, equal prefixes and equal texts are all common.
QByteArray randomText(QRandomGenerator &random)
{
    static const char letters[] = {'A', 'B', char(0xE9)};
    QByteArray text = random.bounded(2) ? QByteArray("CUSTOMER-NUMBER-") : QByteArray();
    const int length = random.bounded(12);
    for (int i = 0; i < length; ++i)
        text += letters[random.bounded(3)];
    return text;
}

QByteArray randomNumber(QRandomGenerator &random)
{
    static const QByteArray forms[] = {"%1", "-%1", "%1.5", "-%1.25", "-0"};
    return QString::fromLatin1(forms[random.bounded(5)]).arg(random.bounded(40)).toLatin1();
}

// -1, 0 or 1 as `a` goes before, beside or after `b` in ascending order.
int compareValues(const QByteArray &a, const QByteArray &b, bool numbers)
{
    if (numbers) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QByteArrayView(a).compare(QByteArrayView(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

class tst_RowSort : public QObject
{
    Q_OBJECT

private slots:
    void ordersAndKeepsTiesReversed_data();
    void ordersAndKeepsTiesReversed();
};

void tst_RowSort::ordersAndKeepsTiesReversed_data()
{
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<int>("direction");
    QTest::newRow("texts ascending") << false << 1;
    QTest::newRow("texts descending") << false << -1;
    QTest::newRow("numbers ascending") << true << 1;
    QTest::newRow("numbers descending") << true << -1;
}

// Every neighbour pair is in order, and equal values keep the reverse of their
// order before, over a column long enough for keys to share every byte position.
void tst_RowSort::ordersAndKeepsTiesReversed()
{
    QFETCH(bool, numbers);
    QFETCH(int, direction);
    QRandomGenerator random(7);
    RowStore rows;
    QList<QByteArray> values;
    for (int i = 0; i < 3000; ++i) {
        values.append(numbers ? randomNumber(random) : randomText(random));
        const QByteArrayView fields[] = {"ID", values.back()};
        rows.appendRow(fields, 2);
    }
    TBsColumn column;
    const std::vector<int> order = RowSort(rows, 1, column, direction, direction).order();

    QCOMPARE(order.size(), size_t(values.size()));
    std::vector<int> seen = order;
    std::sort(seen.begin(), seen.end());
    QVERIFY(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    int ties = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const int before = order[i - 1];
        const int after = order[i];
        const int c = compareValues(values[before], values[after], numbers) * direction;
        QVERIFY2(c <= 0, qPrintable(values[before] + " before " + values[after]));
        if (c == 0) {
            QVERIFY2(before > after, qPrintable("tie of " + values[before]));
            ++ties;
        }
    }
    QVERIFY(ties > 100);
}

QTEST_APPLESS_MAIN(tst_RowSort)
#include "tst_RowSort.moc"
