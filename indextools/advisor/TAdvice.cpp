/*
 * Gives one analysis session node its behaviour. It loads the session's advice rows from YKADVIX
 * through the "IXACRT.DLO" layout and picks row images by ADVTYPE. It turns grid selections into a
 * savings message, create-index definitions, DROP INDEX statements or property dialogs, and it
 * deletes the whole session from the tree.
 */
#include "indextools/advisor/TAdvice.h"

#include "indextools/advisor/AdvisorHost.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxMgrPropBForm.h"

#include <QPushButton>

namespace {

constexpr int RadixImage = 3;
constexpr int VectorImage = 5;

} // namespace

TAdvice::TAdvice(qint64 id)
    : TDloObj(QStringLiteral("IXACRT.DLO"))
    , Id(id)
{
}

void TAdvice::LoadChildren(TIdxMgrForm &form)
{
    // The rows come with the largest ADVTIME first. `load` runs this only once until `dropResults`
    // clears the rows.
    load(form, QStringLiteral("SELECT * FROM YKADVIX WHERE ADVANID = %1 ORDER BY ADVTIME DESC").arg(Id));
}

void TAdvice::SelectBitmap(const TBsRow &row, int &index)
{
    // Rows with ADVTYPE "B" get image 3, and every other row gets image 5.
    index = value(row, QStringLiteral("ADVTYPE")) == QLatin1String("B") ? RadixImage : VectorImage;
}

void TAdvice::TreeClick(TIdxMgrForm &form)
{
    // The node's only tree action is deleting the session, so only Delete stays enabled.
    form.buttonsOff(true);
}

void TAdvice::ViewClick(TIdxMgrForm &form)
{
    const QList<ManagerRow> rows = selectedRows(form);
    if (rows.isEmpty())
        return;
    // Only the first selected row, the lowest row number, feeds the status line.
    const ManagerRow &row = rows.first();
    form.setStatus(ManagerTexts::savingsText(row.value(QStringLiteral("ADVTIME")), row.value(QStringLiteral("ADVBTIME")),
                                             row.value(QStringLiteral("ADVCOUNT"))));
    form.CreateButton->setEnabled(true);
    form.DropIndexEnabled = true;
    // Delete acts on whole sessions through the tree, so it is disabled while an advice row is
    // picked.
    form.DeleteButton->setEnabled(false);
}

void TAdvice::ViewDblClick(TIdxMgrForm &form)
{
    ViewCrtIndex(form);
}

void TAdvice::ViewCrtIndex(TIdxMgrForm &form)
{
    createSelected(form, QStringLiteral("Select a suggested index that you would like to create."),
                   &ManagerTexts::adviceRow);
}

void TAdvice::ViewDropIndex(TIdxMgrForm &form)
{
    for (const ManagerRow &row :
         rowsToActOn(form, QStringLiteral("Select a suggested index that you would like to drop."))) {
        const QString drop = ManagerTexts::dropIndex(row.value(QStringLiteral("ADVCRTLIB")), row.value(QStringLiteral("ADVCRTNAME")));
        // A row whose names fail the host-name check is skipped without any message.
        if (!drop.isEmpty())
            AdvisorHost::dropIndex(form.connection(), drop);
    }
}

void TAdvice::TreeDeleteClick(TIdxMgrForm &form)
{
    // Removes both the session's advice rows and its name row.
    form.deleteRows(ManagerTexts::deleteSession(QString::number(Id)));
}

void TAdvice::ViewPropClick(TIdxMgrForm &form)
{
    const QList<ManagerRow> rows = selectedRows(form);
    if (!rows.isEmpty())
        TIdxMgrPropBForm::showFor(&form, rows.first());
}
