#pragma once

#include "monitor/common/MonitorState.h"

#include <QStringList>

class TBsComm;

// The one way the monitor reads the JDE.INI member (member JDE of the source file at a
// location): through the alias QTEMP/INIFILE in the job of the connection. The alias
// this job made before is dropped (the state remembers it), the alias made again over
// the member, both without boxes (a new host job has no alias to drop), and the lines
// selected.
namespace JdeIniReader {

// The member's lines in order; none when the location's names are not host names, the
// member could not be read (the select's errors have been shown) or it is empty.
QStringList read(TBsComm *connection, MonitorState &state, const MonitorState::JdeIniLocation &location);

} // namespace JdeIniReader
