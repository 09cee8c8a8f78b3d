/*
 * Draws the next id from an IdGenerator over the session's storage and returns it in ID. A
 * negative id marks failure and becomes a CPF9898 message carrying the generator's error text
 * instead.
 */
#include "hostsim/handlers/GenIdProgram.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/storage/IdGenerator.h"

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
