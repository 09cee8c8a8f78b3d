/*
 * Shows the host's database profiles in a list, with the collection history of the selected
 * profile and a catalogue of collection reports in tabs below it. Menus, a popup, a toolbar and a
 * history popup all send their commands to the same member handlers through command(). Each
 * handler checks a privilege with allowed(), runs host commands or a dialog, and usually ends with
 * refresh(true). refresh() rebuilds the list and calls ProfilesKeyUp(), which reloads the history
 * grid only when the chosen DBID differs from CurrentId. Renaming edits the name cell in place,
 * and the Delete shortcut is lifted while the editor is open.
 */
#include "usage/profiles/TProfileForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "usage/profiles/CollectionReports.h"
#include "hostaccess/HostQuery.h"
#include "usage/profiles/ProfileTexts.h"
#include "usage/profiles/StartStopPlan.h"
#include "usage/profiles/TDbProfWiz1Form.h"
#include "usage/profiles/TDelDbCol.h"
#include "usage/profiles/TDelDbProf.h"
#include "usage/profiles/TLoadStatForm.h"
#include "usage/profiles/TMaxSize.h"
#include "usage/profiles/TNewProf3.h"
#include "usage/profiles/TeditProfile.h"
#include "usage/profiles/FilterPages.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString createRefusal = QStringLiteral(
    "You are not authorized to create new database profiles.  Contact your administrator for authorization.");
const QString deleteRefusal = QStringLiteral(
    "You are not authorized to delete database profiles.  Contact your administrator for authorization.");
const QString controlRefusal = QStringLiteral("You are not authorized to control collection for database profiles.  "
                                              "Contact your administrator for authorization.");
const QString collectionRefusal = QStringLiteral(
    "You are not authorized to delete database collection.  Contact your administrator for authorization.");
const QString reportRefusal = QStringLiteral(
    "You are not authorized to run reports on database profiles.  Contact your administrator for authorization.");

// The id is read from the hidden DBID column. Text that is not a number gives 0.
qint64 idOf(const QTreeWidgetItem *item)
{
    return item->text(TProfileForm::IdColumn).toLongLong();
}

} // namespace

// Builds the widgets, the menus and the toolbar, then wires the list's signals. buildReportList()
// must run before buildMenus(), because the report tab is added to PageControl1 here.
TProfileForm::TProfileForm(ToolContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_commands(m_context.programLibrary, m_context.dataLibrary)
{
    setObjectName(QStringLiteral("DATACOL"));
    setWindowTitle(QStringLiteral("Usage tracking - Database profiles"));
    // The form is destroyed when its window is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));

    Profiles = new QTreeWidget(this);
    Profiles->setObjectName(QStringLiteral("Profiles"));
    Profiles->setRootIsDecorated(false);
    Profiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Profiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    Profiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last three headers name hidden columns. They hold the raw host values (DBID, DBSTATUS,
    // PRFTYPE), while the visible Status and Type columns show their texts.
    Profiles->setHeaderLabels({QStringLiteral("Profile"), QStringLiteral("Status"),
                               QStringLiteral("Type of data collection"), QStringLiteral("DBID"),
                               QStringLiteral("DBSTATUS"), QStringLiteral("PRFTYPE")});
    Profiles->setColumnWidth(NameColumn, 200);
    Profiles->setColumnWidth(StatusColumn, 100);
    Profiles->setColumnWidth(TypeColumn, 150);
    for (int hidden : {IdColumn, DbStatusColumn, TypeCodeColumn})
        Profiles->setColumnHidden(hidden, true);
    // Mouse releases reach the viewport and key events reach the tree itself, so eventFilter()
    // needs both filters.
    Profiles->viewport()->installEventFilter(this);
    Profiles->installEventFilter(this);
    Profiles->setContextMenuPolicy(Qt::CustomContextMenu);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    HistoryLog = new TBsDataGrid(PageControl1);
    HistoryLog->setObjectName(QStringLiteral("HistoryLog"));
    HistoryLog->System = m_context.connection;
    HistoryLog->allowCustomizeMenuOption = false;
    HistoryLog->DloPath = QStringLiteral("dbprof.dlo");
    HistoryLog->RowLimit = 0;
    HistoryLog->SqlNaming = false;
    HistoryLog->AdoptAuthority = true;
    HistoryLog->SortNumDescending = false;
    HistoryLog->SortCharDescending = false;
    HistoryLog->setMultiSelect(true);
    PageControl1->addTab(HistoryLog, QStringLiteral("Collection history"));
    PageControl1->widget(0)->setObjectName(QStringLiteral("TabSheet1"));
    buildReportList();
    PageControl1->setMinimumHeight(150);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(Profiles);
    Splitter1->addWidget(PageControl1);
    // Only the profile list takes extra height when the window grows; the tabs keep their size
    // above the 150-pixel minimum.
    Splitter1->setStretchFactor(0, 1);

    LoadFailed = new QLabel(QStringLiteral("The profiles could not be read from the host.  They are read again when "
                                           "you return to this window, or with Refresh."),
                            this);
    LoadFailed->setObjectName(QStringLiteral("LoadFailed"));
    LoadFailed->setWordWrap(true);
    LoadFailed->setMargin(6);
    LoadFailed->hide();

    buildMenus();
    buildCommands(tools);
    layout->addWidget(tools);
    layout->addWidget(LoadFailed);
    layout->addWidget(Splitter1);

    connect(Profiles, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Profiles->viewport()->mapToGlobal(at)); });
    // A double-click opens scheduling for the first selected profile.
    connect(Profiles, &QTreeWidget::itemDoubleClicked, this, [this] { SpeedButton5Click(); });
    // Closing the cell editor, whether committed or not, restores the Delete shortcut removed by
    // N5Click().
    connect(Profiles->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { endRenaming(); });
    connect(Profiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { renameEdited(item); });
    HistoryLog->setPopupMenu(PopupCol);
    resize(640, 480);
}

TProfileForm::~TProfileForm() = default;

// Fills the report tab from CollectionReports::catalogue(). Each row keeps the report id in hidden
// column 1 and the drop-view flag in the UserRole data of column 0. RunReportClick() reads both.
void TProfileForm::buildReportList()
{
    ReportList = new QTreeWidget(PageControl1);
    ReportList->setObjectName(QStringLiteral("ReportList"));
    ReportList->setRootIsDecorated(false);
    ReportList->setHeaderLabels({QStringLiteral("Report"), QStringLiteral("Id")});
    ReportList->setColumnHidden(1, true);
    for (const CollectionReports::Report &report : CollectionReports::catalogue()) {
        auto *item = new QTreeWidgetItem(ReportList, {report.title, report.id});
        item->setData(0, Qt::UserRole, report.dropView);
    }
    MenuBuilder(this).add(ReportList, {command(QStringLiteral("RunReport"), QStringLiteral("&Run report"),
                                                &TProfileForm::RunReportClick)});
    ReportList->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ReportList, &QTreeWidget::itemActivated, this, [this] { RunReportClick(); });
    PageControl1->addTab(ReportList, QStringLiteral("Collection reports"));
}

// Wraps a member handler in a ToolCommand so that every menu, popup and toolbar entry calls the
// same method on this form.
ToolCommand TProfileForm::command(const QString &name, const QString &text, void (TProfileForm::*handler)())
{
    return ToolCommand::command(name, text, [this, handler] { (this->*handler)(); });
}

void TProfileForm::buildMenus()
{
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menus);
    const ToolCommand separator = ToolCommand::separator();
    const MenuBuilder commands(this);
    commands.add(
        menus,
        {ToolCommand::menu(
             QString(), QStringLiteral("&Profile"),
             {command(QStringLiteral("Refresh1"), QStringLiteral("&Refresh"), &TProfileForm::RefreshClick)
                  .withKeysAnywhere(Qt::Key_F5),
              separator, command(QStringLiteral("New1"), QStringLiteral("&New"), &TProfileForm::SpeedButton1Click),
              command(QStringLiteral("Delete1"), QStringLiteral("&Delete"), &TProfileForm::SpeedButton2Click)
                  .withKeysAnywhere(Qt::Key_Delete),
              separator,
              command(QStringLiteral("Indexadvisor1"), QStringLiteral("&ardova/INDEX"), &TProfileForm::Indexadvisor1Click)}),
         ToolCommand::menu(
             QString(), QStringLiteral("&Data collection"),
             {command(QStringLiteral("Startstop1"), QStringLiteral("&Start/stop"), &TProfileForm::ListButtonxClick),
              command(QStringLiteral("Schedule1"), QStringLiteral("&Schedule"), &TProfileForm::SpeedButton5Click)})});
    // The main menu's Delete action is looked up by its object name so that renaming can remove
    // and restore its shortcut.
    m_delete = findChild<QAction *>(QStringLiteral("Delete1"));

    PopupMenu1 = commands.popup(
        QStringLiteral("PopupMenu1"),
        {command(QStringLiteral("Start1"), QStringLiteral("&Start/stop"), &TProfileForm::ListButtonxClick),
         command(QStringLiteral("Schedule2"), QStringLiteral("S&chedule"), &TProfileForm::SpeedButton5Click), separator,
         command(QStringLiteral("New2"), QStringLiteral("&New"), &TProfileForm::SpeedButton1Click),
         command(QStringLiteral("N5"), QStringLiteral("&Rename"), &TProfileForm::N5Click),
         command(QStringLiteral("Delete2"), QStringLiteral("&Delete"), &TProfileForm::SpeedButton2Click), separator,
         command(QStringLiteral("Refresh2"), QStringLiteral("&Refresh"), &TProfileForm::RefreshClick),
         command(QStringLiteral("editPopup"), QStringLiteral("&Edit Profile"), &TProfileForm::editProfileButtonClick)
             .hidden()});
    PopupCol = commands.popup(QStringLiteral("PopupCol"), {command(QStringLiteral("ColDel"), QStringLiteral("&Delete"),
                                                                    &TProfileForm::ColDelClick)});
}

void TProfileForm::buildCommands(QToolBar *tools)
{
    MenuBuilder(this).add(
        tools,
        {command(QStringLiteral("SpeedButton1"), QStringLiteral("New profile"), &TProfileForm::SpeedButton1Click),
         command(QStringLiteral("SpeedButton2"), QStringLiteral("Remove profile"), &TProfileForm::SpeedButton2Click),
         command(QStringLiteral("Refresh"), QStringLiteral("Refresh"), &TProfileForm::RefreshClick),
         command(QStringLiteral("SpeedButton8"), QStringLiteral("Start/stop data collection"),
                 &TProfileForm::ListButtonxClick),
         command(QStringLiteral("SpeedButton5"), QStringLiteral("Schedule data collection"),
                 &TProfileForm::SpeedButton5Click),
         command(QStringLiteral("editProfileButton"), QStringLiteral("Edit profile"),
                 &TProfileForm::editProfileButtonClick),
         command(QStringLiteral("maxsizeButton"), QStringLiteral("Set maximum disk space"),
                 &TProfileForm::maxsizeButtonClick),
         command(QStringLiteral("crunch"), QStringLiteral("Compress collection files"), &TProfileForm::crunchClick),
         command(QStringLiteral("clr"), QStringLiteral("Delete profile data"), &TProfileForm::clrClick)});
    // These popup and toolbar actions are later enabled or disabled by ProfilesMouseUp(). The two
    // edit actions are handled by setEditAllowed().
    for (const char *name : {"Start1", "Schedule2", "SpeedButton8"})
        m_startActions << findChild<QAction *>(QLatin1String(name));
    for (const char *name : {"editPopup", "editProfileButton"})
        m_editActions << findChild<QAction *>(QLatin1String(name));
}

// Returns true when the context grants the privilege. Otherwise it shows the given refusal text
// and returns false, so callers simply return.
bool TProfileForm::allowed(const QString &privilege, const QString &refusal) const
{
    if (m_context.checkPriv(privilege))
        return true;
    Dialogs::showMessage(refusal);
    return false;
}

// Walks the top-level items in list order, so the first element is the topmost selected row and
// not necessarily the current item.
QList<QTreeWidgetItem *> TProfileForm::selectedProfiles() const
{
    QList<QTreeWidgetItem *> selected;
    for (int i = 0; i < Profiles->topLevelItemCount(); ++i) {
        if (Profiles->topLevelItem(i)->isSelected())
            selected << Profiles->topLevelItem(i);
    }
    return selected;
}

void TProfileForm::RefreshClick()
{
    refresh(false);
}

// The UserRole data of the name cell keeps the name as the host knows it. renameEdited() compares
// the edited text with it and sends it as the old name. The row is made editable so that N5Click()
// can open an editor on it.
void TProfileForm::addProfileRow(const QString &name, const QString &status, const QString &type, const QString &id)
{
    auto *item = new QTreeWidgetItem(Profiles, {name, ProfileTexts::statusText(status), ProfileTexts::typeText(type),
                                                id, status, type});
    item->setData(NameColumn, Qt::UserRole, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// A list that could not be read is not an empty one: it says so, and nothing is
// offered as for a host without profiles.
bool TProfileForm::refresh(bool bySelf)
{
    // The selected profile's DBID is kept so that the same row can be selected again after the
    // list is rebuilt.
    const QList<QTreeWidgetItem *> selected = selectedProfiles();
    CurrentId = selected.isEmpty() ? QStringLiteral("-1") : selected.first()->text(IdColumn);
    {
        const Application::BusyCursor busy;
        // Blocking signals keeps clear() and the rows added below from reaching renameEdited()
        // through itemChanged.
        const QSignalBlocker quiet(Profiles);
        Profiles->clear();
        // m_loading is true only while the query runs. A window deactivation during the query,
        // such as the host's error box, is therefore not counted as leaving by watchActivation().
        m_loading = true;
        const auto rows = HostQuery::select(m_context.connection, QStringLiteral("SELECT * FROM YKDBPROF"));
        m_loading = false;
        m_loadFailed = rows->callFailed();
        m_leftSinceFailure = false;
        LoadFailed->setVisible(m_loadFailed);
        Profiles->setEnabled(!m_loadFailed);
        // On failure the list stays empty and disabled, the history grid is cleared, and the
        // caller learns from false that nothing was loaded.
        if (m_loadFailed) {
            CurrentId = QStringLiteral("-1");
            HistoryLog->ResetResults();
            return false;
        }
        for (int row = 0; row < rows->rowCount(); ++row) {
            addProfileRow(rows->GetValue(QStringLiteral("DBNAME"), row), rows->GetValue(QStringLiteral("DBSTATUS"), row),
                          rows->GetValue(QStringLiteral("PRFTYPE"), row), rows->GetValue(QStringLiteral("DBID"), row));
        }
        // Reselects the row whose DBID matches the one saved before the reload. If it is gone, the
        // first row is chosen. Example: with CurrentId "7" and rows 3, 9 and 7, row 7 becomes
        // current; if 7 was deleted, row 3 is chosen.
        QTreeWidgetItem *current = nullptr;
        for (int i = 0; i < Profiles->topLevelItemCount() && !current; ++i) {
            if (Profiles->topLevelItem(i)->text(IdColumn) == CurrentId)
                current = Profiles->topLevelItem(i);
        }
        if (!current && Profiles->topLevelItemCount() > 0)
            current = Profiles->topLevelItem(0);
        if (current) {
            Profiles->setCurrentItem(current);
            current->setSelected(true);
        }
    }
    // Resetting CurrentId makes the ProfilesKeyUp() call below see a new id and reload the history
    // of the reselected row, even when it is the same profile as before.
    CurrentId = QStringLiteral("-1");
    if (Profiles->topLevelItemCount() == 0)
        HistoryLog->ResetResults();
    ProfilesKeyUp(0, Qt::NoModifier);
    // The empty-list message appears only for a Refresh by the user on a visible window. Calls
    // made after a command pass true and stay silent.
    if (Profiles->topLevelItemCount() == 0 && isVisible() && !bySelf)
        Dialogs::showMessage(QStringLiteral("There are no profiles that satisfy the selection criteria at this time."));
    return true;
}

void TProfileForm::setEditAllowed(bool allowed)
{
    for (QAction *edit : std::as_const(m_editActions))
        edit->setEnabled(allowed);
}

// Also called with key 0 after mouse clicks and reloads. Escape ends a rename. While Shift is held
// it returns before anything is reloaded, so extending a selection with Shift does not query the
// history for each row passed.
void TProfileForm::ProfilesKeyUp(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape)
        endRenaming();
    m_shiftState = shift;
    const QList<QTreeWidgetItem *> selected = selectedProfiles();
    if (selected.isEmpty() || shift.testFlag(Qt::ShiftModifier))
        return;
    // The current item wins when it is part of the selection; otherwise the topmost selected row
    // is used.
    QTreeWidgetItem *profile = Profiles->currentItem() && Profiles->currentItem()->isSelected() ? Profiles->currentItem()
                                                                                                 : selected.first();
    // Editing is disabled for profiles whose type code ProfileTexts::isFixedType() reports.
    setEditAllowed(!ProfileTexts::isFixedType(profile->text(TypeCodeColumn)));
    // The history is queried again only when the chosen DBID changes, which saves a host call on
    // each key release.
    if (profile->text(IdColumn) == CurrentId)
        return;
    CurrentId = profile->text(IdColumn);
    HistoryLog->SQL = ProfileCommands::history(idOf(profile));
    HistoryLog->Refresh();
}

// Inactive imported and interactive-start profiles can be neither started nor scheduled here.
void TProfileForm::ProfilesMouseUp()
{
    // Start and schedule are disabled only when there is a current item whose DBSTATUS is "0" and
    // whose type is fixed. Example: DBSTATUS "0" with a fixed type disables them, while DBSTATUS
    // "1", or a non-fixed type, enables them.
    QTreeWidgetItem *profile = Profiles->currentItem();
    const bool startable = !profile || profile->text(DbStatusColumn) != QLatin1String("0")
                           || !ProfileTexts::isFixedType(profile->text(TypeCodeColumn));
    for (QAction *start : std::as_const(m_startActions))
        start->setEnabled(startable);
    ProfilesKeyUp(0, m_shiftState);
}

// Only observes events and always passes them on, so the list keeps its normal mouse and keyboard
// behaviour.
bool TProfileForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Profiles->viewport() && event->type() == QEvent::MouseButtonRelease)
        ProfilesMouseUp();
    if (watched == Profiles && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        ProfilesKeyUp(key->key(), key->modifiers());
    }
    // Modifiers are recorded on key press as well, so a mouse click made while Shift is held
    // passes them on to ProfilesKeyUp().
    if (watched == Profiles && event->type() == QEvent::KeyPress)
        m_shiftState = static_cast<QKeyEvent *>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

// Only the first show starts the activation watch and the first load. The load is queued so that
// it runs after the window has finished showing.
void TProfileForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        watchActivation();
        QMetaObject::invokeMethod(this, &TProfileForm::FormActivate, Qt::QueuedConnection);
    }
}

// After a failed first load, coming back to the window loads it again, as its first
// activation does. Only leaving it counts, not the error box of the load that failed.
void TProfileForm::watchActivation()
{
    // Reloading on return works only when the form sits in an MDI sub-window; otherwise nothing is
    // connected.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame)
        return;
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        const bool left = before.testFlag(Qt::WindowActive) && !now.testFlag(Qt::WindowActive);
        const bool returned = !before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive);
        if (left && m_loadFailed && !m_loading)
            m_leftSinceFailure = true;
        // A return while InputFilter::isInstalled() reports true does not reload, and the flag
        // stays set for the next return.
        if (returned && m_leftSinceFailure && !InputFilter::isInstalled()) {
            m_leftSinceFailure = false;
            QMetaObject::invokeMethod(this, &TProfileForm::FormActivate, Qt::QueuedConnection);
        }
    });
}

// Loads the list without the empty-list message. A host without profiles opens the new-profile
// wizard directly. Otherwise, at assist level "WIZARD" and when TDbProfWiz1Form::wanted() agrees,
// a chooser is offered whose New option opens the same wizard.
void TProfileForm::FormActivate()
{
    m_activated = true;
    if (!refresh(true))
        return;
    if (Profiles->topLevelItemCount() == 0) {
        SpeedButton1Click();
        return;
    }
    if (m_context.assistLevel != QLatin1String("WIZARD") || !TDbProfWiz1Form::wanted())
        return;
    TDbProfWiz1Form chooser(this);
    if (Dialogs::execModal(&chooser) == QDialog::Accepted && chooser.New->isChecked())
        SpeedButton1Click();
}

// Opens the new-profile wizard with its job list, job user, job name and subsystem pages hidden
// and "*ALL" as the only subsystem. On acceptance it starts collection for the profile id the
// wizard reports. The list is reloaded even when the wizard is cancelled.
void TProfileForm::SpeedButton1Click()
{
    if (!allowed(QStringLiteral("CRTDBPROF"), createRefusal))
        return;
    {
        TNewProf3 wizard(m_context, this);
        for (QWidget *page : {wizard.JobListTab, wizard.filters->tab(FilterRules::Page::JobUser),
                              wizard.filters->JobNameTab, wizard.filters->SubsystemTab})
            wizard.filters->setShown(page, false);
        wizard.jobsRetrieved = false;
        wizard.filters->SubsystemList->addItem(QStringLiteral("*ALL"));
        if (Dialogs::execModal(&wizard) == QDialog::Accepted) {
            const Application::BusyCursor busy;
            HostQuery::command(m_context.connection, {m_commands.start(wizard.profileId)});
        }
    }
    refresh(true);
}

// Three cases. An active scheduled profile gets a message naming its schedule entry, or a general
// message when no end entry is found, and returns true. An inactive scheduled profile gets a
// message to schedule it again and returns true. Any other profile returns false with nothing
// shown.
bool TProfileForm::WarnIfEndingActiveOrStartingInactiveScheduledProfile(qint64 profileId)
{
    const auto active = HostQuery::select(m_context.connection, ProfileCommands::scheduledProfile(profileId, true));
    if (active->rowCount() > 0) {
        const QString name = active->GetValue(QStringLiteral("DBNAME"), 0);
        const auto entry = HostQuery::select(m_context.connection, ProfileCommands::scheduledEnd(profileId));
        if (entry->rowCount() > 0) {
            Dialogs::showMessage(QStringLiteral("Use CHGJOBSCDE JOB(") + entry->GetValue(QStringLiteral("SCDNAME"), 0)
                                 + QStringLiteral(") ENTRYNBR(") + entry->GetValue(QStringLiteral("SCDNBR"), 0)
                                 + QStringLiteral(") green-screen command to alter the scheduled end of the ")
                                 + QStringLiteral("active database profile collection ") + name + u'.');
        } else {
            Dialogs::showMessage(QStringLiteral("Use WRKJOBSCDE green-screen command to alter the scheduled end of "
                                                "the database profile collection \"")
                                 + name + QStringLiteral("\"."));
        }
        return true;
    }
    const auto inactive = HostQuery::select(m_context.connection, ProfileCommands::scheduledProfile(profileId, false));
    if (inactive->rowCount() == 0)
        return false;
    Dialogs::showMessage(QStringLiteral("You have scheduled profile \"") + inactive->GetValue(QStringLiteral("DBNAME"), 0)
                         + QStringLiteral("\" in the past. ")
                         + QStringLiteral("You cannot start it interactively and should instead schedule ")
                         + QStringLiteral("it again."));
    return true;
}

void TProfileForm::ListButtonxClick()
{
    if (!allowed(QStringLiteral("STRDBPROF"), controlRefusal))
        return;
    {
        const Application::BusyCursor busy;
        QList<StartStopPlan::Profile> profiles;
        // Every row is passed with its DBID, raw DBSTATUS and selection flag, so
        // StartStopPlan::make() sees the whole list. The callback lets the plan ask about
        // scheduled profiles during planning.
        for (int i = 0; i < Profiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = Profiles->topLevelItem(i);
            profiles.append({idOf(item), item->text(DbStatusColumn), item->isSelected()});
        }
        const StartStopPlan plan = StartStopPlan::make(profiles, m_commands, [this](qint64 id) {
            return WarnIfEndingActiveOrStartingInactiveScheduledProfile(id);
        });
        // The status window lives until the end of the block, so it stays on screen while the
        // plan's commands run and closes before the reload.
        std::unique_ptr<TLoadStatForm> status;
        if (plan.preparesData()) {
            status = std::make_unique<TLoadStatForm>(this);
            status->showText(QStringLiteral("Preparing data for analysis. This may take a few minutes. . ."));
        }
        if (!plan.commands.isEmpty())
            HostQuery::command(m_context.connection, plan.commands);
    }
    refresh(true);
}

// Only profiles that are not shown as "Active" are offered for deletion. Example: of three
// selected profiles with two active, the dialog lists one. If all are active, a message explains
// why nothing is deleted.
void TProfileForm::SpeedButton2Click()
{
    const QList<QTreeWidgetItem *> selected = selectedProfiles();
    if (selected.isEmpty() || !allowed(QStringLiteral("DLTDBPROF"), deleteRefusal))
        return;
    TDelDbProf dialog(m_context.connection, m_commands, this);
    int listed = 0;
    for (const QTreeWidgetItem *profile : selected) {
        // The comparison uses the displayed status text from ProfileTexts::statusText(), not the
        // raw DBSTATUS value.
        if (profile->text(StatusColumn) != QLatin1String("Active")) {
            dialog.addProfile(profile->text(NameColumn));
            ++listed;
        }
    }
    if (listed == 0) {
        Dialogs::showMessage(QStringLiteral("Deleting active profile is not allowed.  Please stop active profile prior "
                                            "to deletion."));
        return;
    }
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        refresh(true);
}

// Edits the topmost selected profile. It needs the same CRTDBPROF privilege as creating one, and
// the list is not reloaded afterwards.
void TProfileForm::editProfileButtonClick()
{
    if (selectedProfiles().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Please select (highlight) a profile first."));
        return;
    }
    if (!allowed(QStringLiteral("CRTDBPROF"), createRefusal))
        return;
    const QTreeWidgetItem *profile = selectedProfiles().first();
    TeditProfile editor(m_context, profile->text(TypeCodeColumn), this);
    editor.profileId = idOf(profile);
    Dialogs::execModal(&editor);
}

void TProfileForm::SpeedButton5Click()
{
    const QList<QTreeWidgetItem *> selected = selectedProfiles();
    if (selected.isEmpty() || !allowed(QStringLiteral("STRDBPROF"), controlRefusal))
        return;
    // Scheduling is handed to the context's callback when one is set; otherwise the command does
    // nothing.
    if (m_context.scheduleProfile)
        m_context.scheduleProfile(this, idOf(selected.first()),
                                      QStringLiteral("Schedule - ") + selected.first()->text(NameColumn));
}

void TProfileForm::ColDelClick()
{
    TBsResults *history = HistoryLog->ResultSet();
    QList<int> rows;
    // The grid marks rows from 1 while the result set counts from 0, so grid row 1 is result row
    // 0. Without a result set the loop does not run and the method returns below.
    for (int row = 1; history && row <= history->rowCount(); ++row) {
        if (HistoryLog->GetRowState(row))
            rows << row - 1;
    }
    if (rows.isEmpty() || !allowed(QStringLiteral("DLTDBPROF"), collectionRefusal))
        return;
    TDelDbCol dialog(m_context.connection, m_commands, this);
    // The value of the result set's first column, whatever it is named, becomes the first field of
    // each collection; the name is empty when there are no columns.
    const QString firstColumn = history->ColList.empty() ? QString() : history->ColList.front()->Name;
    for (int row : std::as_const(rows)) {
        TDelDbCol::Collection collection{history->GetValue(firstColumn, row),
                                         history->GetValue(QStringLiteral("STARTDATE"), row),
                                         history->GetValue(QStringLiteral("STARTTIME"), row),
                                         history->GetValue(QStringLiteral("ENDDATE"), row),
                                         history->GetValue(QStringLiteral("ENDTIME"), row),
                                         history->GetValue(QStringLiteral("DBRUNID"), row).toLongLong(),
                                         history->GetValue(QStringLiteral("DBID"), row).toLongLong(),
                                         QString()};
        const auto profile
            = HostQuery::select(m_context.connection, ProfileCommands::profileById(collection.profileId));
        // The profile name is looked up by DBID for each collection. If several rows come back the
        // last one's DBNAME is used, and if none do the name stays empty.
        for (int i = 0; i < profile->rowCount(); ++i)
            collection.profileName = profile->GetValue(QStringLiteral("DBNAME"), i);
        dialog.addCollection(collection);
    }
    if (Dialogs::execModal(&dialog) == QDialog::Accepted)
        refresh(true);
}

// Looks only at the first marked grid row. When either of its DBID or DBRUNID values is not a
// number, it returns false without trying later rows.
bool TProfileForm::selectedCollection(qint64 *profileId, qint64 *runId) const
{
    TBsResults *history = HistoryLog->ResultSet();
    for (int row = 1; history && row <= history->rowCount(); ++row) {
        if (!HistoryLog->GetRowState(row))
            continue;
        bool idOk = false;
        bool runOk = false;
        *profileId = history->GetValue(QStringLiteral("DBID"), row - 1).toLongLong(&idOk);
        *runId = history->GetValue(QStringLiteral("DBRUNID"), row - 1).toLongLong(&runOk);
        return idOk && runOk;
    }
    return false;
}

// The report reads a view of the collection made for this run, dropped afterwards
// when the catalogue says so (also when the report failed).
void TProfileForm::RunReportClick()
{
    const QTreeWidgetItem *report = ReportList->currentItem();
    qint64 profileId = 0;
    qint64 runId = 0;
    if (!report)
        return;
    // Checks run in order: a report chosen, a collection selected, then the RPTDBPROF privilege.
    // Only then is anything sent to the host.
    if (!selectedCollection(&profileId, &runId)) {
        Dialogs::showMessage(QStringLiteral("Please select (highlight) a collection on the Collection history tab first."));
        return;
    }
    if (!allowed(QStringLiteral("RPTDBPROF"), reportRefusal))
        return;
    const QString view = CollectionReports::newViewName();
    const QString &library = m_context.dataLibrary;
    const CollectionReports::Facts facts = CollectionReports::factsOf(report->text(1));
    // No report is started when the view cannot be created.
    if (!HostQuery::execute(m_context.connection,
                            {CollectionReports::createView(library, view, profileId, runId, facts)}))
        return;
    // activateReport3() returns an error text, empty on success. The view is dropped before that
    // text is shown, so a failed report does not leave it behind.
    const QString error = m_context.activateReport3(report->text(1), view);
    if (report->data(0, Qt::UserRole).toBool())
        HostQuery::execute(m_context.connection, {CollectionReports::dropView(library, view)});
    if (!error.isEmpty())
        Dialogs::showMessage(error);
}

// Opens an editor on the current profile's name. The Delete shortcut is removed meanwhile so that
// the Delete key edits the text instead of deleting profiles. m_deleteMenuItem remembers which
// action must get it back.
void TProfileForm::N5Click()
{
    QTreeWidgetItem *profile = Profiles->currentItem();
    if (!profile)
        return;
    m_deleteMenuItem = m_delete;
    m_delete->setShortcut(QKeySequence());
    m_renaming = profile;
    Profiles->editItem(profile, NameColumn);
}

// Called when the editor closes and on Escape. The shortcut is restored only when N5Click()
// removed it, and both rename fields are cleared.
void TProfileForm::endRenaming()
{
    if (m_deleteMenuItem)
        m_deleteMenuItem->setShortcut(Qt::Key_Delete);
    m_deleteMenuItem = nullptr;
    m_renaming = nullptr;
}

void TProfileForm::renameEdited(QTreeWidgetItem *item)
{
    // Only the item opened by N5Click() is renamed; other item changes are ignored.
    if (item != m_renaming)
        return;
    const QString oldName = item->data(NameColumn, Qt::UserRole).toString();
    const QString newName = item->text(NameColumn).trimmed();
    // An unchanged name sends nothing, and m_renaming stays set until endRenaming() clears it.
    if (newName == oldName)
        return;
    bool renamed = false;
    // An empty name after trimming is not sent and counts as a failed rename.
    if (!newName.isEmpty()) {
        const Application::BusyCursor busy;
        renamed = HostQuery::command(m_context.connection, {m_commands.rename(oldName, newName)});
    }
    m_renaming = nullptr;
    if (renamed) {
        // The list shows the name as the host keeps it, which is the name later commands send.
        item->setData(NameColumn, Qt::UserRole, newName);
        item->setText(NameColumn, newName);
    } else
        QMetaObject::invokeMethod(this, [this] { refresh(true); }, Qt::QueuedConnection);
}

// After confirmation it ends all collections before clearing the repository, sending both in one
// host call, and then reloads the list.
void TProfileForm::clrClick()
{
    if (!allowed(QStringLiteral("DLTDBPROF"), deleteRefusal))
        return;
    TConfirmForm confirm(this);
    confirm.MessageText->setText(QStringLiteral(
        "Pressing YES will delete all collected data for every profile. Profile definitions will be preserved. Any "
        "presently active collections will be terminated. Do you wish to continue?"));
    if (Dialogs::execModal(&confirm) != QDialog::Accepted)
        return;
    {
        const Application::BusyCursor busy;
        HostQuery::command(m_context.connection, {m_commands.endAll(), m_commands.clearRepository()});
    }
    refresh(true);
}

// Compresses the collection files after confirmation. The list is not reloaded, since no profile
// changes.
void TProfileForm::crunchClick()
{
    if (!allowed(QStringLiteral("DLTDBPROF"), deleteRefusal))
        return;
    TConfirmForm confirm(this);
    confirm.MessageText->setText(QStringLiteral("Pressing YES will compress all available space from the collection "
                                                "files. This process may take quite awhile. Do you wish to continue?"));
    if (Dialogs::execModal(&confirm) != QDialog::Accepted)
        return;
    const Application::BusyCursor busy;
    HostQuery::command(m_context.connection, {m_commands.compress()});
}

// Shows the REPMAXMEG value from the first configuration row, or an empty field when no row
// exists.
void TProfileForm::maxsizeButtonClick()
{
    if (!allowed(QStringLiteral("CRTDBPROF"), createRefusal))
        return;
    QString current;
    {
        const Application::BusyCursor busy;
        const auto config = HostQuery::select(m_context.connection, QStringLiteral("SELECT * FROM YKRREPCFG"));
        if (config->rowCount() > 0)
            current = config->GetValue(QStringLiteral("REPMAXMEG"), 0);
    }
    TMaxSize dialog(this);
    dialog.eMaxMeg->setText(current);
    // An unchanged field counts as stored without a host call; otherwise the new size is sent.
    // Example: with "500" read and "500" still in the field, the callback returns true and nothing
    // is sent.
    dialog.store = [this, &dialog, &current](qint64 megabytes) {
        const Application::BusyCursor busy;
        return dialog.eMaxMeg->text().trimmed() == current
               || HostQuery::execute(m_context.connection, {m_commands.setMaximumSize(megabytes)});
    };
    Dialogs::execModal(&dialog);
}

void TProfileForm::Indexadvisor1Click()
{
    m_context.activateView(QStringLiteral("IDXADV"));
}
