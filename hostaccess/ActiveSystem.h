#pragma once

class QWidget;
class TBsComm;
class TBsSysList;

// The main window's system list, which names the active connection that the
// runners, the id generator and the joblog window use at the moment they start.
// The main window registers its list once it exists.
class ActiveSystem
{
public:
    static void setSystemList(TBsSysList *list);
    // The active connection, or nullptr when no system is connected.
    static TBsComm *connection();
    // The main window (the system list's window), or nullptr.
    static QWidget *mainWindow();
};
