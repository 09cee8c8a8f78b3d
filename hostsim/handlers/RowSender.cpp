#include "hostsim/handlers/RowSender.h"

#include "hostsim/server/ProgramCall.h"

namespace {

// Roughly what a held value takes: its variant and what it points to.
qint64 heldSize(const QVariant &value)
{
    constexpr qint64 VariantSize = sizeof(QVariant);
    switch (value.typeId()) {
    case QMetaType::QString:
        return VariantSize + value.toString().size() * qint64(sizeof(QChar));
    case QMetaType::QByteArray:
        return VariantSize + value.toByteArray().size();
    default:
        return VariantSize;
    }
}

HostMessage storageLimit()
{
    return {QStringLiteral("SQL0666"), QStringLiteral("SQL query exceeds specified time limit or storage limit.")};
}

} // namespace

RowSender::RowSender(ProgramCall &call, qint64 maxHeldBytes)
    : m_call(call)
    , m_maxHeldBytes(maxHeldBytes)
{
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
        m_record = QByteArray(m_layout->recordLength(), '\0');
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
    if (m_layout->encode(row, m_record.data()))
        m_call.addEncodedRecord(m_record);
    else
        m_call.addRecord(m_layout->values(row.values()));
    return m_call.connected();
}

bool RowSender::hold(const QVariantList &row)
{
    for (const QVariant &value : row)
        m_heldBytes += heldSize(value);
    if (m_heldBytes > m_maxHeldBytes) {
        m_refusal = storageLimit();
        m_held = {};
        return false;
    }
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
