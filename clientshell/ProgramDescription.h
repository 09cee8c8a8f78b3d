#pragma once

#include "clientshell/ShellWindow.h"
#include "clientshell/ViewRegistry.h"

#include <QString>

#include <functional>

class ProgramShell;
class QMenu;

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
    // Adds the program's menus between File and Window, and its tool bar.
    std::function<void(ProgramShell &shell)> buildMenus;
    // True when buildMenus makes the whole menu bar itself, File, Window and Help
    // included: a program whose standard menus differ from the template's.
    bool ownsStandardMenus = false;
    // Adds the program's entries to Help, before About.
    std::function<void(ProgramShell &shell, QMenu *help)> buildHelp;
    // What the program shows once a sign-on succeeded.
    std::function<void(ProgramShell &shell)> afterSignOn;
    // What the program does when its main window is asked to close, before its tool
    // windows close.
    std::function<void(ProgramShell &shell)> beforeClose;
    // Asked after a view's privileges, before its window opens; false keeps it closed
    // (the check has told the user why).
    std::function<bool(ProgramShell &shell, const QString &viewId)> available;
};
