#include "hostsim/handlers/GenIdProgram.h"

#include "hostsim/HostContext.h"
#include "hostsim/HostSession.h"
#include "hostsim/IdGenerator.h"
#include "hostsim/ProgramCall.h"

void GenIdProgram::run(ProgramCall &call, HostSession &session)
{
    QString error;
    const qint64 id = IdGenerator(session.context().storage()).next(&error);
    if (id < 0) {
        call.sendServerMessage(QStringLiteral("CPF9898"), QStringLiteral("No id could be generated. %1").arg(error));
        return;
    }
    call.setOutput(QStringLiteral("ID"), id);
}
