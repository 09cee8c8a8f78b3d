/*
 * Builds the navigator tree and keeps, in each item's data roles, its kind, its command code and,
 * for assigned policies, the full assignment. Nodes are found again by kind at the top level and
 * by display text below it. The set methods replace the children of a command node, of Users or of
 * a profile. Drag and drop is limited to template nodes dragged inside this tree onto profile
 * nodes, and a drop only emits templateDropped. Releasing Delete emits deletePressed for the
 * current item.
 */
#include "resources/shell/CommandTree.h"

#include "resources/templates/CommandCode.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>

namespace {

using Kind = NavigatorNode::Kind;

// Custom roles start at Qt::UserRole so they cannot clash with Qt's own; the rest follow on as
// UserRole + 1 to + 4.
enum Role { KindRole = Qt::UserRole, CommandRole, ProfileRole, TimeIdRole, TemplateRole };

const QStringList &reportCategories()
{
    // Built once, on the first call.
    static const QStringList categories{"Policy", "History", "Operation", "User", "Product"};
    return categories;
}

} // namespace

CommandTree::CommandTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("CommandTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    // Top-level topics are added in this order, each findable later by topicNode.
    addNode(nullptr, QStringLiteral("General Information"), Kind::GeneralInformation);
    QTreeWidgetItem *policies = addNode(nullptr, QStringLiteral("Policies"), Kind::Policies);
    // Each command shows its display name and carries its code in CommandRole; commandNode later
    // finds it by that display name.
    for (const QString &code : CommandCode::codes())
        addNode(policies, CommandCode::displayName(code), Kind::Command, code);
    addNode(nullptr, QStringLiteral("Users"), Kind::Users);
    QTreeWidgetItem *reports = addNode(nullptr, QStringLiteral("Reports"), Kind::Reports);
    for (const QString &category : reportCategories())
        addNode(reports, category, Kind::ReportCategory);
}

QTreeWidgetItem *CommandTree::addNode(QTreeWidgetItem *parent, const QString &text, Kind kind, const QString &command)
{
    // A null parent makes a top-level item.
    auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(this, {text});
    item->setData(0, KindRole, int(kind));
    // Every node stores a command, empty for nodes that are not tied to one.
    item->setData(0, CommandRole, command);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only template nodes can be dragged and only profile nodes accept drops; startDrag and
    // dropTarget check the kind again.
    if (kind == Kind::Template)
        flags |= Qt::ItemIsDragEnabled;
    if (kind == Kind::Profile)
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    return item;
}

NavigatorNode CommandTree::nodeOf(const QTreeWidgetItem *item)
{
    // A null item yields a default NavigatorNode.
    if (!item)
        return {};
    return {Kind(item->data(0, KindRole).toInt()), item->text(0), item->data(0, CommandRole).toString()};
}

std::optional<Assignment> CommandTree::assignmentOf(const QTreeWidgetItem *item)
{
    // Any node of another kind yields no assignment.
    if (nodeOf(item).kind != Kind::AssignedPolicy)
        return std::nullopt;
    // For assigned nodes, CommandRole holds the assignment's exitType, as written by setAssigned.
    return Assignment{item->data(0, ProfileRole).toString(), item->data(0, TimeIdRole).toInt(),
                      item->data(0, TemplateRole).toString(), item->data(0, CommandRole).toString()};
}

QTreeWidgetItem *CommandTree::topicNode(Kind kind) const
{
    // Returns the first top-level node of that kind, or null if there is none.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (nodeOf(topLevelItem(i)).kind == kind)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem *CommandTree::childNamed(QTreeWidgetItem *parent, const QString &text) const
{
    // A null parent yields null; with duplicate texts, the first child wins.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem *CommandTree::commandNode(const QString &code) const
{
    // Looked up by display name, because that is the node's text.
    return childNamed(topicNode(Kind::Policies), CommandCode::displayName(code));
}

QTreeWidgetItem *CommandTree::profileNode(const QString &profile) const
{
    return childNamed(topicNode(Kind::Users), profile);
}

QTreeWidgetItem *CommandTree::assignedNode(const Assignment &assignment) const
{
    QTreeWidgetItem *profile = profileNode(assignment.profile);
    for (int i = 0; profile && i < profile->childCount(); ++i) {
        // Matches with Assignment's equality on all its stored fields.
        if (assignmentOf(profile->child(i)) == assignment)
            return profile->child(i);
    }
    return nullptr;
}

void CommandTree::setTemplates(const QString &code, const QStringList &templates)
{
    QTreeWidgetItem *command = commandNode(code);
    // The command node must exist, so the code must be one of CommandCode::codes(); its expanded
    // state is kept across the refill.
    const bool expanded = command->isExpanded();
    // takeChildren detaches the old nodes and qDeleteAll frees them before the new ones are added.
    qDeleteAll(command->takeChildren());
    for (const QString &name : templates)
        addNode(command, name, Kind::Template, code);
    command->setExpanded(expanded);
}

void CommandTree::setProfiles(const QStringList &profiles)
{
    QTreeWidgetItem *users = topicNode(Kind::Users);
    // The Users topic is always created by the constructor.
    qDeleteAll(users->takeChildren());
    for (const QString &profile : profiles)
        addNode(users, profile, Kind::Profile);
}

void CommandTree::setAssigned(QTreeWidgetItem *profile, const QList<std::pair<QString, Assignment>> &assigned)
{
    // The profile must be non-null; its old children are replaced entirely.
    qDeleteAll(profile->takeChildren());
    for (const auto &[text, assignment] : assigned) {
        // The exitType goes in CommandRole and the other fields in their own roles, so
        // assignmentOf can rebuild the same assignment.
        QTreeWidgetItem *item = addNode(profile, text, Kind::AssignedPolicy, assignment.exitType);
        item->setData(0, ProfileRole, assignment.profile);
        item->setData(0, TimeIdRole, assignment.timeId);
        item->setData(0, TemplateRole, assignment.templateName);
    }
}

void CommandTree::keyReleaseEvent(QKeyEvent *event)
{
    // The base handler runs first so normal key handling is kept; the signal comes on release, and
    // only with a current item.
    QTreeWidget::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Delete && currentItem())
        emit deletePressed(currentItem());
}

void CommandTree::startDrag(Qt::DropActions actions)
{
    // The base startDrag runs the whole drag before returning, so m_dragged is set during every
    // drag and drop event of a template drag and is null otherwise.
    m_dragged = nodeOf(currentItem()).kind == Kind::Template ? currentItem() : nullptr;
    if (m_dragged)
        QTreeWidget::startDrag(actions);
    m_dragged = nullptr;
}

QTreeWidgetItem *CommandTree::dropTarget(const QPoint &position) const
{
    QTreeWidgetItem *target = itemAt(position);
    // Only a profile node under the cursor counts; any other position gives null.
    return nodeOf(target).kind == Kind::Profile ? target : nullptr;
}

void CommandTree::dragMoveEvent(QDragMoveEvent *event)
{
    // Drags from outside this tree, or ones that did not start on a template, are refused.
    if (m_dragged && event->source() == this && dropTarget(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CommandTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *profile = dropTarget(event->position().toPoint());
    if (!m_dragged || event->source() != this || !profile) {
        event->ignore();
        return;
    }
    // The tree itself never moves nodes: the assignment is written, then the tree is
    // filled again from the host.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Emitted while startDrag is still running, so m_dragged still points at the template node.
    emit templateDropped(m_dragged, profile);
}
