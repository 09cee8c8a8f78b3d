/*
 * Shows a one-tab properties dialog that holds only a name, taken from the index manager's grid.
 */
#include "indextools/advisor/TIdxMgrPropaForm.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>

TIdxMgrPropaForm::TIdxMgrPropaForm(QWidget *parent)
    : PropertiesDialog(parent)
{
    setObjectName(QStringLiteral("IdxMgrPropaForm"));
    NameLabel = new QLabel;
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Name:"), NameLabel);
    PageControl1->addTab(page, QStringLiteral("General"));
    PageControl1->setTabToolTip(0, QStringLiteral("Details"));
}

void TIdxMgrPropaForm::showFor(TIdxMgrForm &form)
{
    // selectedRows is in grid order, so the first selected row supplies the name. With no row
    // selected, no dialog is built.
    const QList<int> rows = form.selectedRows();
    if (rows.isEmpty())
        return;
    TIdxMgrPropaForm dialog(&form);
    // Column 0 of that row gives the text shown as the name.
    dialog.NameLabel->setText(form.IdxList->cellText(rows.first(), 0));
    Dialogs::execModal(&dialog);
}
