#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

// A menu item named `name` that runs `handler` while `receiver` lives.
QAction *addNamedAction(QMenu *menu, const QString &name, const QString &caption, QObject *receiver,
                        std::function<void()> handler);
