#include "usage/explorer/TDbaObject.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/TBsResults.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int objectRole = Qt::UserRole;

TDbaObject *objectIn(const QVariant &data)
{
    return reinterpret_cast<TDbaObject *>(data.value<quintptr>());
}

} // namespace

TDbaObject::TDbaObject(TBsDataGrid *grid, TMSTreeNode *node, QTreeWidget *list)
    : Results(grid)
    , Explore(list)
    , TreeNode(node)
{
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

TMSTreeNode *TDbaObject::addNode(const QString &caption)
{
    auto *view = TreeNode->view();
    return view->Items().AddChild(TreeNode, caption);
}

void TDbaObject::adopt(std::unique_ptr<TDbaObject> child, int image)
{
    child->System = System;
    child->LibName = LibName;
    child->TreeNode->setImageIndex(image);
    child->TreeNode->setSelectedIndex(image);
    m_children.push_back(std::move(child));
}

void TDbaObject::ClearView()
{
    Explore->clear();
    Explore->setColumnCount(0);
    Results->hide();
    Explore->show();
}

bool TDbaObject::LoadChildren()
{
    TreeNode->setHasChildren(false);
    return true;
}

void TDbaObject::LoadExplore()
{
    ClearView();
    setColumns(ExploreColumns::children(listWidth()));
    for (int i = 0; i < TreeNode->childCount(); ++i) {
        TDbaObject *child = of(TreeNode->child(i));
        addRow({child->TreeNode->Text(), child->Description}, child->TreeNode->ImageIndex(), child);
    }
}

void TDbaObject::showNoInformation()
{
    ClearView();
    setColumns(ExploreColumns::noInformation(listWidth()));
    addRow({QStringLiteral("No information for this item")}, -1);
}

void TDbaObject::LoadMetadata() { showNoInformation(); }
void TDbaObject::LoadSecurity() { showNoInformation(); }
void TDbaObject::LoadIndexes() { showNoInformation(); }
void TDbaObject::LoadViews() { showNoInformation(); }
void TDbaObject::LoadFields() { showNoInformation(); }
void TDbaObject::LoadDepFiles() { showNoInformation(); }

int TDbaObject::listWidth() const
{
    return Explore->viewport()->width();
}

void TDbaObject::setColumns(const QList<ExploreColumns::Column> &columns)
{
    QStringList titles;
    for (const ExploreColumns::Column &column : columns)
        titles << column.title;
    Explore->setColumnCount(int(columns.size()));
    Explore->setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        Explore->header()->resizeSection(i, columns.at(i).width);
}

QTreeWidgetItem *TDbaObject::addRow(const QStringList &texts, int image, TDbaObject *object)
{
    auto *row = new QTreeWidgetItem(Explore, texts);
    auto *view = qobject_cast<TMSTreeView *>(TreeNode->treeWidget());
    if (image >= 0 && view)
        row->setIcon(0, view->image(image));
    if (object)
        row->setData(0, objectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    return row;
}

std::unique_ptr<TBsResults> TDbaObject::select(const QString &sql) const
{
    auto results = std::make_unique<TBsResults>();
    results->BsComm = System;
    results->SqlStmt = sql;
    results->SqlPath = true;
    results->Refresh();
    return results;
}
