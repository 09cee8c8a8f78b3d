/*
 * Offers three ways to start the index manager in a modal chooser, with Existing checked by
 * default, and remembers a "do not show" choice. wanted reads the IdxWizard1 flag under the family
 * registry key. done writes the check box back on every close, whether by OK or Cancel. An event
 * filter on the radio buttons makes a double-click pick that choice and accept the dialog.
 */
#include "indextools/advisor/TIdxMgrWiz1Form.h"

#include "platform/FamilyKey.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// wanted and done share this registry value name, so the flag that is written is the one that is
// read.
const QString valueName = QStringLiteral("IdxWizard1");

QRadioButton *choice(const QString &name, const QString &text)
{
    return namedControl<QRadioButton>(name, text, nullptr);
}

} // namespace

TIdxMgrWiz1Form::TIdxMgrWiz1Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("IdxMgrWiz1Form"));
    setWindowTitle(QStringLiteral("ardova/INDEX"));
    Advise = choice(QStringLiteral("Advise"), QStringLiteral("Identify additional indexes needed on my system"));
    Create = choice(QStringLiteral("Create"), QStringLiteral("Create a new index"));
    Existing = choice(QStringLiteral("Existing"), QStringLiteral("Work with existing index recommendations and history"));
    Existing->setChecked(true);
    DontShow = namedControl<QCheckBox>(QStringLiteral("DontShow"), QStringLiteral("Do not show this in the future"), nullptr);
    auto *group = new QGroupBox(QStringLiteral(" Index management "));
    auto *choices = new QVBoxLayout(group);
    // The group layout reparents the buttons into one group box, which makes them mutually
    // exclusive; the dialog also filters their events so eventFilter sees double-clicks.
    for (QRadioButton *button : {Advise, Create, Existing}) {
        choices->addWidget(button);
        button->installEventFilter(this);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ardova/INDEX helps you keep your database running with optimal performance.")));
    layout->addWidget(new QLabel(QStringLiteral("What would you like to do?")));
    layout->addWidget(group);
    layout->addWidget(DontShow);
    layout->addWidget(buttons);
}

bool TIdxMgrWiz1Form::wanted()
{
    Registry registry;
    // The chooser is shown when the key does not open or when the value is absent or false, since
    // it is read with a default of false. Only a stored true hides it.
    return !registry.openKeyReadOnly(FamilyKey::path()) || !registry.readBool(valueName, false);
}

void TIdxMgrWiz1Form::done(int result)
{
    Registry registry;
    // The flag is written on every close, Cancel included, so clearing the box also clears an
    // earlier true. If the key does not open, nothing is stored, but the dialog still closes.
    if (registry.openKey(FamilyKey::path(), true))
        registry.writeBool(valueName, DontShow->isChecked());
    QDialog::done(result);
}

bool TIdxMgrWiz1Form::eventFilter(QObject *watched, QEvent *event)
{
    // The clicked button is checked before accept, so the caller reading Advise, Create or
    // Existing sees that choice. Returning true stops the double-click here.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QRadioButton *>(watched)) {
        static_cast<QRadioButton *>(watched)->setChecked(true);
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
