#pragma once

#include "clientshell/ToolContext.h"
#include "monitor/common/MonitorState.h"

#include <optional>

class QWidget;

// The main window's JDE.INI work: where the member lives (YKJDEINI, with the location
// dialog when asked) and the editor over the QTEMP/INIFILE alias.
namespace JdeIniEditing {

// The stored location; with `askUser` the user confirms or changes it and it is stored.
std::optional<MonitorState::JdeIniLocation> GetJdeIniLocation(QWidget *owner, TBsComm *connection, bool askUser);

// "Edit JDE.INI on iSeries".
void EditJdeIniFile(const ToolContext &context, MonitorState &state, QWidget *owner);

} // namespace JdeIniEditing
