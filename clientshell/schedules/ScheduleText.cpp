/*
 * Builds the fixed texts of schedule samples: the day and week tokens the host stores, host dates
 * and times, and the list lines the editors show. Every date and time is formatted or parsed
 * through one C locale, so the output never follows the user's locale. parseHostDate applies the
 * host's two-digit-year window, and endRowDate uses it to move a one-date sample's end row to the
 * next day when its period crosses midnight.
 */
#include "clientshell/schedules/ScheduleText.h"

#include "clientshell/schedules/TScdE.h"

#include <QLocale>
#include <QStringList>

namespace {

// Entries run Monday to Sunday to match the Days indexes, and each token carries its trailing
// space, so joining with an empty separator gives "(*MON) (*FRI) ".
const char *const dayTokenTexts[] = {"(*MON) ", "(*TUE) ", "(*WED) ", "(*THU) ", "(*FRI) ", "(*SAT) ", "(*SUN) "};
const char *const dayNameTexts[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Index order is first to fourth, then last, matching Weeks and the five week check boxes.
const char *const weekTokenTexts[] = {"(1) ", "(2) ", "(3) ", "(4) ", "(*LAST) "};
const char *const weekNameTexts[] = {"First", "Second", "Third", "Forth", "Last"};

// Keeps the text of each set flag, in table order; an all-false set gives an empty list. The
// shared N makes a flag array and a text table of different lengths fail to compile.
template <std::size_t N>
QStringList chosen(const std::array<bool, N> &set, const char *const (&texts)[N])
{
    QStringList result;
    for (std::size_t i = 0; i < N; ++i) {
        if (set[i])
            result << QLatin1String(texts[i]);
    }
    return result;
}

// Built once on first use and shared by every formatter and parser below.
const QLocale &fixed()
{
    static const QLocale c(QLocale::C);
    return c;
}

const QString doubledQuotes = QStringLiteral("''");

} // namespace

QString ScheduleText::dayTokens(const Days &days, bool titleCaseMonday)
{
    QString tokens = chosen(days, dayTokenTexts).join(QString());
    // Only the Monday token changes case; the other days stay upper-case.
    if (titleCaseMonday)
        tokens.replace(QLatin1String("(*MON)"), QLatin1String("(*Mon)"));
    return tokens;
}

QString ScheduleText::weekTokens(const Weeks &weeks)
{
    return chosen(weeks, weekTokenTexts).join(QString());
}

QString ScheduleText::dayNames(const Days &days)
{
    // Names are joined by single spaces with no trailing space, unlike the tokens.
    return chosen(days, dayNameTexts).join(u' ');
}

QString ScheduleText::weekNames(const Weeks &weeks)
{
    return chosen(weeks, weekNameTexts).join(u' ');
}

QString ScheduleText::hostDate(const QDate &date)
{
    return fixed().toString(date, QStringLiteral("MM/dd/yy"));
}

QString ScheduleText::hostTime(const QTime &time)
{
    return fixed().toString(time, QStringLiteral("HH:mm:ss"));
}

QString ScheduleText::listDate(const QDate &date)
{
    return fixed().toString(date, QStringLiteral("MM/dd/yyyy"));
}

QString ScheduleText::listTime(const QTime &time)
{
    // With AP the hours are 12-hour, so 23:50 shows as "11:50:00 PM".
    return fixed().toString(time, QStringLiteral("hh:mm:ss AP"));
}

QString ScheduleText::statementDate(const QDate &date)
{
    return doubledQuotes + hostDate(date) + doubledQuotes;
}

QDate ScheduleText::parseHostDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The fallback puts "20" after the first six characters, so "02/29/00", invalid as 1900, is
    // read again as "02/29/2000".
    const QDate date = fixed().toDate(trimmed, QStringLiteral("MM/dd/yy"));
    // Two-digit years read as 19xx; 1900 had no 29th of February, 2000 had.
    if (!date.isValid())
        return fixed().toDate(trimmed.left(6) + QStringLiteral("20") + trimmed.mid(6), QStringLiteral("MM/dd/yyyy"));
    // Years 1900 to 1939 move up a century: "05/01/25" gives 2025, while "05/01/45" stays 1945.
    return date.year() < 1940 ? date.addYears(100) : date;
}

QString ScheduleText::period(const QTime &start, const QTime &end, bool startOnly)
{
    QString text = QStringLiteral(" - ") + listTime(start);
    if (!startOnly)
        text += QStringLiteral(" to ") + listTime(end);
    return text;
}

QString ScheduleText::weeklyText(const Days &days, const QTime &start, const QTime &end, bool startOnly)
{
    return dayNames(days) + period(start, end, startOnly);
}

QString ScheduleText::monthlyText(const Weeks &weeks, const Days &days, const QTime &start, const QTime &end,
                                  bool startOnly)
{
    return weekNames(weeks) + u' ' + dayNames(days) + period(start, end, startOnly);
}

QString ScheduleText::dateText(const QDate &date, const QTime &start, const QTime &end, bool startOnly)
{
    return listDate(date) + period(start, end, startOnly);
}

QString ScheduleText::omitText(const QDate &date)
{
    return QStringLiteral("  Omit ") + listDate(date);
}

QString ScheduleText::unquoted(const QString &text)
{
    QString result = text;
    // Each pass drops one character at each end, so "''05/01/25''" becomes "05/01/25". A lone
    // quote becomes empty, which ends the loop.
    while (result.startsWith(u'\''))
        result = result.size() < 2 ? QString() : result.mid(1, result.size() - 2);
    return result;
}

QString ScheduleText::endRowDate(const TScdE &sample, const QString &listText)
{
    // List dates begin with a month digit of 0 or 1, while weekly and monthly texts begin with a
    // name and omit texts with spaces.
    const bool oneDate = listText.startsWith(u'0') || listText.startsWith(u'1');
    const QTime start = QTime::fromString(sample.Time, QStringLiteral("HH:mm:ss"));
    const QTime end = QTime::fromString(sample.EndTime, QStringLiteral("HH:mm:ss"));
    // Weekly and monthly samples, and one-date periods whose end is not earlier than their start,
    // keep the stored date text.
    if (!oneDate || !(start > end))
        return sample.Date.trimmed();
    // Example: Time 23:00:00, EndTime 01:00:00 and Date "''12/31/99''" give 1999-12-31, so the end
    // row gets "''01/01/00''".
    const QDate date = parseHostDate(unquoted(sample.Date.trimmed()));
    return statementDate(date.addDays(1));
}
