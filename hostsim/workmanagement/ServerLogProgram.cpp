/*
 * Sends a file from the calling job's current directory. JobFolders resolves the name, and any
 * failure sends a single message. Otherwise at most the last MaxBytes are sent, as 1000-byte
 * records, stopping early if the caller disconnects.
 */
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
    const QString current = session.job().status().currentDirectory;
    const QString name = call.text(QStringLiteral("INPUTFILE")).trimmed();
    // When it gives no path, file fills error with the message to send.
    const auto path = folders.file(current, name, &error);
    QFile log(path.value_or(QString()));
    // The file is named as the job knows it, never by where it lies on this machine.
    if (!path || !log.open(QIODevice::ReadOnly)) {
        CallHelpers::sendMessage(call, path ? HostMessage{QStringLiteral("CPFA0A1"),
                                                          QStringLiteral("An input or output error occurred reading %1.")
                                                              .arg(JobFolders::hostPath(current, name))}
                                            : error);
        return;
    }
    // Example: for a 20 MiB log, reading starts at 4 MiB, and 16 MiB go out in 16778 records, the
    // last one partial.
    if (log.size() > MaxBytes)
        log.seek(log.size() - MaxBytes);
    call.describe({FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, ChunkLength)});
    while (!log.atEnd() && call.connected())
        call.addRecord({QString::fromLatin1(log.read(ChunkLength))});
}
