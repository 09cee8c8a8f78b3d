/*
 * Runs one explain on the host in a fixed order: the prepare commands, YKEXPLAIN called with
 * length, text and options code as input parameters, the finish commands, then a select of the
 * monitor records. Each run replaces the previous run's message and monitor results, and copies
 * the REPLACEMENT texts out in host order. monitorRows turns the monitor result into plain string
 * rows under its column names.
 */
#include "explain/ui/ExplainRun.h"

#include "explain/run/ExplainSteps.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"

#include <QElapsedTimer>

#include <cmath>

namespace {

// Reads the row in ColList order, so the values line up with the names monitorRows takes from the
// same list.
QStringList rowValues(const TBsResults &results, int row)
{
    QStringList values;
    for (const auto &column : results.ColList)
        values << results.value(*column, row);
    return values;
}

} // namespace

ExplainRun::ExplainRun(TBsComm *connection)
    : m_connection(connection)
    , m_messages(std::make_unique<TBsResults>())
    , m_dbMon(std::make_unique<TBsResults>())
{
}

ExplainRun::~ExplainRun() = default;

void ExplainRun::run(const QString &sent, const ExplainOptions &options, const QString &as400Version)
{
    HostQuery::command(m_connection, ExplainSteps::prepareCommands(options, as400Version));

    // Capped at MaxStatementLength, the size of the SQLTEXT parameter below, so the value always
    // fits the two-byte LEN field (28000 is below 32767).
    qint16 length = qint16(qMin(sent.size(), qsizetype(ExplainSteps::MaxStatementLength)));
    QString text = sent;
    QString code = ExplainSteps::optionsCode(options);
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LEN"), &length, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("SQLTEXT"), &text, Wire::RemoteChar, ExplainSteps::MaxStatementLength,
                     Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OPTIONS"), &code, Wire::RemoteChar, 4, Wire::UsageIn);
    QElapsedTimer timer;
    timer.start();
    m_messages = HostQuery::call(m_connection, QStringLiteral("YKEXPLAIN"), parms);
    // Whole seconds rounded to the nearest: a run of 2,600 ms gives "3" after the prefix.
    m_elapsed = QStringLiteral("CPF427F:)") + QString::number(std::lrint(double(timer.elapsed()) / 1000.0));

    HostQuery::command(m_connection, ExplainSteps::finishCommands());

    m_dbMon = HostQuery::select(m_connection, ExplainSteps::monitorSelect());

    // Taken now, before any grid sorts the rows.
    m_msgList.clear();
    for (int row = 0; row < m_messages->rowCount(); ++row)
        m_msgList << m_messages->GetValue(QStringLiteral("REPLACEMENT"), row);
}

MonitorRows ExplainRun::monitorRows() const
{
    QStringList columns;
    for (const auto &column : m_dbMon->ColList)
        columns << column->Name;
    MonitorRows rows(columns);
    for (int row = 0; row < m_dbMon->rowCount(); ++row)
        rows.addRow(rowValues(*m_dbMon, row));
    return rows;
}
