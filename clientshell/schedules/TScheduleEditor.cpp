/*
 * Builds the shared schedule editor dialog and carries out its edits. The Sampling buttons open
 * the sample dialogs, turn accepted answers into TScdE records with list texts, and add them to
 * m_samples; refreshList redraws the list from m_samples after every change. Nothing reaches the
 * host until Apply. Apply checks the schedule and the job description, fetches host ids for new
 * samples, runs the stop commands, then runs the statements as one unit of work and marks the
 * samples applied. Stored samples load once, on first show, after the combos get the connection;
 * the JOBD-libraries-only choice is read from and saved to the registry.
 */
#include "clientshell/schedules/TScheduleEditor.h"

#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "clientshell/schedules/ScheduleText.h"
#include "clientshell/schedules/TDailySampleForm.h"
#include "clientshell/schedules/TDateSampleForm.h"
#include "clientshell/schedules/TMonthlySampleForm.h"
#include "clientshell/schedules/TOmitForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString jobdLibsOnlyValue = QStringLiteral("ISQL_JOBDLIBS_ONLY");
const QString jobdType = QStringLiteral("*JOBD");

// Buttons are not auto-default, so a focused button does not become the one Enter presses.
QPushButton *button(const QString &name, const QString &text)
{
    auto *result = new QPushButton(text);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

// Each new sample starts marked changed and new, so Apply fetches ids for it and writes it. Date
// and Omit start as "*NONE"; callers fill in Day, and Date for one-date samples.
std::unique_ptr<TScdE> newSample(const QString &frequency, const QTime &start, const QTime &end)
{
    auto sample = std::make_unique<TScdE>();
    sample->Changed = true;
    sample->NewEntry = true;
    sample->Frq = frequency;
    sample->Date = QStringLiteral("*NONE");
    sample->Time = ScheduleText::hostTime(start);
    sample->EndTime = ScheduleText::hostTime(end);
    sample->Omit = QStringLiteral("*NONE");
    return sample;
}

} // namespace

TScheduleEditor::TScheduleEditor(TBsComm *connection, const JobControlNames &names, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_layout(new QVBoxLayout(this))
{
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(createSamplingPage(), QStringLiteral("&Sampling"));
    PageControl->addTab(createJobPage(names), QStringLiteral("&Job Information"));
    m_layout->addWidget(PageControl);

    OkButton = button(QStringLiteral("OkButton"), QStringLiteral("OK"));
    CancelButton = button(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
    ApplyButton = button(QStringLiteral("ApplyButton"), QStringLiteral("&Apply"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(ApplyButton);
    m_layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TScheduleEditor::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // ApplyClick's result is dropped here; only OkClick uses it.
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyClick(); });

    Registry registry;
    // When the value is absent or the key cannot be read, the box keeps the checked state set in
    // createJobPage.
    if (registry.openKeyReadOnly(FamilyKey::path()) && registry.valueExists(jobdLibsOnlyValue))
        JobdLibsOnly->setChecked(registry.readBool(jobdLibsOnlyValue));
    // Same subtype rule as JobdLibsOnlyClick, applied once for the initial state.
    m_jobdLib->ObjectSubtype = JobdLibsOnly->isChecked() ? jobdType : QString();
    ApplyButton->setEnabled(false);
    // With the list still empty, this disables Remove and Exclude.
    DateListClick();
}

TScheduleEditor::~TScheduleEditor()
{
    Registry registry;
    // The box's state is saved on every close, whether by OK or Cancel, and the next editor's
    // constructor reads it back.
    if (registry.openKey(FamilyKey::path(), true))
        registry.writeBool(jobdLibsOnlyValue, JobdLibsOnly->isChecked());
}

QWidget *TScheduleEditor::createSamplingPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SamplingPage"));
    DateList = new QListWidget;
    DateList->setObjectName(QStringLiteral("DateList"));
    DailyButton = button(QStringLiteral("DailyButton"), QStringLiteral("&Daily"));
    MonthlyButton = button(QStringLiteral("MonthlyButton"), QStringLiteral("&Monthly"));
    DateButton = button(QStringLiteral("DateButton"), QStringLiteral("Da&te"));
    ExcludeButton = button(QStringLiteral("ExcludeButton"), QStringLiteral("&Exclude"));
    RemoveButton = button(QStringLiteral("RemoveButton"), QStringLiteral("&Remove"));

    auto *add = new QGroupBox(QStringLiteral(" Add "));
    auto *addLayout = new QVBoxLayout(add);
    addLayout->addWidget(DailyButton);
    addLayout->addWidget(MonthlyButton);
    addLayout->addWidget(DateButton);
    auto *date = new QGroupBox(QStringLiteral(" Date "));
    auto *dateLayout = new QVBoxLayout(date);
    dateLayout->addWidget(ExcludeButton);
    auto *side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(date);
    side->addWidget(RemoveButton);
    side->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(DateList, 1);
    layout->addLayout(side);

    connect(DailyButton, &QPushButton::clicked, this, &TScheduleEditor::DailyClick);
    connect(MonthlyButton, &QPushButton::clicked, this, &TScheduleEditor::MonthlyClick);
    connect(DateButton, &QPushButton::clicked, this, &TScheduleEditor::DateClick);
    connect(ExcludeButton, &QPushButton::clicked, this, &TScheduleEditor::ExcludeClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TScheduleEditor::RemoveClick);
    // Each change of the current row re-evaluates Remove and Exclude.
    connect(DateList, &QListWidget::currentRowChanged, this, &TScheduleEditor::DateListClick);
    return page;
}

QWidget *TScheduleEditor::createJobPage(const JobControlNames &names)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("JobPage"));
    m_jobName = new QLineEdit;
    m_jobName->setObjectName(names.jobName);
    // Ten characters at most; input also passes through UpperCaseValidator.
    m_jobName->setMaxLength(10);
    m_jobName->setValidator(new UpperCaseValidator(m_jobName));
    m_jobdLib = new TBsObjCombo;
    m_jobdLib->setObjectName(names.jobdLib);
    // Libraries are listed as *LIB objects in QSYS. JobdLibsOnlyClick later points the description
    // combo at the library shown.
    m_jobdLib->LibraryName = QStringLiteral("QSYS");
    m_jobdLib->ObjectType = QStringLiteral("*LIB");
    m_jobd = new TBsObjCombo;
    m_jobd->setObjectName(names.jobd);
    m_jobd->ObjectType = jobdType;
    JobdLibsOnly = new QCheckBox(QStringLiteral("show libs with JOBDs only (slower)"));
    JobdLibsOnly->setObjectName(QStringLiteral("JobdLibsOnly"));
    JobdLibsOnly->setChecked(true);

    auto *group = new QGroupBox(QStringLiteral(" Job information "));
    auto *form = new QFormLayout(group);
    auto *jobLabel = new QLabel(QStringLiteral("Job &name:"));
    jobLabel->setBuddy(m_jobName);
    form->addRow(jobLabel, m_jobName);
    form->addRow(new QLabel(QStringLiteral("Job description")));
    auto *libLabel = new QLabel(QStringLiteral("&Library:"));
    libLabel->setBuddy(m_jobdLib);
    form->addRow(libLabel, m_jobdLib);
    auto *jobdLabel = new QLabel(QStringLiteral("D&escription:"));
    jobdLabel->setBuddy(m_jobd);
    form->addRow(jobdLabel, m_jobd);
    form->addRow(JobdLibsOnly);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();

    // textEdited fires only on user typing, not on setText, so filling the field from code does
    // not mark the job edited.
    connect(m_jobName, &QLineEdit::textEdited, this, &TScheduleEditor::jobChanged);
    connect(JobdLibsOnly, &QCheckBox::clicked, this, &TScheduleEditor::JobdLibsOnlyClick);
    return page;
}

void TScheduleEditor::addHeader(QWidget *header)
{
    // Index 0 places the header above the page control and the button row added in the
    // constructor.
    m_layout->insertWidget(0, header);
}

void TScheduleEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can repeat, so the host is read only on the first one.
    if (m_activated)
        return;
    m_activated = true;
    const Application::BusyCursor busy;
    // The combos receive the connection just before activate loads the stored schedule.
    m_jobdLib->System = m_connection;
    m_jobd->System = m_connection;
    activate();
    // Whatever activate did, the editor opens with nothing pending to apply.
    setApplyEnabled(false);
}

bool TScheduleEditor::loadSamples(const QString &select,
                                  const std::function<void(const std::function<QString(const QString &)> &)> &first)
{
    const std::unique_ptr<TBsResults> found = HostQuery::select(m_connection, select);
    const TBsResults &rows = *found;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto value = [&rows, row](const QString &column) { return rows.GetValue(column, row); };
        // first is called with row 0 before that row's samples are read, so it sees the first
        // row's columns.
        if (row == 0)
            first(value);
        m_samples.readBack(value);
    }
    // With -1, no row is selected after loading.
    refreshList(-1);
    // False when the query returned no rows.
    return rows.rowCount() > 0;
}

void TScheduleEditor::setApplyEnabled(bool enabled)
{
    ApplyButton->setEnabled(enabled);
}

void TScheduleEditor::jobChanged()
{
    m_jobEdited = true;
    setApplyEnabled(true);
}

void TScheduleEditor::refreshList(int select)
{
    // Signals are blocked while the list is rebuilt, so clear and setCurrentRow do not fire
    // currentRowChanged. DateListClick is then called once by hand instead.
    const QSignalBlocker blocker(DateList);
    DateList->clear();
    DateList->addItems(m_samples.texts());
    // A row of -1 leaves no current row.
    DateList->setCurrentRow(select);
    DateListClick();
    showEntriesWhole();
}

// The list asks for the width of its longest entry, as far as the screen has room, and
// the dialog grows to hold it whenever it is laid out (the list is read while the
// dialog is being shown, before it has its size).
void TScheduleEditor::showEntriesWhole()
{
    // Resetting first keeps the old minimum out of the size hints read below.
    DateList->setMinimumWidth(0);
    const QScreen *shown = screen();
    // The width the dialog needs besides the list, plus the window frame. For example, a dialog
    // hint of 500, a list hint of 200 and a frame of 508 - 500 = 8 give 308.
    const int besideList = minimumSizeHint().width() - DateList->minimumSizeHint().width()
                           + frameGeometry().width() - width();
    // Without a screen there is no room, so the minimum falls back to 0.
    const int room = shown ? shown->availableGeometry().width() - besideList : 0;
    const int wanted = DateList->sizeHintForColumn(0) + 2 * DateList->frameWidth()
                       + DateList->verticalScrollBar()->sizeHint().width();
    // For example, an available width of 1920 minus 308 leaves 1612, so a list wanting 2000 is
    // held to 1612. Negative room clamps to 0.
    DateList->setMinimumWidth(std::clamp(wanted, 0, std::max(0, room)));
}

int TScheduleEditor::GetId()
{
    // Each call builds a fresh TGenId on the editor's connection.
    return TGenId(m_connection).GetId();
}

void TScheduleEditor::DailyClick()
{
    // Apply is enabled before the dialog runs, so it stays enabled even if the dialog is
    // cancelled.
    setApplyEnabled(true);
    TDailySampleForm dialog(this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    auto sample = newSample(QStringLiteral("*WEEKLY"), dialog.startTime(), dialog.endTime());
    sample->Day = ScheduleText::dayTokens(dialog.days());
    // The list text is built from the same dialog values and stored with the sample; refreshList
    // reads it back from m_samples.
    const QString text = ScheduleText::weeklyText(dialog.days(), dialog.startTime(), dialog.endTime(), Singleton);
    m_samples.append(std::move(sample), text);
    // This reselects the previous row index, unlike DateClick, which selects the row that append
    // returns.
    refreshList(DateList->currentRow());
}

void TScheduleEditor::MonthlyClick()
{
    setApplyEnabled(true);
    TMonthlySampleForm dialog(this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    auto sample = newSample(QStringLiteral("*MONTHLY"), dialog.startTime(), dialog.endTime());
    // Only monthly samples pass m_mondayTitleCase, which changes how Monday is spelled in the day
    // tokens.
    sample->Day = ScheduleText::dayTokens(dialog.days(), m_mondayTitleCase);
    sample->Week = ScheduleText::weekTokens(dialog.weeks());
    const QString text = ScheduleText::monthlyText(dialog.weeks(), dialog.days(), dialog.startTime(),
                                                   dialog.endTime(), Singleton);
    m_samples.append(std::move(sample), text);
    refreshList(DateList->currentRow());
}

int TScheduleEditor::DateConflict(const QDateTime &start, const QDateTime &end)
{
    const int row = m_samples.dateConflict(start, end);
    // The conflicting row is selected so that DateClick's message can point at the highlighted
    // entry.
    if (row >= 0)
        refreshList(row);
    return row;
}

void TScheduleEditor::DateClick()
{
    setApplyEnabled(true);
    TDateSampleForm dialog(this);
    // On a conflict the same dialog object reopens with its entries kept. This repeats until the
    // user cancels or picks a free period.
    while (Dialogs::execModal(&dialog) == QDialog::Accepted) {
        const int conflict = DateConflict(dialog.startDateTime(), dialog.endDateTime());
        if (conflict >= 0) {
            Dialogs::showMessage(QStringLiteral("There is a scheduling conflict with highlighted Date entry: \"")
                                 + m_samples.text(conflict)
                                 + QStringLiteral("\".  Please specify different date or time of day."));
            continue;
        }
        auto sample = newSample(QStringLiteral("*ONCE"), dialog.startTime(), dialog.endTime());
        sample->Day = QStringLiteral("*NONE");
        // statementDate gives the quoted form that TScdE's Date field holds.
        sample->Date = ScheduleText::statementDate(dialog.date());
        const QString text = ScheduleText::dateText(dialog.date(), dialog.startTime(), dialog.endTime(), Singleton);
        // append returns the new sample's row, and that row is selected.
        refreshList(m_samples.append(std::move(sample), text));
        return;
    }
}

void TScheduleEditor::ExcludeClick()
{
    setApplyEnabled(true);
    const int row = DateList->currentRow();
    // With no row selected there is nothing to exclude from.
    if (row < 0)
        return;
    TOmitForm dialog(this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    // The omitted date is attached to the sample at row, and that row stays selected after the
    // redraw.
    m_samples.addOmit(row, dialog.date());
    refreshList(row);
}

void TScheduleEditor::warnIfRunning(int row)
{
    // This only warns; the removal still goes ahead, and Cancel on the editor is the way to keep
    // the collection running.
    if (m_samples.isRunning(row, QDateTime::currentDateTime()))
        Dialogs::showMessage(QStringLiteral(
            "Data collection will be ended for the time period you are removing when you press OK or Apply.  "
            "Press Cancel after this message if you do not want to end the data collection that is currently "
            "in progress."));
}

void TScheduleEditor::RemoveClick()
{
    setApplyEnabled(true);
    const int row = DateList->currentRow();
    if (row < 0)
        return;
    warnIfRunning(row);
    // remove returns the row to select next.
    refreshList(m_samples.remove(row));
}

void TScheduleEditor::DateListClick()
{
    const int row = DateList->currentRow();
    RemoveButton->setEnabled(row >= 0);
    // Exclude needs a selected row, an editor that allows it, an entry that is a sample rather
    // than an omitted date, and a sample that has not started yet.
    bool exclude = row >= 0 && m_excludeAllowed;
    if (exclude) {
        const QString text = m_samples.text(row);
        exclude = ScheduleSamples::kindOf(text) != ScheduleSamples::Kind::OmittedDate
                  && !m_samples.hasStarted(row, QDateTime::currentDateTime());
    }
    ExcludeButton->setEnabled(exclude);
}

void TScheduleEditor::JobdLibsOnlyClick()
{
    m_jobdLib->ObjectSubtype = JobdLibsOnly->isChecked() ? jobdType : QString();
    // Both combos are emptied because the filter changed what the library combo may offer.
    m_jobdLib->clear();
    m_jobd->clear();
    // The derived editor puts its job texts back after the clear.
    resetJobTexts();
    // The job descriptions offered are those of the library shown again.
    m_jobd->LibraryName = m_jobdLib->currentText();
}

bool TScheduleEditor::checkJobDescription(const ScheduleTarget &target)
{
    const QString library = target.jobdLib.trimmed();
    const QString jobd = target.jobd.trimmed();
    // For example, MYLIB and MYJOBD give MYLIB/MYJOBD for both the messages and the CHKOBJ
    // command.
    const QString qualified = library + u'/' + jobd;
    if (!ObjectName::isValidLibrary(library) || !ObjectName::isValid(jobd)) {
        Dialogs::showMessage(qualified + QStringLiteral(" is not a valid job description name."));
        return false;
    }
    const HostQuery::Outcome check
        = HostQuery::commandQuietly(m_connection, {QStringLiteral("CHKOBJ ") + qualified + QStringLiteral(" *JOBD")});
    if (check.ok)
        return true;
    Dialogs::showMessage(QStringLiteral("Error occured verifying existence of ") + qualified
                         + QStringLiteral(" job description.  Error reported was \"") + check.message
                         + QStringLiteral("\" Check RIZEDIVI joblog for more details."));
    return false;
}

bool TScheduleEditor::fetchIds(const ScheduleTarget &target)
{
    for (TScdE *sample : m_samples.newSamples()) {
        const int start = GetId();
        // Two-row targets take a second id for the end, for example 41 and 42; otherwise the end
        // reuses the start. A failed first id skips the second request.
        const int end = start < 0 || !target.twoRows ? start : GetId();
        // This stops at the first failure; samples handled before it keep the ids they were given.
        if (start < 0 || end < 0)
            return false;
        sample->StartScdId = QString::number(start);
        sample->EndScdId = QString::number(end);
    }
    return true;
}

// All statements or none: a failure rolls back what the others did.
bool TScheduleEditor::runStatements(const QStringList &statements)
{
    // An empty list counts as success without a host call; otherwise success means the unit of
    // work committed.
    return statements.isEmpty()
           || UnitOfWork::run(m_connection, statements, {.stopAtFailure = false, .showErrors = true}).committed;
}

bool TScheduleEditor::ApplyClick()
{
    // A disabled Apply means nothing changed since the last Apply, so this counts as done and OK
    // just closes.
    if (!ApplyButton->isEnabled())
        return true;
    const Application::BusyCursor busy;
    if (!scheduleAccepted())
        return false;
    const ScheduleTarget schedule = target();
    if (!checkJobDescription(schedule) || !fetchIds(schedule))
        return false;
    // A job edit touches what every sample's rows hold, so all samples are rewritten.
    if (m_jobEdited)
        m_samples.markAllChanged();
    const QStringList stops = m_samples.stopCommands(schedule);
    // Stop commands run before the statements, and their outcome does not stop the statements from
    // running.
    if (!stops.isEmpty())
        HostQuery::command(m_connection, stops);
    if (!runStatements(m_samples.statements(schedule)))
        return false;
    // Samples are marked applied and Apply is disabled only after a commit; any earlier false
    // return leaves everything pending for another try.
    m_samples.markApplied();
    m_jobEdited = false;
    setApplyEnabled(false);
    return true;
}

void TScheduleEditor::OkClick()
{
    // The editor stays open whenever Apply returned false.
    if (ApplyClick())
        accept();
}
