#pragma once

#include <QWidget>

#include <memory>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TBsComm;
class TBsDataGrid;
class TDbaRoot;
class TMSTreeNode;
class TMSTreeView;

// "Database Explorer": the host database of a system as a tree (the system, its
// libraries, their physical files, logical files and SQL indexes, each file's
// fields) and, for the selected node, one of six views in the list beside it.
// Children are read once per node; views ask the host each time they are shown.
class TDBIAForm : public QWidget
{
    Q_OBJECT

public:
    enum Tab { ExploreTab, MetadataTab, IndexesTab, ViewsTab, FieldsTab, DependentFilesTab };

    // Browses `system`, the connection the window was opened on.
    TDBIAForm(QWidget *parent, TBsComm *system);
    ~TDBIAForm() override;

    // The tab and node last shown, and the sort of the list.
    int CurTab = -1;
    TMSTreeNode *CurSelect = nullptr;
    bool ascendingOrder = false;
    int LastSortedColumn = -1;
    int ColumnToSort = 0;

private:
    void buildWindow();
    void FormCreate(TBsComm *system);
    void showView();
    void DbaTreeExpanding(TMSTreeNode *node, bool *allow);
    // Loads the node's children; a node left without any loses its expand button,
    // unless the host could not be asked.
    bool loadChildren(TMSTreeNode *node);
    void ExploreDblClick(QTreeWidgetItem *row);
    void ExploreColumnClick(int column);

    TMSTreeView *DbaTree = nullptr;
    QTabBar *InfoTab = nullptr;
    QTreeWidget *Explore = nullptr;
    TBsDataGrid *Results = nullptr;
    std::unique_ptr<TDbaRoot> m_root;
};
