/*
 * Defines the program-menu item's factories, its chained modifiers and its choose step. Factories
 * fill only the fields they take. Modifiers are rvalue-qualified: each sets one field and moves
 * the item on, so they chain on a temporary, as in button(...).evenWhileBusy().
 */
#include "clientshell/MenuItem.h"

MenuItem MenuItem::menu(const QString &name, const QString &caption, QList<MenuItem> items)
{
    MenuItem item;
    item.m_name = name;
    item.m_caption = caption;
    item.m_items = std::move(items);
    item.m_isMenu = true;
    return item;
}

MenuItem MenuItem::command(const QString &name, const QString &caption, Run run)
{
    MenuItem item;
    item.m_name = name;
    item.m_caption = caption;
    item.m_run = std::move(run);
    return item;
}

MenuItem MenuItem::button(const QString &name, const QString &hint, QStyle::StandardPixmap icon, Run run)
{
    MenuItem item = command(name, hint, std::move(run));
    item.m_icon = icon;
    return item;
}

MenuItem MenuItem::separator()
{
    return MenuItem();
}

MenuItem MenuItem::evenWhileBusy() &&
{
    m_whileBusy = true;
    return std::move(*this);
}

MenuItem MenuItem::needing(ViewRegistry::Command command) &&
{
    m_needs = command;
    return std::move(*this);
}

MenuItem MenuItem::hidden() &&
{
    m_visible = false;
    return std::move(*this);
}

void MenuItem::choose(ProgramShell &shell, bool busy) const
{
    // Nothing runs for an item without a command, and nothing runs while busy unless evenWhileBusy
    // was set.
    if (m_run && (m_whileBusy || !busy))
        m_run(shell);
}
