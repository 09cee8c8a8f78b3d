/*
 * Writes one action log entry on the connection by building the YKAUTOEXEC "L" call and running
 * it.
 */
#include "indextools/autodba/actions/AutoDbaLog.h"

#include "indextools/autodba/actions/AutoExecProgram.h"

namespace AutoDbaLog {

bool Log(TBsComm *connection, qint32 advId, const QString &text)
{
    return AutoExecProgram::logEntry(advId, text).run(connection);
}

} // namespace AutoDbaLog
