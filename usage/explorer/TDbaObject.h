#pragma once

#include "usage/explorer/ExploreColumns.h"
#include "usage/explorer/ExploreLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TBsComm;
class TBsDataGrid;
class TBsResults;
class TMSTreeNode;

// The object behind one node of the database explorer's tree: it loads the node's
// children once and fills the window's list with each of the node's views. Objects
// own the objects of their child nodes; the tree owns the nodes.
class TDbaObject
{
public:
    // Node and row images.
    enum Image { ListImage = 0, LibraryImage = 1, FileImage = 2, LogicalFileImage = 3, ViewImage = 4,
                 IndexImage = 5, FieldImage = 8 };

    TDbaObject(TBsDataGrid *grid, TMSTreeNode *node, QTreeWidget *list);
    virtual ~TDbaObject();
    TDbaObject(const TDbaObject &) = delete;
    TDbaObject &operator=(const TDbaObject &) = delete;

    TBsDataGrid *Results;
    QTreeWidget *Explore;
    TMSTreeNode *TreeNode;
    TBsComm *System = nullptr;
    QString Description; // beside the node in its parent's Explore view
    QString LibName;     // empty above library level

    // The object of a node of the explorer's tree.
    static TDbaObject *of(const QTreeWidgetItem *node);
    // The object a row of the list stands for, if any.
    static TDbaObject *ofRow(const QTreeWidgetItem *row);

    virtual void ClearView();
    // Adds the node's children when it has none yet. False when the host could not
    // be asked, so that the node may be expanded again to retry.
    virtual bool LoadChildren();
    virtual void LoadExplore();
    virtual void LoadMetadata();
    virtual void LoadSecurity();
    virtual void LoadIndexes();
    virtual void LoadViews();
    virtual void LoadFields();
    virtual void LoadDepFiles();

    bool hasChildNodes() const;

protected:
    // A child node with its object of class T, the node's image and this object's
    // system and library.
    template <class T>
    T *NewChild(const QString &caption, int image)
    {
        auto child = std::make_unique<T>(Results, addNode(caption), Explore);
        T *object = child.get();
        adopt(std::move(child), image);
        return object;
    }

    // Children made between these two go into the tree together at the end, which for
    // thousands of them takes a fraction of adding them one by one.
    void beginChildren();
    void endChildren();

    void setColumns(const QList<ExploreColumns::Column> &columns);
    void setColumns(ExploreLayout::ByWidth columns);
    QTreeWidgetItem *addRow(const QStringList &texts, int image, TDbaObject *object = nullptr);
    void showNoInformation();
    // Runs a select on the node's system; the error box has shown any failure.
    std::unique_ptr<TBsResults> select(const QString &sql) const;

private:
    TMSTreeNode *addNode(const QString &caption);
    void adopt(std::unique_ptr<TDbaObject> child, int image);

    std::vector<std::unique_ptr<TDbaObject>> m_children;
    bool m_gathering = false;
    QList<QTreeWidgetItem *> m_gathered; // made, not yet in the tree
};
