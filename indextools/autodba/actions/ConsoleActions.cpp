/*
 * Maps the console's action identifiers to AdviceActions methods and keeps the right-click menu in
 * step with the selection. Each request builds a fresh AdviceActions from a ConsoleView whose
 * callbacks reach back into the form. popupItems then decides which popup entries are enabled and
 * whether a "Create index" entry is placed at the top of the menu.
 */
#include "indextools/autodba/actions/ConsoleActions.h"

#include "indextools/autodba/actions/AdviceActions.h"
#include "indextools/autodba/actions/TOffSwitch.h"
#include "indextools/autodba/console/TAutoDbaForm.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidgetItem>

#include <map>

namespace {

using Handler = void (*)(AdviceActions &);

// Built once on first use; each entry forwards to one AdviceActions method, and the schedule and
// Execute now entries pass the operation text that the schedule and node tables are keyed by.
const std::map<AutoDbaAction, Handler> &handlers()
{
    using A = AutoDbaAction;
    static const std::map<AutoDbaAction, Handler> all = {
        {A::DefaultConfiguration, [](AdviceActions &a) { a.DefaultConfigurationClick(); }},
        {A::AddNewFilter, [](AdviceActions &a) { a.AddNewFilterClick(); }},
        {A::DefaultFilters, [](AdviceActions &a) { a.DefaultFiltersClick(); }},
        {A::ScheduleDiscoverAll, [](AdviceActions &a) { a.AddScheduleClick(QStringLiteral("Discover all")); }},
        {A::ScheduleExecuteAll, [](AdviceActions &a) { a.AddScheduleClick(QStringLiteral("Execute all actions")); }},
        {A::ScheduleDiscoverAndExecuteAll,
         [](AdviceActions &a) { a.AddScheduleClick(QStringLiteral("Discover and execute all actions")); }},
        {A::ScheduleUndoAll, [](AdviceActions &a) { a.AddScheduleClick(QStringLiteral("Undo all")); }},
        {A::DiscoverAll, [](AdviceActions &a) { a.ExecuteNowClick(QStringLiteral("Discover all")); }},
        {A::ExecuteAll, [](AdviceActions &a) { a.ExecuteNowClick(QStringLiteral("Execute all actions")); }},
        {A::DiscoverAndExecuteAll,
         [](AdviceActions &a) { a.ExecuteNowClick(QStringLiteral("Discover and execute all actions")); }},
        {A::UndoAll, [](AdviceActions &a) { a.ExecuteNowClick(QStringLiteral("Undo all")); }},
        {A::ClearAdviceTable, [](AdviceActions &a) { a.ClearAdviceTableClick(); }},
        {A::AdHocDiscovery, [](AdviceActions &a) { a.AdHocDiscoveryClick(); }},
        {A::Execute, [](AdviceActions &a) { a.ExecuteClick(); }},
        {A::UndoInline, [](AdviceActions &a) { a.UndoClick(); }},
        {A::UndoInBatch, [](AdviceActions &a) { a.UndoInBatchClick(); }},
        {A::UndoSchedule, [](AdviceActions &a) { a.ScheduleUndoClick(); }},
        {A::Implemented, [](AdviceActions &a) { a.ImplementedClick(); }},
        {A::DeleteAdvice, [](AdviceActions &a) { a.DeleteAdviceClick(); }},
        {A::ConfigThreshold, [](AdviceActions &a) { a.ConfigThresholdClick(); }},
        {A::ConfigInterval, [](AdviceActions &a) { a.ConfigThresholdClick(); }},
        {A::EditFilter, [](AdviceActions &a) { a.EditFilterClick(); }},
        {A::AddFilter, [](AdviceActions &a) { a.AddFilterClick(); }},
        {A::RemoveFilter, [](AdviceActions &a) { a.RemoveFilterClick(); }},
        {A::EditSchedule, [](AdviceActions &a) { a.EditScheduleClick(); }},
        {A::RemoveScheduleSelected, [](AdviceActions &a) { a.RmvScdSelectedEntriesClick(); }},
        {A::RemoveScheduleEntire, [](AdviceActions &a) { a.RmvScdEntireDefinitionClick(); }},
        {A::CreateIndex, [](AdviceActions &a) { a.CreateIndexDialog(); }},
    };
    return all;
}

// Popup items are looked up by object name; a name that the form does not return is skipped.
void enable(TAutoDbaForm &console, const char *name, bool enabled)
{
    if (QAction *item = console.popupItem(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

// Applies every flag except createIndex, which RightClickMenuPopup handles by adding or leaving
// out an action.
void enableItems(TAutoDbaForm &console, const PopupRules::Items &state)
{
    enable(console, "Execute", state.execute);
    enable(console, "Undo", state.undo);
    enable(console, "Feedback", state.feedback);
    enable(console, "Implemented", state.implemented);
    enable(console, "DeleteAdvice", state.deleteAdvice);
    enable(console, "ConfigThreshold", state.configThreshold);
    enable(console, "ConfigInterval", state.configInterval);
    enable(console, "EditFilter", state.editFilter);
    enable(console, "RemoveFilter", state.removeFilter);
    enable(console, "EditSchedule", state.editSchedule);
    enable(console, "RemoveSchedule", state.removeSchedule);
}

} // namespace

// The view's callbacks capture the console by reference, so the returned AdviceActions must not
// outlive the form. currentNode yields an empty string when no tree node is selected.
AdviceActions ConsoleActions::actionsOf(TAutoDbaForm &console)
{
    ConsoleView view;
    view.window = &console;
    view.grid = console.AutoDbaGrid;
    view.ProceedWithRequest = [&console] { return console.ProceedWithRequest(); };
    view.RefreshClick = [&console] { console.RefreshClick(); };
    view.currentNode = [&console] { return console.CurSelect ? console.CurSelect->text(0) : QString(); };
    view.SetCorrectPermissionsView = [&console] { console.SetCorrectPermissionsView(); };
    // qobject_cast gives null when the form's switch is not a TOffSwitch.
    view.offSwitch = qobject_cast<TOffSwitch *>(console.offSwitch);
    return AdviceActions(std::move(view), console.context());
}

// Actions with no entry in the table are ignored. Each run gets a new AdviceActions, so nothing is
// carried between requests.
void ConsoleActions::run(AutoDbaAction action, TAutoDbaForm &console)
{
    const auto found = handlers().find(action);
    if (found == handlers().end())
        return;
    AdviceActions actions = actionsOf(console);
    found->second(actions);
}

void ConsoleActions::RightClickMenuPopup(TAutoDbaForm &console)
{
    QMenu *menu = console.RightClickMenu();
    const QList<QAction *> items = menu->actions();
    // Removes the "Create index" item added by the previous popup; its text "Create inde&x"
    // matches once the ampersand is removed. This keeps repeated popups from stacking copies.
    if (!items.isEmpty() && items.first()->text().remove(u'&') == QLatin1String("Create index")) {
        menu->removeAction(items.first());
        // items is a copy of the menu's list, so the pointer is still usable after removeAction;
        // deleteLater frees the action once control returns to the event loop.
        items.first()->deleteLater();
    }
    const PopupRules::Items state = actionsOf(console).popupItems();
    enableItems(console, state);
    if (!state.createIndex)
        return;
    // The menu owns the new action, and its object name lets it be found like the other items.
    auto *createIndex = new QAction(QStringLiteral("Create inde&x"), menu);
    createIndex->setObjectName(QStringLiteral("CreateIndex"));
    // The lambda captures this, so the ConsoleActions object must live as long as the connection,
    // which ends with the console.
    QObject::connect(createIndex, &QAction::triggered, &console,
                     [this, &console] { run(AutoDbaAction::CreateIndex, console); });
    // value(0) is null on an empty menu, and insertAction then appends; otherwise the item goes
    // before the first entry.
    menu->insertAction(menu->actions().value(0), createIndex);
}

void ConsoleActions::enablePopupItems(TAutoDbaForm &console)
{
    enableItems(console, actionsOf(console).popupItems());
}

void ConsoleActions::permissionToggled(TAutoDbaForm &console, int row, bool checked)
{
    actionsOf(console).PermissionCheckClick(row, checked);
}

// The switch is parented to the console and works on its grid and connection.
QWidget *ConsoleActions::createPermissionSwitch(TAutoDbaForm &console)
{
    return new TOffSwitch(&console, console.AutoDbaGrid, console.context().connection);
}
