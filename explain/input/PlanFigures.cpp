/*
 * Turns the monitor's number texts into figures for display: seconds read with the user's decimal
 * separator and, optionally, a point; a time split into whole minutes and seconds kept to two
 * significant digits; and a percentage of rows selected, kept to three significant digits. Reading
 * first tries quick readers for plain digits and falls back to Qt's conversions for anything else.
 * Writing uses std::to_chars into stack buffers and puts the separator in place of the point. A
 * value that is not finite, or that exceeds limit, reads as absent.
 */
#include "explain/input/PlanFigures.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace PlanFigures {
namespace {
// Far beyond any elapsed time or row count; keeps the integer conversions defined.
constexpr double limit = 1e15;

double significant(double value, int digits)
{
    // log10 of 0 is undefined, so zero returns early.
    if (value == 0)
        return 0;
    // The scale moves the wanted digits before the point: for 1234.5 with 2 digits, floor(log10)
    // is 3 and the scale is 0.01, so 12.345 rounds to 12, giving 1200.
    const double scale = std::pow(10.0, digits - 1 - int(std::floor(std::log10(std::abs(value)))));
    return std::round(value * scale) / scale;
}

std::optional<double> finite(double value, bool ok)
{
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

// Reads text when it is a plain decimal, as the monitor writes its figures: an optional
// minus, digits, and at most one point followed by digits. Other texts take the general
// reading, which gives the same value for these.
bool plainDecimal(QStringView text, QChar point, double &value)
{
    char digits[64];
    // Characters are copied one-for-one into digits, so a text of 64 characters or more does not
    // fit; it goes to the general reading.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits))
        return false;
    bool pointSeen = false;
    int digitsBefore = 0;
    int digitsAfter = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++(pointSeen ? digitsAfter : digitsBefore);
            // Same index as in text, so digits mirrors it exactly and the separator becomes the
            // '.' that from_chars expects.
            digits[i] = char(c.unicode());
        } else if (c == u'-' && i == 0) {
            digits[i] = '-';
        } else if (c == point && !pointSeen) {
            pointSeen = true;
            digits[i] = '.';
        } else {
            return false;
        }
    }
    // Texts such as "-", ".5" or "5." go to the general reading.
    if (digitsBefore == 0 || (pointSeen && digitsAfter == 0))
        return false;
    const char *end = digits + text.size();
    const auto [last, error] = std::from_chars(digits, end, value);
    // from_chars must take every character; anything left over falls back to the general reading.
    return error == std::errc() && last == end;
}

// Reads text when it is a plain whole number of at most 18 digits, as above.
bool plainWhole(QStringView text, qint64 &value)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = text.mid(negative ? 1 : 0);
    // 18 digits stay below 10^18, well inside qint64, so the loop cannot overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return false;
    qint64 whole = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        whole = whole * 10 + (c.unicode() - u'0');
    }
    value = negative ? -whole : whole;
    return true;
}

qint64 wholeNumber(QStringView text, bool &ok)
{
    qint64 value = 0;
    ok = plainWhole(text, value);
    // Other forms, such as a leading plus or more digits, are left to QString::toLongLong.
    return ok ? value : text.toLongLong(&ok);
}

std::optional<double> withSeparator(QStringView text, QChar separator)
{
    if (double value = 0; plainDecimal(text, separator, value))
        return finite(value, true);
    if (separator == QLatin1Char('.')) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return finite(value, ok);
    }
    // With any other separator, a point is refused: with a comma, "1.5" is absent, while "1,5" was
    // already read above as 1.5.
    if (text.contains(QLatin1Char('.')))
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().replace(separator, QLatin1Char('.')).toDouble(&ok);
    return finite(value, ok);
}

constexpr int figureLength = 512;

// The figure written in digits, with the user's separator for a point.
QString figureText(const char *digits, const char *end, QChar separator)
{
    // figureLength matches the size of fixed's buffer, so whatever to_chars wrote there fits here.
    char16_t text[figureLength];
    qsizetype length = 0;
    for (const char *digit = digits; digit != end; ++digit)
        text[length++] = *digit == '.' ? separator.unicode() : char16_t(*digit);
    return QStringView(text, length).toString();
}

// As QString::number(value, 'f', decimals) writes it: both give the decimals of the
// value's exact binary expansion, correctly rounded.
QString fixed(double value, int decimals, QChar separator)
{
    char digits[figureLength];
    const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                       std::chars_format::fixed, decimals);
    // to_chars fails when the buffer is too small; Qt then writes the figure, and its point is
    // swapped for the separator.
    if (written.ec == std::errc())
        return figureText(digits, written.ptr, separator);
    QString text = QString::number(value, 'f', decimals);
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString whole(qint64 value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    // Whole numbers have no point, so the separator passed here never appears.
    return figureText(digits, written.ptr, QLatin1Char('.'));
}
} // namespace

QChar decimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    // A locale whose decimal point is not a single character falls back to '.'.
    return separator.size() == 1 ? separator.front() : QLatin1Char('.');
}

std::optional<double> seconds(QStringView text, QChar separator, bool pointFallback)
{
    const std::optional<double> value = withSeparator(text, separator);
    // With pointFallback, '.' is tried only after the separator's reading has failed.
    if (value || !pointFallback)
        return value;
    return withSeparator(text, QLatin1Char('.'));
}

std::optional<Time> time(QStringView text, QChar separator, bool pointFallback)
{
    const std::optional<double> total = seconds(text, separator, pointFallback);
    if (!total)
        return std::nullopt;
    // Minutes are the whole seconds divided by 60, truncated toward zero: 125.456 seconds gives 2
    // minutes, and the remaining 5.456 rounds to two significant digits as 5.5, written 5.50.
    const qint64 minutes = qint64(std::trunc(*total)) / 60;
    return Time{whole(minutes),
                fixed(significant(*total - 60.0 * double(minutes), 2), 2, separator)};
}

QString percentRows(QStringView numberRecords, QStringView recordsSelected, QChar separator)
{
    double percent = 100;
    // A count of exactly "0" gives 100 percent without reading the selected figure; a count that
    // reads as 0 in another form, such as "00", also keeps 100.
    if (numberRecords != QLatin1String("0")) {
        bool rowsOk = false;
        bool selectedOk = false;
        const qint64 rows = wholeNumber(numberRecords, rowsOk);
        const qint64 selected = wholeNumber(recordsSelected, selectedOk);
        // An unreadable figure gives an empty text.
        if (!rowsOk || !selectedOk)
            return {};
        if (rows != 0)
            percent = 100.0 * double(selected) / double(rows);
    }
    // 1 row selected out of 3 gives 33.333..., which becomes 33.3 at three significant digits and
    // is written 33.3000.
    return fixed(significant(percent, 3), 4, separator);
}

QString selectionShare(QStringView recordsSelected)
{
    bool ok = false;
    const double rows = recordsSelected.toDouble(&ok);
    if (!finite(rows, ok))
        return recordsSelected.toString();
    // The count is scaled by 0.19 and rounded to the nearest whole number; a text that does not
    // read as a finite figure is returned unchanged.
    return QString::number(qint64(std::nearbyint(rows * 0.19)));
}

} // namespace PlanFigures
