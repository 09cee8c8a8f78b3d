/*
 * Shows the values of an existing data source with the chosen name and lets the user pick another
 * name, keep it or replace it. The constructor fills the table from `values` and lays out three
 * exclusive radio buttons. Continue turns the selected button into the dialog result, and the
 * caller reads Use or Replace to tell the two Accepted cases apart.
 */
#include "clientshell/systems/TDupOdbcForm.h"

#include "platform/NamedWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TDupOdbcForm::TDupOdbcForm(const OdbcSources::Values &values, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ODBC Data Source Configuration"));

    OdbcCfg = new QTreeWidget(this);
    OdbcCfg->setObjectName(QStringLiteral("OdbcCfg"));
    OdbcCfg->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Data")});
    OdbcCfg->setRootIsDecorated(false);
    OdbcCfg->setColumnWidth(0, 100);
    OdbcCfg->setColumnWidth(1, 300);
    // One row per value, in the order given; an empty list leaves the table with only its header.
    for (const OdbcSources::Value &value : values) {
        // A password someone else saved in the data source is not shown.
        const QString text = OdbcSources::isSecret(value.name) ? QStringLiteral("********") : value.text;
        OdbcCfg->addTopLevelItem(new QTreeWidgetItem({value.name, text}));
    }
    Cancel = namedControl<QRadioButton>(QStringLiteral("Cancel"), QStringLiteral("Specify another data source name"), this);
    // Checked first, so Continue with no change, or Enter on the default button, means "choose
    // another name" and yields Rejected.
    Cancel->setChecked(true);
    Use = namedControl<QRadioButton>(QStringLiteral("Use"), QStringLiteral("Use the existing data source as currently configured"), this);
    Replace = namedControl<QRadioButton>(QStringLiteral("Replace"), QStringLiteral("Replace the existing data source"), this);
    Button2 = new QPushButton(QStringLiteral("Continue"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The data source you specified already exists.  "), this));
    layout->addWidget(OdbcCfg);
    layout->addWidget(new QLabel(QStringLiteral("How do you want to proceed?"), this));
    layout->addWidget(Cancel);
    layout->addWidget(Use);
    layout->addWidget(Replace);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, &TDupOdbcForm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TDupOdbcForm::Button1Click);
}

void TDupOdbcForm::Button2Click()
{
    // Rejected here gives the caller the same result as the Cancel button, so it cannot tell the
    // two apart.
    if (Cancel->isChecked())
        reject();
    else
        accept();
}

void TDupOdbcForm::Button1Click()
{
    reject();
}
