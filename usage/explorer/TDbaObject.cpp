/*
 * Base behaviour for the explorer's node objects: each object stores its address on its tree node,
 * and list rows can store an object's address, so of and ofRow map a node or row back to its
 * object. NewChild makes a child node and object; adopt passes down system and library and keeps
 * the child in m_children. Between beginChildren and endChildren, children after the first are
 * held back, then added in one call and given order keys. Tabs a class does not override show one
 * no-information row.
 */
#include "usage/explorer/TDbaObject.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeNodes.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"

#include <QTreeWidget>

#include <utility>

namespace {

constexpr int objectRole = Qt::UserRole;

TDbaObject *objectIn(const QVariant &data)
{
    // The address is kept as an integer; data holding no address gives 0, which is a null object.
    return reinterpret_cast<TDbaObject *>(data.value<quintptr>());
}

} // namespace

TDbaObject::TDbaObject(TBsDataGrid *grid, TMSTreeNode *node, QTreeWidget *list)
    : Results(grid)
    , Explore(list)
    , TreeNode(node)
{
    // From here on of(TreeNode) finds this object, for as long as the object lives.
    TreeNode->setData(QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

TDbaObject::~TDbaObject() = default;

TDbaObject *TDbaObject::of(const QTreeWidgetItem *node)
{
    const TMSTreeNode *treeNode = TMSTreeView::node(const_cast<QTreeWidgetItem *>(node));
    return treeNode ? objectIn(treeNode->Data()) : nullptr;
}

TDbaObject *TDbaObject::ofRow(const QTreeWidgetItem *row)
{
    return row ? objectIn(row->data(0, objectRole)) : nullptr;
}

bool TDbaObject::hasChildNodes() const
{
    return TreeNode->childCount() > 0;
}

// While gathering, the first child still goes in through the tree's own add, which
// also ends a Ctrl or Shift click under way as every added node does; the others wait.
TMSTreeNode *TDbaObject::addNode(const QString &caption)
{
    // Outside a gathering, or for the first child, the node goes straight into the tree.
    if (!m_gathering || !hasChildNodes())
        return TreeNode->view()->Items().AddChild(TreeNode, caption);
    auto *node = new TMSTreeNode(caption);
    m_gathered << node;
    return node;
}

void TDbaObject::adopt(std::unique_ptr<TDbaObject> child, int image)
{
    child->System = System;
    child->LibName = LibName;
    // The same image is used whether or not the node is selected.
    child->TreeNode->setImageIndex(image);
    child->TreeNode->setSelectedIndex(image);
    // A node not yet in the tree cannot reach the tree's images by itself.
    if (!child->TreeNode->treeWidget())
        child->TreeNode->setIcon(0, TreeNode->view()->Items().nodeIcon(image, image));
    m_children.push_back(std::move(child));
}

void TDbaObject::beginChildren()
{
    m_gathering = true;
}

// The gathered nodes get order keys spread evenly between the child before them and
// the node after this one's children, as adding them one by one would have ordered them.
void TDbaObject::endChildren()
{
    m_gathering = false;
    if (m_gathered.isEmpty())
        return;
    // For example base key 10, next node key 20 and 4 gathered nodes give step 2 and keys 12, 14,
    // 16, 18; with no next node the step is 1, giving 11 to 14.
    const int count = int(m_gathered.size());
    auto *first = static_cast<TMSTreeNode *>(m_gathered.front());
    TreeNode->addChildren(std::exchange(m_gathered, {}));
    // The child before the first gathered one always exists, since nodes are held back only once
    // the node has a child.
    const TMSTreeNode *before = TreeNode->childNode(TreeNode->childCount() - count - 1);
    TMSTreeNode *after = TreeNode->nextAfterChildren();
    const long double base = before->Order();
    const long double step = after ? (after->Order() - base) / (count + 1) : 1;
    const long double last = base + count * step;
    // Keys too close to tell apart: the tree renumbers from the first.
    const bool distinct = step > 0 && base + step > base && last > last - step && (!after || last < after->Order());
    TreeNode->view()->Items().OrderChildren(first, after, base, distinct ? step : 0);
}

void TDbaObject::ClearView()
{
    Explore->clear();
    // The column count is reset so the next setColumns starts with none.
    Explore->setColumnCount(0);
    Results->hide();
    Explore->show();
}

bool TDbaObject::LoadChildren()
{
    // The base object has no children to load, so its expand button goes and the load counts as
    // done.
    TreeNode->setHasChildren(false);
    return true;
}

void TDbaObject::LoadExplore()
{
    ClearView();
    setColumns(&ExploreColumns::children);
    for (int i = 0; i < TreeNode->childCount(); ++i) {
        TDbaObject *child = of(TreeNode->child(i));
        addRow({child->TreeNode->Text(), child->Description}, child->TreeNode->ImageIndex(), child);
    }
}

void TDbaObject::showNoInformation()
{
    ClearView();
    setColumns(&ExploreColumns::noInformation);
    addRow({QStringLiteral("No information for this item")}, -1);
}

void TDbaObject::LoadMetadata() { showNoInformation(); }
void TDbaObject::LoadSecurity() { showNoInformation(); }
void TDbaObject::LoadIndexes() { showNoInformation(); }
void TDbaObject::LoadViews() { showNoInformation(); }
void TDbaObject::LoadFields() { showNoInformation(); }
void TDbaObject::LoadDepFiles() { showNoInformation(); }

void TDbaObject::setColumns(const QList<ExploreColumns::Column> &columns)
{
    ExploreLayout::of(Explore)->setColumns(columns);
}

void TDbaObject::setColumns(ExploreLayout::ByWidth columns)
{
    ExploreLayout::of(Explore)->setColumns(columns);
}

QTreeWidgetItem *TDbaObject::addRow(const QStringList &texts, int image, TDbaObject *object)
{
    auto *row = new QTreeWidgetItem(Explore, texts);
    auto *view = qobject_cast<TMSTreeView *>(TreeNode->treeWidget());
    // No icon when the image is negative or the node is not in a TMSTreeView.
    if (image >= 0 && view)
        row->setIcon(0, view->image(image));
    if (object)
        row->setData(0, objectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return row;
}

std::unique_ptr<TBsResults> TDbaObject::select(const QString &sql) const
{
    // The node's System goes along, null for a root opened without a connection.
    return HostQuery::select(System, sql);
}
