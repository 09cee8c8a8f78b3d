#pragma once

#include <QString>

class TBsComm;

// The entry of the host's action log: YKAUTOEXEC option "L" with an advice id
// (AutoExecProgram::NoAdvice for none) and a text cut to 3000 characters. True when
// the host logged it.
namespace AutoDbaLog {
bool Log(TBsComm *connection, qint32 advId, const QString &text);
}
