#pragma once

#include "clientshell/ViewRegistry.h"

// The program block of the database program, shared by the program and its demo
// driver: the application's title and help file, and the windows of the tools it
// links, which each tool adds here when it has one.
namespace DatabaseProgram {

void setUpApplication();
ViewRegistry views();

} // namespace DatabaseProgram
