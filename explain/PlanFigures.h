#pragma once

#include <QChar>
#include <QString>

#include <optional>

class TextPool;

// The figures the builder derives from monitor values. Monitor values are plain
// numbers, read and written with the user's decimal separator.
namespace PlanFigures {

// The user's decimal separator, from the default locale.
QChar decimalSeparator();

// A monitor time in seconds; nothing when it is not a finite number. With
// pointFallback a text that fails with the user's separator is tried with a point.
std::optional<double> seconds(const QString &text, QChar separator, bool pointFallback);

// A time as a step shows it.
struct Time
{
    QString Minutes;
    QString Seconds;
};

// Minutes: the whole seconds divided by 60; Seconds: the rest, two significant
// digits shown with two decimals. Nothing when the time is not a number.
// Figures come from pool when there is one: a build shows the same few many times.
std::optional<Time> time(const QString &text, QChar separator, bool pointFallback = false,
                         TextPool *pool = nullptr);

// 100 x selected / rows, three significant digits shown with four decimals; 100 when
// the table has no rows; empty when a count is not a whole number.
QString percentRows(const QString &numberRecords, const QString &recordsSelected, QChar separator,
                    TextPool *pool = nullptr);

// The share of rows a temporary index keeps of the selected rows when it is built for
// a selection (19 %), rounded halves to even; the text as it is when not a number.
QString selectionShare(const QString &recordsSelected);

} // namespace PlanFigures
