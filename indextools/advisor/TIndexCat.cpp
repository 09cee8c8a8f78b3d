/*
 * Handles a category node of the index manager: it lists the category's index builds from YKIXMIDX
 * in the grid and turns the grid's commands into host work on those rows. The first selected row
 * drives the status text, the property sheet and whether Drop is enabled. Create, drop and delete
 * act on each selected row.
 */
#include "indextools/advisor/TIndexCat.h"

#include "hostaccess/HostQuery.h"
#include "indextools/advisor/AdvisorHost.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxMgrPropForm.h"

#include <QPushButton>

namespace {

constexpr int RadixImage = 3;
constexpr int VectorImage = 5;

// Gives the row's IDXID when it is an id, otherwise empty; callers skip the rows that give empty.
QString buildKeyValid(const ManagerRow &row)
{
    return ManagerTexts::isId(row.value(QStringLiteral("IDXID"))) ? row.value(QStringLiteral("IDXID")) : QString();
}

} // namespace

TIndexCat::TIndexCat(qint64 id)
    : TDloObj(QStringLiteral("IXAACT.DLO"))
    , id(id)
{
}

void TIndexCat::LoadChildren(TIdxMgrForm &form)
{
    // The category id is a number, formatted straight into the WHERE clause; IDXDATE and IDXTIME
    // split IDXTS for display.
    load(form,
         QStringLiteral("SELECT CATID, IDXID, LOGID, DATE(IDXTS) AS IDXDATE, CHAR(TIME(IDXTS),USA) AS IDXTIME, IDXSTS, "
                        "IDXNAME, IDXLIB, IDXPF, IDXPFL, IDXTYPE, IDXDESC, IDXKEYS, IDXSTMT, IDXTS FROM YKIXMIDX "
                        "WHERE CATID = %1")
             .arg(id));
}

void TIndexCat::SelectBitmap(const TBsRow &row, int &index)
{
    // Rows with IDXTYPE "E" get VectorImage, and all others get RadixImage.
    index = value(row, QStringLiteral("IDXTYPE")) == QLatin1String("E") ? VectorImage : RadixImage;
}

void TIndexCat::TreeClick(TIdxMgrForm &form)
{
    form.buttonsOff(true);
}

void TIndexCat::ViewClick(TIdxMgrForm &form)
{
    const QList<ManagerRow> rows = selectedRows(form);
    if (rows.isEmpty())
        return;
    form.setStatus(rows.first().value(QStringLiteral("IDXDESC")));
    form.CreateButton->setEnabled(true);
    form.DeleteButton->setEnabled(true);
    // Whether Drop is enabled follows the status of the first selected row only.
    form.DropIndexEnabled = ManagerTexts::dropIndexEnabled(rows.first().value(QStringLiteral("IDXSTS")));
}

void TIndexCat::ViewDblClick(TIdxMgrForm &form)
{
    ViewPropClick(form);
}

void TIndexCat::ViewCrtIndex(TIdxMgrForm &form)
{
    createSelected(form, QStringLiteral("Select an index that you would like to create."), &ManagerTexts::buildRow);
}

// Only the index dropped (or already gone) is marked, by its build, name and library.
void TIndexCat::ViewDropIndex(TIdxMgrForm &form)
{
    QStringList marks;
    for (const ManagerRow &row :
         rowsToActOn(form, QStringLiteral("Select a suggested index that you would like to drop."))) {
        const QString name = row.value(QStringLiteral("IDXNAME"));
        const QString library = row.value(QStringLiteral("IDXLIB"));
        const QString drop = ManagerTexts::dropIndex(library, name);
        const QString build = buildKeyValid(row);
        // A mark needs a drop statement, a successful host drop and an IDXID that is valid and not
        // -1. All marks run as one batch after the loop.
        if (!drop.isEmpty() && AdvisorHost::dropIndex(form.connection(), drop) && !build.isEmpty()
            && build != QLatin1String("-1"))
            marks << ManagerTexts::markDropped(build, name, library);
    }
    if (!marks.isEmpty())
        HostQuery::execute(form.connection(), marks);
}

void TIndexCat::TreeDeleteClick(TIdxMgrForm &form)
{
    // Deletes this category by its id through the form's deleteRows.
    form.deleteRows(ManagerTexts::deleteCategory(QString::number(id)));
}

void TIndexCat::ViewDeleteClick(TIdxMgrForm &form)
{
    QStringList statements;
    for (const ManagerRow &row : selectedRows(form)) {
        const QString build = buildKeyValid(row);
        // Rows without a valid IDXID are skipped, and nothing is sent when none remains.
        if (!build.isEmpty())
            statements << ManagerTexts::deleteBuild(build, row.value(QStringLiteral("IDXNAME")),
                                                    row.value(QStringLiteral("IDXLIB")));
    }
    if (!statements.isEmpty())
        form.deleteRows(statements);
}

void TIndexCat::ViewPropClick(TIdxMgrForm &form)
{
    const QList<ManagerRow> rows = selectedRows(form);
    if (!rows.isEmpty())
        TIdxMgrPropForm::showFor(&form, form.connection(), rows.first());
}
