#include "programs/database/DatabaseProgram.h"

#include "clientshell/TPrivForm.h"
#include "clientshell/TPropForm.h"
#include "platform/Application.h"

namespace DatabaseProgram {

void setUpApplication()
{
    // The sign-on and the waits of the host library look at the title.
    Application::setTitle(QStringLiteral("Pilvaro - Quillantrex Technology"));
    Application::setHelpFile(QStringLiteral("ykdbhelp.html"));
}

ViewRegistry views()
{
    ViewRegistry registry;
    // Each tool window registers here: registry.addView(id, placement, factory).
    registry.addCommand(ViewRegistry::Command::Options, &TPropForm::open);
    registry.addCommand(ViewRegistry::Command::Privileges, &TPrivForm::open);
    return registry;
}

} // namespace DatabaseProgram
