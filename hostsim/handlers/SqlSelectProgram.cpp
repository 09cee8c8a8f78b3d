/*
 * Runs one statement in the session's transaction and sends its rows back, up to the call's row
 * limit.
 */
#include "hostsim/handlers/SqlSelectProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

QString SqlSelectProgram::jobStatement(const ProgramCall &call) const
{
    return CallHelpers::lengthBoundText(call, {QStringLiteral("SQLSTMT"), QStringLiteral("SQL")}, QStringLiteral("SQLLEN"));
}

void SqlSelectProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = jobStatement(call);
    // Rows are always asked for here, while SqlExecProgram asks for them only when ROWLIMIT is
    // passed.
    CallHelpers::runStatement(call, session, statement, SqlRunner::Commit::InTransaction, CallHelpers::rowLimit(call));
}
