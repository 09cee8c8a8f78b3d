#pragma once

#include "clientshell/ProgramDescription.h"

// The database program's description for the shell template: its titles and catalogue,
// its view table and the view ids that open no window of their own, the Tools menu and
// tool bar, the Autonomic DBA help entry and the welcome chooser after sign-on. The
// tools' windows come with `views`.
namespace DatabaseShell {

ProgramDescription describe(ViewRegistry views);
// The database program's views with the privileges each needs and their refusals, and
// its other view ids: aliases, actions, stand-ins and the further explain window.
void addViewTable(ViewRegistry &views);
// "You are not authorized to create indexes. ..."
QString createIndexRefusal();

} // namespace DatabaseShell
