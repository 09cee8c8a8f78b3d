#pragma once

#include "clientshell/MenuEntry.h"

class ProgramShell;

// One item of a program's menus or tool bar, as its description lists it: its commands
// are handed the program's shell.
using MenuItem = MenuEntry<ProgramShell &>;
