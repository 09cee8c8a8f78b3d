#include "hostsim/handlers/SqlExecProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void SqlExecProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQL"), QStringLiteral("SQLSTMT")},
                                                           QStringLiteral("SQLLEN"));
    // Rows come back only when the caller asked for them with a row limit.
    std::optional<int> rowLimit;
    if (call.hasParameter(QStringLiteral("ROWLIMIT")))
        rowLimit = int(call.number(QStringLiteral("ROWLIMIT")));
    CallHelpers::runStatement(call, session, statement, m_commit, rowLimit);
}
