#pragma once

#include "indextools/advisor/ManagerTexts.h"
#include "indextools/advisor/TRootObj.h"

#include <QList>

#include <memory>

class TBsResults;
class TBsRow;

// A tree object whose rows come from one select with a layout file.
class TDloObj : public TRootObj
{
public:
    explicit TDloObj(const QString &dloName);
    ~TDloObj() override;

    QString DloName;
    std::unique_ptr<TBsResults> ResultSet;

    void LoadExplore(TIdxMgrForm &form) override;
    // The image of a grid row: the node's first child's.
    virtual void SelectBitmap(const TBsRow &row, int &index);
    // Drops the rows, so that the next load reads them again.
    void dropResults();

protected:
    // Loads once: runs the select (under the busy cursor) when there are no rows yet;
    // false when the rows were there already.
    bool load(TIdxMgrForm &form, const QString &sql);
    // The values of the selected grid rows, in grid order.
    QList<ManagerRow> selectedRows(TIdxMgrForm &form) const;
    // The selected rows to act on: none after saying `noSelection`, or while the host
    // is busy.
    QList<ManagerRow> rowsToActOn(TIdxMgrForm &form, const QString &noSelection) const;
    // Hands the selected rows, as index definitions, to the create-index dialog.
    void createSelected(TIdxMgrForm &form, const QString &noSelection,
                        IdxListRow (*definition)(const ManagerRow &row)) const;
    QString value(const TBsRow &row, const QString &column) const;
    // The child whose identifier the row holds in `ChildIdColumn`: the rows may be
    // sorted, and a row without an identifier has no child.
    QTreeWidgetItem *childOfRow(int row) const override;

    // The column of the rows that holds their child nodes' identifiers; empty for a
    // node whose rows have no child nodes.
    QString ChildIdColumn;
};
