/*
 * Wraps a QTreeWidget so that, in multi-select mode, the control's own selection is switched off
 * and a list of chosen nodes decides which nodes look selected. Clicks and key presses record
 * which modifiers were down; the control then changes its current item, and currentNodeChanged
 * applies the Ctrl, Shift, drag or plain rules through AddSelNode, DelSelNode and ClearSelNodes.
 * MakeSelected and MakeFocused change only the look under m_quiet, so the changes they cause run
 * no rules. The node collection calls nodeAdded, forgetNode and setDeleting around its insertions
 * and removals.
 */
#include "clientshell/widgets/TMSTreeView.h"

#include "clientshell/widgets/TMSTreeNode.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <utility>

namespace {

// Only these modifiers count when deciding what a click or key means; others, such as the keypad
// flag, are ignored.
constexpr Qt::KeyboardModifiers kChordKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The characters a line of the tip window holds.
constexpr int kTooltipLength = 79;

// A node's whole text in lines the tip window holds, each broken after the last blank
// that fits where there is one: a long text is wrapped, never cut.
QString tooltipLines(const QString &text)
{
    QStringList lines;
    QString rest = text;
    while (rest.size() > kTooltipLength) {
        // Searches backward from index 79, so a blank there still gives a full line. Example: a
        // 100-character text whose last blank within reach is at 60 gives a 60-character line; the
        // blank is dropped and the remaining 39 characters make the second line.
        const qsizetype blank = rest.lastIndexOf(u' ', kTooltipLength);
        // With no blank after the first character, the line is cut hard at 79 and no character is
        // dropped.
        const qsizetype cut = blank > 0 ? blank : kTooltipLength;
        lines << rest.left(cut);
        rest = rest.mid(blank > 0 ? cut + 1 : cut);
    }
    lines << rest;
    return lines.join(u'\n');
}

} // namespace

TMSTreeView::TMSTreeView(QWidget *parent)
    : QTreeWidget(parent)
    , m_nodes(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every current-item change goes through currentNodeChanged, and every expansion goes through
    // onItemExpanded, which can undo it.
    connect(this, &QTreeWidget::currentItemChanged, this, &TMSTreeView::currentNodeChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &TMSTreeView::onItemExpanded);
}

TMSTreeView::~TMSTreeView()
{
    // The nodes go with the base class, after this part of the object: nothing of ours
    // may react to their removal.
    disconnect(this, nullptr, this, nullptr);
    m_selNodes.clear();
}

TMSTreeNode *TMSTreeView::node(QTreeWidgetItem *item)
{
    // Items of any other type give null, so callers can pass whatever the control returns.
    return item && item->type() == TMSTreeNode::Type ? static_cast<TMSTreeNode *>(item) : nullptr;
}

void TMSTreeView::setMultiSelect(bool on)
{
    m_multiSelect = on;
    // The list decides which nodes look selected; the control's own selection would fight it.
    setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
}

void TMSTreeView::setDragMode(DragMode mode)
{
    m_dragMode = mode;
    // Only automatic mode lets the control start drags itself.
    setDragEnabled(mode == dmAutomatic);
}

int TMSTreeView::SelCount() const
{
    // Outside multi-select mode the list counts as empty, even if it holds nodes.
    return m_multiSelect ? int(m_selNodes.size()) : 0;
}

TMSTreeNode *TMSTreeView::SelNodes(int index) const
{
    return index >= 0 && index < SelCount() ? m_selNodes.at(index) : nullptr;
}

TMSTreeNode *TMSTreeView::Selected() const
{
    if (m_rightClickSelect && m_rClickNode)
        return m_rClickNode;
    return node(currentItem());
}

void TMSTreeView::setSelected(TMSTreeNode *node)
{
    // Flags are cleared so that the coming current-item change is handled as a plain move, which
    // in multi-select mode keeps only the new node listed.
    clearButtonFlags();
    m_shiftKeyDown = false;
    setCurrentItem(node);
}

void TMSTreeView::AddSelNode(TMSTreeNode *node)
{
    // Duplicates are ignored, so the list holds each node once, in the order added.
    if (!m_multiSelect || !node || m_selNodes.contains(node))
        return;
    m_selNodes.append(node);
    MakeSelected(node, true);
}

void TMSTreeView::DelSelNode(TMSTreeNode *node)
{
    if (!m_multiSelect || !node)
        return;
    m_selNodes.removeOne(node);
    MakeSelected(node, false);
}

void TMSTreeView::ClearSelNodes()
{
    if (!m_multiSelect)
        return;
    // Taken before the loop, so the list is already empty while the looks are reset.
    const QList<TMSTreeNode *> nodes = std::exchange(m_selNodes, {});
    for (TMSTreeNode *n : nodes)
        MakeSelected(n, false);
}

int TMSTreeView::FindSelNode(TMSTreeNode *node) const
{
    return m_selNodes.contains(node) ? 0 : -1;
}

void TMSTreeView::MakeSelected(TMSTreeNode *node, bool selected)
{
    // A null node, or one not in this control, has no valid index and is ignored.
    const QModelIndex index = node ? indexFromItem(node) : QModelIndex();
    if (!index.isValid())
        return;
    // Restores the previous value rather than false, so a call inside another quiet section leaves
    // it quiet.
    const bool wasQuiet = std::exchange(m_quiet, true);
    selectionModel()->select(index, selected ? QItemSelectionModel::Select
                                             : QItemSelectionModel::Deselect);
    m_quiet = wasQuiet;
}

void TMSTreeView::MakeFocused(TMSTreeNode *node, bool focused)
{
    const QModelIndex index = node ? indexFromItem(node) : QModelIndex();
    if (!index.isValid())
        return;
    const bool wasQuiet = std::exchange(m_quiet, true);
    // NoUpdate moves the current item without touching the selection.
    if (focused)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if (selectionModel()->currentIndex() == index)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_quiet = wasQuiet;
}

void TMSTreeView::setImages(const QList<QIcon> &images)
{
    m_images = images;
    // Every node, in depth-first order, recomposes its icon from the new images.
    for (TMSTreeNode *n = m_nodes.GetFirstNode(); n; n = n->GetNext())
        n->updateIcon();
}

QIcon TMSTreeView::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QIcon();
}

void TMSTreeView::currentNodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Skips the changes made by MakeSelected, MakeFocused and Clear entirely.
    if (m_quiet)
        return;
    TMSTreeNode *newNode = node(current);
    if (m_multiSelect)
        applySelectionRules(newNode, node(previous));
    // Emitted in both modes, after the list has been updated.
    emit change(newNode);
}

void TMSTreeView::applySelectionRules(TMSTreeNode *newNode, TMSTreeNode *oldNode)
{
    if (!newNode) {
        // No current node, such as after the tree was emptied, clears the list.
        ClearSelNodes();
    } else if (m_deleting) {
        // The control moves on from a node being deleted: the list stays as it is.
        MakeSelected(newNode, false);
        // The node the control moved to is focused without the selected look, and the old node
        // keeps its selected look.
        MakeFocused(newNode, true);
        MakeSelected(oldNode, true);
    } else if (m_shiftDown || m_shiftKeyDown) {
        // Shift from a click and Shift from an arrow key both extend a range from the old current
        // node.
        selectRange(newNode, oldNode);
    } else if (m_ctrlDown) {
        // With Ctrl, the old node keeps its look if listed, and the new node is toggled in the
        // list.
        if (FindSelNode(oldNode) == 0)
            MakeSelected(oldNode, true);
        if (FindSelNode(newNode) == 0)
            DelSelNode(newNode);
        else
            AddSelNode(newNode);
    } else if (m_pendingDragNode == newNode) {
        // A press on a listed node may start dragging the whole selection: the release
        // decides (mouseReleaseEvent).
        MakeSelected(newNode, true);
    } else {
        // A plain click or move keeps only the new node.
        selectOnly(newNode);
    }
}

void TMSTreeView::selectRange(TMSTreeNode *newNode, TMSTreeNode *oldNode)
{
    if (!oldNode) {
        selectOnly(newNode);
        return;
    }
    // Keys rise in depth-first order, so an old key below the new one means the new node lies
    // further down and the walk goes up. Example: old key 5 and new key 9 walk up from the new
    // node with itemAbove.
    const bool upwards = oldNode->Order() < newNode->Order();
    // Adds every node passed and stops at the old node or at the end of the visible items.
    for (QTreeWidgetItem *item = newNode; item && item != oldNode;
         item = upwards ? itemAbove(item) : itemBelow(item))
        AddSelNode(node(item));
    // The old node gets the selected look but is not added to the list here.
    MakeSelected(oldNode, true);
}

void TMSTreeView::selectOnly(TMSTreeNode *node)
{
    ClearSelNodes();
    AddSelNode(node);
}

void TMSTreeView::nodeAdded()
{
    clearButtonFlags();
}

void TMSTreeView::forgetNode(TMSTreeNode *node)
{
    // A deleted subtree takes all of its listed nodes with it.
    m_selNodes.removeIf([node](TMSTreeNode *n) { return n == node || n->isDescendantOf(node); });
    if (m_rClickNode && (m_rClickNode == node || m_rClickNode->isDescendantOf(node)))
        m_rClickNode = nullptr;
    if (m_pendingDragNode && (m_pendingDragNode == node || m_pendingDragNode->isDescendantOf(node)))
        m_pendingDragNode = nullptr;
}

void TMSTreeView::setDeleting(bool deleting)
{
    m_deleting = deleting;
    // Runs at both the start and the end of a deletion, so a stale Ctrl or Shift cannot shape the
    // selection.
    clearButtonFlags();
}

void TMSTreeView::clearButtonFlags()
{
    m_ctrlDown = false;
    m_shiftDown = false;
}

void TMSTreeView::onItemExpanded(QTreeWidgetItem *item)
{
    bool allow = true;
    // allow starts true, so the node expands when no receiver clears it.
    emit expanding(node(item), &allow);
    if (!allow) {
        // Blocking this view's signals keeps the collapse from emitting anything.
        const QSignalBlocker quiet(this);
        item->setExpanded(false);
    }
}

void TMSTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // Any right press first forgets an earlier right-clicked node.
        m_rClickNode = nullptr;
        if (m_rightClickSelect) {
            // The right-clicked node serves the popup menu; the selection stays as it is.
            m_rClickNode = node(itemAt(event->position().toPoint()));
            // Returning without the base handler leaves the current item and the list unchanged.
            event->accept();
            return;
        }
    } else if (event->button() == Qt::LeftButton) {
        // Only exact chords count: Shift+Ctrl sets neither flag and acts like a plain click.
        const Qt::KeyboardModifiers chord = event->modifiers() & kChordKeys;
        m_dragged = false;
        m_shiftDown = chord == Qt::ShiftModifier;
        m_ctrlDown = chord == Qt::ControlModifier;
        m_shiftKeyDown = false;
        m_pendingDragNode = nullptr;
        // A plain press on a listed node may begin a drag of the whole selection, so the list is
        // kept until the release shows whether a drag started.
        if (m_multiSelect && m_dragMode == dmAutomatic && chord == Qt::NoModifier) {
            TMSTreeNode *pressed = node(itemAt(event->position().toPoint()));
            if (FindSelNode(pressed) == 0)
                m_pendingDragNode = pressed;
        }
        QTreeWidgetItem *before = currentItem();
        // The base handler changes the current item, which runs the rules through
        // currentNodeChanged with the flags set above.
        QTreeWidget::mousePressEvent(event);
        // A click on the current node changes nothing in the control, yet Ctrl toggles
        // it and a plain click keeps only it.
        if (m_multiSelect && before && before == currentItem()
            && before == itemAt(event->position().toPoint()))
            applySelectionRules(node(before), node(before));
        return;
    }
    // Other buttons, and right presses without RightClickSelect, go to the base handler.
    QTreeWidget::mousePressEvent(event);
}

void TMSTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        m_rClickNode = nullptr;
    } else if (event->button() == Qt::LeftButton && m_pendingDragNode) {
        // Cleared before deciding, so the next press starts afresh.
        TMSTreeNode *pressed = std::exchange(m_pendingDragNode, nullptr);
        // No drag started, so the click on a listed node now keeps only that node, as a plain
        // click would.
        if (!m_dragged)
            selectOnly(pressed);
    }
}

void TMSTreeView::startDrag(Qt::DropActions supportedActions)
{
    // Marks that a drag began, so the release keeps the whole list.
    m_dragged = true;
    QTreeWidget::startDrag(supportedActions);
}

void TMSTreeView::keyPressEvent(QKeyEvent *event)
{
    // A key pressed with Shift alone makes the next current-item change extend a range; any other
    // key resets this.
    m_shiftKeyDown = (event->modifiers() & kChordKeys) == Qt::ShiftModifier;
    // Mouse flags from an earlier click must not shape keyboard moves.
    clearButtonFlags();
    QTreeWidget::keyPressEvent(event);
}

void TMSTreeView::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    // Flags left over from before the focus was lost are dropped.
    clearButtonFlags();
}

void TMSTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // Only a menu raised by the mouse picks the node under the pointer; a keyboard menu leaves
    // Selected at the current node.
    if (m_rightClickSelect && event->reason() == QContextMenuEvent::Mouse)
        m_rClickNode = node(itemAt(event->pos()));
    QTreeWidget::contextMenuEvent(event);
    // Cleared once the base handler returns, so only code run during it sees the right-clicked
    // node through Selected.
    m_rClickNode = nullptr;
}

bool TMSTreeView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    TMSTreeNode *under = node(itemAt(help->pos()));
    // Over no node, or over a node without text, any tip already shown is hidden.
    const QString text = under ? under->Text() : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tooltipLines(text), viewport());
    // The event is consumed, so the base handling shows no tip of its own.
    return true;
}
