#pragma once

#include "clientshell/ViewRegistry.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

#include <functional>
#include <optional>
#include <tuple>

// One item of a window's menus or tool bar, as data: a menu with its items, a command
// (a menu entry or a tool-bar button), a tool-bar button with a menu beside it, or a
// separator. A command runs with `Args`: a program's menus hand their shell over
// (MenuItem), a tool's commands take nothing (ToolCommand). MenuBuilder makes the items,
// and a command does nothing while host work runs unless it says so.
template<typename... Args>
class MenuEntry
{
public:
    using Run = std::function<void(Args...)>;

    // A menu named `name` (its objectName; none when empty) holding `items`.
    static MenuEntry menu(const QString &name, const QString &caption, QList<MenuEntry> items)
    {
        MenuEntry item;
        item.m_name = name;
        item.m_caption = caption;
        item.m_items = std::move(items);
        item.m_isMenu = true;
        return item;
    }
    // A menu entry; `run` empty makes an entry with no command behind it.
    static MenuEntry command(const QString &name, const QString &caption, Run run)
    {
        MenuEntry item;
        item.m_name = name;
        item.m_caption = caption;
        item.m_run = std::move(run);
        return item;
    }
    // A tool-bar button showing `hint` as its text and tip.
    static MenuEntry button(const QString &name, const QString &hint, QStyle::StandardPixmap icon, Run run)
    {
        MenuEntry item = command(name, hint, std::move(run));
        item.m_icon = icon;
        return item;
    }
    // A tool-bar button showing `hint`, which runs `run`, with the menu `menu` beside it;
    // without a command the button only opens its menu.
    static MenuEntry dropDown(const QString &name, const QString &hint, Run run, MenuEntry menu)
    {
        MenuEntry item = command(name, hint, std::move(run));
        item.m_items = {std::move(menu)};
        item.m_isDropDown = true;
        return item;
    }
    static MenuEntry separator() { return MenuEntry(); }

    // The command runs even while host work runs.
    MenuEntry evenWhileBusy() &&
    {
        m_whileBusy = true;
        return std::move(*this);
    }
    // Enabled only when a linked tool provides `command`.
    MenuEntry needing(ViewRegistry::Command command) &&
    {
        m_needs = command;
        return std::move(*this);
    }
    MenuEntry hidden() &&
    {
        m_visible = false;
        return std::move(*this);
    }
    // The entry shows a check mark, which its window sets.
    MenuEntry checkable() &&
    {
        m_checkable = true;
        return std::move(*this);
    }
    MenuEntry withShortcut(const QKeySequence &keys) &&
    {
        m_shortcut = keys;
        return std::move(*this);
    }
    // The keys run the command anywhere in the window, not only where its menu is.
    MenuEntry withKeysAnywhere(const QKeySequence &keys) &&
    {
        m_shortcut = keys;
        m_keysAnywhere = true;
        return std::move(*this);
    }
    // The tip, where it says more than the caption.
    MenuEntry withTip(const QString &tip) &&
    {
        m_tip = tip;
        return std::move(*this);
    }

    bool isMenu() const { return m_isMenu; }
    bool isDropDown() const { return m_isDropDown; }
    bool isSeparator() const { return !m_isMenu && m_name.isEmpty() && m_caption.isEmpty(); }
    const QString &name() const { return m_name; }
    const QString &caption() const { return m_caption; }
    // A menu's items; a drop-down button's one menu.
    const QList<MenuEntry> &items() const { return m_items; }
    const std::optional<QStyle::StandardPixmap> &icon() const { return m_icon; }
    const std::optional<ViewRegistry::Command> &needs() const { return m_needs; }
    bool isVisible() const { return m_visible; }
    bool isCheckable() const { return m_checkable; }
    const QKeySequence &shortcut() const { return m_shortcut; }
    bool keysAnywhere() const { return m_keysAnywhere; }
    bool hasCommand() const { return bool(m_run); }
    const QString &tip() const { return m_tip; }

    // What the item does when chosen, `busy` telling whether host work runs.
    void choose(Args... args, bool busy) const
    {
        if (m_run && (m_whileBusy || !busy))
            m_run(args...);
    }

    // The same item, and its items, with `args` bound to their commands.
    MenuEntry<> boundTo(Args... args) const
    {
        MenuEntry<> bound = m_isMenu ? MenuEntry<>::menu(m_name, m_caption, {})
                                     : MenuEntry<>::command(m_name, m_caption, bind(std::tuple<Args...>(args...)));
        bound.m_icon = m_icon;
        bound.m_needs = m_needs;
        bound.m_isDropDown = m_isDropDown;
        bound.m_whileBusy = m_whileBusy;
        bound.m_visible = m_visible;
        bound.m_checkable = m_checkable;
        bound.m_shortcut = m_shortcut;
        bound.m_keysAnywhere = m_keysAnywhere;
        bound.m_tip = m_tip;
        for (const MenuEntry &item : m_items)
            bound.m_items << item.boundTo(args...);
        return bound;
    }

private:
    template<typename...>
    friend class MenuEntry;

    std::function<void()> bind(std::tuple<Args...> args) const
    {
        if (!m_run)
            return {};
        return [run = m_run, args = std::move(args)] { std::apply(run, args); };
    }

    QString m_name;
    QString m_caption;
    Run m_run;
    QList<MenuEntry> m_items;
    std::optional<QStyle::StandardPixmap> m_icon;
    std::optional<ViewRegistry::Command> m_needs;
    QKeySequence m_shortcut;
    QString m_tip;
    bool m_isMenu = false;
    bool m_isDropDown = false;
    bool m_whileBusy = false;
    bool m_visible = true;
    bool m_checkable = false;
    bool m_keysAnywhere = false;
};

// A command of a tool window's menus, tool bar or buttons.
using ToolCommand = MenuEntry<>;
