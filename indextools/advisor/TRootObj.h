#pragma once

#include <QString>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class TBsDataGrid;
class TIdxMgrForm;

// The object behind one node of the index manager's tree; the window forwards its
// commands to the selected node's object.
class TRootObj
{
public:
    virtual ~TRootObj() = default;

    QTreeWidgetItem *BaseNode = nullptr;
    TBsDataGrid *IdxList = nullptr;
    QTreeWidget *IdxTree = nullptr;

    virtual QString className() const = 0;
    // The identifier of the host row the node stands for; none for a root.
    virtual std::optional<qint64> nodeId() const { return std::nullopt; }
    virtual void LoadChildren(TIdxMgrForm &form) = 0;
    virtual void LoadExplore(TIdxMgrForm &form) = 0;
    virtual void TreeClick(TIdxMgrForm &form);
    virtual void ViewClick(TIdxMgrForm &form);
    virtual void TreeDblClick(TIdxMgrForm &form);
    virtual void ViewDblClick(TIdxMgrForm &form);
    virtual void ViewCrtIndex(TIdxMgrForm &form);
    virtual void ViewDropIndex(TIdxMgrForm &form);
    virtual void TreeDeleteClick(TIdxMgrForm &form);
    virtual void ViewDeleteClick(TIdxMgrForm &form);
    virtual void ViewPropClick(TIdxMgrForm &form);

protected:
    // The child node that a grid row stands for; none when no child does.
    virtual QTreeWidgetItem *childOfRow(int row) const = 0;
};
