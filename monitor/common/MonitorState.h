#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TBsComm;

// What the monitor's main window holds for its tool windows beside the shell's own
// state: whether a dashboard restore is running, the placement a restore gives the
// next window it opens, and the JDE.INI flags that the JDE.INI editor and the active
// users window share.
struct MonitorState
{
    // A dashboard entry being restored: the window's frame and, where the window has
    // them, its job filter and data view (-1: none) and its chart kind.
    struct Placement
    {
        QRect geometry;
        int jobFilter = -1;
        int dataView = -1;
        bool pie = false;
        bool focused = false;
    };

    // Set when no dashboard restore runs: tool windows then report empty results.
    bool DashboardLoaded = true;
    // The user's line was found and used at the last sign-on.
    bool DashboardFound = false;
    std::optional<Placement> PendingPlacement;
    qint32 PendingRefreshInterval = 0; // milliseconds; 0: none
    QPointer<QWidget> WindowToFocus;
    bool JdeAliasCreated = false;
    bool JdeIniEdited = false;

    // Where the JDE.INI source member lives (library and source file); asked first
    // without and then with the location dialog.
    struct JdeIniLocation
    {
        QString library;
        QString file;
    };
    std::function<std::optional<JdeIniLocation>(TBsComm *connection, bool askUser)> jdeIniLocation;

    // Sets the main window's open mode ("NORMAL" or "WIZARD") that the next tool it
    // opens is given; empty outside a main window.
    std::function<void(const QString &mode)> setOpenMode;

    // Applies the pending placement to a window just created; the restore clears it
    // once the window is open, so windows opened later keep their own placement.
    void LoadForm(QWidget *window);
};
