/*
 * Builds the Resources Defaults page: a job group and a query group whose combo boxes and check
 * box are bound to the policy's defaults, so edits go straight to the model. The degree box and
 * its label are enabled only while the chosen parallelism takes a degree; ParallelChange
 * recomputes this on each text change and, through showRest, whenever the page is shown. The
 * QAQQINI library picker is checked on the host when its editing finishes, using the connection
 * given to useConnection. Until useConnection is called, m_connection is null.
 */
#include "resources/pages/ResourcesTabSheet.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/HostQuery.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"
#include "resources/templates/TemplateChecks.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ResourcesTabSheet::ResourcesTabSheet(EditorModel &model, QWidget *parent)
    : EditorPage(model, parent)
{
    auto *job = new QGroupBox(QStringLiteral("Job settings"), this);
    // Each bind ties a box to one field of the defaults, so showPolicy can set the box and user
    // edits change the model.
    JobPty = bind(comboBox(EditorModel::priorityChoices(), "JobPty", job),
                  [](PolicyTemplate &t) -> QString & { return t.defaults.jobPriority; });
    TimeSliceEndPoolComboBox =
        bind(comboBox(TemplateChecks::timeSliceEndPools(), "TimeSliceEndPoolComboBox", job),
             [](PolicyTemplate &t) -> QString & { return t.defaults.timeSliceEndPool; });
    // A fixed list of time slices in milliseconds; the box is editable, so other values can still
    // be typed.
    TimeSliceComboBox = bind(comboBox({"500", "1000", "2000", "3000"}, "TimeSliceComboBox", job),
                             [](PolicyTemplate &t) -> QString & { return t.defaults.timeSlice; });
    auto *jobForm = new QFormLayout(job);
    // FieldsStayAtSizeHint keeps the boxes at their own width instead of stretching them across
    // the group.
    jobForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    jobForm->addRow(QStringLiteral("Job run priority:"), JobPty);
    jobForm->addRow(QStringLiteral("Time slice end pool:"), TimeSliceEndPoolComboBox);
    jobForm->addRow(QStringLiteral("Time slice (milliseconds):"), TimeSliceComboBox);

    auto *query = new QGroupBox(QStringLiteral("Query settings"), this);
    QryLmt = bind(comboBox(EditorModel::queryLimitChoices(), "QryLmt", query),
                  [](PolicyTemplate &t) -> QString & { return t.defaults.queryLimit; });
    Parallel = bind(comboBox(TemplateChecks::parallelism(), "Parallel", query),
                    [](PolicyTemplate &t) -> QString & { return t.defaults.parallel; });
    Tasks = bind(comboBox(EditorModel::degreeChoices(), "Tasks", query),
                 [](PolicyTemplate &t) -> QString & { return t.defaults.tasks; });
    // Kept as a member so ParallelChange can disable the label together with Tasks.
    TasksLabel = namedWidget(new QLabel(QStringLiteral("Parallel processing degree:"), query), "TasksLabel");
    Async = namedWidget(new QCheckBox(QStringLiteral("Use multiple asyncronous jobs:"), query), "Async");
    bind(Async, [](PolicyTemplate &t) -> bool & { return t.defaults.async; });
    QAQQINIlib = namedWidget(new TBsObjCombo(query), "QAQQINIlib");
    fitValues(QAQQINIlib);
    // The picker's LibraryName and ObjectType are set to QSYS and *LIB, matching the header's note
    // that the box lists libraries.
    QAQQINIlib->LibraryName = QStringLiteral("QSYS");
    QAQQINIlib->ObjectType = QStringLiteral("*LIB");
    bind(QAQQINIlib, [](PolicyTemplate &t) -> QString & { return t.defaults.qaqqiniLibrary; });
    // Fires on Return or when the line edit loses focus, not on each keystroke.
    connect(QAQQINIlib->lineEdit(), &QLineEdit::editingFinished, this, &ResourcesTabSheet::QAQQINIlibExit);
    // currentTextChanged also fires when showPolicy sets the box, so the degree state follows
    // programmatic changes as well as the user's.
    connect(Parallel, &QComboBox::currentTextChanged, this, &ResourcesTabSheet::ParallelChange);
    auto *queryForm = new QFormLayout(query);
    queryForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    queryForm->addRow(QStringLiteral("Maximum query processing time (seconds):"), QryLmt);
    queryForm->addRow(QStringLiteral("Parallelism allowed:"), Parallel);
    queryForm->addRow(TasksLabel, Tasks);
    queryForm->addRow(QString(), Async);
    queryForm->addRow(QStringLiteral("QAQQINI query options library:"), QAQQINIlib);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(job);
    layout->addWidget(query);
    layout->addStretch();
}

void ResourcesTabSheet::useConnection(TBsComm *connection)
{
    m_connection = connection;
    // The same connection is kept for the QAQQINI check and handed to the picker for listing.
    QAQQINIlib->System = connection;
}

void ResourcesTabSheet::showRest()
{
    // The enabled state is not a bound value, so it is derived again from the parallelism now
    // shown.
    ParallelChange();
}

void ResourcesTabSheet::ParallelChange()
{
    // For example, when takesDegree rejects the current text, both Tasks and its label are greyed
    // out.
    const bool degree = EditorModel::takesDegree(Parallel->currentText());
    Tasks->setEnabled(degree);
    TasksLabel->setEnabled(degree);
}

void ResourcesTabSheet::QAQQINIlibExit()
{
    // The flag stops a second check from starting while one is still running.
    if (m_checking)
        return;
    m_checking = true;
    const QString library = QAQQINIlib->currentText().trimmed();
    QString problem;
    // Returns a host command to run, or none with problem set when the text is not acceptable;
    // with no command and an empty problem, nothing is reported.
    const std::optional<QString> command = EditorModel::qaqqiniCheck(library, &problem);
    QString failure = problem;
    if (command) {
        // A host failure replaces any earlier text with a message built from the library and the
        // host's own message.
        const HostQuery::Outcome outcome = HostQuery::commandQuietly(m_connection, {*command});
        if (!outcome.ok)
            failure = EditorModel::qaqqiniFailure(library, outcome.message);
    }
    // An empty failure means the library passed; otherwise the user is told and the box is
    // emptied.
    if (!failure.isEmpty()) {
        Dialogs::showMessage(failure);
        QAQQINIlib->setEditText(QString());
    }
    // Cleared on every path that got past the guard, so the next exit is checked again.
    m_checking = false;
}
