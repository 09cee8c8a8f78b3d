/*
 * Builds the grid's popup menu as a list of ToolCommand entries, each with an object name, a
 * caption whose ampersand marks its access key, and a callback. Most callbacks go through
 * form.runAction with an AutoDbaAction. Feedback, Subset by field and Refresh call the form's own
 * click handlers instead. enablePopupItems finds items by these object names, so renaming one
 * breaks that lookup.
 */
#include "indextools/autodba/console/AutoDbaCommands.h"

#include "indextools/autodba/console/TAutoDbaForm.h"

QList<ToolCommand> AutoDbaCommands::popup(TAutoDbaForm &form)
{
    using A = AutoDbaAction;
    // The helper captures form by reference, so the form must outlive the returned commands; each
    // callback copies `which` by value.
    const auto action = [&form](const char *name, const char *caption, A which) {
        return ToolCommand::command(QLatin1String(name), QString::fromUtf8(caption), [&form, which] { form.runAction(which); });
    };
    // The same separator value is reused for all four dividers.
    const ToolCommand separator = ToolCommand::separator();
    // Undo, Add schedule and Remove schedule are submenus. Add schedule reuses the tree's Schedule
    // actions, so the grid and the tree's Schedule nodes reach the same handler through runAction.
    return {
        action("Execute", "&Execute action", A::Execute),
        ToolCommand::menu(QStringLiteral("Undo"), QStringLiteral("&Undo"),
                          {action("Inline2", "&Inline", A::UndoInline), action("Inbatch2", "In &batch", A::UndoInBatch),
                           action("Schedule1", "&Schedule", A::UndoSchedule)}),
        ToolCommand::command(QStringLiteral("Feedback"), QStringLiteral("&Feedback"), [&form] { form.FeedbackClick(); }),
        action("Implemented", "&Mark as implemented", A::Implemented),
        action("DeleteAdvice", "&Delete advice", A::DeleteAdvice),
        separator,
        action("ConfigThreshold", "&Configure threshold", A::ConfigThreshold),
        action("ConfigInterval", "Configure &interval", A::ConfigInterval),
        separator,
        action("EditFilter", "Edit fil&ter", A::EditFilter),
        action("AddFilter", "&Add filter", A::AddFilter).withShortcut(Qt::Key_Insert),
        action("RemoveFilter", "Re&move filter", A::RemoveFilter).withShortcut(Qt::Key_Delete),
        separator,
        action("EditSchedule", "E&dit schedule", A::EditSchedule),
        ToolCommand::menu(QStringLiteral("AddSchedule"), QStringLiteral("Add sc&hedule"),
                          {action("AddScheduleDiscoverAll", "Discover all", A::ScheduleDiscoverAll),
                           action("AddScheduleExecuteAll", "Execute all actions", A::ScheduleExecuteAll),
                           action("AddScheduleDiscoverAndExecuteAll", "Discover and execute all actions",
                                  A::ScheduleDiscoverAndExecuteAll),
                           action("AddScheduleUndoAll", "Undo all", A::ScheduleUndoAll)}),
        ToolCommand::menu(QStringLiteral("RemoveSchedule"), QStringLiteral("Rem&ove schedule"),
                          {action("RmvScdSelectedEntries", "Selected entries", A::RemoveScheduleSelected),
                           action("RmvScdEntireDefinition", "Selected and any associated entries",
                                  A::RemoveScheduleEntire)}),
        separator,
        ToolCommand::command(QStringLiteral("SubsetByField"), QStringLiteral("&Subset by field"),
                             [&form] { form.SubsetByFieldClick(); }),
        ToolCommand::command(QStringLiteral("Refresh"), QStringLiteral("&Refresh"), [&form] { form.RefreshClick(); })
            .withShortcut(Qt::Key_F5)};
}
