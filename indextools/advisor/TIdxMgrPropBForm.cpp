/*
 * Builds a two-page properties dialog for one advice row: a Savings page with the number of
 * redundant builds and the time spent, and an Index page with the create statement in a read-only
 * box. showFor builds the dialog on the stack, fills its three widgets from the row's ADVCOUNT,
 * ADVTIME and ADVCRTIX values, and runs it modally, so the dialog lasts only for that call.
 */
#include "indextools/advisor/TIdxMgrPropBForm.h"

#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TIdxMgrPropBForm::TIdxMgrPropBForm(QWidget *parent)
    : PropertiesDialog(parent)
{
    setObjectName(QStringLiteral("IdxMgrPropBForm"));
    // The labels and the text box start empty; only showFor fills them.
    Builds = new QLabel;
    Builds->setObjectName(QStringLiteral("Builds"));
    Time = new QLabel;
    Time->setObjectName(QStringLiteral("Time"));
    auto *savings = new QGroupBox(QStringLiteral("Approximate savings to profiled workload"));
    auto *form = new QFormLayout(savings);
    form->addRow(QStringLiteral("Redundant index builds"), Builds);
    form->addRow(QStringLiteral("Time spent creating indexes"), Time);
    auto *savingsPage = new QWidget;
    (new QVBoxLayout(savingsPage))->addWidget(savings);
    // The tabs are added to the PropertiesDialog's PageControl1 in order, with Savings before
    // Index.
    PageControl1->addTab(savingsPage, QStringLiteral("Savings"));
    CreateSql = new QPlainTextEdit;
    CreateSql->setObjectName(QStringLiteral("CreateSql"));
    CreateSql->setReadOnly(true);
    auto *sql = new QGroupBox(QStringLiteral("Create index SQL"));
    (new QVBoxLayout(sql))->addWidget(CreateSql);
    auto *indexPage = new QWidget;
    (new QVBoxLayout(indexPage))->addWidget(sql);
    PageControl1->addTab(indexPage, QStringLiteral("Index"));
}

void TIdxMgrPropBForm::showFor(QWidget *parent, const ManagerRow &row)
{
    TIdxMgrPropBForm dialog(parent);
    dialog.Builds->setText(row.value(QStringLiteral("ADVCOUNT")));
    dialog.Time->setText(row.value(QStringLiteral("ADVTIME")));
    dialog.CreateSql->setPlainText(row.value(QStringLiteral("ADVCRTIX")));
    Dialogs::execModal(&dialog);
}
