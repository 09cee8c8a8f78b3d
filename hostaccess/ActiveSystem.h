#pragma once

class QWidget;
class TBsComm;
class TBsSysList;

// The main window's system list, which names the active connection the shell hands
// to the tools it opens, and the window that parents the host's boxes. The main
// window registers its list once it exists.
class ActiveSystem
{
public:
    static void setSystemList(TBsSysList *list);
    // The active connection, or nullptr when no system is connected.
    static TBsComm *connection();
    // The main window (the system list's window), or nullptr.
    static QWidget *mainWindow();
};
