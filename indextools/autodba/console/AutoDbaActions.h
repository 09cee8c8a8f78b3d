#pragma once

#include <QString>

class QWidget;
class TAutoDbaForm;

// Everything the console's tree action nodes and grid popup items do besides
// showing views, subsets, feedback and refresh. The console calls run() with the
// action; the handler reads the selected rows and the view shown from the console
// (AutoDbaGrid(), its DloPath and SQL, selectedRows()) and uses its RunCommand,
// RefreshClick, ProceedWithRequest and SetCorrectPermissionsView.
enum class AutoDbaAction {
    // tree action nodes
    DefaultConfiguration,
    AddNewFilter,
    DefaultFilters,
    ScheduleDiscoverAll,
    ScheduleExecuteAll,
    ScheduleDiscoverAndExecuteAll,
    ScheduleUndoAll,
    DiscoverAll,
    ExecuteAll,
    DiscoverAndExecuteAll,
    UndoAll,
    ClearAdviceTable,
    AdHocDiscovery,
    // grid popup items
    Execute,
    UndoInline,
    UndoInBatch,
    UndoSchedule,
    Implemented,
    DeleteAdvice,
    ConfigThreshold,
    ConfigInterval,
    EditFilter,
    AddFilter,
    RemoveFilter,
    EditSchedule,
    RemoveScheduleSelected,
    RemoveScheduleEntire,
    CreateIndex,
};

// The console owns one; a subclass carries the actions out. This base says of each
// that it is not yet available.
class AutoDbaActions
{
public:
    virtual ~AutoDbaActions();

    virtual void run(AutoDbaAction action, TAutoDbaForm &console);
    // The grid's popup menu is about to open: enable its items and offer what only
    // the rows selected allow.
    virtual void RightClickMenuPopup(TAutoDbaForm &console);
    // Enables the popup's items (found by their object names in
    // console.RightClickMenu()) for the view and the rows selected now; a key runs
    // its item only after this.
    virtual void enablePopupItems(TAutoDbaForm &console);
    // The user ticked or cleared a row's check box (Permissions and Miscellaneous
    // settings views); `row` counts from 0.
    virtual void permissionToggled(TAutoDbaForm &console, int row, bool checked);
    // The master permission switch shown above the grid in the Permissions view;
    // nullptr for none. Called once, at creation; the console owns the widget.
    virtual QWidget *createPermissionSwitch(TAutoDbaForm &console);

    static QString notYetAvailable();
};
