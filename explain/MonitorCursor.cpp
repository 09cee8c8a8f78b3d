/*
 * Walks the database-monitor rows in step with the messages of an explain. Each recognised message
 * moves the cursor to the next row whose QQRID matches that message, and the step builder then
 * reads that row through value. Column positions are looked up once per cursor. Columns a read
 * needs but the rows lack are collected until takeMissing hands them over.
 */
#include "explain/MonitorCursor.h"

#include "explain/MessageKey.h"

namespace {
// Listed in MonitorColumn order, because monitorColumnName indexes this array by the enum value;
// the static_assert checks only the count.
const char *const columnNames[] = {
    "QQRID", "QQTOTR", "QQREST", "QQEPT", "QQEPT2", "QQRCOD", "QQDSS", "QQKP", "QQTMPR", "QQRSS",
    "QQRIDX", "QQC21", "QQC22", "QQC23", "QQAJN", "QQI1", "QQI2", "QQI3", "QQI4", "QQI5",
};
static_assert(std::size(columnNames) == size_t(MonitorColumn::Count));

struct Pairing
{
    quint64 message;
    QLatin1String rid;
    QLatin1String otherRid; // a second accepted QQRID, or null
};

// Which QQRID row each message claims; a message absent here leaves the cursor where it is.
const Pairing pairings[] = {
    {messageKey("CPI4329"), QLatin1String("3000"), {}},
    {messageKey("CPI4327"), QLatin1String("3000"), {}},
    {messageKey("CPI4326"), QLatin1String("3001"), {}},
    {messageKey("CPI4328"), QLatin1String("3001"), {}},
    {messageKey("CPI4321"), QLatin1String("3002"), {}},
    {messageKey("CPI4322"), QLatin1String("3002"), {}},
    {messageKey("CPI4324"), QLatin1String("3004"), {}},
    {messageKey("CPI4325"), QLatin1String("3004"), QLatin1String("3003")},
};

const Pairing *pairingOf(QStringView id)
{
    const quint64 key = messageKey(id);
    for (const Pairing &pairing : pairings) {
        if (key == pairing.message)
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
    // Only the first seven characters, the message id, select the pairing.
    const Pairing *pairing = pairingOf(QStringView(Msg).left(7));
    if (!pairing)
        return;
    const int rowCount = m_rows ? m_rows->rowCount() : 0;
    DbMonAvailable = true;
    // Moves at least one row and skips rows of another QQRID. With QQRIDs 3000, 3001, 3000 and the
    // cursor on row 0, a message paired with 3000 stops on row 2; the next such message runs off
    // the end and leaves no current row.
    for (;;) {
        ++DbMonIdx;
        if (DbMonIdx >= rowCount) {
            DbMonIdx = qMax(DbMonIdx, rowCount); // stays past the end however many messages follow
            DbMonAvailable = false;
            return;
        }
        const QStringView r = rid();
        if (r == pairing->rid || (!pairing->otherRid.isNull() && r == pairing->otherRid))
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
    // Each absent column is reported once, in the order in which reads first met it.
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
