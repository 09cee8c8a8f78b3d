/*
 * Keeps the nodes of a TMSTreeView: creates them at a position, removes them, and counts and
 * indexes them in depth-first order. It also keeps each node's order key rising along that order.
 * Every addition goes through place, which inserts the item into the owner's control, finds its
 * depth-first neighbours and lets assignOrder derive a key between theirs, renumbering with
 * ReOrder when no key fits. Delete and Clear first tell the owner, so its selection list and flags
 * drop the nodes before they are freed. Node icons are composed from the owner's image list and
 * cached per pair of images.
 */
#include "clientshell/widgets/TMSTreeNodes.h"

#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"

#include <cmath>
#include <memory>
#include <utility>

TMSTreeNodes::TMSTreeNodes(TMSTreeView *owner)
    : m_owner(owner)
{
}

namespace {

// The last node of the subtree in depth-first order; null in gives null out.
TMSTreeNode *lastDescendant(TMSTreeNode *node)
{
    while (node && node->childCount() > 0)
        node = node->childNode(node->childCount() - 1);
    return node;
}

int siblingCount(TMSTreeView *view, const TMSTreeNode *parent)
{
    return parent ? parent->childCount() : view->topLevelItemCount();
}

int indexAmongSiblings(TMSTreeView *view, QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    return parent ? parent->indexOfChild(node) : view->indexOfTopLevelItem(node);
}

// Visits `item`'s subtree in depth-first order while `visit` returns true; false when stopped.
template<typename Visit>
bool visitSubtree(QTreeWidgetItem *item, const Visit &visit)
{
    // The item is visited before its children.
    if (!visit(TMSTreeView::node(item)))
        return false;
    for (int i = 0; i < item->childCount(); ++i) {
        if (!visitSubtree(item->child(i), visit))
            return false;
    }
    return true;
}

// Visits `start` and every node after it in depth-first order while `visit` returns
// true. Looks each level's position up once, so a walk over wide levels stays linear.
template<typename Visit>
void visitFrom(TMSTreeView *view, TMSTreeNode *start, const Visit &visit)
{
    if (!start || !visitSubtree(start, visit))
        return;
    // After start's own subtree, climbs through each ancestor level and visits the siblings that
    // follow there, which together are every later node in depth-first order.
    for (QTreeWidgetItem *item = start; item; item = item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        const int count = parent ? parent->childCount() : view->topLevelItemCount();
        // Example: start is the 2nd child of top-level A; this visits A's 3rd and later children,
        // then the top-level items after A.
        for (int i = indexAmongSiblings(view, item) + 1; i < count; ++i) {
            if (!visitSubtree(parent ? parent->child(i) : view->topLevelItem(i), visit))
                return;
        }
    }
}

} // namespace

TMSTreeNode *TMSTreeNodes::siblingAt(TMSTreeNode *parent, int index) const
{
    return parent ? parent->childNode(index) : TMSTreeView::node(m_owner->topLevelItem(index));
}

// The neighbours come from the position the node is put at, not from searching its
// siblings: adding thousands of children one by one stays linear.
TMSTreeNode *TMSTreeNodes::place(TMSTreeNode *node, TMSTreeNode *parent, int index)
{
    // The node is inserted before its neighbours are looked up, so index now refers to it and the
    // sibling count includes it.
    if (parent)
        parent->insertChild(index, node);
    else
        m_owner->insertTopLevelItem(index, node);
    node->updateIcon();
    // The previous node in depth-first order is the last descendant of the sibling before, or the
    // parent itself when the node comes first.
    TMSTreeNode *previous = index > 0 ? lastDescendant(siblingAt(parent, index - 1)) : parent;
    // The next node is the following sibling; at the end of a child list it is the node after the
    // parent's subtree, and at the end of the top level there is none. Example: inserting at index
    // 2 of 3 siblings makes the count 4, so the sibling now at index 3 is next.
    TMSTreeNode *next = index + 1 < siblingCount(m_owner, parent) ? siblingAt(parent, index + 1)
                        : parent                                   ? parent->nextAfterChildren()
                                                                   : nullptr;
    assignOrder(node, previous, next);
    // Clears the owner's button flags, so a current-item change caused by the insertion is not
    // read as a Ctrl or Shift click.
    m_owner->nodeAdded();
    return node;
}

TMSTreeNode *TMSTreeNodes::Add(TMSTreeNode *sibling, const QString &text)
{
    TMSTreeNode *parent = sibling ? sibling->parentNode() : nullptr;
    return place(new TMSTreeNode(text), parent, siblingCount(m_owner, parent));
}

TMSTreeNode *TMSTreeNodes::AddFirst(TMSTreeNode *sibling, const QString &text)
{
    return place(new TMSTreeNode(text), sibling ? sibling->parentNode() : nullptr, 0);
}

TMSTreeNode *TMSTreeNodes::AddChild(TMSTreeNode *parent, const QString &text)
{
    return place(new TMSTreeNode(text), parent, siblingCount(m_owner, parent));
}

TMSTreeNode *TMSTreeNodes::AddChildFirst(TMSTreeNode *parent, const QString &text)
{
    return place(new TMSTreeNode(text), parent, 0);
}

TMSTreeNode *TMSTreeNodes::Insert(TMSTreeNode *sibling, const QString &text)
{
    if (!sibling)
        return Add(nullptr, text);
    // Takes sibling's own index, so the new node lands before it and sibling moves one place down.
    return place(new TMSTreeNode(text), sibling->parentNode(), indexAmongSiblings(m_owner, sibling));
}

void TMSTreeNodes::Delete(TMSTreeNode *node)
{
    if (!node)
        return;
    // Set before the item leaves the control, so the current-item change caused by the removal
    // goes to the deleting branch of the selection rules and leaves the list as it is.
    m_owner->setDeleting(true);
    // Drops the node and its descendants from the selection list and from the right-click and
    // pending-drag pointers before they are freed.
    m_owner->forgetNode(node);
    QTreeWidgetItem *parent = node->parent();
    // The taken item is owned here and deleted with its children when this scope ends.
    const std::unique_ptr<QTreeWidgetItem> removed(
        parent ? parent->takeChild(parent->indexOfChild(node))
               : m_owner->takeTopLevelItem(m_owner->indexOfTopLevelItem(node)));
    m_owner->setDeleting(false);
}

void TMSTreeNodes::Clear()
{
    // Emptied first, while the listed nodes still exist for MakeSelected to reach.
    m_owner->ClearSelNodes();
    // Quiet, so the current-item changes during clearing run no rules and emit no signal;
    // restoring the earlier value keeps an enclosing quiet section quiet.
    const bool wasQuiet = std::exchange(m_owner->m_quiet, true);
    m_owner->clear();
    m_owner->m_quiet = wasQuiet;
}

void TMSTreeNodes::BeginUpdate()
{
    // Nested calls count up; only the outermost pair turns painting off and on again.
    if (m_updateCount++ == 0)
        m_owner->setUpdatesEnabled(false);
}

void TMSTreeNodes::EndUpdate()
{
    if (m_updateCount > 0 && --m_updateCount == 0)
        m_owner->setUpdatesEnabled(true);
}

int TMSTreeNodes::Count() const
{
    int count = 0;
    // The lambda always returns true, so every node is counted.
    visitFrom(m_owner, GetFirstNode(), [&count](TMSTreeNode *) { return ++count > 0; });
    return count;
}

TMSTreeNode *TMSTreeNodes::Item(int index) const
{
    TMSTreeNode *found = nullptr;
    if (index >= 0) {
        visitFrom(m_owner, GetFirstNode(), [&](TMSTreeNode *n) {
            // index counts down once per visited node, and the node seen at zero stops the walk.
            // Example: index 2 returns the third node; an index past the end leaves found null.
            found = index-- == 0 ? n : nullptr;
            return !found;
        });
    }
    return found;
}

TMSTreeNode *TMSTreeNodes::GetFirstNode() const
{
    return TMSTreeView::node(m_owner->topLevelItem(0));
}

void TMSTreeNodes::ReOrder(TMSTreeNode *start)
{
    if (!start)
        start = GetFirstNode();
    if (!start)
        return;
    // Keys become consecutive whole numbers from here on: a start key of 4.5 rounds to 5, so the
    // start node gets 8, the next node 9, and so on.
    long double key = std::round(start->Order()) + 3;
    visitFrom(m_owner, start, [&key](TMSTreeNode *n) {
        n->setOrder(key++);
        return true;
    });
}

void TMSTreeNodes::OrderChildren(TMSTreeNode *first, TMSTreeNode *stop, long double base,
                                 long double step)
{
    // Without a usable step, renumbers from the node before first, or from the tree's first node
    // when there is none.
    if (step <= 0) {
        ReOrder(first ? first->GetPrev() : nullptr);
        return;
    }
    // k starts at 1, so first gets base + step: base 10 with step 0.5 gives 10.5, 11, 11.5 and so
    // on; a null stop runs to the end of the tree.
    long double k = 1;
    visitFrom(m_owner, first, [&](TMSTreeNode *n) {
        if (n == stop)
            return false;
        n->setOrder(base + k++ * step);
        return true;
    });
}

void TMSTreeNodes::assignOrder(TMSTreeNode *node, TMSTreeNode *previous, TMSTreeNode *next)
{
    // Between two neighbours the key is their midpoint: previous 4 and next 5 give 4.5.
    if (previous && next) {
        const long double p = previous->Order();
        const long double n = next->Order();
        const long double middle = p + (n - p) / 2;
        // A key that no longer lies strictly between its neighbours (halved too often)
        // would make the order ambiguous: renumber instead.
        if (n != 0 && n != p && middle > p && middle < n)
            node->setOrder(middle);
        else
            ReOrder(previous);
    } else if (previous) {
        // Last in depth-first order, the node gets one more than the node before, so 7 gives 8.
        node->setOrder(previous->Order() + 1);
    } else if (next) {
        // First in depth-first order, the node gets half the next key, so 1 gives 0.5. A next key
        // of 0 or -1, or a half that is 0 or not below it, renumbers from the first node instead.
        const long double n = next->Order();
        const long double half = n / 2;
        if (n != 0 && n != -1 && half != 0 && half < n)
            node->setOrder(half);
        else
            ReOrder();
    } else {
        // The only node in the tree gets key 1.
        node->setOrder(1);
    }
}

QIcon TMSTreeNodes::nodeIcon(int imageIndex, int selectedIndex)
{
    const QIcon normal = m_owner->image(imageIndex);
    const QIcon selected = m_owner->image(selectedIndex);
    const std::pair key(normal.cacheKey(), selected.cacheKey());
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    QIcon icon;
    // Every size of the first image goes in under Normal and every size of the second under
    // Selected, so the view switches image when the node is selected.
    for (const QSize &size : normal.availableSizes())
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
    for (const QSize &size : selected.availableSizes())
        icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    m_icons.insert(key, icon);
    return icon;
}
