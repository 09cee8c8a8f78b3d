#pragma once

#include "clientshell/MenuItem.h"
#include "clientshell/ShellWindow.h"
#include "clientshell/ViewRegistry.h"

#include <QList>
#include <QString>

#include <functional>

class ProgramShell;

// What makes a program of the suite out of the shell template: its texts, its registry
// catalogue, its view table and the tools' windows, its menus and tool bar, its own Help
// entries and what it shows after sign-on. A program is this description plus the tool
// folders it links. Empty functions are parts the program does without.
struct ProgramDescription
{
    ShellWindow::Texts texts;
    // The version of the program's registry catalogue, and the writing of its rows when
    // the stored catalogue is older.
    QString catalogueVersion;
    std::function<void(const QString &version)> registerCatalogue;
    ViewRegistry views;
    // The program's menus between File and Window.
    QList<MenuItem> menus;
    // True when `menus` are the whole menu bar, File, Window and Help included: a
    // program whose standard menus differ from the template's.
    bool ownsStandardMenus = false;
    // The program's entries in Help, before About.
    QList<MenuItem> helpItems;
    // The program's tool bar (ToolBar1, fixed in place); none when empty.
    QList<MenuItem> toolBar;
    // What the program adds to its window once the menus and tool bar are made.
    std::function<void(ProgramShell &shell)> buildWindow;
    // What the program shows once a sign-on succeeded.
    std::function<void(ProgramShell &shell)> afterSignOn;
    // What the program does when its main window is asked to close, before its tool
    // windows close.
    std::function<void(ProgramShell &shell)> beforeClose;
    // Asked after a view's privileges, before its window opens; false keeps it closed
    // (the check has told the user why).
    std::function<bool(ProgramShell &shell, const QString &viewId)> available;
};
