/*
 * Moves a forward-only row index through MonitorRows, pairing each listed message with the next
 * row whose QQRID it accepts, and reads named columns from that row. The constructor resolves
 * every MonitorColumn to a column index once. ProcDbMon advances DbMonIdx and sets DbMonAvailable.
 * value reads the current row only while DbMonAvailable holds, and records the columns the row
 * lacked; takeMissing hands these over and forgets them. For each message, ProcDbMon runs before
 * value, because value reads whatever row DbMonIdx names.
 */
#include "explain/input/MonitorCursor.h"

#include "explain/input/MessageKey.h"

namespace {
// Kept in MonitorColumn order, because monitorColumnName indexes this array by the enum value; the
// static_assert keeps the two counts equal.
const char *const columnNames[] = {
    "QQRID", "QQTOTR", "QQREST", "QQEPT", "QQEPT2", "QQRCOD", "QQDSS", "QQKP", "QQTMPR", "QQRSS",
    "QQRIDX", "QQC21", "QQC22", "QQC23", "QQAJN", "QQI1", "QQI2", "QQI3", "QQI4", "QQI5",
};
static_assert(std::size(columnNames) == size_t(MonitorColumn::Count));

struct Pairing
{
    quint64 message;
    quint64 rid;
    quint64 otherRid; // a second accepted QQRID, or 0
};

// Each message identifier with the QQRID keys it accepts, all packed by messageKey while
// compiling; a message not listed here leaves the cursor where it is.
const Pairing pairings[] = {
    {messageKey("CPI4329"), messageKey("3000"), 0}, {messageKey("CPI4327"), messageKey("3000"), 0},
    {messageKey("CPI4326"), messageKey("3001"), 0}, {messageKey("CPI4328"), messageKey("3001"), 0},
    {messageKey("CPI4321"), messageKey("3002"), 0}, {messageKey("CPI4322"), messageKey("3002"), 0},
    {messageKey("CPI4324"), messageKey("3004"), 0},
    {messageKey("CPI4325"), messageKey("3004"), messageKey("3003")},
};

const Pairing *pairingOf(QStringView id)
{
    // An identifier that packs to 0 matches no entry, since every listed message key is non-zero.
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
    // The identifier is the message's first seven characters: a text starting CPI4325 accepts rows
    // of QQRID 3004 or 3003.
    const Pairing *pairing = pairingOf(QStringView(Msg).left(7));
    if (!pairing)
        return;
    // Without rows the count is 0, so the first step lands past the end and the message gets no
    // row.
    const int rowCount = m_rows ? m_rows->rowCount() : 0;
    DbMonAvailable = true;
    for (;;) {
        // Pre-incremented, so the row that paired with the previous message is never offered
        // again.
        ++DbMonIdx;
        if (DbMonIdx >= rowCount) {
            DbMonIdx = qMax(DbMonIdx, rowCount); // stays past the end however many messages follow
            DbMonAvailable = false;
            return;
        }
        const quint64 rid = m_rows->ridKey(DbMonIdx);
        // otherRid of 0 means there is no second key; the guard stops a row without a QQRID, whose
        // key is 0, from matching.
        if (rid == pairing->rid || (pairing->otherRid != 0 && rid == pairing->otherRid)) {
            // The next message most likely pairs with the next row.
            m_rows->prefetch(DbMonIdx + 1);
            return;
        }
    }
}

QStringView MonitorCursor::value(MonitorColumn column) const
{
    if (!DbMonAvailable)
        return {};
    // An index of -1, meaning the rows have no such column, fails hasCell just as a short row
    // does, so both cases are noted.
    if (const int index = m_columns[int(column)]; m_rows->hasCell(DbMonIdx, index))
        return m_rows->cell(DbMonIdx, index);
    const QString name = monitorColumnName(column);
    // Each name is noted once, however many rows lack it.
    if (!m_missing.contains(name))
        m_missing.append(name);
    return {};
}

QStringList MonitorCursor::takeMissing()
{
    // Hands back the list and leaves it empty, so each missing column is reported to only one
    // call.
    return std::exchange(m_missing, {});
}
