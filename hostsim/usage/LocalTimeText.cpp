/*
 * Formats an instant as local "yyyy-MM-dd hh:mm:ss.zzz". The UTC offset is kept over a one-minute
 * window and the date text over a local day, so most calls do only arithmetic.
 */
#include "hostsim/usage/LocalTimeText.h"

namespace {

void appendDigits(QString &text, qint64 value, int digits)
{
    // Three digits start at scale 100 and any other count at 10. For example, 7 with three digits
    // gives "007".
    for (qint64 scale = digits == 3 ? 100 : 10; scale > 0; scale /= 10)
        text += QChar(u'0' + int(value / scale % 10));
}

} // namespace

QString LocalTimeText::of(const QDateTime &instant)
{
    const qint64 at = instant.toMSecsSinceEpoch();
    if (at < m_from || at > m_to) {
        m_offset = QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc();
        const qint64 until = at + KeptMilliseconds;
        const bool steady = QDateTime::fromMSecsSinceEpoch(until).offsetFromUtc() == m_offset;
        // If the offset differs at the window's end, the pair 1 and 0 makes an empty window, so
        // the next call works the offset out again.
        m_from = steady ? at : 1;
        m_to = steady ? until : 0;
    }
    const qint64 local = at + qint64(m_offset) * 1000;
    // This is floor division, so instants before 1970 fall on the previous day: local -1 ms gives
    // day -1 and 86399999 ms within it.
    const qint64 day = local >= 0 ? local / DayMilliseconds : -((-local + DayMilliseconds - 1) / DayMilliseconds);
    if (m_date.isEmpty() || day != m_day) {
        m_day = day;
        m_date = QDate(1970, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd "));
    }
    const qint64 within = local - day * DayMilliseconds;
    QString text = m_date;
    text.reserve(m_date.size() + 12);
    appendDigits(text, within / 3600000, 2);
    text += u':';
    appendDigits(text, within / 60000 % 60, 2);
    text += u':';
    appendDigits(text, within / 1000 % 60, 2);
    text += u'.';
    appendDigits(text, within % 1000, 3);
    return text;
}
