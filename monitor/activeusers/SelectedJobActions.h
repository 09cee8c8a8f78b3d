#pragma once

#include "clientshell/ToolContext.h"
#include "monitor/activeusers/JdeServerLogs.h"
#include "monitor/activeusers/QualifiedJob.h"
#include "monitor/common/MonitorState.h"

#include <functional>
#include <optional>

class AttributeDialog;
class TSysForm;

// The job actions of the active users window on the job of its selected row: the job's
// details, plan cache data and QTEMP objects, its OneWorld server logs (where the JDE.INI
// member names their folders, JdeServerLogs), its job and query attributes, hold or
// release, and end. Each first asks the list whether a job is selected (JobSelected);
// the changes also ask the privilege gate for EDITUAACT. The dialogs and viewers stand
// over the list.
class SelectedJobActions
{
public:
    // `holdCaptions` sets the hold items' captions for a job now held or not.
    SelectedJobActions(TSysForm &list, const ToolContext &context, MonitorState &state,
                       std::function<void(bool held)> holdCaptions);

    // A value of the selected row; empty without one.
    QString selectedValue(const QString &column) const;
    bool selectedHeld() const;

    // The detail of TSysForm::details() at `detail`.
    void showDetail(int detail);
    void showPlanCache();
    void showQtempObjects();
    // The standard or debug server log of the job.
    void showJdeLog(bool debug);
    bool GetJdeLogFolder(bool debug, QString &folder);
    void ShowJdeLog(bool debug, const QString &folder);
    void changeJob();
    void changeQuery();
    // Holds a job that is not held, else releases it; the list is refreshed.
    void holdOrRelease();
    // Ends the job after the user confirmed it; the list is refreshed.
    void end();

private:
    // The selected row's job; nothing (after telling the user) without a selected row
    // or with a job name not in its shape.
    std::optional<QualifiedJob> selectedJob();
    bool allowed(const QString &refusal) const;
    // Every selected row's job, for the dialogs that change them all.
    void fillAttributeDialog(AttributeDialog &dialog);
    // Shows it; the list is shown anew when the dialog closed with OK or sent anything.
    void showAttributeDialog(AttributeDialog &dialog);

    TSysForm &m_list;
    ToolContext m_context;
    MonitorState &m_state;
    JdeServerLogs m_logs;
    std::function<void(bool held)> m_holdCaptions;
};
