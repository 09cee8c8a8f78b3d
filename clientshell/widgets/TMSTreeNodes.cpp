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

TMSTreeNode *TMSTreeNodes::place(TMSTreeNode *node, TMSTreeNode *parent, int index)
{
    if (parent)
        parent->insertChild(index, node);
    else
        m_owner->insertTopLevelItem(index, node);
    node->updateIcon();
    assignOrder(node);
    m_owner->nodeAdded();
    return node;
}

namespace {

int siblingCount(TMSTreeView *view, const TMSTreeNode *parent)
{
    return parent ? parent->childCount() : view->topLevelItemCount();
}

int indexAmongSiblings(TMSTreeView *view, TMSTreeNode *node)
{
    QTreeWidgetItem *parent = node->parent();
    return parent ? parent->indexOfChild(node) : view->indexOfTopLevelItem(node);
}

} // namespace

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
    return place(new TMSTreeNode(text), sibling->parentNode(), indexAmongSiblings(m_owner, sibling));
}

void TMSTreeNodes::Delete(TMSTreeNode *node)
{
    if (!node)
        return;
    m_owner->setDeleting(true);
    m_owner->forgetNode(node);
    QTreeWidgetItem *parent = node->parent();
    const std::unique_ptr<QTreeWidgetItem> removed(
        parent ? parent->takeChild(parent->indexOfChild(node))
               : m_owner->takeTopLevelItem(m_owner->indexOfTopLevelItem(node)));
    m_owner->setDeleting(false);
}

void TMSTreeNodes::Clear()
{
    m_owner->ClearSelNodes();
    const bool wasQuiet = std::exchange(m_owner->m_quiet, true);
    m_owner->clear();
    m_owner->m_quiet = wasQuiet;
}

void TMSTreeNodes::BeginUpdate()
{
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
    for (TMSTreeNode *n = GetFirstNode(); n; n = n->GetNext())
        ++count;
    return count;
}

TMSTreeNode *TMSTreeNodes::Item(int index) const
{
    if (index < 0)
        return nullptr;
    TMSTreeNode *n = GetFirstNode();
    for (; n && index > 0; --index)
        n = n->GetNext();
    return n;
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
    long double key = std::round(start->Order()) + 3;
    for (TMSTreeNode *n = start; n; n = n->GetNext())
        n->setOrder(key++);
}

void TMSTreeNodes::OrderChildren(TMSTreeNode *first, TMSTreeNode *stop, long double base,
                                 long double step)
{
    if (step <= 0) {
        ReOrder(first ? first->GetPrev() : nullptr);
        return;
    }
    long double k = 1;
    for (TMSTreeNode *n = first; n && n != stop; n = n->GetNext())
        n->setOrder(base + k++ * step);
}

void TMSTreeNodes::assignOrder(TMSTreeNode *node)
{
    TMSTreeNode *previous = node->GetPrev();
    TMSTreeNode *next = node->nextAfterChildren();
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
        node->setOrder(previous->Order() + 1);
    } else if (next) {
        const long double n = next->Order();
        const long double half = n / 2;
        if (n != 0 && n != -1 && half != 0 && half < n)
            node->setOrder(half);
        else
            ReOrder();
    } else {
        node->setOrder(1);
    }
}
