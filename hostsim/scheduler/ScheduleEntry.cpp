/*
 * Turns a YKSCD row into a schedule entry and works out the times it falls due. fromRow parses the
 * text columns: quoted values, mm/dd/yy dates, parenthesised day and week tokens, HH:mm:ss times
 * and an omit list. runsOn decides whether one calendar day qualifies, and runsBetween walks each
 * day in a range, checking that day's due time against it.
 */
#include "hostsim/scheduler/ScheduleEntry.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Positions in a YKSCD row.
enum Column { IdColumn, TypeColumn, NameColumn, FrequencyColumn, DaysColumn, DateColumn, TimeColumn, WeeksColumn,
              CommandColumn = 14, OmitColumn = 15 };

// Strips one quote from each end for as long as the text starts with one, so 'ABC' gives ABC and
// ''X'' gives X. A lone quote, with under two characters, gives an empty string.
QString unquoted(const QString &text)
{
    QString result = text.trimmed();
    while (result.startsWith(u'\''))
        result = result.size() < 2 ? QString() : result.mid(1, result.size() - 2);
    return result;
}

// mm/dd/yy with the host's century window (40 to 99 are 19xx).
QDate hostDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d)$"));
    const auto match = form.match(unquoted(text));
    if (!match.hasMatch())
        return {};
    // Two-digit years below 40 go to 20xx and the rest to 19xx: 39 gives 2039 and 40 gives 1940.
    // Text that does not match, or a day that does not exist, gives an invalid date.
    const int year = match.captured(3).toInt();
    return QDate(year < 40 ? 2000 + year : 1900 + year, match.captured(1).toInt(), match.captured(2).toInt());
}

// Collects each parenthesised token, upper-cased, as its 1-based position in `names`, and ignores
// tokens that are not listed. For example, "(*MON) (*FRI)" against the day names gives {1, 5}, and
// "(2) (*LAST)" against the week names gives {2, 5}.
QSet<int> tokens(const QString &text, const QStringList &names)
{
    QSet<int> result;
    static const QRegularExpression token(QStringLiteral("\\(([^)]*)\\)"));
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const int index = names.indexOf(it.next().captured(1).toUpper());
        if (index >= 0)
            result.insert(index + 1);
    }
    return result;
}

} // namespace

ScheduleEntry ScheduleEntry::fromRow(const QVariantList &row)
{
    // Values are read with value(), so a short row yields empty text rather than failing.
    const auto text = [&row](int column) { return row.value(column).toString().trimmed(); };
    ScheduleEntry entry;
    entry.m_id = row.value(IdColumn).toLongLong();
    entry.m_type = text(TypeColumn);
    entry.m_jobName = text(NameColumn);
    const QString frequency = text(FrequencyColumn).toUpper();
    entry.m_frequency = frequency == QLatin1String("*WEEKLY")    ? Frequency::Weekly
                        : frequency == QLatin1String("*MONTHLY") ? Frequency::Monthly
                        : frequency == QLatin1String("*ONCE")    ? Frequency::Once
                                                                 : Frequency::Unknown;
    entry.m_days = tokens(text(DaysColumn), {QStringLiteral("*MON"), QStringLiteral("*TUE"), QStringLiteral("*WED"),
                                       QStringLiteral("*THU"), QStringLiteral("*FRI"), QStringLiteral("*SAT"),
                                       QStringLiteral("*SUN")});
    entry.m_weeks = tokens(text(WeeksColumn), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("4"), QStringLiteral("*LAST")});
    entry.m_now = unquoted(text(DateColumn)).toUpper() == QLatin1String("*CURRENT");
    entry.m_date = hostDate(text(DateColumn));
    entry.m_time = QTime::fromString(unquoted(text(TimeColumn)), QStringLiteral("HH:mm:ss"));
    // Omitted dates are separated by spaces. A piece that does not parse adds an invalid date, and
    // an invalid date never equals a real day.
    for (const QString &piece : text(OmitColumn).split(u' ', Qt::SkipEmptyParts))
        entry.m_omitted.insert(hostDate(piece));
    entry.m_command = row.value(CommandColumn).toString().trimmed().replace(QStringLiteral("''"), QStringLiteral("'"));
    return entry;
}

bool ScheduleEntry::runsOn(const QDate &day) const
{
    if (m_omitted.contains(day))
        return false;
    switch (m_frequency) {
    case Frequency::Weekly:
        return m_days.contains(day.dayOfWeek());
    case Frequency::Monthly: {
        // Week of the month from the day: days 1-7 are week 1 and day 15 is week 3, since (15 - 1)
        // / 7 + 1 = 3. Days 29-31 are week 5 and match only through *LAST.
        const bool inWeek = m_weeks.contains((day.day() - 1) / 7 + 1);
        // *LAST covers the month's last seven days: in a 31-day month, day 25 qualifies because 25
        // > 31 - 7 = 24, and in a 28-day month it covers days 22-28.
        const bool inLastWeek = m_weeks.contains(5) && day.day() > day.daysInMonth() - 7;
        return m_days.contains(day.dayOfWeek()) && (inWeek || inLastWeek);
    }
    case Frequency::Once:
        return day == m_date;
    case Frequency::Unknown:
        break;
    }
    return false;
}

QList<QDateTime> ScheduleEntry::runsBetween(const QDateTime &from, const QDateTime &to) const
{
    QList<QDateTime> runs;
    // *CURRENT as the date of a *ONCE entry runs it now; an entry that repeats starts
    // from today and keeps to its days and time.
    if (m_now && isOnce()) {
        runs << to;
        return runs;
    }
    if (!m_time.isValid())
        return runs;
    // Looks at every calendar day from from's date to to's date. A time exactly equal to `from` is
    // excluded, so the run that was due at the previous check is not due again.
    for (QDate day = from.date(); day.isValid() && day <= to.date(); day = day.addDays(1)) {
        const QDateTime due(day, m_time);
        if (due > from && due <= to && runsOn(day))
            runs << due;
    }
    return runs;
}
