#include "hostsim/handlers/SqlExecProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

QString SqlExecProgram::jobStatement(const ProgramCall &call) const
{
    return CallHelpers::lengthBoundText(call, {QStringLiteral("SQL"), QStringLiteral("SQLSTMT")}, QStringLiteral("SQLLEN"));
}

void SqlExecProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = jobStatement(call);
    // Rows come back only when the caller asked for them with a row limit.
    std::optional<int> rowLimit;
    if (call.hasParameter(QStringLiteral("ROWLIMIT")))
        rowLimit = CallHelpers::rowLimit(call);
    CallHelpers::runStatement(call, session, statement, m_commit, rowLimit);
}
