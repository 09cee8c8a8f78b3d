#pragma once

#include "clientshell/MenuEntry.h"

class TSysForm;

// The active users window's commands as data: its menu bar (Activity, Options, Charts),
// its tool bar of drop-down buttons over the job filters, the data views, the job
// details and the job actions, and the job list's popup menu. The filter and view
// items, checkable, stand in a tool-bar menu and in the Options menu alike.
namespace ActiveUsersCommands {

QList<ToolCommand> menus(TSysForm &form);
QList<ToolCommand> toolBar(TSysForm &form);
QList<ToolCommand> popup(TSysForm &form);

// The object names of a filter's or a view's items: the tool-bar menu's, then the
// Options menu's.
QStringList filterItems(int filter);
QStringList viewItems(int view);

} // namespace ActiveUsersCommands
