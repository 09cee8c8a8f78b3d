#include "hostsim/handlers/CommandProgram.h"

#include "hostsim/HostSession.h"
#include "hostsim/ProgramCall.h"
#include "hostsim/handlers/CallHelpers.h"

void CommandProgram::run(ProgramCall &call, HostSession &session)
{
    HostMessage error;
    if (!session.runCommand(CallHelpers::lengthBoundText(call, {QStringLiteral("CMD")}, QStringLiteral("CMDLEN")),
                            &error))
        CallHelpers::sendMessage(call, error);
}
