/*
 * Turns ToolCommand data into Qt menus, actions, tool-bar drop-down buttons and push buttons for
 * one window. add walks the items and sends each one to makeMenu, makeDropDown or makeCommand.
 * makeMenu and popup call add again for nested items, so menus of any depth come out the same way.
 * Every way of running a command, whether an action, a tool button or a push button, goes through
 * chooser, which reads the host-work state at the moment of the click.
 */
#include "clientshell/MenuBuilder.h"

#include "platform/InputFilter.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// The one rule: a command does nothing while host work runs, unless it says it may.
auto chooser(const ToolCommand &item)
{
    // The item is copied into the slot, so the builder may be a temporary. Whether host work runs
    // is read at each click, not when the item is made.
    return [item] { item.choose(InputFilter::isInstalled()); };
}

} // namespace

MenuBuilder::MenuBuilder(QWidget *window, std::function<bool(ViewRegistry::Command)> provides)
    : m_window(window), m_provides(std::move(provides))
{
}

void MenuBuilder::add(QWidget *to, const QList<ToolCommand> &items) const
{
    for (const ToolCommand &item : items) {
        QAction *action = item.isMenu() ? makeMenu(to, item)
                          : item.isDropDown() ? makeDropDown(to, item)
                                              : makeCommand(to, item);
        // For a drop-down this is the tool bar's widget action, so hiding it also hides the
        // button.
        action->setVisible(item.isVisible());
        // makeDropDown has already put the button in the tool bar through addWidget; adding its
        // action again would list it twice.
        if (!item.isDropDown())
            to->addAction(action);
    }
}

QMenu *MenuBuilder::popup(const QString &name, const QList<ToolCommand> &items) const
{
    auto *menu = new QMenu(m_window);
    menu->setObjectName(name);
    add(menu, items);
    return menu;
}

void MenuBuilder::addButtons(QBoxLayout *row, const QList<ToolCommand> &items) const
{
    for (const ToolCommand &item : items) {
        auto *button = new QPushButton(item.caption(), m_window);
        button->setObjectName(item.name());
        if (!item.isVisible())
            button->hide();
        QObject::connect(button, &QPushButton::clicked, m_window, chooser(item));
        row->addWidget(button);
    }
}

QAction *MenuBuilder::makeMenu(QWidget *to, const ToolCommand &item) const
{
    auto *menu = new QMenu(item.caption(), to);
    menu->setObjectName(item.name());
    // Both the menu and its action carry the name, so a lookup by objectName finds it among menus
    // or among actions.
    menu->menuAction()->setObjectName(item.name());
    add(menu, item.items());
    return menu->menuAction();
}

QAction *MenuBuilder::makeCommand(QWidget *to, const ToolCommand &item) const
{
    auto *action = new QAction(item.caption(), to);
    action->setObjectName(item.name());
    if (item.isSeparator()) {
        action->setSeparator(true);
        return action;
    }
    if (item.icon()) {
        action->setIcon(m_window->style()->standardIcon(*item.icon()));
        action->setToolTip(item.caption());
    }
    // A button's caption serves as its tip unless an explicit tip is given, which replaces it
    // here.
    if (!item.tip().isEmpty())
        action->setToolTip(item.tip());
    // Without a provides function, an item that needs a command stays disabled.
    if (item.needs())
        action->setEnabled(m_provides && m_provides(*item.needs()));
    action->setCheckable(item.isCheckable());
    action->setShortcut(item.shortcut());
    if (item.keysAnywhere()) {
        // The action also goes on the window, so its keys work while focus is anywhere inside it,
        // not only where its menu or bar is.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_window->addAction(action);
    }
    QObject::connect(action, &QAction::triggered, m_window, chooser(item));
    return action;
}

// A click on the button runs its command, the arrow beside it opens its menu; a button
// without a command opens its menu at once.
QAction *MenuBuilder::makeDropDown(QWidget *to, const ToolCommand &item) const
{
    // Only a tool bar can hold the button; the assert stops other targets in debug builds.
    auto *bar = qobject_cast<QToolBar *>(to);
    Q_ASSERT(bar);
    auto *button = new QToolButton(bar);
    button->setObjectName(item.name());
    button->setText(item.caption());
    // A drop-down holds its one menu as its first item; that menu's name and items make the popup,
    // which the window owns.
    button->setMenu(popup(item.items().first().name(), item.items().first().items()));
    if (!item.hasCommand()) {
        button->setPopupMode(QToolButton::InstantPopup);
        return bar->addWidget(button);
    }
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolTip(item.caption());
    QObject::connect(button, &QToolButton::clicked, m_window, chooser(item));
    return bar->addWidget(button);
}
