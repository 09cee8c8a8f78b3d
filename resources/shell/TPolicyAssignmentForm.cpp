/*
 * Provides a Policy Assignment dialog that shows the policy, command and user profile as fixed
 * labels and offers the given time-frame names in an editable combo box. It does no host work
 * itself. The chosen or typed frame is left in TimeFrameComboBox for the code that opened it to
 * read.
 */
#include "resources/shell/TPolicyAssignmentForm.h"

#include "platform/NamedWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPolicyAssignmentForm::TPolicyAssignmentForm(const QString &policy, const QString &command, const QString &profile,
                                             const QStringList &frameNames, QWidget *parent)
    : QDialog(parent),
      PolicyNameLabel(namedControl<QLabel>("PolicyNameLabel", policy, this)),
      CommandLabel(namedControl<QLabel>("CommandLabel", command, this)),
      UserProfileLabel(namedControl<QLabel>("UserProfileLabel", profile, this)),
      TimeFrameComboBox(new QComboBox(this))
{
    setObjectName(QStringLiteral("PolicyAssignmentForm"));
    setWindowTitle(QStringLiteral("Policy Assignment"));
    resize(409, 278);
    TimeFrameComboBox->setObjectName(QStringLiteral("TimeFrameComboBox"));
    // An editable combo box also lets a name not in frameNames be typed; adding items to the empty
    // box selects the first one whenever frameNames is not empty.
    TimeFrameComboBox->setEditable(true);
    TimeFrameComboBox->addItems(frameNames);
    auto *intro = new QLabel(QStringLiteral("You have chosen to have a policy assigned to a user profile. Please "
                                            "choose a time period to enforce the policy rules. "),
                             this);
    intro->setWordWrap(true);
    // The form layout has no parent until it is added to the dialog's layout below, which then
    // owns it.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Policy name: "), PolicyNameLabel);
    form->addRow(QStringLiteral("Command or inteface:   "), CommandLabel);
    form->addRow(QStringLiteral("User profile:   "), UserProfileLabel);
    form->addRow(QStringLiteral("Time period:  "), TimeFrameComboBox);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
