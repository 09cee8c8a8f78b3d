/*
 * Builds the save dialog: two buttons side by side above two check boxes. "Save Current Dashboard"
 * accepts and "Do not save" rejects, and the caller reads the check boxes after exec returns.
 * While "always save" is ticked, "don't show again" is unticked by CheckBox1Click and disabled.
 */
#include "monitor/dashboard/TSaveDashboard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TSaveDashboard::TSaveDashboard(bool alwaysSave, bool dontShow, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveDashboard"));
    setWindowTitle(QStringLiteral("Save current dashboard (application layout and state)"));
    BitBtn1 = new QPushButton(QStringLiteral("Save Current Dashboard"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Do not save"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    CheckBox1 = new QCheckBox(QStringLiteral("Always save dashboard at exit time."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Don't show this dialogue box again."), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1->setChecked(alwaysSave);
    CheckBox2->setChecked(dontShow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::clicked, this, &TSaveDashboard::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TSaveDashboard::CheckBox2Click);
    // A dialog opened with alwaysSave set starts in the same state that ticking CheckBox1 would
    // produce.
    CheckBox2->setEnabled(!alwaysSave);
}

// Saving at every exit leaves nothing to ask.
void TSaveDashboard::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        CheckBox2->setChecked(false);
    // Unticking CheckBox1 enables CheckBox2 again but leaves it unticked.
    CheckBox2->setEnabled(!CheckBox1->isChecked());
}

void TSaveDashboard::CheckBox2Click()
{
    // A tick on CheckBox2 is undone while CheckBox1 is ticked.
    if (CheckBox1->isChecked())
        CheckBox2->setChecked(false);
}
