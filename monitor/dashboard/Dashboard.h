#pragma once

#include <QString>

class ProgramShell;
struct MonitorState;

// The monitor user's dashboard: the open tool windows with their places, the active
// users windows' job filters, data views and refresh intervals, their charts and the
// focus, kept as the user's line of the dashboard file in the layout folder. Restored
// right after each sign-on, saved when the main window closes.
namespace Dashboard {

// The file in the DLOPATH folder.
QString filePath();
// The signed-on user whose line is read and written; empty when none is signed on.
QString userOf(const ProgramShell &shell);

// Opens the windows of the user's line; sets DashboardFound when there is a line, and
// keeps DashboardLoaded false meanwhile. A line damaged part way is reported once;
// the windows before the damage stay open.
void restore(ProgramShell &shell, MonitorState &state);
// Writes the user's line from the open windows (none: removes it), keeping every
// other line; false after telling the user why not.
bool save(const ProgramShell &shell);

// The settings SaveDashboard and ShowDashboardDialog.
struct Settings
{
    bool alwaysSave = false;
    bool offerDialog = true;
};
Settings readSettings();

// The main window's close: save without asking, ask, or nothing, as the settings say;
// nothing when no one is signed on.
void closeQuery(ProgramShell &shell);
// "Save dashboard dialogue": asks, saves on request and stores the two check boxes.
void DashboardClick(ProgramShell &shell);

} // namespace Dashboard
