#include "monitor/charts/ChartModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ChartModel {

namespace {

constexpr int TopPoints = 10;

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
    for (int step = 0; step < std::min(TopPoints, count) && current < count; ++step) {
        lastPool = rows.at(current)->value;
        int next = current + 1;
        while (next < count && rows.at(next)->value == lastPool)
            ++next;
        if (lastPool != QLatin1String("0"))
            points << Point{QStringLiteral(" Storage pool ") + lastPool, double(next - current)};
        current = next;
    }
    if (current < count && lastPool != QLatin1String("0"))
        points << Point{QStringLiteral(" Others"), double(count - current)};
    return points;
}

QList<Point> topJobs(const QString &column, const QList<const Row *> &rows)
{
    QList<Point> points;
    const int count = int(rows.size());
    int current = 0;
    double topSum = 0;
    while (current < count && points.size() < TopPoints) {
        const double value = number(rows.at(current)->value);
        if (value <= 0)
            break; // the rest are no higher: no further point
        points << Point{jobLabel(*rows.at(current)), value};
        topSum += value;
        ++current;
    }
    double rest = 0;
    for (int row = current; row < count; ++row)
        rest += number(rows.at(row)->value);
    if (points.size() == TopPoints && count > TopPoints && rest != 0)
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
    return ok && std::isfinite(value) ? value : 0;
}

QList<int> descendingOrder(const QList<Row> &rows)
{
    QList<double> values;
    values.reserve(rows.size());
    for (const Row &row : rows)
        values << number(row.value);
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&values](int a, int b) { return values.at(a) > values.at(b); });
    return order;
}

QList<Point> points(const QString &column, const QList<Row> &rows)
{
    QList<const Row *> sorted;
    sorted.reserve(rows.size());
    for (int position : descendingOrder(rows))
        sorted << &rows.at(position);
    return column == QLatin1String("POOLID") ? poolCounts(sorted) : topJobs(column, sorted);
}

double positiveSum(const QStringList &values)
{
    double sum = 0;
    for (const QString &text : values)
        sum += std::max(0.0, number(text));
    return sum;
}

} // namespace ChartModel
