/*
 * Builds the action host from the main window and asks its privilege gate.
 */
#include "indextools/autodba/actions/ActionHost.h"

#include "clientshell/TMainForm.h"
#include "platform/Dialogs.h"

ActionHost ActionHost::fromMainForm()
{
    ActionHost host;
    // MainForm is read at each call, so with no main window every code is refused.
    host.CheckPriv = [](const QString &code) { return MainForm && MainForm->CheckPriv(code); };
    if (MainForm)
        host.ProgramLibrary = MainForm->hostLevels().ProgramLibrary;
    return host;
}

bool ActionHost::allowed(const QString &code, const QString &refusal) const
{
    // An unset gate refuses as well.
    if (CheckPriv && CheckPriv(code))
        return true;
    Dialogs::showMessage(refusal);
    return false;
}
