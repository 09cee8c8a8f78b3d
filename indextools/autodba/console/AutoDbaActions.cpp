/*
 * Supplies the default action handlers: run and permissionToggled show the not-yet-available
 * message, the two popup hooks do nothing, and no permission switch is created. A subclass
 * overrides whichever of these it supports.
 */
#include "indextools/autodba/console/AutoDbaActions.h"

#include "platform/Dialogs.h"

AutoDbaActions::~AutoDbaActions() = default;

void AutoDbaActions::run(AutoDbaAction, TAutoDbaForm &)
{
    Dialogs::showMessage(notYetAvailable());
}

void AutoDbaActions::RightClickMenuPopup(TAutoDbaForm &)
{
}

void AutoDbaActions::enablePopupItems(TAutoDbaForm &)
{
}

void AutoDbaActions::permissionToggled(TAutoDbaForm &, int, bool)
{
    Dialogs::showMessage(notYetAvailable());
}

QWidget *AutoDbaActions::createPermissionSwitch(TAutoDbaForm &)
{
    return nullptr;
}

QString AutoDbaActions::notYetAvailable()
{
    return QStringLiteral("This Autonomic DBA action is not yet available in this version.");
}
