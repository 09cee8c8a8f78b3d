/*
 * Builds the query attribute dialog and turns it into host commands. The constructor lays out the
 * fields, registers each with track() and connects Parallelism to ParallelismChange().
 * ParallelismChange() enables Tasks only for *NBRTASKS and keeps its last text in m_lastTasks.
 * FormActivate() must run after the fields are filled. apply() asks the user to confirm, builds a
 * QueryAttributeChange from the changed fields through change() and validates it, moving focus to
 * a bad field; it then sends one command per selected job in a single HostQuery::command call.
 */
#include "monitor/activeusers/TChgQryAForm.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "monitor/activeusers/QueryAttributeChange.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString notApplicable = QStringLiteral("N/A");
const QString nbrTasks = QStringLiteral("*NBRTASKS");

QComboBox *combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->addItems(items);
    // Every combo starts at *SAME until the caller sets the row's value.
    box->setEditText(QStringLiteral("*SAME"));
    return box;
}

} // namespace

TChgQryAForm::TChgQryAForm(TBsComm *connection, const QString &programLibrary, QWidget *parent)
    : AttributeDialog(connection, parent), m_programLibrary(programLibrary)
{
    setWindowTitle(QStringLiteral("Change Job Query Attributes"));
    auto *limits = new QGroupBox(QStringLiteral(" Query limits"), this);
    QryLmt = combo(limits, "QryLmt", {"*SAME", "*NOMAX", "5", "10", "20", "60", "120", "*SYSVAL"});
    auto *limitForm = new QFormLayout(limits);
    limitForm->addRow(QStringLiteral("Query &time limit:"), QryLmt);

    auto *parallel = new QGroupBox(QStringLiteral(" Parallel processing "), this);
    Parallelism = combo(parallel, "Parallelism", {"*NONE", "*OPTIMIZE", "*IO", "*MAX", "*SYSVAL", "*SAME", "*NBRTASKS"});
    // Tasks starts disabled and showing "2"; FormActivate() and ParallelismChange() then decide
    // its text and state.
    Tasks = new QLineEdit(QStringLiteral("2"), parallel);
    Tasks->setObjectName(QStringLiteral("Tasks"));
    Tasks->setMaxLength(5); // "*SAME", which the list's values beyond the range show
    Tasks->setEnabled(false);
    AlwAsync = namedControl<QCheckBox>("AlwAsync", QStringLiteral("Allow asy&nchronous query jobs"), parallel);
    ApyRmt = namedControl<QCheckBox>(
        "ApyRmt", QStringLiteral("Apply att&ributes to all systems\nwhen using DB2 multisystem"), parallel);
    auto *tasksRow = new QHBoxLayout;
    tasksRow->addWidget(Tasks);
    tasksRow->addWidget(new QLabel(QStringLiteral("(2-9999)"), parallel));
    auto *parallelForm = new QFormLayout(parallel);
    parallelForm->addRow(QStringLiteral("&Parallelism allowed:"), Parallelism);
    // The row's field is a layout, so its label takes the edit as its buddy by hand.
    auto *tasksLabel = new QLabel(QStringLiteral("&Maximum parallel tasks allowed:"), parallel);
    tasksLabel->setBuddy(Tasks);
    parallelForm->addRow(tasksLabel, tasksRow);
    parallelForm->addRow(AlwAsync);
    parallelForm->addRow(ApyRmt);

    QueryLogging = new QGroupBox(QStringLiteral(" Query logging"), this);
    QueryLogging->setObjectName(QStringLiteral("QueryLogging"));
    Debug = namedControl<QCheckBox>(
        "Debug", QStringLiteral("&Include SQL and query\noptimizer information in the job log (start debug)"), QueryLogging);
    (new QVBoxLayout(QueryLogging))->addWidget(Debug);

    body()->addWidget(limits);
    body()->addWidget(parallel);
    body()->addWidget(QueryLogging);

    // These are the controls that change() later asks about through isChanged().
    for (QWidget *control : std::initializer_list<QWidget *>{QryLmt, Parallelism, Tasks, AlwAsync, ApyRmt, Debug})
        track(control);
    connect(Parallelism, &QComboBox::editTextChanged, this, &TChgQryAForm::ParallelismChange);
}

void TChgQryAForm::FormActivate()
{
    // The filled tasks text is saved before it may be replaced by N/A, so switching back to
    // *NBRTASKS restores it.
    m_lastTasks = Tasks->text();
    const QString degree = Parallelism->currentText().trimmed();
    const bool withTasks = degree == nbrTasks;
    // *NONE and *JOB show N/A, and Tasks emits no signals for that text. Other values such as *MAX
    // keep the text but leave Tasks disabled.
    if (degree == QStringLiteral("*NONE") || degree == QStringLiteral("*JOB")) {
        const QSignalBlocker quiet(Tasks);
        Tasks->setText(notApplicable);
    }
    Tasks->setEnabled(withTasks);
    bool productCommand = false;
    QList<Job> selected;
    // The logging box is shown only when at least one selected job gets the product command; it
    // stays hidden when jobs() fails.
    if (jobs(selected)) {
        for (const Job &job : std::as_const(selected))
            productCommand |= QueryAttributeChange::kindFor(job.type) == QueryAttributeChange::Kind::Chgodbca;
    }
    QueryLogging->setVisible(productCommand);
}

void TChgQryAForm::ParallelismChange()
{
    if (Parallelism->currentText().trimmed() == nbrTasks) {
        Tasks->setText(m_lastTasks);
        Tasks->setEnabled(true);
        return;
    }
    // Only text the user could edit is remembered, so a second switch away does not store N/A in
    // m_lastTasks.
    if (Tasks->isEnabled())
        m_lastTasks = Tasks->text();
    Tasks->setText(notApplicable);
    Tasks->setEnabled(false);
}

QueryAttributeChange TChgQryAForm::change() const
{
    QueryAttributeChange change;
    if (isChanged(QryLmt))
        change.timeLimit = QryLmt->currentText();
    // Parallelism and tasks are always copied, but only degreeChanged decides whether check() and
    // command() use them.
    change.degreeChanged = isChanged(Parallelism) || isChanged(Tasks);
    change.parallelism = Parallelism->currentText();
    change.tasks = Tasks->text();
    if (isChanged(AlwAsync))
        change.asyncJobs = AlwAsync->isChecked();
    if (isChanged(ApyRmt))
        change.applyRemote = ApyRmt->isChecked();
    if (isChanged(Debug))
        change.logSql = Debug->isChecked();
    return change;
}

void TChgQryAForm::focusOn(const QString &keyword)
{
    const QHash<QString, QWidget *> fields = {{"QRYTIMLMT", QryLmt}, {"DEGREE", Parallelism}, {"TASKS", Tasks}};
    // check() returns only these three keywords, so the lookup finds a field for each of them.
    fields.value(keyword)->setFocus();
}

AttributeDialog::Applied TChgQryAForm::apply()
{
    if (Dialogs::messageDlg(QStringLiteral("This action irreversibly overrides any existing user policies for the "
                                           "duration of this job. Proceed?"),
                            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
        != Dialogs::Yes) {
        return Applied::Nothing;
    }
    const QueryAttributeChange wanted = change();
    if (const auto invalid = wanted.check()) {
        Dialogs::showMessage(invalid->message);
        focusOn(invalid->keyword);
        return Applied::Invalid;
    }
    // The raised count is written back so the dialog shows what was sent; for example, "1" becomes
    // "2".
    if (wanted.degreeChanged && Parallelism->currentText().trimmed() == nbrTasks)
        Tasks->setText(wanted.normalizedTasks());
    QList<Job> selected;
    if (!jobs(selected))
        return Applied::Invalid;
    QStringList commands;
    for (const Job &job : std::as_const(selected)) {
        const auto kind = QueryAttributeChange::kindFor(job.type);
        // A single job that needs the product command with a bad library name stops the whole
        // batch before anything is sent.
        if (kind == QueryAttributeChange::Kind::Chgodbca && !ObjectName::isValid(m_programLibrary)) {
            Dialogs::showMessage(QStringLiteral("The product library named at sign-on is not a valid library name; "
                                                "nothing was changed."));
            return Applied::Invalid;
        }
        commands << wanted.command(job.name, kind, m_programLibrary);
    }
    // All the commands go in one call, and its result alone chooses Sent or Failed.
    return HostQuery::command(connection(), commands) ? Applied::Sent : Applied::Failed;
}
