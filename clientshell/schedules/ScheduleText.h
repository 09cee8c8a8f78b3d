#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <array>

struct TScdE;

// The fixed texts of schedule samples: tokens and dates as the host stores them,
// list texts as the editors show them, whatever the user's locale.
class ScheduleText
{
public:
    using Days = std::array<bool, 7>;  // Monday to Sunday
    using Weeks = std::array<bool, 5>; // first to fourth, last

    // "(*MON) (*FRI) "; the collection editor's monthly dialog writes "(*Mon) ".
    static QString dayTokens(const Days &days, bool titleCaseMonday = false);
    static QString weekTokens(const Weeks &weeks); // "(2) (4) "
    static QString dayNames(const Days &days);     // "Mon Fri"
    static QString weekNames(const Weeks &weeks);  // "Second Forth"

    static QString hostDate(const QDate &date); // "mm/dd/yy"
    static QString hostTime(const QTime &time); // "hh:nn:ss", 24-hour
    static QString listDate(const QDate &date); // "mm/dd/yyyy"
    static QString listTime(const QTime &time); // "hh:nn:ss AM"
    // The host date between doubled quotes, as it stands inside a statement literal.
    static QString statementDate(const QDate &date);
    // "mm/dd/yy" with the host's century window (40 to 99 are 19xx); invalid if not a date.
    static QDate parseHostDate(const QString &text);

    static QString weeklyText(const Days &days, const QTime &start, const QTime &end, bool startOnly);
    static QString monthlyText(const Weeks &weeks, const Days &days, const QTime &start, const QTime &end,
                               bool startOnly);
    static QString dateText(const QDate &date, const QTime &start, const QTime &end, bool startOnly);
    static QString omitText(const QDate &date); // "  Omit mm/dd/yyyy"

    // Drops the first and last character for as long as the text starts with a quote.
    static QString unquoted(const QString &text);
    // The date of a sample's end row: the day after for a one-date sample that ends
    // after midnight, else the sample's own date.
    static QString endRowDate(const TScdE &sample, const QString &listText);

private:
    static QString period(const QTime &start, const QTime &end, bool startOnly);
};
