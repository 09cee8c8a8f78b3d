#include "hostsim/handlers/CommandProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void CommandProgram::run(ProgramCall &call, HostSession &session)
{
    HostMessage error;
    if (!session.runCommand(CallHelpers::lengthBoundText(call, {QStringLiteral("CMD")}, QStringLiteral("CMDLEN")),
                            &error))
        CallHelpers::sendMessage(call, error);
}
