#pragma once

#include "indextools/autodba/console/AutoDbaActions.h"

#include <QTreeWidget>

// The console's fixed tree of views and actions: "View advice" (with the advice
// categories below All advised and Implemented advice), "Configure Autonomic DBA",
// "Filters", "Schedule", "Execute now" and "Logs", each node with its picture, the rows
// as high as the pictures, and wide enough for every node's label.
class AutoDbaTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit AutoDbaTree(QWidget *parent = nullptr);

    // The node at a path of texts from its root, such as "View advice/All advised".
    QTreeWidgetItem *node(const QString &path) const;
    // The text of a node's parent; empty for a root.
    static QString parentText(const QTreeWidgetItem *item);
    // The action of an action node; false for any other node.
    static bool actionOf(const QTreeWidgetItem *item, AutoDbaAction *action);

private:
    int labelWidth() const;
};
