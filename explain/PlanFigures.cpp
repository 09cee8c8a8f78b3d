/*
 * Parses monitor numbers with the user's decimal separator, optionally falling back to a point.
 * From them it derives the times, row percentages and selection shares that a step shows, and
 * writes them back with the same separator.
 */
#include "explain/PlanFigures.h"

#include "explain/TPlanStep.h"

#include <QLocale>

#include <cmath>

namespace PlanFigures {
namespace {
// Far beyond any elapsed time or row count; keeps the integer conversions defined.
constexpr double limit = 1e15;

double significant(double value, int digits)
{
    // Zero has no logarithm. Example: 0.01234 at 2 digits takes scale 10^(2-1+2) = 1000 and gives
    // 0.012; 12.345 takes scale 1 and gives 12.
    if (value == 0)
        return 0;
    const double scale = std::pow(10.0, digits - 1 - int(std::floor(std::log10(std::abs(value)))));
    return std::round(value * scale) / scale;
}

std::optional<double> finite(double value, bool ok)
{
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

std::optional<double> withSeparator(const QString &text, QChar separator)
{
    if (separator == QLatin1Char('.')) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return finite(value, ok);
    }
    // With a comma separator, "12,5" reads as 12.5, while "12.5" is refused rather than misread.
    if (text.contains(QLatin1Char('.')))
        return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(separator, QLatin1Char('.')).toDouble(&ok);
    return finite(value, ok);
}

QString fixed(double value, int decimals, QChar separator)
{
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}
} // namespace

QChar decimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // A separator of more than one character falls back to a point.
    return separator.size() == 1 ? separator.front() : QLatin1Char('.');
}

std::optional<double> seconds(const QString &text, QChar separator, bool pointFallback)
{
    const std::optional<double> value = withSeparator(text, separator);
    if (value || !pointFallback)
        return value;
    return withSeparator(text, QLatin1Char('.'));
}

void setTime(TPlanStep &step, const QString &text, QChar separator, bool pointFallback)
{
    const std::optional<double> total = seconds(text, separator, pointFallback);
    if (!total)
        return;
    // Example: 125.678 s gives Minutes "2". Seconds comes from the remaining 5.678, rounded to 5.7
    // and shown as "5.70".
    const qint64 minutes = qint64(std::trunc(*total)) / 60;
    step.Minutes = QString::number(minutes);
    step.Seconds = fixed(significant(*total - 60.0 * double(minutes), 2), 2, separator);
}

QString percentRows(const QString &numberRecords, const QString &recordsSelected, QChar separator)
{
    double percent = 100;
    // The literal "0" skips parsing; other zero counts such as "00" also end at 100.
    if (numberRecords != QLatin1String("0")) {
        bool rowsOk = false;
        bool selectedOk = false;
        const qint64 rows = numberRecords.toLongLong(&rowsOk);
        const qint64 selected = recordsSelected.toLongLong(&selectedOk);
        if (!rowsOk || !selectedOk)
            return {};
        if (rows != 0)
            percent = 100.0 * double(selected) / double(rows);
    }
    return fixed(significant(percent, 3), 4, separator);
}

QString selectionShare(const QString &recordsSelected)
{
    bool ok = false;
    const double rows = recordsSelected.toDouble(&ok);
    if (!finite(rows, ok))
        return recordsSelected;
    // nearbyint rounds in the current rounding mode: 1000 gives 190, and 13 gives 2.47, so 2.
    return QString::number(qint64(std::nearbyint(rows * 0.19)));
}

} // namespace PlanFigures
