/*
 * Builds the two-choice dialog and records its "do not show" box under the family registry key
 * whenever it is closed with OK or Cancel; wanted reads that value before the dialog is offered.
 * Exist starts out checked, so OK with no change means working with existing profiles.
 * Double-clicking either radio button closes the dialog the same way OK does, through the form
 * pointer each button holds.
 */
#include "usage/profiles/TDbProfWiz1Form.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The registry value name that wanted reads and storeChoice writes.
const QString doNotShowValue = QStringLiteral("ProfileWizard1");

// A radio button that ends the dialog with OK when double-clicked.
class ChoiceButton : public QRadioButton
{
public:
    ChoiceButton(const QString &text, TDbProfWiz1Form *form)
        : QRadioButton(text, form)
        , m_form(form)
    {
    }

protected:
    // The double-click is not handed on to QRadioButton; the dialog is closed through Button2Click
    // instead, which stores the checkbox and accepts.
    void mouseDoubleClickEvent(QMouseEvent *) override { m_form->Button2Click(); }

private:
    TDbProfWiz1Form *m_form;
};

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TDbProfWiz1Form::TDbProfWiz1Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TDbProfWiz1Form"));
    setWindowTitle(QStringLiteral("Profile database activity"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("Usage tracking allows you to capture information about your database "
                                             "activity and analyze that activity. One or more profiles already exist "
                                             "for your system."),
                              this));
    layout->addWidget(wrapped(QStringLiteral("How would you like to proceed? "), this));
    auto *group = new QGroupBox(QStringLiteral(" Profile actions "), this);
    auto *choices = new QVBoxLayout(group);
    // The buttons are parented to the dialog and then added to the group's layout, which reparents
    // them to the group box.
    Exist = new ChoiceButton(QStringLiteral("Work with existing database profile information"), this);
    Exist->setObjectName(QStringLiteral("Exist"));
    Exist->setChecked(true);
    New = new ChoiceButton(QStringLiteral("Create a new profile"), this);
    New->setObjectName(QStringLiteral("New"));
    choices->addWidget(Exist);
    choices->addWidget(New);
    layout->addWidget(group);
    DoNotShow = new QCheckBox(QStringLiteral("Do not show this in the future"), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    layout->addWidget(DoNotShow);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button2"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button1"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TDbProfWiz1Form::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TDbProfWiz1Form::Button1Click);
}

bool TDbProfWiz1Form::wanted()
{
    Registry registry;
    // The dialog is offered when the key cannot be opened or when the value reads false.
    return !registry.openKeyReadOnly(FamilyKey::path()) || !registry.readBool(doNotShowValue);
}

void TDbProfWiz1Form::storeChoice()
{
    Registry registry;
    // Nothing is written when the key cannot be opened, so the checkbox state is then not kept.
    if (registry.openKey(FamilyKey::path(), true))
        registry.writeBool(doNotShowValue, DoNotShow->isChecked());
}

void TDbProfWiz1Form::Button2Click()
{
    // The choice is stored before the dialog closes, so Cancel records the checkbox just as OK
    // does.
    storeChoice();
    accept();
}

void TDbProfWiz1Form::Button1Click()
{
    storeChoice();
    reject();
}
