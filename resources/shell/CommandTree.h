#pragma once

#include "resources/assignment/Assignment.h"
#include "resources/navigator/NavigatorNode.h"

#include <QTreeWidget>

#include <optional>

// The navigator's tree: General Information, the Policies with a node per command and
// its templates, the Users with the policies assigned to them, and the report
// categories. Each node knows what it stands for; a template dragged onto a profile
// asks for its assignment, and the Delete key deletes the template or the assignment
// under it.
class CommandTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CommandTree(QWidget *parent = nullptr);

    static NavigatorNode nodeOf(const QTreeWidgetItem *item);
    // The assignment an assigned-policy node stands for.
    static std::optional<Assignment> assignmentOf(const QTreeWidgetItem *item);

    QTreeWidgetItem *topicNode(NavigatorNode::Kind kind) const;
    QTreeWidgetItem *commandNode(const QString &code) const;
    QTreeWidgetItem *profileNode(const QString &profile) const;
    // The node of an assigned policy under its profile; null when it shows none.
    QTreeWidgetItem *assignedNode(const Assignment &assignment) const;

    // The templates under a command node, in the given order; the node keeps its state.
    void setTemplates(const QString &code, const QStringList &templates);
    void setProfiles(const QStringList &profiles);
    // The policies assigned to a profile, each with the assignment it stands for.
    void setAssigned(QTreeWidgetItem *profile, const QList<std::pair<QString, Assignment>> &assigned);

signals:
    // A template node was dropped onto a profile node.
    void templateDropped(QTreeWidgetItem *templateNode, QTreeWidgetItem *profile);
    void deletePressed(QTreeWidgetItem *node);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, NavigatorNode::Kind kind,
                             const QString &command = QString());
    QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text) const;
    QTreeWidgetItem *dropTarget(const QPoint &position) const;

    QTreeWidgetItem *m_dragged = nullptr;
};
