/*
 * Builds the Database Explorer window: a tree of the system's objects, and beside it a tab bar
 * over a list (Explore) and a hidden data grid (Results). The root node gets a TDbaRoot, and
 * objects own the objects of their child nodes. Selecting a node or switching tabs calls showView,
 * which asks the node's TDbaObject to fill the list for the current tab. Expanding a node loads
 * its children through loadChildren. Double-clicking a row selects that row's node, and clicking a
 * header sorts the rows.
 */
#include "usage/explorer/TDBIAForm.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/TBsComm.h"
#include "usage/explorer/ExploreLayout.h"
#include "usage/explorer/TDbaRoot.h"

#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by TDbaObject::Image.
QList<QIcon> nodeImages(const QStyle *style)
{
    // The empty icons fill indexes 6 and 7, which no Image value names, so that FieldImage (8)
    // lands on the list-view icon.
    const QIcon none;
    return {style->standardIcon(QStyle::SP_DirIcon),
            style->standardIcon(QStyle::SP_DriveHDIcon),
            style->standardIcon(QStyle::SP_FileIcon),
            style->standardIcon(QStyle::SP_FileLinkIcon),
            style->standardIcon(QStyle::SP_FileDialogContentsView),
            style->standardIcon(QStyle::SP_FileDialogDetailedView),
            none,
            none,
            style->standardIcon(QStyle::SP_FileDialogListView)};
}

} // namespace

TDBIAForm::TDBIAForm(QWidget *parent, TBsComm *system)
    : QWidget(parent)
{
    // buildWindow must run first, because FormCreate hands the widgets it creates (the tree,
    // Results, Explore) to the root object.
    buildWindow();
    FormCreate(system);
}

TDBIAForm::~TDBIAForm() = default;

void TDBIAForm::buildWindow()
{
    setWindowTitle(QStringLiteral("Database Explorer"));
    auto *splitter = new QSplitter(this);
    DbaTree = new TMSTreeView(splitter);
    DbaTree->setObjectName(QStringLiteral("DbaTree"));
    DbaTree->setHeaderHidden(true);
    DbaTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbaTree->setImages(nodeImages(style()));

    auto *pane = new QWidget(splitter);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    InfoTab = new QTabBar(pane);
    InfoTab->setObjectName(QStringLiteral("InfoTab"));
    for (const char *title : {"Explore", "Metadata", "Indexes", "Views", "Fields", "Dependent files"})
        InfoTab->addTab(QString::fromLatin1(title));
    Explore = new QTreeWidget(pane);
    Explore->setObjectName(QStringLiteral("Explore"));
    Explore->setRootIsDecorated(false);
    Explore->setUniformRowHeights(true);
    Explore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Explore->header()->setSectionsClickable(true);
    Explore->header()->setStretchLastSection(false);
    Results = new TBsDataGrid(pane);
    Results->setObjectName(QStringLiteral("Results"));
    Results->hide();
    paneLayout->addWidget(InfoTab);
    paneLayout->addWidget(Explore, 1);
    paneLayout->addWidget(Results, 1);
    // Index 1 is the pane holding the tabs and list, so extra width goes to it rather than to the
    // tree.
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(760, 480);

    // The tree's change and the tab change both go to showView, which skips a repeat of the node
    // and tab it last showed.
    connect(DbaTree, &TMSTreeView::change, this, [this] { showView(); });
    connect(DbaTree, &TMSTreeView::expanding, this, &TDBIAForm::DbaTreeExpanding);
    connect(InfoTab, &QTabBar::currentChanged, this, [this] { showView(); });
    connect(Explore, &QTreeWidget::itemDoubleClicked, this, &TDBIAForm::ExploreDblClick);
    connect(Explore->header(), &QHeaderView::sectionClicked, this, &TDBIAForm::ExploreColumnClick);
}

void TDBIAForm::FormCreate(TBsComm *system)
{
    // With no connection the root node still stands with an empty caption, and the root object's
    // System stays null.
    TMSTreeNode *node = DbaTree->Items().AddChild(nullptr, system ? system->SystemName() : QString());
    m_root = std::make_unique<TDbaRoot>(Results, node, Explore);
    m_root->System = system;
    // The root is marked expandable before it has any child, so its first expand reaches
    // DbaTreeExpanding and loads them.
    node->setHasChildren(true);
    ascendingOrder = false;
    // -1 matches no column, so the first header click always sorts ascending.
    LastSortedColumn = -1;
    DbaTree->setSelected(node);
}

bool TDBIAForm::loadChildren(TMSTreeNode *node)
{
    TDbaObject *object = TDbaObject::of(node);
    // A node that already has children keeps them; a load that finds none but succeeded removes
    // the expand button, e.g. a file list with no files.
    const bool loaded = object->LoadChildren();
    if (node->childCount() == 0)
        node->setHasChildren(!loaded);
    return loaded;
}

// A node whose children could not be read folds up again, so that expanding it
// once more asks the host again.
void TDBIAForm::DbaTreeExpanding(TMSTreeNode *node, bool *allow)
{
    *allow = !node || loadChildren(node) || node->childCount() > 0;
}

void TDBIAForm::showView()
{
    TMSTreeNode *node = DbaTree->Selected();
    const int tab = InfoTab->currentIndex();
    // Only the node and tab are compared, so the same view of the same node is not read again
    // until one of them changes.
    if (!node || (node == CurSelect && tab == CurTab))
        return;
    CurSelect = node;
    CurTab = tab;
    TDbaObject *object = TDbaObject::of(node);
    switch (tab) {
    case ExploreTab:
        // The Explore view lists the node's children, so a node never expanded has them loaded
        // first.
        if (!object->hasChildNodes())
            loadChildren(node);
        object->LoadExplore();
        break;
    case MetadataTab:
        object->LoadMetadata();
        break;
    case IndexesTab:
        object->LoadIndexes();
        break;
    case ViewsTab:
        object->LoadViews();
        break;
    case FieldsTab:
        object->LoadFields();
        break;
    case DependentFilesTab:
        object->LoadDepFiles();
        break;
    default:
        break;
    }
    // This runs after every tab's load, including the default case that loads nothing.
    ExploreLayout::of(Explore)->showTextsWhole();
}

void TDBIAForm::ExploreDblClick(QTreeWidgetItem *row)
{
    TMSTreeNode *node = DbaTree->Selected();
    // Double-click only acts on the Explore tab, where rows may stand for child objects.
    if (InfoTab->currentIndex() != ExploreTab || !node)
        return;
    node->setExpanded(true);
    // The row's object is the one addRow stored on it; rows added without one, such as metadata
    // rows, give null and select nothing.
    const TDbaObject *target = TDbaObject::ofRow(row);
    if (node->childCount() > 0 && target)
        DbaTree->setSelected(target->TreeNode);
}

// The same column again reverses the order; another sorts ascending. Case is ignored.
void TDBIAForm::ExploreColumnClick(int column)
{
    // For example clicking column 2 twice sorts ascending, then descending; clicking column 0 next
    // sorts ascending again.
    ascendingOrder = column == LastSortedColumn ? !ascendingOrder : true;
    LastSortedColumn = column;
    ColumnToSort = column;
    QList<QTreeWidgetItem *> rows;
    // Rows are taken out, sorted and put back; stable_sort keeps rows whose texts compare equal in
    // their previous order.
    while (Explore->topLevelItemCount() > 0)
        rows << Explore->takeTopLevelItem(0);
    std::stable_sort(rows.begin(), rows.end(), [this](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        // The comparator reads ColumnToSort and ascendingOrder through this, so both must be set
        // before the sort.
        const int order = a->text(ColumnToSort).compare(b->text(ColumnToSort), Qt::CaseInsensitive);
        return ascendingOrder ? order < 0 : order > 0;
    });
    Explore->addTopLevelItems(rows);
}
