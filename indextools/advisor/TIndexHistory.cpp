/*
 * Loads the categories from YKIXMCAT and adds one TIndexCat child node per usable row under the
 * History node. Deleting grid rows deletes their categories.
 */
#include "indextools/advisor/TIndexHistory.h"

#include "hostaccess/TBsResults.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIndexCat.h"

#include <QTreeWidgetItem>

namespace {

constexpr int CategoryImage = 2;

} // namespace

TIndexHistory::TIndexHistory()
    : TDloObj(QStringLiteral("IXAHIST.DLO"))
{
    // Each child's id is read from CATID.
    ChildIdColumn = QStringLiteral("CATID");
}

void TIndexHistory::LoadChildren(TIdxMgrForm &form)
{
    if (!load(form, QStringLiteral("SELECT * FROM YKIXMCAT")))
        return;
    for (int row = 0; row < ResultSet->rowCount(); ++row) {
        const QString id = ResultSet->GetValue(ChildIdColumn, row);
        // Rows whose CATID is not an id get no node.
        if (!ManagerTexts::isId(id))
            continue;
        form.addNode(BaseNode, std::make_unique<TIndexCat>(id.toLongLong()),
                     ResultSet->GetValue(QStringLiteral("CATNAME"), row), CategoryImage, false);
    }
    // An empty table hides the expand indicator of the History node.
    if (ResultSet->rowCount() == 0)
        BaseNode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TIndexHistory::ViewClick(TIdxMgrForm &form)
{
    form.buttonsOff(true);
}

void TIndexHistory::ViewDeleteClick(TIdxMgrForm &form)
{
    QStringList statements;
    for (const ManagerRow &row : selectedRows(form)) {
        if (ManagerTexts::isId(row.value(QStringLiteral("CATID"))))
            statements << ManagerTexts::deleteCategory(row.value(QStringLiteral("CATID")));
    }
    if (!statements.isEmpty())
        form.deleteRows(statements);
}
