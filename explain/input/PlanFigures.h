#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The figures the builder derives from monitor values. Monitor values are plain
// numbers, read and written with the user's decimal separator.
namespace PlanFigures {

// The user's decimal separator, from the default locale.
QChar decimalSeparator();

// A monitor time in seconds; nothing when it is not a finite number. With
// pointFallback a text that fails with the user's separator is tried with a point.
std::optional<double> seconds(QStringView text, QChar separator, bool pointFallback);

// A time as a step shows it.
struct Time
{
    QString Minutes;
    QString Seconds;
};

// Minutes: the whole seconds divided by 60; Seconds: the rest, two significant
// digits shown with two decimals. Nothing when the time is not a number.
std::optional<Time> time(QStringView text, QChar separator, bool pointFallback = false);

// 100 x selected / rows, three significant digits shown with four decimals; 100 when
// the table has no rows; empty when a count is not a whole number.
QString percentRows(QStringView numberRecords, QStringView recordsSelected, QChar separator);

// The share of rows a temporary index keeps of the selected rows when it is built for
// a selection (19 %), rounded halves to even; the text as it is when not a number.
QString selectionShare(QStringView recordsSelected);

} // namespace PlanFigures
