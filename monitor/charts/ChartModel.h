#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a job chart shows of the active users list, apart from drawing: for one result
// column, the ten jobs with the highest values, the rest as " Others" and, for the CPU
// share, the unused part; for POOLID the number of jobs per storage pool. A value that
// is no number counts as 0, so it adds no point of its own and nothing to a sum.
namespace ChartModel {

// One row of the list as the chart reads it.
struct Row
{
    QString value; // the charted column's text
    QString jobNumber;
    QString jobUser;
    QString jobName;
    QString jdeProfile;
    QString jdeGroup;
};

struct Point
{
    QString label;
    double value = 0;
    bool unused = false; // the CPU share nobody used: drawn in white

    bool operator==(const Point &other) const = default;
};

// The text read as a number; 0 when it is none.
double number(const QString &text);

// The positions of `rows` in the order the chart reads them: by value, highest first;
// rows of equal value keep their order.
QList<int> descendingOrder(const QList<Row> &rows);

// The points of the chart of `column` over `rows` (in any order).
QList<Point> points(const QString &column, const QList<Row> &rows);

// The sum of the positive values among `values`, every one of them taken.
double positiveSum(const QStringList &values);

// Legend texts lined up at their first blank: each text whose first blank comes before
// the first text's gets that many blanks put in front. Texts without a blank, and all
// texts when the first has none, stay as they are.
QStringList alignedAtFirstBlank(const QStringList &texts);

} // namespace ChartModel
