/*
 * Builds the welcome dialog: six host tools offered as mutually exclusive radio buttons, each tied
 * to a view id, plus a check box that decides whether the dialog appears on its own after sign-on.
 * The constructor turns a table of rows into a grid. Each button goes into its public member
 * through a pointer-to-member and into m_choices with its view id. Continue (the button, or a
 * double click on a choice) and reject both write the check box to the NoUasWiz value under the
 * family key before closing. ContinueClick then hands the checked choice's view id to the OpenView
 * callback, and showAfterSignOn reads that same value back.
 */
#include "monitor/shell/TMainUasWizForm.h"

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

// Registry value name shared by showAfterSignOn and storeDoNotShow; true means the dialog is not
// shown after sign-on.
const QString noWelcome = QStringLiteral("NoUasWiz");

// Double clicks on a choice count as Continue.
class DoubleClickContinues : public QObject
{
public:
    DoubleClickContinues(TMainUasWizForm *form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The filter is installed only on the radio buttons made in the constructor. Checking
            // the button first lets ContinueClick find this choice as the checked one, and
            // returning true consumes the double click.
            qobject_cast<QRadioButton *>(watched)->setChecked(true);
            m_form->ContinueClick();
            return true;
        }
        return false;
    }

private:
    TMainUasWizForm *m_form;
};

} // namespace

// openView may be empty; ContinueClick tests it before calling.
TMainUasWizForm::TMainUasWizForm(OpenView openView, QWidget *parent) : QDialog(parent), m_openView(std::move(openView))
{
    setWindowTitle(QStringLiteral("Welcome"));
    auto *title = new QLabel(QStringLiteral("Welcome to the administrator for ardova/MONITOR"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *intro = new QLabel(QStringLiteral("The ardova/MONITOR server allows you to monitor user activity on your "
                                            "AS/400 or iSeries, in real time and historically."),
                             this);
    intro->setWordWrap(true);

    auto *group = new QGroupBox(QStringLiteral("ardova/MONITOR"), this);
    auto *grid = new QGridLayout(group);
    // No button starts checked, so Continue without a choice only closes the dialog.
    auto *exclusive = new QButtonGroup(this);
    // One filter serves all six buttons; it is parented to the form, so it goes away with it.
    auto *doubleClick = new DoubleClickContinues(this);
    const struct
    {
        // A pointer-to-member, so the loop can fill the matching public member, A1 through A11.
        QRadioButton *TMainUasWizForm::*button;
        const char *name;
        const char *caption;
        const char *description;
        const char *view;
    } rows[] = {
        {&TMainUasWizForm::A1, "A1", "Monitor current user activity",
         "Monitor users and diagnose problems with applications accessing your system from the network.", "ACTUSERS"},
        {&TMainUasWizForm::A6, "A6", "Monitor policies",
         "Define policies that assist problem diagnosis with network applications.", "ODBCAUDIT"},
        {&TMainUasWizForm::A8, "A8", "Detect locks", "Detect locks on your system and take actions to resolve them.",
         "LOCKDETECT"},
        {&TMainUasWizForm::A9, "A9", "Analyze SQL queries",
         "Analyze your SQL statements to get  maximum performance.", "EXPLAIN"},
        {&TMainUasWizForm::A10, "A10", "Detect semaphore waits",
         "Detect, analyze and release jobs in semaphore wait state.", "SEMDETECT"},
        {&TMainUasWizForm::A11, "A11", "Detect mutex waits",
         "Detect and analyze jobs in mutex wait state and take action to resolve the situation.", "MTXDETECT"},
    };
    int line = 0;
    for (const auto &row : rows) {
        auto *button = new QRadioButton(QString::fromLatin1(row.caption), group);
        button->setObjectName(QString::fromLatin1(row.name));
        button->installEventFilter(doubleClick);
        exclusive->addButton(button);
        // Stores the new button into the member this row names, e.g. &TMainUasWizForm::A8 for
        // "Detect locks".
        this->*row.button = button;
        auto *description = new QLabel(QString::fromLatin1(row.description), group);
        description->setWordWrap(true);
        grid->addWidget(button, line, 0);
        grid->addWidget(description, line, 1);
        // m_choices keeps table order, and ContinueClick takes the first checked entry from it.
        m_choices.append({button, QString::fromLatin1(row.view)});
        ++line;
    }

    DoNotShow = new QCheckBox(QStringLiteral("Do not show this automatically at start-up"), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    // The box starts checked only when the stored NoUasWiz value reads true.
    DoNotShow->setChecked(!showAfterSignOn());
    auto *continueButton = new QPushButton(QStringLiteral("Continue"), this);
    continueButton->setObjectName(QStringLiteral("Button2"));
    // Makes Enter act as Continue.
    continueButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button1"));
    connect(continueButton, &QPushButton::clicked, this, &TMainUasWizForm::ContinueClick);
    // Goes through the overridden reject, so Cancel also stores the check box.
    connect(cancel, &QPushButton::clicked, this, &TMainUasWizForm::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DoNotShow);
    buttons->addStretch();
    buttons->addWidget(continueButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(intro);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

bool TMainUasWizForm::showAfterSignOn()
{
    Registry family;
    // Shows unless the key opens read-only and NoUasWiz reads true; a key that cannot be opened
    // means the dialog shows.
    return !(family.openKeyReadOnly(FamilyKey::path()) && family.readBool(noWelcome));
}

void TMainUasWizForm::storeDoNotShow() const
{
    Registry family;
    // When the key cannot be opened, the choice is not stored.
    if (family.openKey(FamilyKey::path(), true))
        family.writeBool(noWelcome, DoNotShow->isChecked());
}

void TMainUasWizForm::ContinueClick()
{
    storeDoNotShow();
    QString view;
    for (const auto &[button, id] : std::as_const(m_choices)) {
        if (button->isChecked()) {
            view = id;
            break;
        }
    }
    // The dialog is accepted and hidden before the view opens, so the callback runs with the
    // welcome already out of the way.
    QDialog::accept();
    // An empty view, meaning no choice is checked, only closes the dialog.
    if (!view.isEmpty() && m_openView)
        m_openView(view);
}

void TMainUasWizForm::reject()
{
    storeDoNotShow();
    QDialog::reject();
}
