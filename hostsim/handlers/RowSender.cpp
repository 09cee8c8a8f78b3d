#include "hostsim/handlers/RowSender.h"

#include "hostsim/ProgramCall.h"

RowSender::RowSender(ProgramCall &call)
    : m_call(call)
{
}

RowSink RowSender::sink()
{
    return {[this](const QList<ResultColumn> &columns) { start(columns); },
            [this](const QVariantList &row) { return take(row); }};
}

void RowSender::start(const QList<ResultColumn> &columns)
{
    if (columns.isEmpty())
        return;
    m_layout = RecordLayout::fromColumns(columns);
    if (m_layout)
        m_call.describe(m_layout->fields());
    else
        m_held.columns = columns;
}

bool RowSender::take(const QVariantList &row)
{
    if (m_layout) {
        m_call.addRecord(m_layout->values(row));
        return m_call.connected();
    }
    m_held.rows << row;
    return m_held.rows.size() < MaxHeldRows;
}

void RowSender::finish()
{
    if (m_held.columns.isEmpty())
        return;
    const RecordLayout layout = RecordLayout::fromResult(m_held);
    m_call.describe(layout.fields());
    for (const QVariantList &row : std::exchange(m_held.rows, {}))
        m_call.addRecord(layout.values(row));
}
