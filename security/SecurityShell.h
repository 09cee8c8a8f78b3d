#pragma once

#include "clientshell/ProgramDescription.h"

// The security program made from the shell template: its texts, its catalogue, its
// views with their privileges and refusals, its menus and tool bar, and its welcome
// dialog after sign-on.
namespace SecurityShell {

// The application's title and help file.
void setUpApplication();
ProgramDescription describe();

} // namespace SecurityShell
