#include "indextools/autodba/actions/AutoDbaLog.h"

#include "indextools/autodba/actions/AutoExecProgram.h"

namespace AutoDbaLog {

bool Log(qint32 advId, const QString &text)
{
    return AutoExecProgram::logEntry(advId, text).run();
}

} // namespace AutoDbaLog
