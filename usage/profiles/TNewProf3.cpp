/*
 * Runs the profile-creation wizard: its own tabs for name, job type, collection time and active
 * jobs, plus filter tabs that FilterPages builds and that read the type through getProfileType.
 * The type buttons show, hide and reset tabs, and Back/Next step through the shown tabs. Create
 * checks the name, the filters and the name's uniqueness, then CreateProfile issues the host
 * command, looks the new id up by name and writes filters according to the type. It accepts only
 * for "Start collecting right away" with type A or J, and every other finished path rejects.
 */
#include "usage/profiles/TNewProf3.h"

#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "usage/profiles/FilterPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Page = FilterRules::Page;


// The job list sorts without regard to letter case.
class JobItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Items are created only with JobsListView as their tree, so treeWidget() is set here.
    // Comparing the sort column's text case-insensitively puts "abc" before "ABD".
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget()->sortColumn();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// choice and button create a named control under parent, append it to layout and return it so the
// caller can keep or connect it.
QRadioButton *choice(const QString &name, const QString &text, QWidget *parent, QLayout *layout)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent, QLayout *layout)
{
    auto *control = new QPushButton(text, parent);
    control->setObjectName(name);
    layout->addWidget(control);
    return control;
}

// Only emptiness is checked here, so a name of blanks fails; uniqueness is checked on the host by
// ProfileAlreadyExists when Create is pressed.
bool CheckName(const QString &name)
{
    return !name.trimmed().isEmpty();
}

} // namespace

TNewProf3::TNewProf3(ToolContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TNewProf3"));
    setWindowTitle(QStringLiteral("Profile Definition"));
    // addFrame supplies the tab widget and the button row that the constructor fills below.
    const FilterPages::Frame frame = FilterPages::addFrame(this);
    NewProfPage = frame.pages;
    NewProfPage->setUsesScrollButtons(false);
    buildNamePage();
    buildTypePage();
    buildTimePage();
    buildJobListPage();
    // The four own pages are built before FilterPages receives the tab widget. The lambda lets
    // FilterPages read the type as it stands at each call rather than once.
    filters = new FilterPages(NewProfPage, m_context, [this] { return getProfileType(); });
    QHBoxLayout *buttons = frame.buttons;
    connect(button(QStringLiteral("PrevB"), QStringLiteral("<< Back"), this, buttons), &QPushButton::clicked, this,
            &TNewProf3::PrevBClick);
    connect(button(QStringLiteral("NextB"), QStringLiteral("Next >>"), this, buttons), &QPushButton::clicked, this,
            &TNewProf3::NextBClick);
    QPushButton *create = button(QStringLiteral("OKBtn"), QStringLiteral("Create"), this, buttons);
    create->setDefault(true);
    connect(create, &QPushButton::clicked, this, &TNewProf3::OKBtn2Click);
    connect(button(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), this, buttons), &QPushButton::clicked, this,
            &QDialog::reject);
    // Checking QSQSRVR can switch the type to Filtered jobs; see QSQSRVRcheckboxClick.
    connect(filters->QSQSRVRcheckbox, &QCheckBox::clicked, this, &TNewProf3::QSQSRVRcheckboxClick);
    resize(620, 460);
}

void TNewProf3::buildNamePage()
{
    NameSheet = new QWidget(NewProfPage);
    NameSheet->setObjectName(QStringLiteral("NameSheet"));
    auto *layout = new QVBoxLayout(NameSheet);
    layout->addWidget(wrapped(QStringLiteral("Give the new profile a meaningful name that describes the reason to "
                                             "collect the data. This name must be unique."),
                              NameSheet));
    layout->addWidget(new QLabel(QStringLiteral("Profile Name:"), NameSheet));
    ProfName = new QLineEdit(NameSheet);
    ProfName->setObjectName(QStringLiteral("ProfName"));
    // At most 50 characters are typed, and profileName trims surrounding blanks from them.
    ProfName->setMaxLength(50);
    layout->addWidget(ProfName);
    NameWrningLabel = new QLabel(QStringLiteral("Please enter a unique name for your profile."), NameSheet);
    NameWrningLabel->setObjectName(QStringLiteral("NameWrningLabel"));
    NameWrningLabel->hide();
    layout->addWidget(NameWrningLabel);
    layout->addStretch();
    // Editing the name hides the warning, which shows again on the next page move or Create if the
    // name is still blank.
    connect(ProfName, &QLineEdit::textEdited, NameWrningLabel, &QLabel::hide);
    NewProfPage->addTab(NameSheet, QStringLiteral("Name"));
}

void TNewProf3::buildTypePage()
{
    JobsTab = new QWidget(NewProfPage);
    JobsTab->setObjectName(QStringLiteral("JobsTab"));
    auto *layout = new QVBoxLayout(JobsTab);
    layout->addWidget(wrapped(QStringLiteral("Indicate which jobs you want the profile to include. You can profile all "
                                             "jobs on the system or just those you specify."),
                              JobsTab));
    auto *group = new QGroupBox(QStringLiteral("Jobs to profile"), JobsTab);
    auto *choices = new QVBoxLayout(group);
    AllJobs = choice(QStringLiteral("AllJobs"), QStringLiteral("System wide (medium filtering capability)"), group, choices);
    SomeJobs = choice(QStringLiteral("SomeJobs"), QStringLiteral("Filtered jobs (maximum filtering capability)"), group,
                      choices);
    ActiveJobsB = choice(QStringLiteral("ActiveJobsB"), QStringLiteral("Active jobs (minimum filtering capability)"),
                         group, choices);
    // System wide is the starting type, and FormActivate sets the filter tabs for it on first
    // show.
    AllJobs->setChecked(true);
    layout->addWidget(group);
    layout->addStretch();
    connect(AllJobs, &QRadioButton::clicked, this, &TNewProf3::AllJobsClick);
    connect(SomeJobs, &QRadioButton::clicked, this, &TNewProf3::SomeJobsClick);
    connect(ActiveJobsB, &QRadioButton::clicked, this, &TNewProf3::ActiveJobsBClick);
    NewProfPage->addTab(JobsTab, QStringLiteral("Type"));
}

void TNewProf3::buildTimePage()
{
    TimeTab = new QWidget(NewProfPage);
    TimeTab->setObjectName(QStringLiteral("TimeTab"));
    auto *layout = new QVBoxLayout(TimeTab);
    layout->addWidget(wrapped(QStringLiteral("Profiles allow you to capture information about your database activity "
                                             "at scheduled times, immediately, or at a later time."),
                              TimeTab));
    auto *group = new QGroupBox(QStringLiteral(" Collection options "), TimeTab);
    auto *choices = new QVBoxLayout(group);
    StartOpt = choice(QStringLiteral("StartOpt"),
                      QStringLiteral("Start collecting right away.  I will end collecting information manually."), group,
                      choices);
    SchedOpt = choice(QStringLiteral("SchedOpt"), QStringLiteral("Schedule the time periods to collect information"),
                      group, choices);
    CreateOpt = choice(QStringLiteral("CreateOpt"),
                       QStringLiteral("Create the profile only.  I will schedule the information collection later."),
                       group, choices);
    // Start right away is the default; with it and type A or J, CreateProfile ends with accept.
    StartOpt->setChecked(true);
    layout->addWidget(group);
    layout->addStretch();
    NewProfPage->addTab(TimeTab, QStringLiteral("Collection Time"));
}

void TNewProf3::buildJobListPage()
{
    JobListTab = new QWidget(NewProfPage);
    JobListTab->setObjectName(QStringLiteral("JobListTab"));
    auto *layout = new QVBoxLayout(JobListTab);
    layout->addWidget(wrapped(QStringLiteral("Choose which jobs that are currently running to profile by clicking the "
                                             "checkbox in front of the job name."),
                              JobListTab));
    layout->addWidget(new QLabel(QStringLiteral("Currently Active Jobs:"), JobListTab));
    JobLoadStatus = new QLabel(QStringLiteral("Loading list of active jobs..."), JobListTab);
    JobLoadStatus->setObjectName(QStringLiteral("JobLoadStatus"));
    JobLoadStatus->hide();
    layout->addWidget(JobLoadStatus);
    JobsListView = new QTreeWidget(JobListTab);
    JobsListView->setObjectName(QStringLiteral("JobsListView"));
    JobsListView->setRootIsDecorated(false);
    JobsListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    JobsListView->setHeaderLabels({QStringLiteral("      Job Name"), QStringLiteral("Job User"), QStringLiteral("Number"),
                                   QStringLiteral("User Profile")});
    JobsListView->setSortingEnabled(true);
    // Sorting goes through JobItem::operator<, at first descending on the job name column.
    JobsListView->sortByColumn(0, Qt::DescendingOrder);
    layout->addWidget(JobsListView);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("Show jobs"), JobListTab, layout);
    // jobListRefesh loads the list only once, even if clicked again.
    connect(Button2, &QPushButton::clicked, this, &TNewProf3::jobListRefesh);
    NewProfPage->addTab(JobListTab, QStringLiteral("Job List"));
}

// Maps the checked button to a letter: A system wide, J filtered, O active jobs. If none is
// checked, it returns a single blank, which CreateProfile treats like O when picking the host
// type.
QString TNewProf3::getProfileType() const
{
    if (AllJobs->isChecked())
        return QStringLiteral("A");
    if (SomeJobs->isChecked())
        return QStringLiteral("J");
    if (ActiveJobsB->isChecked())
        return QStringLiteral("O");
    return QStringLiteral(" ");
}

void TNewProf3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_activated makes FormActivate run on the first show only, so hiding and showing again keeps
    // the user's page and state.
    if (!m_activated)
        FormActivate();
}

void TNewProf3::FormActivate()
{
    m_activated = true;
    // Always starts on the Name page with focus in the name entry.
    NewProfPage->setCurrentWidget(NameSheet);
    ProfName->setFocus();
    filters->CheckFileFilterAvailability();
    filters->CheckTimeThresholdAvailability();
    const QString type = getProfileType();
    filters->CheckFilterAvailability(Page::CurrentUser, type);
    filters->CheckFilterAvailability(Page::IpAddress, type);
    // The group profile tab is shown only for Filtered jobs.
    filters->setShown(filters->tab(Page::GroupProfile), SomeJobs->isChecked());
    filters->CheckFilterAvailability(Page::JobUser, type);
    filters->CheckFilterAvailability(Page::JobName, type);
}

void TNewProf3::AllJobsClick()
{
    filters->setShown(TimeTab, true);
    filters->setShown(JobListTab, false);
    filters->setShown(filters->JobNameTab, false);
    filters->setShown(filters->SubsystemTab, false);
    // Active jobs disables these options, so switching back must enable them again.
    for (QRadioButton *option : {StartOpt, SchedOpt, CreateOpt})
        option->setEnabled(true);
    for (Page page : {Page::CurrentUser, Page::IpAddress}) {
        filters->CheckFilterAvailability(page, QStringLiteral("A"));
        // Only pages still shown after the availability check for type A have their final lists
        // cleared.
        if (filters->isShown(filters->tab(page)))
            filters->ClearFinalFilterList(page);
    }
    filters->IpAddressLabel2->setText(QStringLiteral("*NONE, IP address or select from list of connected IPs"));
    filters->IpAddressSelections->setChecked(true);
    // The IP choice is set to selections and its radio group locked; SomeJobsClick enables the
    // group again.
    filters->IpAddressRadioGroup->setEnabled(false);
    filters->finalList(Page::GroupProfile)->selectAll();
    // Selecting all and deleting the selected empties the group profile list, so CheckFilters
    // counts no group profile entries afterwards.
    filters->DeleteSelectedItems(Page::GroupProfile);
    filters->setShown(filters->tab(Page::GroupProfile), false);
    for (Page page : {Page::JobUser, Page::JobName}) {
        filters->CheckFilterAvailability(page, QStringLiteral("A"));
        if (filters->isShown(filters->tab(page)))
            filters->ClearFinalFilterList(page);
    }
    // setChecked does not emit clicked, so this does not call QSQSRVRcheckboxClick and switch the
    // type back.
    filters->QSQSRVRcheckbox->setChecked(false);
}

void TNewProf3::SomeJobsClick()
{
    filters->setShown(TimeTab, true);
    filters->setShown(JobListTab, false);
    // Filtered jobs is the only type that shows the job name and subsystem tabs. Unlike
    // AllJobsClick, switching here keeps existing filter entries.
    filters->setShown(filters->JobNameTab, true);
    filters->setShown(filters->SubsystemTab, true);
    for (QRadioButton *option : {StartOpt, SchedOpt, CreateOpt})
        option->setEnabled(true);
    filters->CheckFilterAvailability(Page::CurrentUser, QStringLiteral("J"));
    filters->CheckFilterAvailability(Page::IpAddress, QStringLiteral("J"));
    filters->IpAddressLabel2->setText(QStringLiteral("*NONE, IP address (entered or selected) or IP address range"));
    filters->IpAddressRadioGroup->setEnabled(true);
    filters->setShown(filters->tab(Page::GroupProfile), true);
    filters->CheckFilterAvailability(Page::JobUser, QStringLiteral("J"));
    filters->CheckFilterAvailability(Page::JobName, QStringLiteral("J"));
}

void TNewProf3::ActiveJobsBClick()
{
    filters->setShown(TimeTab, false);
    filters->setShown(JobListTab, true);
    filters->setShown(filters->JobNameTab, false);
    filters->setShown(filters->SubsystemTab, false);
    StartOpt->setEnabled(true);
    // Start is forced and the other options disabled. CreateProfile still ends Active jobs with
    // reject, after AddJobs has sent the checked jobs.
    StartOpt->setChecked(true);
    SchedOpt->setEnabled(false);
    CreateOpt->setEnabled(false);
    for (Page page : {Page::CurrentUser, Page::IpAddress, Page::GroupProfile, Page::JobUser})
        filters->setShown(filters->tab(page), false);
}

void TNewProf3::QSQSRVRcheckboxClick()
{
    // The type switches only when the box becomes checked while another type is set. SomeJobsClick
    // is called directly because setChecked does not emit clicked.
    if (filters->QSQSRVRcheckbox->isChecked() && !SomeJobs->isChecked()) {
        SomeJobs->setChecked(true);
        SomeJobsClick();
    }
}

void TNewProf3::showNameWarning()
{
    if (!CheckName(ProfName->text()))
        NameWrningLabel->show();
}

// Moves to the next or previous shown page, wrapping around.
void TNewProf3::move(int step)
{
    const int count = NewProfPage->count();
    int index = NewProfPage->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the index non-negative: with 5 tabs, stepping -1 from 0 gives
        // (0-1+5)%5=4, and stepping +1 from 4 gives 0. After count tries with no visible tab, the
        // index is back where it started.
        index = (index + step + count) % count;
        if (NewProfPage->isTabVisible(index))
            break;
    }
    NewProfPage->setCurrentIndex(index);
    NewProfPage->currentWidget()->setFocus();
    // Running after every move flags a blank name as soon as the user leaves or comes back to the
    // Name page.
    showNameWarning();
}

void TNewProf3::NextBClick()
{
    move(1);
}

void TNewProf3::PrevBClick()
{
    move(-1);
}

bool TNewProf3::CheckFilters()
{
    // A checked QSQSRVR box that is visible on the job name tab counts as a filter by itself.
    if (filters->QSQSRVRpanel->isVisibleTo(filters->JobNameTab) && filters->QSQSRVRcheckbox->isChecked())
        return true;
    const QStringList subsystems = [this] {
        QStringList items;
        for (int i = 0; i < filters->SubsystemList->count(); ++i)
            items << filters->SubsystemList->item(i)->text();
        return items;
    }();
    // A subsystem list whose first entry is not *ALL counts as a filter; an empty list does not.
    if (!subsystems.isEmpty() && subsystems.first() != QLatin1String("*ALL"))
        return true;
    const bool older = m_context.as400Version < FilterRules::genericLevel;
    for (Page page : {Page::JobName, Page::JobUser, Page::CurrentUser, Page::IpAddress}) {
        const int count = filters->finalList(page)->count();
        // Two or more entries always count. One entry counts only when the host is below
        // FilterRules::genericLevel; for example, one job user on a newer host falls through to
        // the check below.
        if (count > 1 || (count == 1 && older))
            return true;
    }
    if (filters->finalList(Page::GroupProfile)->count() > 0)
        return true;
    // Single-entry filters are collected here: a threshold other than *DEFAULT on a shown
    // threshold tab, a first file entry other than *ANY on a shown file tab, or exactly one entry
    // in a final list.
    bool single = (filters->isShown(filters->TimeThresholdTab)
                   && filters->TimeThresholdEditBox->text() != QLatin1String("*DEFAULT"))
                  || (filters->isShown(filters->FileFilterTab) && filters->fileEntries().value(0) != QLatin1String("*ANY"));
    for (Page page : {Page::CurrentUser, Page::IpAddress, Page::JobUser, Page::JobName})
        single = single || filters->finalList(page)->count() == 1;
    // Nothing at all was set, so OKBtn2Click shows the no-filter message.
    if (!single)
        return false;
    AllJobs->setChecked(true);
    // A single-entry definition becomes System wide, so CreateProfile reads type A afterwards and
    // writes global filter statements instead of filter rows.
    AllJobsClick();
    return true;
}

// The profile list shows names trimmed, and the host refuses one that begins with a
// blank: the profile is made and found under the name without its surrounding blanks.
QString TNewProf3::profileName() const
{
    return ProfName->text().trimmed();
}

qint64 TNewProf3::lookUpProfile()
{
    // The trimmed name is passed through SqlText::quoted before it goes into the WHERE clause.
    const auto rows = HostQuery::select(m_context.connection,
                                        QStringLiteral("SELECT * FROM YKDBPROF WHERE DBNAME = ")
                                            + SqlText::quoted(profileName()));
    // DBID is read from row 0 only when exactly one row matches; for example, two rows with that
    // name give -1, the same as none.
    return rows->rowCount() == 1 ? rows->GetValue(QStringLiteral("DBID"), 0).toLongLong() : -1;
}

bool TNewProf3::ProfileAlreadyExists()
{
    return lookUpProfile() >= 0;
}

void TNewProf3::OKBtn2Click()
{
    // A failed threshold check stops Create before any other check runs.
    if (!filters->thresholdEntered())
        return;
    if (!CheckName(ProfName->text())) {
        NameWrningLabel->show();
        NewProfPage->setCurrentWidget(NameSheet);
        return;
    }
    // CheckFilters may switch the type to System wide, so it runs before CreateProfile reads the
    // type.
    if (SomeJobs->isChecked() && !CheckFilters()) {
        Dialogs::messageDlg(QStringLiteral("No filter criteria has been specified. Either change the profile type or "
                                           "specify a job user, job name, subsystem name, current user, IP address or "
                                           "group profile filter."),
                            Dialogs::Icon::None, Dialogs::Ok);
        return;
    }
    // Uniqueness is checked last because it needs a host query.
    if (ProfileAlreadyExists()) {
        Dialogs::showMessage(QStringLiteral("Profile with this name already exists.  Please rename it and try again."));
        NameWrningLabel->show();
        NewProfPage->setCurrentWidget(NameSheet);
        return;
    }
    // The result is not used here; on failure the wizard simply stays open.
    CreateProfile();
}

bool TNewProf3::writeStatements(const QStringList &statements, HostQuery::Commit commit)
{
    for (const QString &statement : statements) {
        // Empty statements are skipped, so callers can pass inserts that came back empty for unset
        // entries. The first failing statement stops the rest, and earlier statements stay
        // written.
        if (!statement.isEmpty() && !HostQuery::execute(m_context.connection, {statement}, commit))
            return false;
    }
    return true;
}

// Every step writes at once; the first host error stops the creation with the wizard open.
bool TNewProf3::CreateProfile()
{
    // The busy cursor lasts for the whole function, including every early return.
    const Application::BusyCursor busy;
    const QString type = getProfileType();
    // A maps to *ALL and J to *JOBATR; O, and the blank returned when no type is checked, both map
    // to *JOBSLCT.
    const QString hostType = type == QLatin1String("A")   ? QStringLiteral("*ALL")
                             : type == QLatin1String("J") ? QStringLiteral("*JOBATR")
                                                          : QStringLiteral("*JOBSLCT");
    // The name is escaped for the quoted PRF parameter, and the command runs from the context's
    // program library.
    if (!HostQuery::command(m_context.connection, {m_context.programLibrary + QStringLiteral("/CRTPRF PRF('")
                                                   + SqlText::escaped(profileName()) + QStringLiteral("')  PRFTYPE(")
                                                   + hostType + u')'}))
        return false;
    // HostQuery::command only reports success, so the new id is looked up again by name.
    profileId = lookUpProfile();
    if (profileId < 0) {
        Dialogs::messageBox(QStringLiteral("Failed to create profile. Report error to Quillantrex"),
                            QStringLiteral("Create failure"), Dialogs::Icon::Error, Dialogs::Ok | Dialogs::Cancel);
        return false;
    }
    const FilterRules::Entered entered = filters->entered();
    // The file filter and threshold inserts are written for every type; an empty insert is skipped
    // by writeStatements.
    if (!writeStatements({entered.fileFilterInsert(profileId), entered.thresholdInsert(profileId)},
                         HostQuery::Commit::AfterQueue))
        return false;
    if (type == QLatin1String("J")) {
        if (!AddFilter())
            return false;
        // The QSQSRVR row goes in only when the box is visible and checked, the same test
        // CheckFilters uses.
        if (filters->QSQSRVRpanel->isVisibleTo(filters->JobNameTab) && filters->QSQSRVRcheckbox->isChecked()
            && !writeStatements({FilterRules::qsqsrvrStatement(profileId, true)}, HostQuery::Commit::AfterQueue))
            return false;
    } else if (type == QLatin1String("A")) {
        for (Page page : {Page::CurrentUser, Page::IpAddress, Page::JobUser, Page::JobName}) {
            const QStringList rows = entered.globalFilterStatements(page, profileId);
            // System wide writes global statements only for shown tabs that produce any; this
            // execute uses HostQuery's default commit.
            if (filters->isShown(filters->tab(page)) && !rows.isEmpty()
                && !HostQuery::execute(m_context.connection, rows))
                return false;
        }
    }
    // Scheduling is handed to the context callback before the dialog closes; without a callback,
    // nothing is scheduled.
    if (SchedOpt->isChecked() && m_context.scheduleProfile)
        m_context.scheduleProfile(this, profileId, QStringLiteral("Schedule - ") + profileName());
    // Create-only and Active jobs both end with reject, so the caller does not start collection.
    // Active jobs first sends its checked jobs.
    if (CreateOpt->isChecked() || type == QLatin1String("O")) {
        if (type == QLatin1String("O") && !AddJobs())
            return false;
        reject();
        return true;
    }
    // Schedule rejects too, which leaves Start right away as the only accepted path.
    if (SchedOpt->isChecked())
        reject();
    else
        accept();
    return true;
}

bool TNewProf3::AddFilter()
{
    TGenId generator(m_context.connection);
    // A negative id from the generator stops the filter before any row is written.
    const int filterId = generator.GetId();
    if (filterId < 0)
        return false;
    const QStringList rows = filters->entered().filterRowStatements(filterId);
    if (!writeStatements(rows, HostQuery::Commit::Each))
        return false;
    // The link row is written only when there were filter rows, so an empty filter leaves its id
    // unlinked to the profile.
    return rows.isEmpty()
           || writeStatements({QStringLiteral("INSERT INTO YKFILTPROF (DBPROFID, FILTERID) VALUES(%1, %2)")
                                   .arg(profileId)
                                   .arg(filterId)},
                              HostQuery::Commit::Each);
}

bool TNewProf3::AddJobs()
{
    TGenId generator(m_context.connection);
    const int id = generator.GetId();
    // A fresh filter id is linked to the profile before the jobs are sent.
    if (id < 0 || !writeStatements({QStringLiteral("INSERT INTO YKFILTPROF (DBPROFID, FILTERID) VALUES(%1, %2)")
                                        .arg(profileId)
                                        .arg(id)},
                                   HostQuery::Commit::Each))
        return false;
    QString jobs;
    int count = 0;
    for (int i = 0; i < JobsListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = JobsListView->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        // Each checked job packs into 26 fixed characters: name 10 (mid(1) drops the blank
        // jobListRefesh adds), user 10 and number 6, each cut or padded with blanks. For example,
        // " PAYROLL", "USER1", "123456" gives "PAYROLL   USER1     123456".
        jobs += item->text(0).mid(1).left(10).leftJustified(10) + item->text(1).left(10).leftJustified(10)
                + item->text(2).left(6).leftJustified(6);
        ++count;
    }
    // count is the number of 26-character entries packed into jobs, and jobs is escaped for its
    // quoted parameter.
    return HostQuery::command(m_context.connection, {QStringLiteral("CALL YKJOBPRF PARM('%1' '-1' '%2' '%3')")
                                                         .arg(profileId)
                                                         .arg(count)
                                                         .arg(SqlText::escaped(jobs))});
}

void TNewProf3::jobListRefesh()
{
    // The list is loaded once per wizard, so later clicks return at once.
    if (jobsRetrieved)
        return;
    const Application::BusyCursor busy;
    Button2->setEnabled(false);
    JobLoadStatus->show();
    // "*ALL" padded to 10 characters fills the 10-character RemoteChar input parameter.
    QString name = QStringLiteral("*ALL").leftJustified(10);
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("NAME"), &name, Wire::RemoteChar, 10, Wire::UsageIn);
    const std::unique_ptr<TBsResults> found = HostQuery::call(m_context.connection, QStringLiteral("YKLSTJOB"), parms);
    const TBsResults &results = *found;
    // If the results lack SUBSYSTEM or NAME, the loop adds no rows.
    const bool described = results.FindColumn(QStringLiteral("SUBSYSTEM")) && results.FindColumn(QStringLiteral("NAME"));
    for (int row = 0; described && row < results.rowCount(); ++row) {
        // Rows with an empty subsystem are left out of the list.
        if (results.GetValue(QStringLiteral("SUBSYSTEM"), row).isEmpty())
            continue;
        // The name gets a leading blank, which AddJobs removes with mid(1). Each row gets an
        // unchecked box, so only jobs the user ticks are sent.
        auto *item = new JobItem(JobsListView, {u' ' + results.GetValue(QStringLiteral("NAME"), row),
                                                results.GetValue(QStringLiteral("USER"), row),
                                                results.GetValue(QStringLiteral("NUMBER"), row),
                                                results.GetValue(QStringLiteral("PROFILE"), row)});
        item->setCheckState(0, Qt::Unchecked);
    }
    JobsListView->resizeColumnToContents(0);
    JobsListView->resizeColumnToContents(1);
    // Button2 stays disabled after loading, so the list cannot be fetched again.
    jobsRetrieved = true;
    JobLoadStatus->hide();
}
