/*
 * Appends an action with the caption to the menu and gives it the object name it is found by. Its
 * trigger is connected to handler, with receiver as the connection's context.
 */
#include "monitor/charts/NamedAction.h"

#include <QAction>
#include <QMenu>

QAction *addNamedAction(QMenu *menu, const QString &name, const QString &caption, QObject *receiver,
                        std::function<void()> handler)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    QObject::connect(item, &QAction::triggered, receiver, std::move(handler));
    return item;
}
