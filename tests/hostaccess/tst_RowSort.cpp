#include "hostaccess/HostText.h"
#include "hostaccess/RowSort.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <initializer_list>
#include <numeric>

namespace {

enum Kind { Texts, LongTexts, Paths, Timestamps, Numbers, Mixed, Codes };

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

// Texts that share beginnings longer than one, two and three keys, some ending where
// a beginning ends, with zero bytes inside (which look like the padding of a shorter
// text's key).
QByteArray randomLongText(QRandomGenerator &random)
{
    static const QByteArray beginnings[] = {"", "CUSTOMER-NUMBER-", "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/",
                                            "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/MEMBER-OF-THE-FILE"};
    static const char letters[] = {'A', '\0', char(0xE9)};
    QByteArray text = beginnings[random.bounded(4)];
    const int length = random.bounded(20);
    for (int i = 0; i < length; ++i)
        text += letters[random.bounded(3)];
    return trimmedHostBytes(text).toByteArray(); // as the result set keeps it
}

// Texts that all share a long beginning, some of them nothing more.
QByteArray randomPath(QRandomGenerator &random)
{
    static const char letters[] = {'A', '\0', char(0xE9)};
    QByteArray text = "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/";
    const int length = random.bounded(24);
    for (int i = 0; i < length; ++i)
        text += letters[random.bounded(3)];
    return trimmedHostBytes(text).toByteArray();
}

// Timestamps of a month, the first rows all of one hour: the first rows share more
// than the column does.
QByteArray randomTimestamp(QRandomGenerator &random, int row)
{
    const int day = row < 100 ? 15 : random.bounded(1, 29);
    const int hour = row < 100 ? 10 : random.bounded(24);
    return QStringLiteral("2026-03-%1-%2.%3.00.%4")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(random.bounded(60), 2, 10, QLatin1Char('0'))
        .arg(random.bounded(3), 6, 10, QLatin1Char('0'))
        .toLatin1();
}

// Codes of sixteen letters that differ in a few bits of four of them, some followed by
// a short tail: the keys differ in few bits, so that many rows share their whole key
// and go on past it.
QByteArray randomCode(QRandomGenerator &random)
{
    QByteArray code(16, 'C');
    for (const int place : {0, 5, 9, 14})
        code[place] = char('A' + random.bounded(2));
    const int length = random.bounded(4);
    for (int i = 0; i < length; ++i)
        code += char('A' + random.bounded(4));
    return code;
}

QByteArray randomNumber(QRandomGenerator &random)
{
    static const QByteArray forms[] = {"%1", "-%1", "%1.5", "-%1.25", "-0"};
    const QByteArray form = forms[random.bounded(5)];
    const int number = random.bounded(40); // drawn for every form, so the sequence stays the same
    return form.contains('%') ? QString::fromLatin1(form).arg(number).toLatin1() : form;
}

// Part codes and amounts in one column: numbers, texts that start as numbers do, and
// long texts, so that numbers compare with texts (as texts) and the order of the
// comparisons decides the result.
QByteArray randomMixed(QRandomGenerator &random)
{
    switch (random.bounded(4)) {
    case 0:
        return QByteArray::number(random.bounded(-50, 200));
    case 1:
        return QByteArray::number(random.bounded(20)) + char('A' + random.bounded(3));
    case 2:
        return "/QSYS.LIB/PRODDTA.LIB/" + QByteArray::number(random.bounded(30));
    default:
        return QByteArray::number(random.bounded(1000) / 8.0);
    }
}

QByteArray randomValue(Kind kind, QRandomGenerator &random, int row)
{
    switch (kind) {
    case Texts:
        return randomText(random);
    case LongTexts:
        return randomLongText(random);
    case Paths:
        return randomPath(random);
    case Timestamps:
        return randomTimestamp(random, row);
    case Numbers:
        return randomNumber(random);
    case Codes:
        return randomCode(random);
    case Mixed:
        break;
    }
    return randomMixed(random);
}

// A column of `rows` values of one kind, in the rows' second field.
QList<QByteArray> fillColumn(RowStore &store, Kind kind, int rows, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QByteArray> values;
    for (int i = 0; i < rows; ++i) {
        values.append(randomValue(kind, random, i));
        const QByteArrayView fields[] = {"ID", values.back()};
        store.appendRow(fields, 2);
    }
    return values;
}

// `rows` rows of a field of each of the kinds, in their order.
void fillKinds(RowStore &store, std::initializer_list<Kind> kinds, int rows, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int row = 0; row < rows; ++row) {
        QList<QByteArray> values;
        for (const Kind kind : kinds)
            values.append(randomValue(kind, random, row));
        std::vector<QByteArrayView> fields(values.begin(), values.end());
        store.appendRow(fields.data(), int(fields.size()));
    }
}

// The merge sort that users know the result of (numbers read as the locale reads
// them compare as numbers, any other pair as texts), written plainly.
void referenceMergeSort(std::vector<int> &rows, std::vector<int> &other, size_t low, size_t high,
                        const std::function<int(int, int)> &compare)
{
    if (high - low < 2)
        return;
    const size_t middle = (low + high) / 2;
    referenceMergeSort(other, rows, low, middle, compare);
    referenceMergeSort(other, rows, middle, high, compare);
    size_t i = low;
    size_t j = middle;
    for (size_t k = low; k < high; ++k) {
        if (j >= high || (i < middle && compare(other[i], other[j]) < 0))
            rows[k] = other[i++];
        else
            rows[k] = other[j++];
    }
}

std::vector<int> referenceOrder(const QList<QByteArray> &values, int numOrder, int charOrder)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const auto compare = [&](int a, int b) {
        bool aNumber = false;
        bool bNumber = false;
        const double x = locale.toDouble(QString::fromLatin1(values[a]), &aNumber);
        const double y = locale.toDouble(QString::fromLatin1(values[b]), &bNumber);
        if (aNumber && bNumber)
            return x == y ? 0 : (x < y ? -numOrder : numOrder);
        const int c = QByteArrayView(values[a]).compare(QByteArrayView(values[b]));
        return c == 0 ? 0 : (c < 0 ? -charOrder : charOrder);
    };
    std::vector<int> rows(size_t(values.size()));
    std::iota(rows.begin(), rows.end(), 0);
    std::vector<int> other = rows;
    referenceMergeSort(rows, other, 0, rows.size(), compare);
    return rows;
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
    void initTestCase();
    void ordersAndKeepsTiesReversed_data();
    void ordersAndKeepsTiesReversed();
    void mixedColumnsKeepTheMergeOrder_data();
    void mixedColumnsKeepTheMergeOrder();
    void mixedOrderIsPinned_data();
    void mixedOrderIsPinned();
    void reorderedRowsSortAsTheyStand_data();
    void reorderedRowsSortAsTheyStand();
    void keptRoomGivesTheSameOrder_data();
    void keptRoomGivesTheSameOrder();
    void trickyValuesKeepTheValueOrder_data();
    void trickyValuesKeepTheValueOrder();
    void valuesAfterASharedDateKeepTheValueOrder_data();
    void valuesAfterASharedDateKeepTheValueOrder();
    void keptKeysFollowTheValues_data();
    void keptKeysFollowTheValues();
    void keptKeysGiveEachSortsOrder();
    void keysReadAheadGiveEachSortsOrder();
};

// Numbers are read as the user's locale writes them; the pinned orders below are those
// of a locale that writes 1234.5.
void tst_RowSort::initTestCase()
{
    qputenv("LC_ALL", "C");
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral("."));
}

void tst_RowSort::ordersAndKeepsTiesReversed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("rows");
    QTest::newRow("texts ascending") << int(Texts) << 1 << 3000;
    QTest::newRow("texts descending") << int(Texts) << -1 << 3000;
    QTest::newRow("numbers ascending") << int(Numbers) << 1 << 3000;
    QTest::newRow("numbers descending") << int(Numbers) << -1 << 3000;
    QTest::newRow("long texts ascending") << int(LongTexts) << 1 << 20000;
    QTest::newRow("long texts descending") << int(LongTexts) << -1 << 20000;
    QTest::newRow("few long texts ascending") << int(LongTexts) << 1 << 200;
    QTest::newRow("few long texts descending") << int(LongTexts) << -1 << 200;
    QTest::newRow("texts sharing a long beginning ascending") << int(Paths) << 1 << 5000;
    QTest::newRow("texts sharing a long beginning descending") << int(Paths) << -1 << 5000;
    QTest::newRow("timestamps, the first of one hour, ascending") << int(Timestamps) << 1 << 20000;
    QTest::newRow("timestamps, the first of one hour, descending") << int(Timestamps) << -1 << 20000;
    QTest::newRow("few numbers ascending") << int(Numbers) << 1 << 1500;
    QTest::newRow("few numbers descending") << int(Numbers) << -1 << 1500;
    QTest::newRow("codes sharing their first 16 bytes ascending") << int(Codes) << 1 << 5000;
    QTest::newRow("codes sharing their first 16 bytes descending") << int(Codes) << -1 << 5000;
}

// Every neighbour pair is in order, and equal values keep the reverse of their
// order before, over a column long enough for keys to share every byte position.
void tst_RowSort::ordersAndKeepsTiesReversed()
{
    QFETCH(int, kind);
    QFETCH(int, direction);
    QFETCH(int, rows);
    const bool numbers = kind == Numbers;
    RowStore store;
    const QList<QByteArray> values = fillColumn(store, Kind(kind), rows, 7);
    TBsColumn column;
    const std::vector<int> order = RowSort(store, 1, column, direction, direction).order();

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
    QVERIFY(ties > rows / 30);
}

void tst_RowSort::mixedColumnsKeepTheMergeOrder_data()
{
    QTest::addColumn<int>("numOrder");
    QTest::addColumn<int>("charOrder");
    QTest::addColumn<bool>("notANumber");
    QTest::newRow("ascending") << 1 << 1 << false;
    QTest::newRow("descending") << -1 << -1 << false;
    QTest::newRow("numbers ascending, texts descending") << 1 << -1 << false;
    QTest::newRow("with not a number, ascending") << 1 << 1 << true;
    QTest::newRow("with not a number, descending") << -1 << -1 << true;
}

// Numbers compared with texts as texts make no consistent order, so the result is the
// merge sort's own; it stays exactly that.
void tst_RowSort::mixedColumnsKeepTheMergeOrder()
{
    QFETCH(int, numOrder);
    QFETCH(int, charOrder);
    QFETCH(bool, notANumber);
    RowStore store;
    QList<QByteArray> values = fillColumn(store, Mixed, 5000, 3);
    if (notANumber) {
        // "nan" reads as a number that compares with none, itself included.
        store = RowStore();
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i % 50 == 7)
                values[i] = "nan";
            const QByteArrayView fields[] = {"ID", values[i]};
            store.appendRow(fields, 2);
        }
    }
    TBsColumn column;
    QCOMPARE(RowSort(store, 1, column, numOrder, charOrder).order(), referenceOrder(values, numOrder, charOrder));
}

void tst_RowSort::mixedOrderIsPinned_data()
{
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<QStringList>("mapping"); // raw value, shown text, ...
    QTest::addColumn<int>("numOrder");
    QTest::addColumn<int>("charOrder");
    QTest::addColumn<QList<int>>("expected");
    const QByteArrayList equal{"10", "A", "10", "10.0", "B", "-0", "0", "A", "10", "0.0", "B", "010", "A10", "10"};
    const QByteArrayList negative{"-5", "5", "-10", "-1.5", "A", "-", "-A",
                                  "-0.5", "0", "-5", "-05", "--5", "-.5", "Z"};
    const QByteArrayList separators{"1,000", "1000", "999", "1 000", "1.000", "1,5", "1.5", "1_000", "1'000", "1000.",
                                    "1,000.5", "A", "0,5", ".5"};
    const QByteArrayList halfNumeric{"12A", "12", "1e3", "1E3", "1e", "e3", "+5", "12-3", "0x10", "inf", "-INF",
                                     "Infinity", "1.2.3", " 7", "007", "7", "7 ", "A7"};
    const QByteArrayList longTexts{"/QSYS.LIB/PRODDTA.LIB/12", "/QSYS.LIB/PRODDTA.LIB/3", "12345678901234567890",
                                   "12345678901234567891", "1234567890123456789A", "/QSYS.LIB/PRODDTA.LIB/12",
                                   "/QSYS.LIB/PRODDTA.LIB/", "12345678901234567", "1234567890123456", "9", "-9",
                                   "/QSYS.LIB/PRODDTA.LIB/3A"};
    const QByteArrayList eightBytes{"CUSTOMER-B", "CUSTOMER", "CUSTOMER-A", "12345678", "123456789", "12345678A",
                                    "CUSTOMER-NUMBER-2", "CUSTOMER-NUMBER-1", "CUSTOMER-A", "123456780", "CUSTOMERS",
                                    "12345678.5", "CUSTOMER-NUMBER-", "1234567"};
    const QStringList none;
    const QStringList mapping{"1", "ONE", "2", "20", "3", "3.5", "A", "-7"};
    const QByteArrayList mapped{"1", "2", "3", "A", "B", "4", "1", "25", "A", "-8", "ONE", "3"};
    QTest::newRow("equal values, ascending") << equal << none << 1 << 1
        << QList<int>{9, 6, 5, 13, 11, 8, 3, 2, 0, 7, 1, 12, 10, 4};
    QTest::newRow("equal values, descending") << equal << none << -1 << -1
        << QList<int>{10, 4, 12, 7, 1, 13, 11, 8, 3, 2, 0, 9, 6, 5};
    QTest::newRow("equal values, numbers ascending, texts descending") << equal << none << 1 << -1
        << QList<int>{10, 4, 12, 7, 1, 9, 6, 5, 13, 11, 8, 3, 2, 0};
    QTest::newRow("equal values, numbers descending, texts ascending") << equal << none << -1 << 1
        << QList<int>{13, 11, 8, 3, 2, 0, 9, 6, 5, 7, 1, 12, 10, 4};
    QTest::newRow("negative numbers, ascending") << negative << none << 1 << 1
        << QList<int>{5, 11, 2, 10, 9, 0, 3, 12, 7, 6, 8, 1, 4, 13};
    QTest::newRow("negative numbers, descending") << negative << none << -1 << -1
        << QList<int>{13, 4, 1, 8, 6, 12, 7, 3, 10, 9, 0, 2, 11, 5};
    QTest::newRow("negative numbers, numbers ascending, texts descending") << negative << none << 1 << -1
        << QList<int>{13, 4, 6, 2, 10, 9, 0, 3, 12, 7, 8, 1, 11, 5};
    QTest::newRow("negative numbers, numbers descending, texts ascending") << negative << none << -1 << 1
        << QList<int>{5, 11, 1, 8, 12, 7, 3, 10, 9, 0, 2, 6, 4, 13};
    QTest::newRow("separators, ascending") << separators << none << 1 << 1
        << QList<int>{13, 12, 3, 8, 0, 10, 5, 4, 6, 2, 9, 1, 7, 11};
    QTest::newRow("separators, descending") << separators << none << -1 << -1
        << QList<int>{11, 7, 9, 1, 2, 6, 4, 5, 10, 0, 8, 3, 12, 13};
    QTest::newRow("separators, numbers ascending, texts descending") << separators << none << 1 << -1
        << QList<int>{11, 7, 4, 6, 2, 9, 1, 5, 10, 0, 8, 3, 12, 13};
    QTest::newRow("separators, numbers descending, texts ascending") << separators << none << -1 << 1
        << QList<int>{13, 12, 3, 8, 0, 10, 5, 9, 1, 7, 2, 6, 4, 11};
    QTest::newRow("texts half numeric, ascending") << halfNumeric << none << 1 << 1
        << QList<int>{10, 6, 8, 12, 16, 15, 14, 13, 1, 7, 0, 3, 4, 2, 17, 11, 5, 9};
    QTest::newRow("texts half numeric, descending") << halfNumeric << none << -1 << -1
        << QList<int>{9, 5, 11, 17, 16, 15, 4, 3, 2, 0, 7, 1, 12, 8, 14, 13, 6, 10};
    QTest::newRow("texts half numeric, numbers ascending, texts descending") << halfNumeric << none << 1 << -1
        << QList<int>{5, 11, 17, 16, 15, 4, 3, 2, 0, 7, 1, 12, 8, 10, 6, 14, 13, 9};
    QTest::newRow("texts half numeric, numbers descending, texts ascending") << halfNumeric << none << -1 << 1
        << QList<int>{12, 3, 2, 1, 16, 15, 14, 13, 6, 8, 7, 0, 4, 17, 11, 5, 9, 10};
    QTest::newRow("texts past their keys, ascending") << longTexts << none << 1 << 1
        << QList<int>{10, 6, 5, 0, 1, 11, 9, 8, 7, 3, 2, 4};
    QTest::newRow("texts past their keys, descending") << longTexts << none << -1 << -1
        << QList<int>{4, 3, 2, 7, 8, 9, 11, 1, 5, 0, 6, 10};
    QTest::newRow("texts past their keys, numbers ascending, texts descending") << longTexts << none << 1 << -1
        << QList<int>{9, 4, 8, 7, 3, 2, 11, 1, 5, 0, 6, 10};
    QTest::newRow("texts past their keys, numbers descending, texts ascending") << longTexts << none << -1 << 1
        << QList<int>{6, 5, 0, 1, 3, 2, 7, 8, 4, 9, 10, 11};
    QTest::newRow("texts sharing 8 bytes, ascending") << eightBytes << none << 1 << 1
        << QList<int>{13, 3, 11, 9, 4, 5, 1, 8, 2, 0, 12, 7, 6, 10};
    QTest::newRow("texts sharing 8 bytes, descending") << eightBytes << none << -1 << -1
        << QList<int>{10, 6, 7, 12, 0, 8, 2, 1, 5, 4, 9, 11, 3, 13};
    QTest::newRow("texts sharing 8 bytes, numbers ascending, texts descending") << eightBytes << none << 1 << -1
        << QList<int>{10, 6, 7, 12, 0, 8, 2, 1, 5, 13, 3, 11, 9, 4};
    QTest::newRow("texts sharing 8 bytes, numbers descending, texts ascending") << eightBytes << none << -1 << 1
        << QList<int>{4, 9, 11, 3, 13, 5, 1, 8, 2, 0, 12, 7, 6, 10};
    QTest::newRow("mapped, ascending") << mapped << mapping << 1 << 1
        << QList<int>{9, 8, 3, 11, 2, 5, 1, 7, 4, 10, 6, 0};
    QTest::newRow("mapped, descending") << mapped << mapping << -1 << -1
        << QList<int>{10, 6, 0, 4, 7, 1, 5, 11, 2, 8, 3, 9};
    QTest::newRow("mapped, numbers ascending, texts descending") << mapped << mapping << 1 << -1
        << QList<int>{10, 6, 0, 4, 9, 8, 3, 11, 2, 5, 1, 7};
    QTest::newRow("mapped, numbers descending, texts ascending") << mapped << mapping << -1 << 1
        << QList<int>{7, 1, 5, 11, 2, 8, 3, 9, 4, 10, 6, 0};
}

// The order of mixed columns on inputs where numbers and texts meet, as it has always
// been (in a locale that writes numbers as 1234.5).
void tst_RowSort::mixedOrderIsPinned()
{
    QFETCH(QByteArrayList, values);
    QFETCH(QStringList, mapping);
    QFETCH(int, numOrder);
    QFETCH(int, charOrder);
    QFETCH(QList<int>, expected);
    RowStore store;
    for (const QByteArray &value : values) {
        const QByteArrayView fields[] = {"ID", value};
        store.appendRow(fields, 2);
    }
    TBsColumn column;
    for (qsizetype i = 0; i + 1 < mapping.size(); i += 2) {
        column.ValueList.append(mapping[i]);
        column.SubstList.append(mapping[i + 1]);
    }
    const std::vector<int> order = RowSort(store, 1, column, numOrder, charOrder).order();
    QCOMPARE(QList<int>(order.begin(), order.end()), expected);
}

void tst_RowSort::reorderedRowsSortAsTheyStand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("direction");
    QTest::newRow("mixed ascending") << int(Mixed) << 1;
    QTest::newRow("mixed descending") << int(Mixed) << -1;
    QTest::newRow("long texts ascending") << int(LongTexts) << 1;
    QTest::newRow("timestamps descending") << int(Timestamps) << -1;
}

// Rows sorted before (by a click on another heading) lie in memory in another order
// than they stand; a sort reads them where they lie and orders them as they stand.
void tst_RowSort::reorderedRowsSortAsTheyStand()
{
    QFETCH(int, kind);
    QFETCH(int, direction);
    RowStore store;
    QRandomGenerator random(11);
    QList<QByteArray> values;
    for (int i = 0; i < 4000; ++i) {
        values.append(randomValue(Kind(kind), random, i));
        const QByteArray other = randomText(random);
        const QByteArrayView fields[] = {other, values.back()};
        store.appendRow(fields, 2);
    }
    TBsColumn column;
    RowSort::Room room;
    for (int field : {0, 1, 0}) {
        const std::vector<int> before = RowSort(store, field, column, 1, 1).order(room);
        store.reorder(before);
    }
    QList<QByteArray> standing;
    for (int row = 0; row < store.count(); ++row)
        standing.append(store.rawValue(row, 1).toByteArray());
    QCOMPARE(RowSort(store, 1, column, direction, direction).order(room), referenceOrder(standing, direction, direction));
}

void tst_RowSort::keptRoomGivesTheSameOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("texts") << int(Texts);
    QTest::newRow("long texts") << int(LongTexts);
    QTest::newRow("timestamps") << int(Timestamps);
    QTest::newRow("numbers") << int(Numbers);
    QTest::newRow("mixed") << int(Mixed);
}

// A room kept from the sort of another, longer column (whose keys it still holds),
// or readied ahead for more rows, sorts as a new one does.
void tst_RowSort::keptRoomGivesTheSameOrder()
{
    QFETCH(int, kind);
    TBsColumn column;
    RowSort::Room room;
    room.reserve(7000);
    for (const Kind before : {Texts, LongTexts, Paths, Numbers, Mixed}) {
        RowStore previous;
        fillColumn(previous, before, 6000, 5);
        RowSort(previous, 1, column, 1, 1).order(room);
        RowStore store;
        fillColumn(store, Kind(kind), 5000, 9);
        QCOMPARE(RowSort(store, 1, column, -1, -1).order(room), RowSort(store, 1, column, -1, -1).order());
    }
}

void tst_RowSort::trickyValuesKeepTheValueOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("values");
    QTest::addColumn<int>("rows");
    // Texts that part at every byte around a key's words (7 to 17 bytes in), or end there.
    QList<QByteArray> prefixes;
    for (int length : {7, 8, 9, 15, 16, 17}) {
        const QByteArray shared = QByteArray("ABCDEFGHIJKLMNOPQ").left(length - 1);
        prefixes << shared << shared + 'A' << shared + 'B' << shared + 'A' + 'Z' << shared + char(0xE9);
    }
    const QList<QByteArray> numbers{"7", "007", "07.0", "-0", "0", "-7", "70", "7.05", "-007.5", "1e3", "1000"};
    const QList<QByteArray> letterCase{"abc", "ABC", "Abc", "aBC", "ab", "AB", "abcd", "ABCD"};
    const QList<QByteArray> blanksAndEmpty{"", "", "A B", "A", "AB", "A  B", "B A", "A\x01" "B"};
    const QList<QByteArray> beyondLatin{"\xe9t\xe9", "ete", "\xc9T\xc9", "\xff", "\xfe\xff", "z", "\x80"};
    const QList<QByteArray> jobs{"123456/QUSER/QZDASOINIT", "123456/QUSER/QZDASOINIU", "023456/QUSER/QZDASOINIT",
                                 "123456/QUSER", "123456/QUSER/", "999999/A/B", "000001/QSYS/QSYSARB"};
    const QList<QByteArray> mixed{"10", "9", "9A", "10A", "", "inf", "-inf", "nan", "NaN", "INFO", "infant", "1,5"};
    const QList<std::pair<const char *, QList<QByteArray>>> tables{
        {"shared prefixes", prefixes}, {"numbers of several lengths", numbers}, {"letter case", letterCase},
        {"blanks and empty", blanksAndEmpty}, {"beyond Latin letters", beyondLatin}, {"job names", jobs},
        {"numbers, words and texts", mixed}};
    for (const auto &[name, values] : tables) {
        // Few rows are sorted by insertion, more by radix sorts of 8 and 11-bit digits.
        for (int rows : {40, 600, 5000})
            QTest::addRow("%s, %d rows", name, rows) << values << rows;
    }
}

// A column of tricky values, drawn at random, sorts as the value order's plain merge
// sort does, each way and with each kind in its own direction. A missing value reads
// as an empty one.
void tst_RowSort::trickyValuesKeepTheValueOrder()
{
    QFETCH(QList<QByteArray>, values);
    QFETCH(int, rows);
    QRandomGenerator random(5);
    RowStore store;
    QList<QByteArray> column;
    for (int i = 0; i < rows; ++i) {
        column.append(values[random.bounded(int(values.size()))]);
        const QByteArrayView fields[] = {"ID", column.back()};
        store.appendRow(fields, column.back().isEmpty() && i % 2 ? 1 : 2);
    }
    TBsColumn described;
    for (const auto &[numOrder, charOrder] : {std::pair{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
        QCOMPARE(RowSort(store, 1, described, numOrder, charOrder).order(),
                 referenceOrder(column, numOrder, charOrder));
    }
}

void tst_RowSort::valuesAfterASharedDateKeepTheValueOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("later");
    QTest::newRow("a number sharing the date's first digits") << QList<QByteArray>{"2026"};
    QTest::newRow("a number of other digits") << QList<QByteArray>{"17", "-3.5"};
    QTest::newRow("infinity") << QList<QByteArray>{"inf"};
    QTest::newRow("the shared date alone") << QList<QByteArray>{"2026-03-"};
    QTest::newRow("less of the date") << QList<QByteArray>{"2026-0", "2026-03"};
    QTest::newRow("other dates") << QList<QByteArray>{"2025-12-31-23.59.59.999999"};
}

// Timestamps that share their date, no number then, and past the rows a sort guesses
// the shared beginning from, values that do not share it: numbers among them make the
// column mixed, as anywhere else.
void tst_RowSort::valuesAfterASharedDateKeepTheValueOrder()
{
    QFETCH(QList<QByteArray>, later);
    QRandomGenerator random(9);
    RowStore store;
    QList<QByteArray> column;
    for (int i = 0; i < 300; ++i) {
        column.append(i >= 100 && i % 7 == 0 ? later[i % later.size()]
                                             : "2026-03-" + QByteArray::number(random.bounded(10, 29)) + "-10.00."
                                                   + QByteArray::number(random.bounded(10, 60)) + ".000000");
        const QByteArrayView fields[] = {"ID", column.back()};
        store.appendRow(fields, 2);
    }
    TBsColumn described;
    for (const auto &[numOrder, charOrder] : {std::pair{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
        QCOMPARE(RowSort(store, 1, described, numOrder, charOrder).order(),
                 referenceOrder(column, numOrder, charOrder));
    }
}

namespace {

// What happens to a sorted column's values before it is sorted again.
enum Change { AppendRow, AppendRows, ClearAndRefill, StoreMovedIn, ValuesMovedOut, MappedAndBack };

// A column's order each way, from the keys and from a fresh sort.
void compareKeptWithFresh(const RowStore &store, const TBsColumn &column, RowSort::Room &room, RowSort::Keys &keys)
{
    for (const auto &[numOrder, charOrder] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{1, -1}}) {
        QCOMPARE(RowSort(store, 1, column, numOrder, charOrder).order(room, &keys),
                 RowSort(store, 1, column, numOrder, charOrder).order());
    }
}

} // namespace

void tst_RowSort::keptKeysFollowTheValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("change");
    const std::pair<const char *, Change> changes[] = {
        {"a row appended", AppendRow},          {"rows appended", AppendRows},
        {"cleared and refilled", ClearAndRefill}, {"another store moved in", StoreMovedIn},
        {"values moved out", ValuesMovedOut},   {"mapped and back", MappedAndBack}};
    const std::pair<const char *, Kind> kinds[] = {
        {"texts", Texts}, {"timestamps", Timestamps}, {"numbers", Numbers}, {"mixed", Mixed}, {"codes", Codes}};
    for (const auto &[changeName, change] : changes) {
        for (const auto &[kindName, kind] : kinds)
            QTest::addRow("%s, %s", changeName, kindName) << int(kind) << int(change);
    }
}

// Keys kept from a sort are what the values were: once the values change, whichever
// way, a sort with them orders as a fresh sort of the new values does. The new values
// have the same shape and, where they replace the old, their number, so that keys
// taken for theirs would put them in another order.
void tst_RowSort::keptKeysFollowTheValues()
{
    QFETCH(int, kind);
    QFETCH(int, change);
    RowStore store;
    fillColumn(store, Kind(kind), 3000, 21);
    TBsColumn column;
    RowSort::Room room;
    RowSort::Keys keys;
    keys.reserve(3000, 1); // the new values' keys go where the old ones were, or elsewhere
    store.reorder(RowSort(store, 1, column, -1, -1).order(room, &keys));
    RowStore other;
    fillColumn(other, Kind(kind), change == AppendRow ? 1 : 3000, 22);
    switch (Change(change)) {
    case AppendRow:
    case AppendRows:
        store.append(std::move(other));
        break;
    case ClearAndRefill:
        store.clear();
        fillColumn(store, Kind(kind), 3000, 22);
        break;
    case StoreMovedIn:
        store = std::move(other);
        break;
    case ValuesMovedOut:
        // The keys hold for the values wherever they go, and for nothing left behind.
        other = std::move(store);
        compareKeptWithFresh(other, column, room, keys);
        fillColumn(store, Kind(kind), 3000, 23);
        break;
    case MappedAndBack:
        column.ValueList = {"1", "A", "2026-03-15-10.00.00.000000"};
        column.SubstList = {"ZZZ", "-5", "0"};
        compareKeptWithFresh(store, column, room, keys);
        column.ValueList.clear();
        column.SubstList.clear();
        break;
    }
    compareKeptWithFresh(store, column, room, keys);
}

// Sorts by one column and another, each way, the rows reordered after each as a
// grid's clicks do: each sort with the kept keys orders as a fresh sort.
void tst_RowSort::keptKeysGiveEachSortsOrder()
{
    RowStore store;
    fillKinds(store, {Texts, LongTexts, Paths, Timestamps, Numbers, Mixed, Codes}, 5000, 31);
    TBsColumn column;
    RowSort::Room room;
    RowSort::Keys keys;
    keys.reserve(5000, 3); // room readied for three columns' keys, the others' found as sorted
    const std::array<int, 3> steps[] = {{3, 1, 1},  {3, -1, -1}, {5, 1, 1},  {0, 1, -1}, {3, 1, 1},  {5, -1, 1},
                                        {1, -1, -1}, {6, 1, 1},  {4, -1, -1}, {2, 1, 1},  {5, 1, -1}, {4, 1, 1},
                                        {6, -1, -1}, {1, 1, 1},  {0, -1, -1}, {2, -1, -1}, {3, 1, 1}};
    for (const auto &[field, numOrder, charOrder] : steps) {
        std::vector<int> order = RowSort(store, field, column, numOrder, charOrder).order(room, &keys);
        QCOMPARE(order, RowSort(store, field, column, numOrder, charOrder).order());
        store.reorder(std::move(order));
    }
}

// Keys read ahead of any sort (as a grid reads them while idle, whichever way its last
// sort went), for as many columns as the readied memory holds: each sort of a column
// then orders as a fresh sort, the rows reordered after each.
void tst_RowSort::keysReadAheadGiveEachSortsOrder()
{
    RowStore store;
    fillKinds(store, {Texts, Mixed, Timestamps, Numbers, Codes, Paths}, 4000, 37);
    TBsColumn column;
    TBsColumn mapped;
    mapped.ValueList = {"1", "A"};
    mapped.SubstList = {"ZZZ", "-5"};
    RowSort::Room room;
    RowSort::Keys keys;
    keys.reserve(4000, 4);
    QVERIFY(!RowSort(store, 0, mapped, 1, 1).keepKeys(room, keys));
    for (int field = 0; field < 4; ++field)
        QVERIFY(RowSort(store, field, column, field % 2 ? -1 : 1, field % 3 ? 1 : -1).keepKeys(room, keys));
    QVERIFY(!RowSort(store, 1, column, 1, 1).keepKeys(room, keys));  // kept already
    QVERIFY(!RowSort(store, 4, column, 1, 1).keepKeys(room, keys));  // the readied memory is taken
    const std::array<int, 3> steps[] = {{1, 1, 1}, {2, -1, -1}, {0, 1, -1}, {3, -1, 1}, {1, -1, -1}, {5, 1, 1}, {0, 1, 1}};
    for (const auto &[field, numOrder, charOrder] : steps) {
        std::vector<int> order = RowSort(store, field, column, numOrder, charOrder).order(room, &keys);
        QCOMPARE(order, RowSort(store, field, column, numOrder, charOrder).order());
        store.reorder(std::move(order));
    }
}

QTEST_APPLESS_MAIN(tst_RowSort)
#include "tst_RowSort.moc"
