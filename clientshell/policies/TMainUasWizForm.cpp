/*
 * Builds the welcome dialog from `Texts`: a bold heading, the purpose text, and a group box with
 * one radio button, icon and description for each choice. `m_choices` pairs each button with its
 * view id. Continue finds the checked button, closes the dialog with accept and passes the view id
 * to `m_openView`. Every way of closing saves the "do not show" check box to the registry as
 * NoUasWiz under `FamilyKey::path()`, and `showAfterSignOn` reads it back. A single
 * `DoubleClickContinues` filter, parented to the form, turns a double click on any choice into
 * Continue.
 */
#include "clientshell/policies/TMainUasWizForm.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString noWelcome = QStringLiteral("NoUasWiz");

// Double clicks on a choice count as Continue.
class DoubleClickContinues : public QObject
{
public:
    explicit DoubleClickContinues(TMainUasWizForm *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // All other events return false, so they are handled as usual and a single click still
        // checks the button.
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        // The button is checked before `Button2Click` runs, so that method finds it as the chosen
        // one. Returning true consumes the double click. The filter is installed only on the
        // choice radio buttons, so the cast has a radio button to work on.
        qobject_cast<QRadioButton *>(watched)->setChecked(true);
        m_form->Button2Click();
        return true;
    }

private:
    TMainUasWizForm *m_form;
};

} // namespace

TMainUasWizForm::TMainUasWizForm(const Texts &texts, OpenView openView, QWidget *parent)
    : QDialog(parent), m_openView(std::move(openView))
{
    setObjectName(QStringLiteral("MainUasWizForm"));
    setWindowTitle(QStringLiteral("Welcome"));
    // A default-constructed `QSize` is invalid, so leaving `size` unset keeps Qt's own sizing.
    if (texts.size.isValid())
        resize(texts.size);

    auto *heading = new QLabel(QStringLiteral("Welcome to the administrator for ") + texts.program, this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *purpose = new QLabel(texts.purpose, this);
    purpose->setObjectName(QStringLiteral("Label2"));
    purpose->setWordWrap(true);

    auto *group = new QGroupBox(texts.program, this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    // Exclusive, with none checked at start: Continue then opens nothing.
    auto *exclusive = new QButtonGroup(group);
    auto *doubleClick = new DoubleClickContinues(this);
    for (const Choice &choice : texts.choices) {
        QRadioButton *button = addChoice(choice, grid);
        exclusive->addButton(button);
        button->installEventFilter(doubleClick);
    }

    DoNotShow = new QCheckBox(QStringLiteral("Do not show this automatically at start-up"), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    // The box starts ticked when NoUasWiz is already stored as true.
    DoNotShow->setChecked(!showAfterSignOn());
    auto *proceed = new QPushButton(QStringLiteral("Continue"), this);
    proceed->setObjectName(QStringLiteral("Button2"));
    // Being the default button, Continue also answers the Enter key.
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

QRadioButton *TMainUasWizForm::addChoice(const Choice &choice, QGridLayout *grid)
{
    // Buttons and descriptions are parented to the group box that owns `grid`, so they appear
    // inside that frame.
    QWidget *group = grid->parentWidget();
    auto *button = new QRadioButton(choice.caption, group);
    button->setObjectName(choice.name);
    button->setIcon(style()->standardIcon(choice.picture));
    auto *description = new QLabel(choice.description, group);
    description->setObjectName(choice.name + QLatin1String("Text"));
    description->setWordWrap(true);
    // The row is the number of choices added so far. The first choice goes in row 0 and the third
    // in row 2, with the button in column 0 and its description in column 1.
    const int row = int(m_choices.size());
    grid->addWidget(button, row, 0);
    grid->addWidget(description, row, 1);
    m_choices.append({button, choice.view});
    return button;
}

QRadioButton *TMainUasWizForm::choice(const QString &name) const
{
    // The lookup matches the button's object name, which is `Choice::name`. It returns the first
    // match, or `nullptr` when no choice has that name.
    for (const auto &[button, view] : m_choices) {
        if (button->objectName() == name)
            return button;
    }
    return nullptr;
}

bool TMainUasWizForm::showAfterSignOn()
{
    Registry family;
    // The dialog shows unless the key opens read-only and NoUasWiz reads true. A key that cannot
    // be opened therefore means it shows.
    return !(family.openKeyReadOnly(FamilyKey::path()) && family.readBool(noWelcome));
}

void TMainUasWizForm::storeDoNotShow() const
{
    Registry family;
    // The setting is written only when the key opens; otherwise nothing is stored.
    if (family.openKey(FamilyKey::path(), true))
        family.writeBool(noWelcome, DoNotShow->isChecked());
}

void TMainUasWizForm::Button2Click()
{
    // The check box is saved before the dialog closes. Continue calls `QDialog::accept` directly,
    // so `reject` and its second save never run.
    storeDoNotShow();
    QString view;
    // The group is exclusive, so at most one button is checked. With none checked, `view` stays
    // empty: the dialog still closes, but no tool opens.
    for (const auto &[button, id] : std::as_const(m_choices)) {
        if (button->isChecked()) {
            view = id;
            break;
        }
    }
    // The dialog is out of the way before the tool opens.
    QDialog::accept();
    // The empty-function check avoids calling an unset `std::function`, which would throw
    // `bad_function_call`.
    if (!view.isEmpty() && m_openView)
        m_openView(view);
}

void TMainUasWizForm::Button1Click()
{
    // This goes through the `reject` override, so Cancel saves the check box just as Escape and
    // the close box do, since Qt routes both of those to `reject`.
    reject();
}

void TMainUasWizForm::reject()
{
    storeDoNotShow();
    QDialog::reject();
}
