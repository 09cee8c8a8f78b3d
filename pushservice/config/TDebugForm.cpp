/*
 * The configuration program's dialog for the service's debug switch and for a full reset. The
 * constructor builds two radio groups and the OK/Cancel row, and preselects the debug item from
 * DebugSetting. On OK the debug choice is written first. Only when that write works and Reset is
 * checked does the dialog rerun ServiceConfiguration and restart the service through
 * ServiceRestart. The dialog closes unless the write or the reconfiguration failed.
 */
#include "pushservice/config/TDebugForm.h"

#include "platform/Dialogs.h"
#include "pushservice/DebugSetting.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/config/DialogButtons.h"
#include "pushservice/config/ServiceConfiguration.h"
#include "pushservice/config/ServiceRestart.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox *radioGroup(const QString &name, QWidget *parent)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(name);
    // The layout and the button group are children of the group box. addRadio finds them again
    // through layout() and findChild.
    new QVBoxLayout(group);
    // Each group gets its own exclusive QButtonGroup, so choosing in one group does not clear the
    // other.
    new QButtonGroup(group);
    return group;
}

QRadioButton *addRadio(QGroupBox *group, const QString &name, const QString &text)
{
    auto *button = new QRadioButton(text, group);
    button->setObjectName(name);
    // findChild returns the first QButtonGroup child, and the only one there is the group that
    // radioGroup made.
    group->findChild<QButtonGroup *>()->addButton(button);
    group->layout()->addWidget(button);
    return button;
}

} // namespace

TDebugForm::TDebugForm(ServiceControl &control, QWidget *parent)
    : QDialog(parent), m_restart(std::make_unique<ServiceRestart>(control, this))
{
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(QStringLiteral("Quillantrex Service re-configuration information"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    RadioGroup1 = radioGroup(QStringLiteral("RadioGroup1"), this);
    DebugOn = addRadio(RadioGroup1, QStringLiteral("DebugOn"), QStringLiteral("Debug ON"));
    DebugOff = addRadio(RadioGroup1, QStringLiteral("DebugOff"), QStringLiteral("Debug OFF"));
    RadioGroup2 = radioGroup(QStringLiteral("RadioGroup2"), this);
    // Reset is alone in an exclusive group, so once it is chosen a click cannot clear it.
    Reset = addRadio(RadioGroup2, QStringLiteral("Reset"),
                     QStringLiteral("Reset Quillantrex Service configuration (user, password, "
                                    "push interval etc.)"));

    const DialogButtons buttons = DialogButtons::make(this);
    Button1 = buttons.ok;
    Button2 = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(RadioGroup2);
    layout->addLayout(buttons.row);

    connect(Button1, &QPushButton::clicked, this, &TDebugForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDebugForm::Button2Click);

    // A service never installed has no TSDebug: neither item is chosen then.
    if (DebugSetting::exists())
        (DebugSetting::isOn() ? DebugOn : DebugOff)->setChecked(true);
}

TDebugForm::~TDebugForm() = default;

void TDebugForm::Button1Click()
{
    // A failed write keeps the dialog open and skips the reset.
    if (!writeDebugSetting())
        return;
    // A failed reconfiguration keeps the dialog open. A failed restart does not, because
    // ResetServiceConfiguration still returns true.
    if (!Reset->isChecked() || ResetServiceConfiguration())
        accept();
}

void TDebugForm::Button2Click()
{
    reject();
}

bool TDebugForm::writeDebugSetting()
{
    // When no item is chosen, as when no setting existed and none was picked, nothing is written.
    if (!DebugOn->isChecked() && !DebugOff->isChecked())
        return true;
    QString error;
    if (DebugSetting::set(DebugOn->isChecked(), &error))
        return true;
    Dialogs::showMessage(QStringLiteral("The debug setting could not be written: ") + error);
    return false;
}

bool TDebugForm::ResetServiceConfiguration()
{
    // The configuration's hidden window is owned by this dialog.
    ServiceConfiguration configuration(this);
    if (!configuration.run()) {
        Dialogs::showMessage(ServiceTexts::reconfigurationFailed());
        return false;
    }
    // Stop must succeed before start is tried. Either failure gives one box, and the new
    // configuration stays saved.
    if (!m_restart->StopServiceAndWait() || !m_restart->StartServiceAndWait())
        Dialogs::showMessage(ServiceTexts::restartFailed());
    return true;
}
