#include "hostsim/workmanagement/ServerLogProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/workmanagement/JobFolders.h"

#include <QFile>

void ServerLogProgram::run(ProgramCall &call, HostSession &session)
{
    HostMessage error;
    const JobFolders folders(session.context().storage());
    const auto path = folders.file(session.job().status().currentDirectory, call.text(QStringLiteral("INPUTFILE")), &error);
    QFile log(path.value_or(QString()));
    if (!path || !log.open(QIODevice::ReadOnly)) {
        CallHelpers::sendMessage(call, path ? HostMessage{QStringLiteral("CPFA0A7"),
                                                          QStringLiteral("Path name %1 not found.").arg(*path)}
                                            : error);
        return;
    }
    if (log.size() > MaxBytes)
        log.seek(log.size() - MaxBytes);
    call.describe({FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, ChunkLength)});
    while (!log.atEnd() && call.connected())
        call.addRecord({QString::fromLatin1(log.read(ChunkLength))});
}
