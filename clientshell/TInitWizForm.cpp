/*
 * Welcome dialog that lets the user pick one of six starting points. Each is a radio button that
 * carries a view id in a dynamic property. OK, or a double-click on an option, hides the dialog,
 * passes the id to the caller's callback and then records FirstScreen. Cancel, Escape and the
 * close box go through reject, which records FirstScreen as well. The callback runs while the
 * dialog still exists but is hidden.
 */
#include "clientshell/TInitWizForm.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Property name under which each option carries its view id; addOption sets it and selectedView
// reads it.
const char viewIdProperty[] = "viewId";

} // namespace

TInitWizForm::TInitWizForm(OpenView openView, QWidget *parent)
    : QDialog(parent), m_openView(std::move(openView))
{
    setObjectName(QStringLiteral("InitWizForm"));
    setWindowTitle(QStringLiteral("Welcome"));

    auto *heading = new QLabel(QStringLiteral("Welcome to Pilvaro.  How would you like to begin?"),
                               this);
    heading->setObjectName(QStringLiteral("Heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    DoNotShow = new QCheckBox(QStringLiteral("Do not show this in the future."), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, &TInitWizForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TInitWizForm::Button2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DoNotShow);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(createOptions());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must come after createOptions, which is where AutoDBA is created. Checking it means an
    // option is preselected when the dialog opens.
    AutoDBA->setChecked(true);
}

QWidget *TInitWizForm::createOptions()
{
    auto *group = new QGroupBox(QStringLiteral("SQL and application management "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    // The group owns this layout, and each addOption call fetches it back through group->layout().
    new QVBoxLayout(group);
    // One exclusive group: choosing Help clears the five tools and any tool clears Help.
    m_options = new QButtonGroup(this);
    DbProf = addOption(QStringLiteral("DbProf"), QStringLiteral("Track database activity"),
                       QStringLiteral("Collect information about how your system and database "
                                      "is being used."),
                       QStringLiteral("DATACOL"), group);
    IdxMgr = addOption(QStringLiteral("IdxMgr"),
                       QStringLiteral("Identify and manage indexes to improve performance"),
                       QStringLiteral("Identify and create key indexes that are needed on your "
                                      "system based on your environment with ardova/INDEX."),
                       QStringLiteral("IDXADV"), group);
    UserAccess = addOption(QStringLiteral("UserAccess"),
                           QStringLiteral("Analyze database activity on your system"),
                           QStringLiteral("Analyze how your system is being used, what data is "
                                          "being accessed, and optimization alternatives with "
                                          "ardova/ANALYSIS."),
                           QStringLiteral("ANZMGR"), group);
    Explain = addOption(QStringLiteral("Explain"),
                        QStringLiteral("Analyze queries and SQL statements"),
                        QStringLiteral("Analyze, evaluate, and optimize SQL and Query/400 queries "
                                       "using Visual SQL Explain."),
                        QStringLiteral("EXPLAIN"), group);
    AutoDBA = addOption(QStringLiteral("AutoDBA"),
                        QStringLiteral("Let Autonomic DBA assist you with database administration "
                                       "tasks"),
                        QStringLiteral("Autonomic DBA will find and automatically correct problems "
                                       "with your database."),
                        QStringLiteral("AUTODBA"), group);
    Help = addOption(QStringLiteral("Help"),
                     QStringLiteral("View the online getting started information."), QString(),
                     QStringLiteral("HELP"), group);
    return group;
}

QRadioButton *TInitWizForm::addOption(const QString &name, const QString &caption,
                                      const QString &text, const QString &viewId, QWidget *group)
{
    // One icon per option in creation order, indexed by how many buttons the group already holds.
    // The first option gets index 0 and the sixth gets index 5, so at most six options can be
    // added.
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogInfoView,     QStyle::SP_FileDialogListView,
        QStyle::SP_ComputerIcon,           QStyle::SP_DialogHelpButton,
    };
    auto *option = new QRadioButton(caption, group);
    option->setObjectName(name);
    option->setProperty(viewIdProperty, viewId);
    option->setIcon(style()->standardIcon(icons[m_options->buttons().size()]));
    // The dialog filters each option's events, so a double-click picks and confirms in one step.
    option->installEventFilter(this);
    m_options->addButton(option);
    group->layout()->addWidget(option);
    // Help passes an empty text, so it gets no explanation label beneath it.
    if (!text.isEmpty()) {
        auto *explanation = new QLabel(text, group);
        explanation->setObjectName(name + QLatin1String("Text"));
        explanation->setWordWrap(true);
        // Indents the explanation under its button's caption.
        explanation->setIndent(24);
        group->layout()->addWidget(explanation);
    }
    return option;
}

bool TInitWizForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only double-clicks on the group's own buttons are handled here; every other event goes on to
    // QDialog.
    if (event->type() == QEvent::MouseButtonDblClick && m_options->buttons().contains(watched)) {
        static_cast<QRadioButton *>(watched)->setChecked(true);
        Button1Click();
        // Returning true keeps the double-click from reaching the button itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TInitWizForm::selectedView() const
{
    const QAbstractButton *checked = m_options->checkedButton();
    // Empty when no option is checked.
    return checked ? checked->property(viewIdProperty).toString() : QString();
}

void TInitWizForm::Button1Click()
{
    // Hiding first means the chosen tool opens with the chooser already off screen.
    hide();
    const QString view = selectedView();
    // No view opens when nothing is selected, but FirstScreen is still stored.
    if (!view.isEmpty())
        m_openView(view);
    CommonClose();
    // accept does not pass through reject, so CommonClose runs exactly once on this path.
    accept();
}

void TInitWizForm::Button2Click()
{
    reject();
}

void TInitWizForm::reject()
{
    // Stores FirstScreen before closing, so every way out other than OK records the check box too.
    CommonClose();
    QDialog::reject();
}

void TInitWizForm::CommonClose()
{
    Registry familyKey;
    // Writes ASSIST when the user asked not to see the chooser again and WELCOME otherwise.
    // Nothing is written if the key cannot be opened.
    if (familyKey.openKey(FamilyKey::path(), true))
        familyKey.writeString(QStringLiteral("FirstScreen"), DoNotShow->isChecked()
                                                                 ? QStringLiteral("ASSIST")
                                                                 : QStringLiteral("WELCOME"));
}
