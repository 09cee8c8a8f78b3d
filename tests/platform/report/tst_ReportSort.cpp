/*
 * Checks that ReportSort orders rows exactly as referenceOrder does, on 3000 seeded random rows
 * whose columns mix texts, numbers, number texts and nulls. Each key list pairs a column index
 * with a descending flag, and the whole permutation from order() must match. groupsByTrimmedText
 * checks sameFirst on rows that differ only by padding or by being null.
 */
#include "platform/report/ReportSort.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

using Keys = QList<QPair<int, bool>>;

// The comparison reports always made, written plainly: numbers as numbers when both
// values read as numbers, else trimmed texts; value against value at every step.
std::vector<qsizetype> referenceOrder(const ReportData &data, const Keys &keys)
{
    // A value counts as a number only if it is not null and its whole trimmed text parses as a
    // double; text such as 7B does not parse.
    const auto number = [](const QVariant &value) -> std::optional<double> {
        bool ok = false;
        const double read = value.toString().trimmed().toDouble(&ok);
        return value.isNull() || !ok ? std::nullopt : std::optional<double>(read);
    };
    // rows starts as the indices 0 to n-1 and is sorted as indices, so the result names data rows
    // in report order.
    std::vector<qsizetype> rows(size_t(data.rows.size()));
    std::iota(rows.begin(), rows.end(), qsizetype(0));
    // stable_sort keeps rows equal on every key in their original order, so the expected
    // permutation is fully fixed and order() must match it exactly.
    std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
        for (const auto &key : keys) {
            const QVariant x = cellAt(data.rows.at(a), key.first);
            const QVariant y = cellAt(data.rows.at(b), key.first);
            const std::optional<double> m = number(x);
            const std::optional<double> n = number(y);
            // Numbers are compared as numbers only when both sides parse; otherwise both fall back
            // to text, e.g. 12 against 7B compares "12" with "7B" and 12 comes first.
            const int c = m && n ? (*m < *n ? -1 : (*m > *n ? 1 : 0))
                                 : QString::compare(x.toString().trimmed(), y.toString().trimmed());
            if (c != 0)
                return key.second ? c > 0 : c < 0;
        }
        return false;
    });
    return rows;
}

// Columns of every kind a report's rows hold: texts in either case (some padded, some
// cut, some null), amounts as texts and as numbers, numbers of the driver's number
// kinds, a column that mixes numbers with texts, and one that mixes numbers of a
// number kind (some null) with texts.
ReportData randomRows(int count)
{
    // The fixed seed makes the rows the same on every run, so a failing key list can be rerun.
    QRandomGenerator random(5);
    ReportData data{{"USERID", "AMOUNT", "CPU", "RUNS", "CODE", "MIXED"}, {}};
    for (int i = 0; i < count; ++i) {
        const int user = random.bounded(40);
        // Names are upper or lower case, end in a space and are then cut to 3 to 7 characters, so
        // some keep the trailing space and some lose digits; user 0 is null.
        const QString name = QStringLiteral("%1%2 ").arg(random.bounded(2) ? "user" : "USER").arg(user);
        // Amounts are quarters from -125 to 124.75, stored as text half the time.
        const double amount = random.bounded(-500, 500) / 4.0;
        const int runs = random.bounded(20);
        // One run count may come as qlonglong, int or text, so column 3 needs all three kinds to
        // sort together as numbers.
        const QVariant runsAs[] = {qlonglong(runs), runs, QString::number(runs)};
        // Column 5 holds quarters from 0 to 24.75, texts like 7B that never parse, or a null
        // double.
        const QVariant mixedAs[] = {random.bounded(100) / 4.0, QStringLiteral("%1B").arg(random.bounded(30)),
                                    QVariant(QMetaType::fromType<double>())};
        data.rows.append({user == 0 ? QVariant() : QVariant(name.left(random.bounded(3, 8))),
                          random.bounded(2) ? QVariant(QString::number(amount)) : QVariant(amount),
                          QVariant(random.bounded(1000) / 8.0),
                          runsAs[random.bounded(3)],
                          random.bounded(2) ? QString::number(random.bounded(30)) : QStringLiteral("%1A").arg(random.bounded(30)),
                          mixedAs[random.bounded(3)]});
    }
    return data;
}

} // namespace

class tst_ReportSort : public QObject
{
    Q_OBJECT

private slots:
    void ordersAsTheReportsComparison_data();
    void ordersAsTheReportsComparison();
    void groupsByTrimmedText();
};

void tst_ReportSort::ordersAsTheReportsComparison_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::newRow("texts, then numbers descending") << Keys{{0, false}, {2, true}};
    QTest::newRow("amounts as texts") << Keys{{1, false}};
    QTest::newRow("whole numbers descending, then texts") << Keys{{3, true}, {0, false}};
    QTest::newRow("numbers mixed with texts") << Keys{{4, false}, {3, false}};
    QTest::newRow("numbers mixed with texts, descending") << Keys{{4, true}};
    QTest::newRow("number kinds mixed with texts, after the first key") << Keys{{3, false}, {5, false}};
    // Column 9 lies past the six columns every row has.
    QTest::newRow("a column the rows lack") << Keys{{9, false}, {2, false}};
    QTest::newRow("three keys, the middle descending") << Keys{{0, false}, {3, true}, {2, false}};
    QTest::newRow("four keys") << Keys{{3, false}, {0, true}, {4, false}, {1, true}};
}

void tst_ReportSort::ordersAsTheReportsComparison()
{
    QFETCH(Keys, keys);
    const ReportData data = randomRows(3000);
    QCOMPARE(ReportSort(data, keys).order(), referenceOrder(data, keys));
}

void tst_ReportSort::groupsByTrimmedText()
{
    // The first two rows differ only by a trailing space; the last is null.
    const ReportData data{{"USERID"}, {{QStringLiteral("QPGMR ")}, {QStringLiteral("QPGMR")}, {QStringLiteral("QSYS")}, {QVariant()}}};
    const ReportSort sort(data, {{0, false}});
    // Padded and unpadded forms of one text count as the same first key; a null does not match a
    // text.
    QVERIFY(sort.sameFirst(0, 1));
    QVERIFY(!sort.sameFirst(1, 2));
    QVERIFY(!sort.sameFirst(2, 3));
}

QTEST_APPLESS_MAIN(tst_ReportSort)
#include "tst_ReportSort.moc"
