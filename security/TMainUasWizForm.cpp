/*
 * Implements the welcome dialog. It has two options that behave like radio buttons but are not
 * auto-exclusive, a check box saved under the family registry key, and Continue and Cancel
 * buttons. Continue, or a double click on an option, stores the check box, hides the dialog,
 * passes "EXPLORE" or "ODBCSEC" to the `OpenView` callback and accepts. Every reject path, Cancel
 * among them, stores the check box before closing. The options get their exclusivity by hand: each
 * one's `clicked` unchecks the other.
 */
#include "security/TMainUasWizForm.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The value name under the family key that holds the check box state; `noUasWiz` and
// `storeNoUasWiz` share it.
const QString noUasWizValue = QStringLiteral("NoUasWiz");

// A radio button that continues the dialog on a double click.
class ChoiceButton : public QRadioButton
{
public:
    ChoiceButton(const QString &caption, std::function<void()> onDoubleClick, QWidget *parent)
        : QRadioButton(caption, parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    // Sets the button checked whatever the single click before the double click did to it, because
    // `Button2Click` reads the check state to choose the view.
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        setChecked(true);
        m_onDoubleClick();
    }

private:
    std::function<void()> m_onDoubleClick;
};

} // namespace

TMainUasWizForm::TMainUasWizForm(OpenView openView, QWidget *parent)
    : QDialog(parent), m_openView(std::move(openView))
{
    setObjectName(QStringLiteral("MainUasWizForm"));
    setWindowTitle(QStringLiteral("Welcome"));
    resize(566, 244);

    auto *heading = new QLabel(QStringLiteral("Welcome to the administrator for ardova/SECURITY"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *purpose = new QLabel(QStringLiteral("The ardova/SECURITY server allows you to define policies that control "
                                              "access to your AS/400 or iSeries."),
                               this);
    purpose->setObjectName(QStringLiteral("Label2"));
    purpose->setWordWrap(true);

    auto *group = new QGroupBox(QStringLiteral("ardova/SECURITY"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    // The grid has to exist before `addOption` runs, because `addOption` takes `group->layout()`
    // as a `QGridLayout` and appends rows to it.
    new QGridLayout(group);
    // Not one exclusive group: neither is checked at start, and a click unchecks the other.
    A4 = addOption(QStringLiteral("A4"), QStringLiteral("Security policies"),
                   QStringLiteral("Define security policies to protect your mission critical data."), group);
    A3 = addOption(QStringLiteral("A3"), QStringLiteral("Tracking reports"),
                   QStringLiteral("Run a report to view security and tracking information."), group);
    // The other button is the connection's context object, so each handler stops once that button
    // is destroyed.
    connect(A4, &QRadioButton::clicked, A3, [this] { A3->setChecked(false); });
    connect(A3, &QRadioButton::clicked, A4, [this] { A4->setChecked(false); });

    DoNotShow = new QCheckBox(QStringLiteral("Do not show this automatically at start-up"), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    // The box starts from the stored value: unchecked when the key cannot be opened or the value
    // is missing.
    DoNotShow->setChecked(noUasWiz());
    auto *proceed = new QPushButton(QStringLiteral("Continue"), this);
    proceed->setObjectName(QStringLiteral("Button2"));
    // The default button, so Enter runs `Button2Click`.
    proceed->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button1"));
    connect(proceed, &QPushButton::clicked, this, &TMainUasWizForm::Button2Click);
    connect(cancel, &QPushButton::clicked, this, &TMainUasWizForm::Button1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DoNotShow);
    buttons->addStretch();
    buttons->addWidget(proceed);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(purpose);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

QRadioButton *TMainUasWizForm::addOption(const QString &name, const QString &caption, const QString &text,
                                         QWidget *group)
{
    // A double click on an option runs the same path as Continue, with that option checked.
    auto *option = new ChoiceButton(caption, [this] { Button2Click(); }, group);
    option->setObjectName(name);
    // With auto-exclusivity off, the two `clicked` connections in the constructor are the only
    // thing keeping one option unchecked when the other is clicked.
    option->setAutoExclusive(false);
    auto *explanation = new QLabel(text, group);
    explanation->setObjectName(name + QLatin1String("Text"));
    explanation->setWordWrap(true);
    auto *grid = static_cast<QGridLayout *>(group->layout());
    // Each option takes the next row, with the button in column 0 and its text in column 1, so the
    // options appear in the order they were added.
    const int row = grid->rowCount();
    grid->addWidget(option, row, 0);
    grid->addWidget(explanation, row, 1);
    return option;
}

bool TMainUasWizForm::noUasWiz()
{
    Registry key;
    // False when the key cannot be opened, or when the value is missing (the default is false).
    return key.openKey(FamilyKey::path(), true) && key.readBool(noUasWizValue, false);
}

void TMainUasWizForm::storeNoUasWiz() const
{
    Registry key;
    if (key.openKey(FamilyKey::path(), true))
        key.writeBool(noUasWizValue, DoNotShow->isChecked());
}

void TMainUasWizForm::Button2Click()
{
    storeNoUasWiz();
    // "Tracking reports" is checked first, so it wins when both are checked. With neither checked
    // the view stays empty and the dialog only closes.
    const QString view = A3->isChecked() ? QStringLiteral("EXPLORE")
                         : A4->isChecked() ? QStringLiteral("ODBCSEC")
                                           : QString();
    // The dialog is out of the way before the tool opens.
    hide();
    // A missing callback or an empty choice skips opening, but the dialog is still accepted.
    if (!view.isEmpty() && m_openView)
        m_openView(view);
    done(Accepted);
}

void TMainUasWizForm::Button1Click()
{
    reject();
}

// Escape and the window's close button reach `reject()` too, so the check box is stored however
// the dialog is dismissed.
void TMainUasWizForm::reject()
{
    storeNoUasWiz();
    QDialog::reject();
}
