#include "hostsim/handlers/SqlSelectProgram.h"

#include "hostsim/HostSession.h"
#include "hostsim/ProgramCall.h"
#include "hostsim/handlers/CallHelpers.h"

void SqlSelectProgram::run(ProgramCall &call, HostSession &session)
{
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQLSTMT"), QStringLiteral("SQL")},
                                                           QStringLiteral("SQLLEN"));
    ResultTable result;
    HostMessage error;
    if (!session.sql().run(statement, SqlRunner::Commit::InTransaction, int(call.number(QStringLiteral("ROWLIMIT"))),
                           &result, &error)) {
        CallHelpers::sendMessage(call, error);
        return;
    }
    if (!result.columns.isEmpty())
        CallHelpers::sendRows(call, result);
}
