/*
 * Loads every named analysis session from YKADVIXNAM and adds one `TAdvice` child per row under
 * the root. Grid rows map to those children through ADVANID.
 */
#include "indextools/advisor/TAdvisorCat.h"

#include "hostaccess/TBsResults.h"
#include "indextools/advisor/TAdvice.h"
#include "indextools/advisor/TIdxMgrForm.h"

#include <QTreeWidgetItem>

namespace {

constexpr int SessionImage = 7;

} // namespace

TAdvisorCat::TAdvisorCat()
    : TDloObj(QStringLiteral("IXACAT.DLO"))
{
    // This lets `childOfRow` match a grid row to its session node.
    ChildIdColumn = QStringLiteral("ADVANID");
}

void TAdvisorCat::LoadChildren(TIdxMgrForm &form)
{
    // `load` returns false when the rows are already there, which keeps the children from being
    // added twice. `RefreshAdvisor` clears both before loading again.
    if (!load(form, QStringLiteral("SELECT * FROM YKADVIXNAM")))
        return;
    for (int row = 0; row < ResultSet->rowCount(); ++row) {
        const QString id = ResultSet->GetValue(ChildIdColumn, row);
        // A row whose ADVANID is not a whole number gets no node.
        if (!ManagerTexts::isId(id))
            continue;
        form.addNode(BaseNode, std::make_unique<TAdvice>(id.toLongLong()),
                     ResultSet->GetValue(QStringLiteral("ADVNAM"), row), SessionImage, false);
    }
}

void TAdvisorCat::ViewClick(TIdxMgrForm &form)
{
    form.buttonsOff(true);
}

void TAdvisorCat::ViewDeleteClick(TIdxMgrForm &form)
{
    // All selected sessions are gathered so that a single wait box covers every delete.
    QStringList statements;
    for (const ManagerRow &row : selectedRows(form)) {
        if (ManagerTexts::isId(row.value(QStringLiteral("ADVANID"))))
            statements << ManagerTexts::deleteSession(row.value(QStringLiteral("ADVANID")));
    }
    if (!statements.isEmpty())
        form.deleteRows(statements);
}
