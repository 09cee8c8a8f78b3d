/*
 * Saves and restores the signed-on user's dashboard. On save, each open MDI subwindow becomes an
 * entry, with charts placed after the other windows. DashboardLine formats the entries into one
 * line, and DashboardFile replaces that user's line while keeping every other line. On restore,
 * the user's line is parsed and each entry is reopened in order. PendingPlacement is set around
 * each reopen so the new window takes its saved frame, and DashboardLoaded stays false until the
 * restore ends. Closing the main window reads the registry settings to save silently, show the
 * save dialog or do nothing, and the dialog writes its check boxes back to the registry.
 */
#include "monitor/dashboard/Dashboard.h"

#include "clientshell/ProgramShell.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TProgressForm.h"
#include "monitor/activeusers/RefreshInterval.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TJDEStats.h"
#include "monitor/charts/TSysAct.h"
#include "monitor/common/MonitorState.h"
#include "monitor/dashboard/DashboardFile.h"
#include "monitor/dashboard/DashboardLine.h"
#include "monitor/dashboard/TSaveDashboard.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Dashboard {

namespace {

using Entry = DashboardLine::Entry;

const QString activeUsersId = QStringLiteral("ACTUSERS");

// Subwindows are walked in creation order, so the first element is the earliest opened active
// users window, which reopen uses to open charts.
QList<TSysForm *> activeUsersWindows(const ProgramShell &shell)
{
    QList<TSysForm *> windows;
    for (QMdiSubWindow *child : shell.MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *users = qobject_cast<TSysForm *>(child->widget()))
            windows << users;
    }
    return windows;
}

// The entry of an open window; nothing for a window no view id names.
std::optional<Entry> entryOf(QMdiSubWindow *child, bool focused)
{
    // The geometry is the subwindow's frame rather than the inner widget's, so a restore puts back
    // the whole MDI child.
    Entry entry;
    entry.geometry = child->geometry();
    entry.focused = focused;
    if (auto *users = qobject_cast<TSysForm *>(child->widget())) {
        entry.kind = Entry::Kind::ActiveUsers;
        entry.name = activeUsersId;
        entry.jobFilter = users->jobFilterIndex();
        entry.dataView = users->dataViewIndex();
        entry.interval = users->RefreshInterval;
    } else if (auto *chart = qobject_cast<TSysAct *>(child->widget())) {
        entry.kind = Entry::Kind::ColumnChart;
        entry.name = chart->objectName();
        entry.caption = chart->windowTitle();
        entry.pie = chart->isPie();
    } else if (auto *statistics = qobject_cast<TJDEStats *>(child->widget())) {
        entry.kind = Entry::Kind::OneWorldChart;
        entry.name = statistics->objectName();
        entry.pie = statistics->isPie();
    } else {
        entry.name = child->objectName();
    }
    // A name with a blank would become two tokens in the blank-separated line and throw off the
    // reader, and an empty name has nothing to reopen by, so such windows stay out of the
    // dashboard.
    if (entry.name.isEmpty() || entry.name.contains(u' '))
        return std::nullopt;
    return entry;
}

QString lineOf(const ProgramShell &shell, const QString &user)
{
    QList<Entry> windows;
    QList<Entry> charts;
    // Each child is compared by pointer against this one, so exactly the active subwindow is
    // marked focused.
    const QMdiSubWindow *active = shell.MdiArea->activeSubWindow();
    for (QMdiSubWindow *child : shell.MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        const std::optional<Entry> entry = entryOf(child, child == active);
        // Charts are gathered apart and appended after the other windows, because reopening a
        // chart needs an active users window that is already open.
        if (entry)
            (entry->kind == Entry::Kind::ColumnChart || entry->kind == Entry::Kind::OneWorldChart ? charts : windows)
                << *entry;
    }
    // With nothing to save, the empty result makes DashboardFile::setLineOf remove the user's line
    // instead of writing a bare user id.
    return windows.isEmpty() && charts.isEmpty() ? QString() : DashboardLine::format(user, windows + charts);
}

MonitorState::Placement placementOf(const Entry &entry)
{
    MonitorState::Placement placement;
    placement.geometry = entry.geometry;
    placement.jobFilter = entry.jobFilter;
    placement.dataView = entry.dataView;
    placement.pie = entry.pie;
    placement.focused = entry.focused;
    return placement;
}

// The restore's progress: the bar advances by 2 up to 98 at each window.
void ShowRestoreProgress(TProgressForm &progress, const QString &text)
{
    // Starting from 80, nine windows bring the bar to 98, where it stays for any further windows;
    // raise keeps the form above the windows the restore opens.
    if (progress.Bar->value() < 98)
        progress.Bar->setValue(progress.Bar->value() + 2);
    progress.Status->setText(text);
    progress.repaint();
    progress.raise();
}

QString loadingText(const Entry &entry)
{
    switch (entry.kind) {
    case Entry::Kind::ColumnChart:
        return QStringLiteral("Loading ") + entry.caption + QStringLiteral(" chart.");
    case Entry::Kind::OneWorldChart:
        return QStringLiteral("Loading JDE vs. System chart.");
    default:
        return QStringLiteral("Loading ") + entry.name + QStringLiteral(" window.");
    }
}

void reopen(ProgramShell &shell, MonitorState &state, const Entry &entry)
{
    switch (entry.kind) {
    case Entry::Kind::ActiveUsers:
        // Each active users window gets back its own interval.
        if (auto *users = qobject_cast<TSysForm *>(shell.ActivateView(entry.name))) {
            // The placement is applied first, and the saved interval is set after it on the same
            // window.
            state.LoadForm(users);
            users->setRefreshInterval(entry.interval);
        }
        break;
    case Entry::Kind::Window:
        // LoadForm gets whatever ActivateView returns for the name, with the placement of this
        // entry.
        state.LoadForm(shell.ActivateView(entry.name));
        break;
    case Entry::Kind::ColumnChart:
        // Charts are written after the windows, so their list is open by now.
        if (const QList<TSysForm *> users = activeUsersWindows(shell); !users.isEmpty())
            users.first()->OpenColumnChart(entry.column(), entry.caption);
        break;
    case Entry::Kind::OneWorldChart:
        if (const QList<TSysForm *> users = activeUsersWindows(shell); !users.isEmpty())
            users.first()->JDEOneWorldvsSystemstats1Click();
        break;
    }
}

// How an active users window's interval that is no whole number of seconds was taken;
// empty for any other entry.
QString retimedInterval(const Entry &entry)
{
    // Only when clamping changes the stored value is a note made: a taken value of 0 reads as
    // manual refresh, and otherwise the value is shown in whole seconds, so 5000 prints as "5 s".
    const qint32 taken = RefreshInterval::clamped(entry.interval);
    if (entry.kind != Entry::Kind::ActiveUsers || taken == entry.interval)
        return QString();
    return QStringLiteral("%1 ms was taken as %2")
        .arg(entry.interval)
        .arg(taken == 0 ? QStringLiteral("manual refresh") : QStringLiteral("%1 s").arg(taken / 1000));
}

void focus(MonitorState &state, ProgramShell &shell)
{
    // The QPointer turns null when the recorded window has been destroyed, so a window closed
    // meanwhile is not touched.
    QWidget *window = state.WindowToFocus;
    if (!window)
        return;
    // An MDI child is activated through its subwindow frame; a window outside the MDI area is
    // activated directly.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        shell.MdiArea->setActiveSubWindow(frame);
    else
        window->activateWindow();
}

QString corrupted(const QString &path, const QString &why)
{
    return QStringLiteral("User dashboard file ") + path + QStringLiteral(" seems to be corrupted: ") + why
           + QStringLiteral(".");
}

void storeSettings(const Settings &settings)
{
    Registry family;
    // The family key is opened for writing; when it cannot be opened, the settings are dropped
    // without a message.
    if (!family.openKey(FamilyKey::path(), true))
        return;
    family.writeBool(QStringLiteral("SaveDashboard"), settings.alwaysSave);
    family.writeBool(QStringLiteral("ShowDashboardDialog"), settings.offerDialog);
}

} // namespace

QString filePath()
{
    Registry family;
    // An unreadable key or a missing DLOPATH value gives an empty folder, so the file name then
    // stands alone, relative to the current directory.
    const QString folder =
        family.openKeyReadOnly(FamilyKey::path()) ? family.readString(QStringLiteral("DLOPATH")) : QString();
    return DashboardFile::pathIn(folder);
}

QString userOf(const ProgramShell &shell)
{
    // There is no user when the shell has no system list or no active system.
    const TBsComm *system = shell.SystemList ? shell.SystemList->ActSystem() : nullptr;
    return system ? system->UserId() : QString();
}

void restore(ProgramShell &shell, MonitorState &state)
{
    state.DashboardLoaded = false;
    state.DashboardFound = false;
    state.PendingRefreshInterval = 0;
    state.WindowToFocus = nullptr;
    const QString user = userOf(shell);
    DashboardFile file(filePath());
    // After a failed load the file holds no lines, so nothing is reopened, but the focus and flag
    // steps below still run.
    if (!file.load())
        Dialogs::showMessage(corrupted(file.path(), file.error()));
    const QString line = file.lineOf(user);
    // A line shorter than twice the user id's length counts as no dashboard, and DashboardFound
    // stays false.
    if (!user.isEmpty() && line.size() >= 2 * user.size()) {
        state.DashboardFound = true;
        const DashboardLine::Parsed parsed = DashboardLine::parse(line, user);
        TProgressForm progress(&shell);
        progress.setObjectName(QStringLiteral("DashboardProgress"));
        progress.Bar->setValue(80);
        progress.show();
        QStringList retimed;
        for (const Entry &entry : parsed.entries) {
            ShowRestoreProgress(progress, loadingText(entry));
            // The placement exists only while this entry is reopened, so LoadForm applies it to
            // this entry's window alone and no window opened later takes it.
            state.PendingPlacement = placementOf(entry);
            reopen(shell, state, entry);
            state.PendingPlacement.reset();
            if (const QString taken = retimedInterval(entry); !taken.isEmpty())
                retimed << taken;
        }
        // The entries read before the damage are already open here; the error is shown once, after
        // them.
        if (!parsed.error.isEmpty())
            Dialogs::showMessage(corrupted(file.path(), QStringLiteral("in the line of user ") + user + u' ' + parsed.error));
        if (!retimed.isEmpty())
            Dialogs::showMessage(QStringLiteral("Refresh intervals are whole seconds: in the dashboard of user %1, %2.")
                                     .arg(user, retimed.join(QStringLiteral("; "))));
    }
    // This runs whether or not a line was found; with WindowToFocus still null from the reset
    // above, it does nothing.
    focus(state, shell);
    state.PendingPlacement.reset();
    state.WindowToFocus = nullptr;
    // DashboardLoaded goes back to true only here, after the focus has been set and the pending
    // state cleared.
    state.DashboardLoaded = true;
}

bool save(const ProgramShell &shell)
{
    const QString user = userOf(shell);
    if (user.isEmpty())
        return false;
    DashboardFile file(filePath());
    // A file that cannot be read is not overwritten: it holds the other users' lines.
    if (!file.load()) {
        Dialogs::showMessage(QStringLiteral("The dashboard could not be saved: ") + file.path()
                             + QStringLiteral(" cannot be read (") + file.error() + QStringLiteral(")."));
        return false;
    }
    // An empty line from lineOf removes this user's entry; every other user's line is written back
    // unchanged.
    file.setLineOf(user, lineOf(shell, user));
    if (!file.save()) {
        Dialogs::showMessage(QStringLiteral("The dashboard could not be saved to ") + file.path()
                             + QStringLiteral(": ") + file.error());
        return false;
    }
    return true;
}

Settings readSettings()
{
    Settings settings;
    Registry family;
    if (!family.openKeyReadOnly(FamilyKey::path()))
        return settings;
    settings.alwaysSave = family.readBool(QStringLiteral("SaveDashboard"), false);
    // When alwaysSave is set, offerDialog is false whatever ShowDashboardDialog holds; without the
    // key, the defaults are save false and ask true.
    settings.offerDialog = !settings.alwaysSave && family.readBool(QStringLiteral("ShowDashboardDialog"), true);
    return settings;
}

void closeQuery(ProgramShell &shell)
{
    if (userOf(shell).isEmpty())
        return; // no one signed on: no line to save
    const Settings settings = readSettings();
    // Saving without asking wins over the dialog, and when both are off the close saves nothing.
    if (settings.alwaysSave)
        save(shell);
    else if (settings.offerDialog)
        DashboardClick(shell);
}

void DashboardClick(ProgramShell &shell)
{
    const Settings settings = readSettings();
    // The dialog takes "don't show again", the inverse of offerDialog.
    TSaveDashboard dialog(settings.alwaysSave, !settings.offerDialog, &shell);
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        save(shell);
    // The settings are stored whether the dialog was accepted or rejected. For example, leaving
    // CheckBox1 unticked and ticking CheckBox2 stores SaveDashboard false and ShowDashboardDialog
    // false, so closeQuery then does nothing.
    storeSettings({dialog.CheckBox1->isChecked(), !dialog.CheckBox2->isChecked()});
}

} // namespace Dashboard
