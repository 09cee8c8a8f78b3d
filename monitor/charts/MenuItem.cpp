/*
 * Adds a captioned action with the given object name to the menu; triggering it runs handler, and
 * the connection ends when receiver is destroyed.
 */
#include "monitor/charts/MenuItem.h"

#include <QAction>
#include <QMenu>

QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, QObject *receiver,
                     std::function<void()> handler)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    QObject::connect(item, &QAction::triggered, receiver, std::move(handler));
    return item;
}
