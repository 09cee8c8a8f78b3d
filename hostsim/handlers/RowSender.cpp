#include "hostsim/handlers/RowSender.h"

#include "hostsim/server/ProgramCall.h"

namespace {

// What the allocator gives for a block of `bytes` with a header: its own bookkeeping
// and the rounding to 16 bytes.
qint64 allocated(qint64 bytes)
{
    constexpr qint64 HeaderAndBookkeeping = 32;
    return (bytes + HeaderAndBookkeeping + 15) / 16 * 16;
}

// What a held value takes: its variant and the block it points to.
qint64 heldSize(const QVariant &value)
{
    constexpr qint64 VariantSize = sizeof(QVariant);
    switch (value.typeId()) {
    case QMetaType::QString:
        return VariantSize + allocated((value.toString().size() + 1) * qint64(sizeof(QChar)));
    case QMetaType::QByteArray:
        return VariantSize + allocated(value.toByteArray().size() + 1);
    default:
        return VariantSize;
    }
}

// A held row's own list, and its place in the list of rows as that grows by doubling.
qint64 rowOverhead()
{
    return allocated(0) + 2 * qint64(sizeof(QVariantList));
}

HostMessage storageLimit()
{
    return {QStringLiteral("SQL0666"), QStringLiteral("SQL query exceeds specified time limit or storage limit.")};
}

} // namespace

RowSender::RowSender(ProgramCall &call, qint64 maxHeldBytes, HeldRowBudget &host)
    : m_call(call)
    , m_maxHeldBytes(maxHeldBytes)
    , m_host(host)
{
}

RowSender::~RowSender()
{
    m_host.release(m_heldBytes);
}

RowSink RowSender::sink()
{
    return {[this](const QList<ResultColumn> &columns) { start(columns); },
            [this](const QVariantList &row) { return take(row); },
            [this](const SqlRow &row) { return takeInPlace(row); }};
}

void RowSender::start(const QList<ResultColumn> &columns)
{
    if (columns.isEmpty())
        return;
    m_layout = RecordLayout::fromColumns(columns);
    if (m_layout && m_layout->refusal())
        m_refusal = m_layout->refusal();
    else if (m_layout) {
        m_call.describe(m_layout->fields());
        m_record = RecordBuffer(m_layout->fields());
    }
    else
        m_held.columns = columns;
}

bool RowSender::take(const QVariantList &row)
{
    if (m_refusal)
        return false;
    if (m_layout) {
        m_call.addRecord(m_layout->values(row));
        return m_call.connected();
    }
    return hold(row);
}

// Settled rows are encoded where SQLite holds them, into one reused record.
bool RowSender::takeInPlace(const SqlRow &row)
{
    if (m_refusal || !m_layout)
        return take(row.values());
    if (m_layout->encode(row, m_record))
        m_call.addEncodedRecord(m_record.bytes());
    else
        m_call.addRecord(m_layout->values(row.values()));
    return m_call.connected();
}

bool RowSender::hold(const QVariantList &row)
{
    qint64 bytes = rowOverhead();
    for (const QVariant &value : row)
        bytes += heldSize(value);
    // Within the select's own limit and what the host holds for all selects at once.
    if (m_heldBytes + bytes > m_maxHeldBytes || !m_host.reserve(bytes)) {
        m_refusal = storageLimit();
        m_held = {};
        m_host.release(std::exchange(m_heldBytes, 0));
        return false;
    }
    m_heldBytes += bytes;
    m_held.rows << row;
    return m_held.rows.size() < MaxHeldRows;
}

void RowSender::finish()
{
    if (m_refusal) {
        m_call.sendServerMessage(m_refusal->id, m_refusal->text);
        return;
    }
    if (m_held.columns.isEmpty())
        return;
    const RecordLayout layout = RecordLayout::fromResult(m_held);
    if (const auto &refusal = layout.refusal()) {
        m_call.sendServerMessage(refusal->id, refusal->text);
        return;
    }
    m_call.describe(layout.fields());
    for (const QVariantList &row : std::exchange(m_held.rows, {}))
        m_call.addRecord(layout.values(row));
}
