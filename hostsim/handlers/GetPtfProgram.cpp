/*
 * Looks up one PTF of one product in QSYS.HSPTF, with both ids trimmed and upper-cased. STATUS is
 * "Y" only when a row exists and its first column is exactly "Y"; no row or any other status gives
 * "N".
 */
#include "hostsim/handlers/GetPtfProgram.h"

#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void GetPtfProgram::run(ProgramCall &call, HostSession &session)
{
    ResultTable found;
    SqlError failure;
    session.sql().connection().run(
        QStringLiteral("SELECT STATUS FROM QSYS.HSPTF WHERE PTFID = ? AND PRODUCT = ?"),
        {call.text(QStringLiteral("PTF")).trimmed().toUpper(), call.text(QStringLiteral("PRODUCTID")).trimmed().toUpper()},
        &found, &failure);
    const bool applied = !found.rows.isEmpty() && found.rows.first().first().toString() == QLatin1String("Y");
    call.setOutput(QStringLiteral("STATUS"), applied ? QStringLiteral("Y") : QStringLiteral("N"));
}
