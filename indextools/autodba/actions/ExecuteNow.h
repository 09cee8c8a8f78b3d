#pragma once

#include "indextools/autodba/actions/AutoDbaPrivileges.h"

#include <QList>

// The immediate host commands of the tree's "Execute now" node: the privileges each
// needs, its confirmation and its command, sent unqualified.
namespace ExecuteNow {

struct Node
{
    QString text;
    QList<Privilege> privileges;
    QString confirmation;
    QString command;
};

// "Discover all", "Execute all actions", "Discover and execute all actions", "Undo all".
const QList<Node> &nodes();
const Node *find(const QString &text);

} // namespace ExecuteNow
