#include "hostsim/handlers/SqlSelectProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void SqlSelectProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQLSTMT"), QStringLiteral("SQL")},
                                                           QStringLiteral("SQLLEN"));
    CallHelpers::runStatement(call, session, statement, SqlRunner::Commit::InTransaction,
                              int(call.number(QStringLiteral("ROWLIMIT"))));
}
