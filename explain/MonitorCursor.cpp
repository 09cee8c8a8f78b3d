#include "explain/MonitorCursor.h"

namespace {
const char *const columnNames[] = {
    "QQRID", "QQTOTR", "QQREST", "QQEPT", "QQEPT2", "QQRCOD", "QQDSS", "QQKP", "QQTMPR", "QQRSS",
    "QQRIDX", "QQC21", "QQC22", "QQC23", "QQAJN", "QQI1", "QQI2", "QQI3", "QQI4", "QQI5",
};
static_assert(std::size(columnNames) == size_t(MonitorColumn::Count));

struct Pairing
{
    const char *message;
    const char *rid;
    const char *otherRid; // a second accepted QQRID, or nullptr
};

const Pairing pairings[] = {
    {"CPI4329", "3000", nullptr}, {"CPI4327", "3000", nullptr},
    {"CPI4326", "3001", nullptr}, {"CPI4328", "3001", nullptr},
    {"CPI4321", "3002", nullptr}, {"CPI4322", "3002", nullptr},
    {"CPI4324", "3004", nullptr}, {"CPI4325", "3004", "3003"},
};

const Pairing *pairingOf(QStringView id)
{
    for (const Pairing &pairing : pairings) {
        if (id == QLatin1String(pairing.message))
            return &pairing;
    }
    return nullptr;
}
} // namespace

QString monitorColumnName(MonitorColumn column)
{
    return QString::fromLatin1(columnNames[int(column)]);
}

MonitorCursor::MonitorCursor(const MonitorRows *rows)
    : m_rows(rows)
{
    for (int i = 0; i < int(MonitorColumn::Count); ++i)
        m_columns[i] = rows ? rows->columnIndex(monitorColumnName(MonitorColumn(i))) : -1;
}

void MonitorCursor::ProcDbMon(const QString &Msg)
{
    const Pairing *pairing = pairingOf(QStringView(Msg).left(7));
    if (!pairing)
        return;
    const int rowCount = m_rows ? m_rows->rowCount() : 0;
    DbMonAvailable = true;
    for (;;) {
        ++DbMonIdx;
        if (DbMonIdx >= rowCount) {
            DbMonIdx = qMax(DbMonIdx, rowCount); // stays past the end however many messages follow
            DbMonAvailable = false;
            return;
        }
        const QStringView r = rid();
        if (r == QLatin1String(pairing->rid)
            || (pairing->otherRid && r == QLatin1String(pairing->otherRid)))
            return;
    }
}

QStringView MonitorCursor::rid() const
{
    const QString *found = m_rows->cell(DbMonIdx, m_columns[int(MonitorColumn::QQRID)]);
    return found ? QStringView(*found) : QStringView();
}

const QString &MonitorCursor::value(MonitorColumn column) const
{
    static const QString none;
    if (!DbMonAvailable)
        return none;
    if (const QString *found = m_rows->cell(DbMonIdx, m_columns[int(column)]))
        return *found;
    const QString name = monitorColumnName(column);
    if (!m_missing.contains(name))
        m_missing.append(name);
    return none;
}

QStringList MonitorCursor::takeMissing()
{
    return std::exchange(m_missing, {});
}
