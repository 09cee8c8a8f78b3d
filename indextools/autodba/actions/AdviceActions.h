#pragma once

#include "clientshell/ToolContext.h"
#include "indextools/autodba/actions/PopupRules.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TBsDataGrid;
class TOffSwitch;

// What the actions need of the autonomic DBA console that dispatches to them.
struct ConsoleView
{
    QWidget *window = nullptr;          // owner of the dialogs
    TBsDataGrid *grid = nullptr;        // the advice grid; its DloPath names the view
    std::function<bool()> ProceedWithRequest;
    std::function<void()> RefreshClick;
    // The text of the tree node shown (CurSelect).
    std::function<QString()> currentNode;
    std::function<void()> SetCorrectPermissionsView;
    TOffSwitch *offSwitch = nullptr;
};

// The console's actions on advice, settings, filters and schedules: the handlers
// of its popup menu and of the tree's action nodes. Each checks its rights first
// (a refusal shows its message and changes nothing), reads the selected rows of the
// grid, does its host work and refreshes the console's view.
class AdviceActions
{
public:
    AdviceActions(ConsoleView view, ToolContext context);

    // The popup's enabling for the grid's view and selection.
    PopupRules::Items popupItems() const;

    // Advice (popup).
    void ExecuteClick();
    void CreateIndexDialog();
    void UndoClick();
    void UndoInBatchClick();
    void ScheduleUndoClick();
    void ImplementedClick();
    void DeleteAdviceClick();

    // "Execute now" nodes: "Discover all", "Execute all actions", "Discover and
    // execute all actions", "Undo all"; "Ad-hoc discovery"; "Clear advice table".
    void ExecuteNowClick(const QString &node);
    void AdHocDiscoveryClick();
    void ClearAdviceTableClick();

    // Settings.
    void ConfigThresholdClick();
    // A row's check box in the Permissions or Miscellaneous settings view.
    void PermissionCheckClick(int row, bool ticked);
    void DefaultConfigurationClick();

    // Filters.
    void AddNewFilterClick(); // the tree node
    void EditFilterClick();
    void AddFilterClick();
    void RemoveFilterClick();
    void DefaultFiltersClick();

    // Schedules: "Discover all", "Execute all actions", "Discover and execute all
    // actions", "Undo all" of "Add sc&hedule" and of the tree's "Schedule" node.
    void AddScheduleClick(const QString &operation);
    void EditScheduleClick();
    void RmvScdSelectedEntriesClick();
    void RmvScdEntireDefinitionClick();

    static QString GetIndexType(const QString &type);
    // The host's unique index name for a library; empty when it gives none.
    QString GetUniqueIndexName(const QString &library) const;

private:
    QString value(int row, const QString &column) const;
    QList<int> selected() const;
    bool proceed() const;
    void refresh() const;
    bool allowed(const QString &code, const QString &refusal) const;
    // Rows whose state is Y, I, S or B with their ids, in row order.
    QList<std::pair<int, qint64>> undoableRows() const;
    QList<qint64> markableIds() const;
    void runFilterDialog(const QStringList *editRow);
    bool runSchedule(const QString &type, const QString &description, const QString &startCommand, int scheduleId,
                     const QString &jobName, const QString &jobd, const QString &jobdLib, bool newId,
                     const QString &flavour);
    void removeSchedules(const QStringList &statements);
    void submitUndo(const QList<qint64> &marked, const QList<qint64> &ids, const QHash<qint64, QString> &withdrawals);
    bool withdrawUndo(const QStringList &reverts);

    ConsoleView m_view;
    ToolContext m_context;
};
