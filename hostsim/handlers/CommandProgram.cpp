/*
 * Runs the call's command text (CMD bounded by CMDLEN) in the session, and when the session
 * reports a failure, sends its message back through the call.
 */
#include "hostsim/handlers/CommandProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

QString CommandProgram::hostCommand(const ProgramCall &call) const
{
    return CallHelpers::lengthBoundText(call, {QStringLiteral("CMD")}, QStringLiteral("CMDLEN"));
}

void CommandProgram::run(ProgramCall &call, HostSession &session)
{
    HostMessage error;
    if (!session.runCommand(hostCommand(call), &error))
        CallHelpers::sendMessage(call, error);
}
