#pragma once

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the monitor's main window holds for its tool windows beside the shell's own
// state: whether a dashboard restore is running, the placement a restore gives the
// next window it opens, and the JDE.INI flags that the JDE.INI editor and the active
// users window share.
struct MonitorState
{
    // Set when no dashboard restore runs: tool windows then report empty results.
    bool DashboardLoaded = true;
    std::optional<QRect> PendingPlacement;
    bool JdeAliasCreated = false;
    bool JdeIniEdited = false;

    // Where the JDE.INI source member lives (library and source file); asked first
    // without and then with the location dialog. Empty until the OneWorld settings
    // are part of the program.
    struct JdeIniLocation
    {
        QString library;
        QString file;
    };
    std::function<std::optional<JdeIniLocation>(bool askUser)> jdeIniLocation;

    // Applies the pending placement to a window just created.
    void LoadForm(QWidget *window);
};
