#pragma once

#include "indextools/autodba/console/AutoDbaActions.h"

class AdviceActions;

// The actions the autonomic DBA console dispatches its action nodes, popup items,
// permission check boxes and permission switch to.
class ConsoleActions : public AutoDbaActions
{
public:
    void run(AutoDbaAction action, TAutoDbaForm &console) override;
    void RightClickMenuPopup(TAutoDbaForm &console) override;
    void enablePopupItems(TAutoDbaForm &console) override;
    void permissionToggled(TAutoDbaForm &console, int row, bool checked) override;
    QWidget *createPermissionSwitch(TAutoDbaForm &console) override;

    // The actions over the console's grid and view.
    static AdviceActions actionsOf(TAutoDbaForm &console);
};
