/*
 * Default behaviour of the tree nodes: clicks turn the form's buttons off, the create, drop and
 * delete commands do nothing, and a grid double-click moves the tree to the row's child node.
 */
#include "indextools/advisor/TRootObj.h"

#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxMgrPropaForm.h"

#include <QTreeWidget>

void TRootObj::TreeClick(TIdxMgrForm &form)
{
    form.buttonsOff();
}

void TRootObj::ViewClick(TIdxMgrForm &form)
{
    form.buttonsOff();
}

void TRootObj::TreeDblClick(TIdxMgrForm &)
{
}

// The session or category of the row, in the tree.
void TRootObj::ViewDblClick(TIdxMgrForm &form)
{
    const QList<int> rows = form.selectedRows();
    QTreeWidgetItem *child = rows.isEmpty() ? nullptr : childOfRow(rows.first());
    if (!child)
        return;
    form.IdxTree->setCurrentItem(child);
    child->setExpanded(true);
    form.IdxTree->setFocus();
    // Called after the child is made current, so the form handles that node as if it had been
    // clicked.
    form.IdxTreeClick();
}

void TRootObj::ViewCrtIndex(TIdxMgrForm &)
{
}

void TRootObj::ViewDropIndex(TIdxMgrForm &)
{
}

void TRootObj::TreeDeleteClick(TIdxMgrForm &)
{
}

void TRootObj::ViewDeleteClick(TIdxMgrForm &)
{
}

void TRootObj::ViewPropClick(TIdxMgrForm &form)
{
    TIdxMgrPropaForm::showFor(form);
}
