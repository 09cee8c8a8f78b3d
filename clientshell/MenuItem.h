#pragma once

#include "clientshell/ViewRegistry.h"

#include <QList>
#include <QString>
#include <QStyle>

#include <functional>
#include <optional>

class ProgramShell;

// One item of a program's menus or tool bar, as its description lists it: a menu with
// its items, a command (a menu entry or a tool-bar button), or a separator. The shell
// makes the items; a command does nothing while host work runs unless it says so.
class MenuItem
{
public:
    using Run = std::function<void(ProgramShell &shell)>;

    // A menu named `name` (its objectName; none when empty) holding `items`.
    static MenuItem menu(const QString &name, const QString &caption, QList<MenuItem> items);
    // A menu entry; `run` empty makes an entry with no command behind it.
    static MenuItem command(const QString &name, const QString &caption, Run run);
    // A tool-bar button showing `hint` as its text and tip.
    static MenuItem button(const QString &name, const QString &hint, QStyle::StandardPixmap icon, Run run);
    static MenuItem separator();

    // The command runs even while host work runs.
    MenuItem evenWhileBusy() &&;
    // Enabled only when a linked tool provides `command`.
    MenuItem needing(ViewRegistry::Command command) &&;
    MenuItem hidden() &&;

    bool isMenu() const { return m_isMenu; }
    bool isSeparator() const { return m_name.isEmpty() && !m_isMenu; }
    const QString &name() const { return m_name; }
    const QString &caption() const { return m_caption; }
    const QList<MenuItem> &items() const { return m_items; }
    const std::optional<QStyle::StandardPixmap> &icon() const { return m_icon; }
    const std::optional<ViewRegistry::Command> &needs() const { return m_needs; }
    bool isVisible() const { return m_visible; }
    // What the item does when chosen, `busy` telling whether host work runs.
    void choose(ProgramShell &shell, bool busy) const;

private:
    QString m_name;
    QString m_caption;
    Run m_run;
    QList<MenuItem> m_items;
    std::optional<QStyle::StandardPixmap> m_icon;
    std::optional<ViewRegistry::Command> m_needs;
    bool m_isMenu = false;
    bool m_whileBusy = false;
    bool m_visible = true;
};
