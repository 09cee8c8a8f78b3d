#pragma once

#include "clientshell/MenuEntry.h"

#include <functional>

class QAction;
class QBoxLayout;
class QMenu;
class QWidget;

// Makes a window's menus, tool bars, popup menus and context actions from their items.
// Every command of them is chosen here: the one place that holds a command back while
// host work runs (a host wait's input filter is installed), for the programs' main
// windows and the tools' windows alike.
class MenuBuilder
{
public:
    // Items are made for `window`, which owns what has no other owner and whose style
    // draws the buttons' icons. An item needing a command of the program's tools is
    // disabled unless `provides` says the command is there.
    explicit MenuBuilder(QWidget *window, std::function<bool(ViewRegistry::Command)> provides = {});

    // Adds the items to a menu bar, a menu, a tool bar or a widget's own actions (its
    // context menu); a drop-down button only goes into a tool bar.
    void add(QWidget *to, const QList<ToolCommand> &items) const;
    // A popup menu named `name` holding the items.
    QMenu *popup(const QString &name, const QList<ToolCommand> &items) const;
    // A push button of each item, in a row.
    void addButtons(QBoxLayout *row, const QList<ToolCommand> &items) const;

private:
    QAction *makeMenu(QWidget *to, const ToolCommand &item) const;
    QAction *makeCommand(QWidget *to, const ToolCommand &item) const;
    QAction *makeDropDown(QWidget *to, const ToolCommand &item) const;

    QWidget *m_window;
    std::function<bool(ViewRegistry::Command)> m_provides;
};
