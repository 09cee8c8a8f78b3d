#include "explain/PlanFigures.h"

#include "explain/TPlanStep.h"

#include <cmath>

namespace PlanFigures {
namespace {
// Far beyond any elapsed time or row count; keeps the integer conversions defined.
constexpr double limit = 1e15;

double significant(double value, int digits)
{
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
} // namespace

std::optional<double> seconds(const QString &text, const QLocale &locale, bool pointFallback)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok || !pointFallback)
        return finite(value, ok);
    const double pointValue = QLocale::c().toDouble(text, &ok);
    return finite(pointValue, ok);
}

void setTime(TPlanStep &step, const QString &text, const QLocale &locale, bool pointFallback)
{
    const std::optional<double> total = seconds(text, locale, pointFallback);
    if (!total)
        return;
    const qint64 minutes = qint64(std::trunc(*total)) / 60;
    step.Minutes = QString::number(minutes);
    step.Seconds = locale.toString(significant(*total - 60.0 * double(minutes), 2), 'f', 2);
}

QString percentRows(const QString &numberRecords, const QString &recordsSelected,
                    const QLocale &locale)
{
    double percent = 100;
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
    return locale.toString(significant(percent, 3), 'f', 4);
}

QString selectionShare(const QString &recordsSelected)
{
    bool ok = false;
    const double rows = recordsSelected.toDouble(&ok);
    if (!finite(rows, ok))
        return recordsSelected;
    return QString::number(qint64(std::nearbyint(rows * 0.19)));
}

} // namespace PlanFigures
