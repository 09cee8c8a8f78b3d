#include "hostsim/usage/LocalTimeText.h"

QString LocalTimeText::of(const QDateTime &instant)
{
    const qint64 at = instant.toMSecsSinceEpoch();
    if (at < m_from || at > m_to) {
        m_offset = QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc();
        const qint64 until = at + KeptMilliseconds;
        const bool steady = QDateTime::fromMSecsSinceEpoch(until).offsetFromUtc() == m_offset;
        m_from = steady ? at : 1;
        m_to = steady ? until : 0;
    }
    return QDateTime::fromMSecsSinceEpoch(at, Qt::OffsetFromUTC, m_offset).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
