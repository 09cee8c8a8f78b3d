/*
 * A node of a TMSTreeView that carries image indexes, data and an order key. GetNext and GetPrev
 * walk the tree in display order, going into children and across top-level items. MoveTo detaches
 * a node, reinserts it beside or under another node with the view's signals blocked, and then
 * gives it order keys between its new neighbours through the view's Items(). The icon comes from
 * Items().nodeIcon, so it is only set while the node belongs to a TMSTreeView.
 */
#include "clientshell/widgets/TMSTreeNode.h"

#include "clientshell/widgets/TMSTreeView.h"

#include <algorithm>

TMSTreeNode::TMSTreeNode(const QString &text)
    : QTreeWidgetItem(Type)
{
    setText(text);
}

void TMSTreeNode::setImageIndex(int index)
{
    m_imageIndex = index;
    updateIcon();
}

void TMSTreeNode::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    updateIcon();
}

void TMSTreeNode::updateIcon()
{
    TMSTreeView *owner = view();
    if (!owner)
        return;
    // A negative selected index makes the selected state use the normal image.
    const QIcon icon = owner->Items().nodeIcon(m_imageIndex, m_selectedIndex < 0 ? m_imageIndex : m_selectedIndex);
    // The same shared icon again would only make the view repaint.
    if (icon.cacheKey() != this->icon(0).cacheKey())
        setIcon(0, icon);
}

bool TMSTreeNode::HasChildren() const
{
    // A childless node with ShowIndicator set still counts as having children.
    return childCount() > 0 || childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TMSTreeNode::setHasChildren(bool hasChildren)
{
    // False makes the indicator follow the node's actual children.
    setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                        : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

int TMSTreeNode::Level() const
{
    int level = 0;
    // Top-level nodes are level 0 and their children are level 1.
    for (const QTreeWidgetItem *p = parent(); p; p = p->parent())
        ++level;
    return level;
}

TMSTreeNode *TMSTreeNode::parentNode() const
{
    return TMSTreeView::node(parent());
}

TMSTreeNode *TMSTreeNode::childNode(int index) const
{
    return TMSTreeView::node(child(index));
}

TMSTreeNode *TMSTreeNode::nextSiblingNode() const
{
    // For the last child, index+1 is past the end, and QTreeWidgetItem::child then returns null.
    if (QTreeWidgetItem *p = parent())
        return TMSTreeView::node(p->child(p->indexOfChild(const_cast<TMSTreeNode *>(this)) + 1));
    QTreeWidget *tree = treeWidget();
    if (!tree)
        return nullptr;
    return TMSTreeView::node(
        tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<TMSTreeNode *>(this)) + 1));
}

TMSTreeNode *TMSTreeNode::GetNext() const
{
    // In pre-order, a node's first child comes next; without children, the next sibling of this
    // node or of its nearest ancestor that has one comes next.
    return childCount() > 0 ? childNode(0) : nextAfterChildren();
}

TMSTreeNode *TMSTreeNode::nextAfterChildren() const
{
    // Climbs the ancestors and returns null once the last node of the tree is passed.
    for (const TMSTreeNode *n = this; n; n = n->parentNode()) {
        if (TMSTreeNode *sibling = n->nextSiblingNode())
            return sibling;
    }
    return nullptr;
}

TMSTreeNode *TMSTreeNode::GetPrev() const
{
    QTreeWidgetItem *self = const_cast<TMSTreeNode *>(this);
    QTreeWidgetItem *previous = nullptr;
    if (QTreeWidgetItem *p = parent()) {
        const int index = p->indexOfChild(self);
        // The predecessor of a first child is its parent.
        if (index == 0)
            return TMSTreeView::node(p);
        previous = p->child(index - 1);
    } else if (QTreeWidget *tree = treeWidget()) {
        const int index = tree->indexOfTopLevelItem(self);
        // A node that is not in the tree (index -1) also has no predecessor.
        if (index <= 0)
            return nullptr;
        previous = tree->topLevelItem(index - 1);
    }
    // Descends to the deepest last descendant of the previous sibling, which is the node shown
    // just above this one.
    while (previous && previous->childCount() > 0)
        previous = previous->child(previous->childCount() - 1);
    return TMSTreeView::node(previous);
}

bool TMSTreeNode::isDescendantOf(const TMSTreeNode *node) const
{
    for (const QTreeWidgetItem *p = parent(); p; p = p->parent()) {
        if (p == node)
            return true;
    }
    return false;
}

TMSTreeView *TMSTreeNode::view() const
{
    return qobject_cast<TMSTreeView *>(treeWidget());
}

void TMSTreeNode::Assign(const TMSTreeNode &source)
{
    setText(source.Text());
    // Copies text, data, order and images, but neither the children nor the position in the tree.
    m_data = source.m_data;
    m_order = source.m_order;
    m_imageIndex = source.m_imageIndex;
    m_selectedIndex = source.m_selectedIndex;
    updateIcon();
}

namespace {

int descendantCount(const QTreeWidgetItem *item)
{
    int count = item->childCount();
    for (int i = 0; i < item->childCount(); ++i)
        count += descendantCount(item->child(i));
    return count;
}

} // namespace

void TMSTreeNode::MoveTo(TMSTreeNode *destination, AttachMode mode)
{
    TMSTreeView *owner = view();
    // Moving a node onto itself or into its own subtree would cut it out of the tree, so such
    // moves are refused.
    if (!owner || !destination || destination == this || destination->isDescendantOf(this))
        return;
    // Keeps the view from signalling the half-done state between detaching and reinserting.
    const QSignalBlocker quiet(owner);
    QTreeWidgetItem *oldParent = parent();
    if (oldParent)
        oldParent->removeChild(this);
    else
        owner->takeTopLevelItem(owner->indexOfTopLevelItem(this));

    QTreeWidgetItem *newParent = nullptr;
    int index = 0;
    switch (mode) {
    case naAdd:
    case naAddFirst:
    case naInsert:
        // The sibling modes are computed after the detach: naAddFirst inserts at 0, naAdd at the
        // end, and naInsert at the destination's place, which puts the node before it.
        newParent = destination->parent();
        if (mode == naInsert)
            index = newParent ? newParent->indexOfChild(destination)
                              : owner->indexOfTopLevelItem(destination);
        else if (mode == naAdd)
            index = newParent ? newParent->childCount() : owner->topLevelItemCount();
        break;
    case naAddChild:
        newParent = destination;
        index = destination->childCount();
        break;
    case naAddChildFirst:
        newParent = destination;
        break;
    }
    if (newParent) {
        newParent->insertChild(index, this);
        newParent->setExpanded(true);
    } else {
        owner->insertTopLevelItem(index, this);
    }

    // Keys between the new neighbours, so that Shift selections keep their direction.
    // The moved subtree needs room for all its nodes, also when nothing is selected.
    TMSTreeNodes &nodes = owner->Items();
    TMSTreeNode *previous = GetPrev();
    TMSTreeNode *follower = nextAfterChildren();
    const int subtree = descendantCount(this) + 1;
    // Leaves one gap per selected node (at least 1) plus one per subtree node. For example, base
    // 10, follower 20, a 3-node subtree and 2 selected nodes give a spread of 5 and a step of 2.
    const long double spread = std::max(owner->SelCount(), 1) + subtree;
    const long double base = previous ? previous->Order() : 0;
    // With no follower the node sits at the end of the tree, so ReOrder works from the previous
    // node.
    if (!follower) {
        nodes.ReOrder(previous);
        return;
    }
    const long double step = (follower->Order() - base) / spread;
    // Fails when the follower's key is 0, when the step is too small to change base in long
    // double, or when the subtree's keys would reach the follower's; ReOrder then takes over.
    const bool fits = follower->Order() != 0 && step > 0 && base + step > base
                      && base + subtree * step < follower->Order();
    if (fits)
        nodes.OrderChildren(this, follower, base, step);
    else
        nodes.ReOrder(previous);
}
