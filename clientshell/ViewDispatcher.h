#pragma once

#include "clientshell/ViewRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PrivilegeGate;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Opens the tools of a program's main window by view id: asks the privilege gate for
// what the view table says the view needs, brings an open window of that id to the
// front or has the registry make one, and names it after the id so that the next
// request finds it.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class ViewDispatcher
{
public:
    ViewDispatcher(QMdiArea *area, const PrivilegeGate &gate, const ViewRegistry &registry);

    // The id is compared upper-cased. A view id with an action runs it; an alias opens
    // its target. A refused privilege shows the view's refusal in a plain box and opens
    // nothing; an unknown id does nothing. A granted view whose window no linked tool
    // registers says so in a box. Returns the tool window brought to the front or
    // opened, nullptr when there is none.
    QWidget *ActivateView(const QString &id);

    // True when every code is granted; otherwise shows `refusal` and returns false.
    bool checkPrivileges(const QStringList &codes, const QString &refusal) const;
    // "You are not authorized to `what`. ..."
    static QString refusal(const QString &what);
    static QString notBuiltYet();

    // What a view's action asks: the privilege gate's answer, and the program's modal
    // command (saying so when no linked tool provides it).
    bool granted(const QString &code) const;
    void runCommand(ViewRegistry::Command command) const;

    // The MDI children in the frame's order (the order they were opened).
    QList<QMdiSubWindow *> children() const;

    // Asked after a view's privileges, before its window opens; false keeps it closed
    // (the check has told the user why).
    std::function<bool(const QString &viewId)> available;
    // What a window opened now takes from the main window.
    std::function<ToolContext()> context;

private:
    // The open window that answers `id`, searching from `from` on; -1 when none.
    int findChild(const QString &id, int from) const;
    QWidget *open(const ViewRequest &request);
    void bringToFront(QMdiSubWindow *child) const;

    QMdiArea *m_area;
    const PrivilegeGate &m_gate;
    const ViewRegistry &m_registry;
};
