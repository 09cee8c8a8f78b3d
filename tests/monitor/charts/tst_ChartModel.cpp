/*
 * Tests the ChartModel functions that need no widgets: points turns a column name and job rows
 * into chart points, positiveSum totals number texts, and alignedAtFirstBlank pads legend texts.
 * The helpers in the anonymous namespace build rows numbered from 100001 and the labels the points
 * should carry, so each data row only names a column and its values. When points returns the wrong
 * list, the failure message prints every label and value it returned.
 */
#include "monitor/charts/ChartModel.h"

#include <QtTest>

// Needed so QList<Point> can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ChartModel::Point)

using ChartModel::Point;
using ChartModel::Row;

namespace {

// Jobs numbered from 100001 with the given values, in the order given.
QList<Row> jobs(const QStringList &values)
{
    QList<Row> rows;
    for (int i = 0; i < values.size(); ++i)
        rows << Row{values.at(i), QString::number(100001 + i), QStringLiteral("USER"), QStringLiteral("JOB%1").arg(i)};
    return rows;
}

QStringList numbers(int count, int from)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << QString::number(from + i);
    return values;
}

Point job(int index, double value)
{
    // The label starts with a blank and matches what jobs() builds for the same index: index 0
    // gives " 100001/USER/JOB0".
    return {QStringLiteral(" %1/USER/JOB%2").arg(100001 + index).arg(index), value};
}

} // namespace

// What a job chart shows of the list: the ten highest jobs, " Others" with the rest,
// " Unused" for the CPU share, jobs per storage pool; values that are no numbers.
class tst_ChartModel : public QObject
{
    Q_OBJECT

private slots:
    void points_data();
    void points();
    void oneWorldJobsAreLabelledByTheirProfile();
    void positiveSumTakesEveryRow();
    void legendLinesUpAtFirstBlank_data();
    void legendLinesUpAtFirstBlank();
};

void tst_ChartModel::points_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<Point>>("expected");

    {
        // 25 jobs valued 1..25: the ten highest, then the fifteen others summed.
        QList<Point> top;
        // Values 16 to 25 belong to indexes 15 to 24; the other fifteen values sum to 1 + 2 + … +
        // 15 = 120.
        for (int i = 24; i >= 15; --i)
            top << job(i, i + 1);
        top << Point{QStringLiteral(" Others"), 120};
        QTest::newRow("25 jobs: ten and Others") << "CPUUSE" << numbers(25, 1) << top;
    }
    {
        QList<Point> seven;
        for (int i = 6; i >= 0; --i)
            seven << job(i, i + 1);
        QTest::newRow("7 jobs: no Others") << "CPUUSE" << numbers(7, 1) << seven;
    }
    {
        // Eleven jobs: the eleventh is Others on its own, the last row included.
        QList<Point> eleven;
        // Values 2 to 11 are the ten highest, so the lowest value (1, index 0) is the only one in
        // Others.
        for (int i = 10; i >= 1; --i)
            eleven << job(i, i + 1);
        eleven << Point{QStringLiteral(" Others"), 1};
        QTest::newRow("11 jobs: the last row is in Others") << "TEMPSTG" << numbers(11, 1) << eleven;
    }
    // The shares add up to 80, so Unused gets 100 − 80 = 20; it is the only point here built with
    // a third field of true.
    QTest::newRow("CPU share under 100: Unused")
        << "CPUPERCENT" << QStringList{"30", "40", "10"}
        << QList<Point>{job(1, 40), job(0, 30), job(2, 10), Point{QStringLiteral(" Unused"), 20, true}};
    QTest::newRow("CPU share of 100: no Unused")
        << "CPUPERCENT" << QStringList{"60", "40"} << QList<Point>{job(0, 60), job(1, 40)};
    QTest::newRow("zeros add no point") << "CPUUSE" << QStringList{"0", "5", "0"} << QList<Point>{job(1, 5)};
    QTest::newRow("all zero: no point") << "PAGEFAULT" << QStringList{"0", "0"} << QList<Point>();
    QTest::newRow("no rows") << "PAGEFAULT" << QStringList() << QList<Point>();
    // "abc", the empty text and "1e999", which lies beyond the range of a double, add no point; 7
    // and 3 stay, highest first.
    QTest::newRow("no numbers count as 0")
        << "AUXIO" << QStringList{"abc", "7", "", "1e999", "3"} << QList<Point>{job(1, 7), job(4, 3)};
    // Pool 3 comes before pool 2 even though pool 2 has more jobs, so pools are listed by pool
    // number from the highest down, as the twelve-pool row also shows; pool 0 is left out.
    QTest::newRow("pools 2 2 3 0 0")
        << "POOLID" << QStringList{"2", "2", "3", "0", "0"}
        << QList<Point>{{QStringLiteral(" Storage pool 3"), 1}, {QStringLiteral(" Storage pool 2"), 2}};
    {
        // Twelve pools of one job each: ten steps, then the two jobs left as Others.
        QList<Point> pools;
        for (int pool = 12; pool >= 3; --pool)
            pools << Point{QStringLiteral(" Storage pool %1").arg(pool), 1};
        pools << Point{QStringLiteral(" Others"), 2};
        QTest::newRow("twelve pools") << "POOLID" << numbers(12, 1) << pools;
    }
}

void tst_ChartModel::points()
{
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    QFETCH(QList<Point>, expected);
    // Compares the whole list, so an extra, missing or reordered point fails just as a wrong value
    // does.
    const QList<Point> got = ChartModel::points(column, jobs(values));
    QStringList shown;
    for (const Point &point : got)
        shown << QStringLiteral("%1=%2").arg(point.label).arg(point.value);
    QVERIFY2(got == expected, qPrintable(shown.join(u',')));
}

void tst_ChartModel::oneWorldJobsAreLabelledByTheirProfile()
{
    QList<Row> rows = jobs({"5", "9"});
    // Only the first row gets a profile and group, so the two labels can be compared: that row is
    // labelled number, profile and group with two blanks between them instead of number/user/name.
    rows[0].jdeProfile = QStringLiteral("JDE");
    rows[0].jdeGroup = QStringLiteral("*ALL");
    const QList<Point> got = ChartModel::points(QStringLiteral("CPUUSE"), rows);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).label, QStringLiteral(" 100002/USER/JOB1"));
    QCOMPARE(got.at(1).label, QStringLiteral(" 100001  JDE  *ALL"));
}

void tst_ChartModel::positiveSumTakesEveryRow()
{
    // "-5" and "x" add nothing: 1 + 2 + 4 = 7; an empty list sums to 0.
    QCOMPARE(ChartModel::positiveSum({"1", "2", "-5", "x", "4"}), 7.0);
    QCOMPARE(ChartModel::positiveSum({"3"}), 3.0);
    QCOMPARE(ChartModel::positiveSum({}), 0.0);
}

void tst_ChartModel::legendLinesUpAtFirstBlank_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("aligned");
    // Texts are padded so that their first blank lines up with the first text's first blank, which
    // here is at position 5. "900" gets two blanks and "50" gets three, while "3000000" already
    // reaches further and stays as it is.
    QTest::newRow("values of fewer digits move right")
        << QStringList{"12000 700012/A", "900 700001/B", "50 Others", "3000000 700002/C"}
        << QStringList{"12000 700012/A", "  900 700001/B", "   50 Others", "3000000 700002/C"};
    QTest::newRow("no blank stays") << QStringList{"10 A", "Unused", "5 B"} << QStringList{"10 A", "Unused", " 5 B"};
    // When the first text has no blank there is nothing to line up with, so no text changes.
    QTest::newRow("first without blank") << QStringList{"Total", "1 A"} << QStringList{"Total", "1 A"};
    // The first blank is at position 3 in the first text and at 0 in the second, so the second
    // gets three more blanks, five in all.
    QTest::newRow("leading blank") << QStringList{"JDE OneWorld  ", "  Non-JDE jobs"}
                                   << QStringList{"JDE OneWorld  ", "     Non-JDE jobs"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void tst_ChartModel::legendLinesUpAtFirstBlank()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, aligned);
    QCOMPARE(ChartModel::alignedAtFirstBlank(texts), aligned);
}

// Runs without a QApplication, because the model functions need no GUI.
QTEST_APPLESS_MAIN(tst_ChartModel)
#include "tst_ChartModel.moc"
