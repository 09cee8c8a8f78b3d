#pragma once

#include "clientshell/ProgramDescription.h"

// The resources program made from the shell template: its texts and server-level rule,
// its report catalogue, its one window of command tree and rule pages (no tool windows),
// the Configuration and Policies menus and the tool bar.
namespace ResourcesShell {

// The application's title and help file.
void setUpApplication();
ProgramDescription describe();

} // namespace ResourcesShell
