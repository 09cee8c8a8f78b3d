#pragma once

#include "clientshell/MenuEntry.h"

class TAutoDbaForm;

// The console's grid menu as data: the advice actions (execute, undo inline, in batch or
// on a schedule, feedback, mark as implemented, delete), the configuration, filter and
// schedule items, subset by field and refresh. Insert, Delete and F5 add a filter,
// remove one and refresh.
namespace AutoDbaCommands {

QList<ToolCommand> popup(TAutoDbaForm &form);

} // namespace AutoDbaCommands
