#include "hostsim/handlers/SqlExecProgram.h"

#include "hostsim/HostSession.h"
#include "hostsim/ProgramCall.h"
#include "hostsim/handlers/CallHelpers.h"

void SqlExecProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQL"), QStringLiteral("SQLSTMT")},
                                                           QStringLiteral("SQLLEN"));
    const bool returnsRows = call.hasParameter(QStringLiteral("ROWLIMIT"));
    const int rowLimit = returnsRows ? int(call.number(QStringLiteral("ROWLIMIT"))) : 0;
    ResultTable result;
    HostMessage error;
    if (!session.sql().run(statement, m_commit, rowLimit, &result, &error)) {
        CallHelpers::sendMessage(call, error);
        return;
    }
    if (returnsRows && !result.columns.isEmpty())
        CallHelpers::sendRows(call, result);
}
