/*
 * Turns list rows into chart points. For POOLID, points sorts the rows with descendingOrder and
 * counts jobs per pool; every other column goes to topJobs. number is the one place text becomes a
 * value, so every sum and order treats text that does not parse as 0.
 */
#include "monitor/charts/ChartModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace ChartModel {

namespace {

constexpr int TopPoints = 10;

// The legend text of a job: number, profile and group when it has a JDE profile, else
// number/user/name. The leading blank is part of the label.
QString jobLabel(const Row &row)
{
    if (!row.jdeProfile.isEmpty())
        return u' ' + row.jobNumber + QStringLiteral("  ") + row.jdeProfile + QStringLiteral("  ") + row.jdeGroup;
    return u' ' + row.jobNumber + u'/' + row.jobUser + u'/' + row.jobName;
}

// Jobs per storage pool, the sort having grouped the rows by pool; the jobs of pool
// "0" belong to no pool and are passed over.
QList<Point> poolCounts(const QList<const Row *> &rows)
{
    QList<Point> points;
    const int count = int(rows.size());
    int current = 0;
    QString lastPool;
    // Each step takes one run of equal pool texts, for at most ten steps. Example: sorted pools
    // 3,3,2,0 give Storage pool 3 with 2 jobs and Storage pool 2 with 1, and the run of 0 is
    // skipped.
    for (int step = 0; step < std::min(TopPoints, count) && current < count; ++step) {
        lastPool = rows.at(current)->value;
        int next = current + 1;
        while (next < count && rows.at(next)->value == lastPool)
            ++next;
        if (lastPool != QLatin1String("0"))
            points << Point{QStringLiteral(" Storage pool ") + lastPool, double(next - current)};
        current = next;
    }
    // Rows still left after the steps become Others, but only when the last run taken was not pool
    // 0.
    if (current < count && lastPool != QLatin1String("0"))
        points << Point{QStringLiteral(" Others"), double(count - current)};
    return points;
}

// The highest positive values as points, highest first (equal values in row order),
// and the rest summed, the last row included; only the ten are ordered.
QList<Point> topJobs(const QString &column, const QList<Row> &rows)
{
    std::vector<double> values;
    values.reserve(rows.size());
    std::vector<int> positive;
    for (int row = 0; row < rows.size(); ++row) {
        values.push_back(number(rows.at(row).value));
        if (values.back() > 0)
            positive.push_back(row);
    }
    // Ties go to the earlier row.
    const auto higher = [&values](int a, int b) { return values[a] > values[b] || (values[a] == values[b] && a < b); };
    const auto top = positive.begin() + std::min<std::ptrdiff_t>(TopPoints, std::ssize(positive));
    std::partial_sort(positive.begin(), top, positive.end(), higher);
    QList<Point> points;
    std::vector<bool> charted(values.size(), false);
    double topSum = 0;
    for (auto row = positive.begin(); row != top; ++row) {
        points << Point{jobLabel(rows.at(*row)), values[*row]};
        topSum += values[*row];
        charted[*row] = true;
    }
    // Rest sums every row not charted, zero and negative values included.
    double rest = 0;
    for (size_t row = 0; row < values.size(); ++row) {
        if (!charted[row])
            rest += values[row];
    }
    // Others appears only when all ten slots are filled from more than ten rows. Example for
    // CPUPERCENT: top values summing 60 and a rest of 15 add Others 15 and Unused 25.
    if (points.size() == TopPoints && rows.size() > TopPoints && rest != 0)
        points << Point{QStringLiteral(" Others"), rest};
    if (column == QLatin1String("CPUPERCENT") && topSum + rest < 100)
        points << Point{QStringLiteral(" Unused"), 100 - (topSum + rest), true};
    return points;
}

} // namespace

double number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Surrounding blanks are trimmed, so " 12.5 " reads as 12.5. Text that does not parse gives 0,
    // and so does an infinite or NaN result.
    return ok && std::isfinite(value) ? value : 0;
}

QList<int> descendingOrder(const QList<Row> &rows)
{
    QList<double> values;
    values.reserve(rows.size());
    for (const Row &row : rows)
        values << number(row.value);
    // The positions 0 to n-1, then reordered by the value each one points at.
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&values](int a, int b) { return values.at(a) > values.at(b); });
    return order;
}

QList<Point> points(const QString &column, const QList<Row> &rows)
{
    if (column != QLatin1String("POOLID"))
        return topJobs(column, rows);
    QList<const Row *> sorted;
    sorted.reserve(rows.size());
    for (int position : descendingOrder(rows))
        sorted << &rows.at(position);
    return poolCounts(sorted);
}

double positiveSum(const QStringList &values)
{
    double sum = 0;
    for (const QString &text : values)
        sum += std::max(0.0, number(text));
    return sum;
}

QStringList alignedAtFirstBlank(const QStringList &texts)
{
    if (texts.isEmpty())
        return texts;
    // The first text's first blank sets the column. When that text has no blank, the column is -1
    // and no blank can lie before it. Example: "AB CD" sets 2, so "X Y", with its blank at 1,
    // becomes " X Y".
    const qsizetype column = texts.first().indexOf(u' ');
    QStringList aligned;
    aligned.reserve(texts.size());
    for (const QString &text : texts) {
        const qsizetype blank = text.indexOf(u' ');
        aligned << (blank >= 0 && blank < column ? QString(column - blank, u' ') + text : text);
    }
    return aligned;
}

} // namespace ChartModel
