/*
 * Builds the profile filter tabs on one shared tab control and routes their handlers through
 * FilterRules checks, Dialogs messages and FilterGates verdicts. The constructor creates a
 * FilterListPage for each page of FilterListPage::order(), slots the Files and Time Threshold
 * pages in right after Subsystems, and copies the widgets of some pages into public fields for the
 * forms. Handlers edit the final lists in place and keep each list's placeholder ("*ALL", "*ANY")
 * whenever it would otherwise be empty. entered() then gathers every page's contents into a
 * FilterRules::Entered for the store statements. CheckFileFilterAvailability must run before the
 * Files handlers, because it sets FileFilterDefault and the combos' host connection.
 */
#include "usage/profiles/FilterPages.h"

#include "clientshell/widgets/DigitKeyFilter.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "usage/profiles/FilterGates.h"
#include "usage/profiles/FilterListPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Reset text of the job name box and the library combo. Because entryRefusal refuses anything
// starting with '*', clicking Add on it gives the special-values message.
const QString none = QStringLiteral("*NONE");
// Placeholder of the subsystem list; filterRowStatements writes no subsystem rows when the list
// starts with it.
const QString allSubsystems = QStringLiteral("*ALL");
// Placeholder of the file list; fileFilterText turns a list starting with it into no file filter
// statement.
const QString anyFile = QStringLiteral("*ANY");
// Initial and reset value of the threshold box; thresholdSeconds maps it to 0, so thresholdInsert
// writes no row for it.
const QString defaultThreshold = QStringLiteral("*DEFAULT");

QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Removes the selected entry of a one-at-a-time list.
void removeCurrent(QListWidget *list)
{
    // currentRow can point at an item that is no longer selected, so the selection is checked too
    // and a click with nothing highlighted removes nothing.
    const int row = list->currentRow();
    if (row >= 0 && list->item(row)->isSelected())
        std::unique_ptr<QListWidgetItem>(list->takeItem(row));
}

} // namespace


FilterPages::FilterPages(QTabWidget *tabs, const ToolContext &environment, ProfileType profileType)
    : QObject(tabs)
    , m_tabs(tabs)
    , m_context(environment)
    , m_profileType(std::move(profileType))
{
    // The Files and Time Threshold pages follow the subsystems.
    for (const Page page : FilterListPage::order()) {
        // Each page is parented to this object and adds its own tab, so tabs appear in order()
        // order.
        auto *listPage = new FilterListPage(tabs, page, m_profileType, this);
        m_listPages << listPage;
        // The QSQSRVR panel takes the Job Names page's first free layout row, below the page's own
        // controls.
        if (page == Page::JobName)
            addQsqsrvrPanel(listPage);
        // Building here, inside the loop, is what places the Files and Time Threshold tabs
        // directly after Subsystems and before the later pages.
        if (page == Page::Subsystem) {
            buildFilePage(tabs);
            buildThresholdPage(tabs);
        }
    }
    // Job Names, Subsystems and IP Address must be in order() and built with their own buttons or
    // radio group, since listPage's result and these widgets are used without a check.
    const FilterListPage *jobNames = listPage(Page::JobName);
    JobNameTab = jobNames->tab;
    JobNameEdit = jobNames->edit;
    JobNameList = jobNames->finalList;
    connect(jobNames->addButton, &QPushButton::clicked, this, &FilterPages::AddJobBClick);
    connect(jobNames->removeButton, &QPushButton::clicked, this, &FilterPages::RemoveJobBClick);
    const FilterListPage *subsystems = listPage(Page::Subsystem);
    SubsystemTab = subsystems->tab;
    subsystemEdit = subsystems->edit;
    SubsystemList = subsystems->finalList;
    connect(subsystems->addButton, &QPushButton::clicked, this, &FilterPages::AddSbsBClick);
    connect(subsystems->removeButton, &QPushButton::clicked, this, &FilterPages::RemoveSbsBClick);
    const FilterListPage *addresses = listPage(Page::IpAddress);
    IpAddressRadioGroup = addresses->IpAddressRadioGroup;
    IpAddressSelections = addresses->IpAddressSelections;
    IpAddressRange = addresses->IpAddressRange;
    IpAddressLabel2 = addresses->IpAddressLabel2;
    // Both radio buttons share one handler, which returns at once unless range mode is now chosen.
    connect(IpAddressRange, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
    connect(IpAddressSelections, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
    CurrentUserLabel1 = listPage(Page::CurrentUser)->description;
    GroupProfileLabel1 = listPage(Page::GroupProfile)->description;
    // Only select-list pages have a fill button. Each click fills that page's list through the
    // host connection held in m_context.
    for (FilterListPage *each : m_listPages) {
        if (each->fillButton)
            connect(each->fillButton, &QPushButton::clicked, this, [this, each] { PopulateListViewWithItems(each->page()); });
    }
}

void FilterPages::addQsqsrvrPanel(FilterListPage *page)
{
    // The panel starts hidden (below) and only qsqsrvrGate shows it, once a job name becomes the
    // list's only entry.
    QSQSRVRpanel = new QWidget(page->tab);
    QSQSRVRpanel->setObjectName(QStringLiteral("QSQSRVRpanel"));
    auto *panel = new QVBoxLayout(QSQSRVRpanel);
    QSQSRVRcheckbox = new QCheckBox(QStringLiteral("Collect SQL data for any spawned QSQSRVR jobs"), QSQSRVRpanel);
    QSQSRVRcheckbox->setObjectName(QStringLiteral("QSQSRVRcheckbox"));
    auto *note = new QLabel(QStringLiteral("This option is especially useful for Oracle E1 ERP application jobs that "
                                           "offload SQL requests to QSQSRVR jobs (i.e. via CLI or native JDBC driver)"),
                            QSQSRVRpanel);
    note->setWordWrap(true);
    panel->addWidget(QSQSRVRcheckbox);
    panel->addWidget(note);
    QSQSRVRpanel->hide();
    page->layout->addWidget(QSQSRVRpanel, page->nextRow, 0, 1, 2);
}

void FilterPages::buildFilePage(QTabWidget *tabs)
{
    FileFilterTab = new QWidget(tabs);
    FileFilterTab->setObjectName(QStringLiteral("FileFilterTab"));
    auto *layout = new QGridLayout(FileFilterTab);
    LibraryFilterLabel = new QLabel(QStringLiteral("Library name, generic*"), FileFilterTab);
    LibraryFilterLabel->setObjectName(QStringLiteral("LibraryFilterLabel"));
    TableFilterLabel = new QLabel(QStringLiteral("*ALL, table name, generic*"), FileFilterTab);
    TableFilterLabel->setObjectName(QStringLiteral("TableFilterLabel"));
    // The library combo lists *LIB objects in QSYS and starts at "*NONE". The file combo's library
    // is set later by libraryFilterChange, and both get their host connection in
    // CheckFileFilterAvailability.
    libraryFilter = new TBsObjCombo(FileFilterTab);
    libraryFilter->setObjectName(QStringLiteral("libraryFilter"));
    libraryFilter->LibraryName = QStringLiteral("QSYS");
    libraryFilter->ObjectType = QStringLiteral("*LIB");
    libraryFilter->setEditText(none);
    fileFilter = new TBsObjCombo(FileFilterTab);
    fileFilter->setObjectName(QStringLiteral("fileFilter"));
    fileFilter->ObjectType = QStringLiteral("*FILE");
    fileFilter->ObjectSubtype = QStringLiteral("PF");
    // Single selection matches removeCurrent, which removes one row. The list starts with the
    // "*ANY" placeholder, so it is never empty.
    FileFilterList = namedWidget(new QListWidget(FileFilterTab), QStringLiteral("FileFilterList"));
    FileFilterList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileFilterList->addItem(anyFile);
    QPushButton *add = namedButton(QStringLiteral("AddFileFilter"), QStringLiteral("Add"), FileFilterTab);
    QPushButton *remove = namedButton(QStringLiteral("RemoveFileFilter"), QStringLiteral("Remove"), FileFilterTab);
    layout->addWidget(LibraryFilterLabel, 0, 0);
    layout->addWidget(TableFilterLabel, 0, 1);
    layout->addWidget(libraryFilter, 1, 0);
    layout->addWidget(fileFilter, 1, 1);
    layout->addWidget(add, 1, 2);
    layout->addWidget(FileFilterList, 2, 0, 1, 2);
    layout->addWidget(remove, 2, 2, Qt::AlignTop);
    connect(add, &QPushButton::clicked, this, &FilterPages::AddFileFilterClick);
    connect(remove, &QPushButton::clicked, this, &FilterPages::RemoveFileFilterClick);
    connect(libraryFilter, &TBsObjCombo::userChanged, this, &FilterPages::libraryFilterChange);
    tabs->addTab(FileFilterTab, QStringLiteral("Files"));
}

void FilterPages::buildThresholdPage(QTabWidget *tabs)
{
    TimeThresholdTab = new QWidget(tabs);
    TimeThresholdTab->setObjectName(QStringLiteral("TimeThresholdTab"));
    auto *layout = new QVBoxLayout(TimeThresholdTab);
    layout->addWidget(new QLabel(QStringLiteral("Enter positive integer value up to 2147483647 seconds"), TimeThresholdTab));
    TimeThresholdEditBox
        = namedWidget(new QLineEdit(defaultThreshold, TimeThresholdTab), QStringLiteral("TimeThresholdEditBox"));
    // Ten characters is the width of 2147483647, the largest value thresholdRefusal accepts.
    TimeThresholdEditBox->setMaxLength(10);
    TimeThresholdEditBox->installEventFilter(new DigitKeyFilter(TimeThresholdEditBox));
    layout->addWidget(TimeThresholdEditBox);
    layout->addStretch();
    // Checked when editing finishes; a refused value is replaced by "*DEFAULT".
    connect(TimeThresholdEditBox, &QLineEdit::editingFinished, this, &FilterPages::TimeThresholdEditBoxExit);
    tabs->addTab(TimeThresholdTab, QStringLiteral("Time Threshold"));
}

// Linear search over the entry pages; it returns nullptr for any page without a FilterListPage,
// such as Files or Time Threshold.
FilterListPage *FilterPages::listPage(Page page) const
{
    for (FilterListPage *candidate : m_listPages) {
        if (candidate->page() == page)
            return candidate;
    }
    return nullptr;
}

// Like the accessors below, this dereferences listPage's result, so it is only valid for pages
// that FilterListPage::order() builds.
QWidget *FilterPages::tab(Page page) const
{
    return listPage(page)->tab;
}

QLineEdit *FilterPages::entry(Page page) const
{
    return listPage(page)->edit;
}

QListWidget *FilterPages::finalList(Page page) const
{
    return listPage(page)->finalList;
}

QTreeWidget *FilterPages::selectList(Page page) const
{
    return listPage(page)->selectList;
}

QPushButton *FilterPages::fillButton(Page page) const
{
    return listPage(page)->fillButton;
}

QStringList FilterPages::entries(Page page) const
{
    return listPage(page)->entries();
}

QStringList FilterPages::fileEntries() const
{
    return itemsOf(FileFilterList);
}

bool FilterPages::rangeMode() const
{
    return listPage(Page::IpAddress)->rangeMode();
}

bool FilterPages::isShown(QWidget *page) const
{
    // Visibility is looked up by tab index, so `page` must be a tab of m_tabs.
    return m_tabs->isTabVisible(m_tabs->indexOf(page));
}

void FilterPages::setShown(QWidget *page, bool shown)
{
    m_tabs->setTabVisible(m_tabs->indexOf(page), shown);
}

void FilterPages::CheckFilterAvailability(Page page, const QString &profileType)
{
    // A system wide profile on a host below genericLevel never gets this page.
    if (profileType == QLatin1String("A") && m_context.as400Version < FilterRules::genericLevel) {
        setShown(tab(page), false);
        return;
    }
    // Otherwise the page shows only for "A" (system wide) or "J" (filtered jobs); "O" and " " hide
    // it.
    setShown(tab(page), profileType.startsWith(u'A') || profileType.startsWith(u'J'));
}

void FilterPages::CheckFileFilterAvailability()
{
    const FilterGates::Verdict verdict = FilterGates::check(FilterRules::Gate::Files, m_context);
    // The PTF message is shown only for MissingPtfs, while any verdict other than Offered hides
    // the tab. Nothing here shows it again, so a tab hidden earlier stays hidden.
    if (verdict.kind == FilterGates::Verdict::Kind::MissingPtfs)
        Dialogs::showMessage(verdict.message);
    if (verdict.kind != FilterGates::Verdict::Kind::Offered)
        setShown(FileFilterTab, false);
    const bool generic = m_context.as400Version >= FilterRules::genericLevel;
    // The file combo resets to "*ALL" on generic-capable hosts and to an empty box on older ones,
    // whose labels ask for a picked or typed name instead.
    FileFilterDefault = generic ? QStringLiteral("*ALL") : QString();
    if (!generic) {
        LibraryFilterLabel->setText(QStringLiteral("Select or type library name"));
        TableFilterLabel->setText(QStringLiteral("Select or type file name"));
    }
    libraryFilter->System = m_context.connection;
    fileFilter->System = m_context.connection;
}

void FilterPages::CheckTimeThresholdAvailability()
{
    const FilterGates::Verdict verdict = FilterGates::check(FilterRules::Gate::TimeThreshold, m_context);
    if (verdict.kind == FilterGates::Verdict::Kind::MissingPtfs)
        Dialogs::showMessage(verdict.message);
    if (verdict.kind != FilterGates::Verdict::Kind::Offered)
        setShown(TimeThresholdTab, false);
}

void FilterPages::qsqsrvrGate()
{
    // When the first job name is QSQSRVR itself the option does not apply, and the panel is left
    // as it is.
    if (entries(Page::JobName).value(0) == QLatin1String("QSQSRVR"))
        return;
    const FilterGates::Verdict verdict = FilterGates::check(FilterRules::Gate::Qsqsrvr, m_context);
    // Below the needed release the panel is left as it is, with no message. Otherwise it is shown
    // only when the verdict is Offered.
    if (verdict.kind == FilterGates::Verdict::Kind::BelowRelease)
        return;
    if (verdict.kind == FilterGates::Verdict::Kind::MissingPtfs)
        Dialogs::showMessage(verdict.message);
    QSQSRVRpanel->setVisible(verdict.kind == FilterGates::Verdict::Kind::Offered);
}

void FilterPages::addToFinalList(Page page)
{
    listPage(page)->addToFinalList();
}

void FilterPages::DeleteSelectedItems(Page page)
{
    listPage(page)->DeleteSelectedItems();
}

void FilterPages::IpAddressRadioGroupClick()
{
    if (!rangeMode())
        return;
    const QString type = m_profileType();
    // A system wide profile cannot hold a range, so the choice goes back to single selections.
    if (type == QLatin1String("A")) {
        Dialogs::showMessage(QStringLiteral(
            "IP Address range is not supported for \"System wide\" profile type. Either change to \"Filtered jobs\" "
            "profile option on the \"Type\" tab or enter/select a single IP address as a filter."));
        IpAddressSelections->setChecked(true);
        return;
    }
    const int count = finalList(Page::IpAddress)->count();
    // Two addresses or fewer already fit as lower and upper bounds.
    if (count <= 2)
        return;
    const Dialogs::Button answer = Dialogs::messageDlg(
        QStringLiteral("IP address range requires lower and upper boundary IP addresses be specified. Presently you "
                       "have more than maximum of 2 required IP address filters defined, which is not supported. ")
            + QStringLiteral("\n\n") + QStringLiteral("Click Yes to clear all present IP address filters and specify "
                                                      "new ones.  ")
            + u'\n' + QStringLiteral("Click No  to leave first 2 IP Address filters as lower and upper range limits."),
        Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    if (answer == Dialogs::Cancel) {
        IpAddressSelections->setChecked(true);
        return;
    }
    QList<int> rows;
    // Yes removes every row, No keeps the first two. With 5 entries, Yes removes rows 0 to 4 and
    // No removes rows 2, 3 and 4.
    for (int i = answer == Dialogs::Yes ? 0 : 2; i < count; ++i)
        rows << i;
    listPage(Page::IpAddress)->removeEntries(rows);
}

void FilterPages::ClearFinalFilterList(Page page)
{
    listPage(page)->ClearFinalFilterList();
}

void FilterPages::PopulateListViewWithItems(Page page)
{
    listPage(page)->PopulateListViewWithItems(m_context.connection);
}

void FilterPages::AddJobBClick()
{
    // The rules see the raw box text, the box's max length and the current count. A duplicate is
    // then dropped silently after upper-casing, for example "qzda" when "QZDA" is listed.
    const QString refusal = FilterRules::entryRefusal(Page::JobName, JobNameEdit->text(), m_profileType(),
                                                      JobNameEdit->maxLength(), JobNameList->count());
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
    } else if (const QString name = JobNameEdit->text().toUpper();
               JobNameList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        JobNameList->addItem(name);
        // The gate runs when the list goes from empty to one entry, so it judges the name just
        // added.
        if (JobNameList->count() == 1)
            qsqsrvrGate();
    }
    // The box goes back to "*NONE" whether the name was added, refused or a duplicate.
    JobNameEdit->setText(none);
}

void FilterPages::RemoveJobBClick()
{
    removeCurrent(JobNameList);
    // With no job names left the option is hidden and unchecked, so a hidden panel does not keep a
    // checked box.
    if (JobNameList->count() == 0) {
        QSQSRVRpanel->hide();
        QSQSRVRcheckbox->setChecked(false);
    }
}

void FilterPages::AddSbsBClick()
{
    const QString name = subsystemEdit->text().toUpper();
    // An entry replaces the lone "*ALL" placeholder rather than joining it.
    if (itemsOf(SubsystemList) == QStringList{allSubsystems}) {
        SubsystemList->item(0)->setText(name);
        return;
    }
    if (SubsystemList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        SubsystemList->addItem(name);
}

void FilterPages::RemoveSbsBClick()
{
    removeCurrent(SubsystemList);
    // Putting "*ALL" back keeps the list from ever being empty.
    if (SubsystemList->count() == 0)
        SubsystemList->addItem(allSubsystems);
}

void FilterPages::AddFileFilterClick()
{
    const QString level = m_context.as400Version;
    // checkFileEntry upper-cases both texts and tests them in a fixed order, so the first failing
    // rule decides the message and which boxes reset.
    const FilterRules::FileAddition addition = FilterRules::checkFileEntry(libraryFilter->currentText(),
                                                                            fileFilter->currentText(), level);
    // The reset happens even though the entry is refused, so an unnamed library also clears the
    // file box.
    if (addition.resetLibrary) {
        libraryFilter->setEditText(none);
        fileFilter->setEditText(QString());
    }
    if (addition.resetFile)
        fileFilter->setEditText(FileFilterDefault);
    if (!addition.refusal.isEmpty()) {
        Dialogs::showMessage(addition.refusal);
        return;
    }
    const QStringList present = fileEntries();
    // An entry replaces the lone "*ANY" placeholder, bypassing the count limits.
    if (present == QStringList{anyFile}) {
        FileFilterList->item(0)->setText(addition.entry);
        return;
    }
    // An exact duplicate is dropped without a message.
    if (present.contains(addition.entry))
        return;
    // Below generic level the limit is on the joined text length, otherwise on the number of
    // entries.
    const QString refusal = FilterRules::fileListRefusal(present, addition.entry, level);
    if (!refusal.isEmpty())
        Dialogs::showMessage(refusal);
    else
        FileFilterList->addItem(addition.entry);
}

void FilterPages::RemoveFileFilterClick()
{
    removeCurrent(FileFilterList);
    if (FileFilterList->count() == 0)
        FileFilterList->addItem(anyFile);
}

void FilterPages::libraryFilterChange()
{
    // A new library invalidates the file combo's items, so they are cleared and the box reset to
    // FileFilterDefault.
    fileFilter->LibraryName = libraryFilter->currentText();
    fileFilter->clear();
    fileFilter->setEditText(FileFilterDefault);
}

void FilterPages::TimeThresholdEditBoxExit()
{
    const QString refusal = FilterRules::thresholdRefusal(TimeThresholdEditBox->text());
    if (refusal.isEmpty())
        return;
    Dialogs::showMessage(refusal);
    TimeThresholdEditBox->setText(defaultThreshold);
}

void FilterPages::setFileEntries(const QStringList &stored)
{
    FileFilterList->clear();
    // An empty stored filter restores the "*ANY" placeholder, the same state the page starts in.
    FileFilterList->addItems(stored.isEmpty() ? QStringList{anyFile} : stored);
}

void FilterPages::addFinalEntry(Page page, const QString &value)
{
    listPage(page)->addFinalEntry(value);
}

FilterRules::Entered FilterPages::entered() const
{
    FilterRules::Entered held;
    for (const FilterListPage *page : m_listPages)
        held.lists.insert(page->page(), page->entries());
    held.ipRange = rangeMode();
    held.files = fileEntries();
    held.threshold = TimeThresholdEditBox->text();
    held.level = m_context.as400Version;
    return held;
}

// Only emptiness is checked here; the value itself was already checked when editing finished.
bool FilterPages::thresholdEntered()
{
    if (!TimeThresholdEditBox->text().isEmpty())
        return true;
    Dialogs::showMessage(QStringLiteral("You must enter a valid integer value for Time Threshold or special value *DEFAULT"));
    TimeThresholdEditBox->setText(QStringLiteral("*DEFAULT"));
    return false;
}

FilterPages::Frame FilterPages::addFrame(QWidget *form)
{
    auto *layout = new QVBoxLayout(form);
    // The button row is not parented until addLayout adopts it into the form's layout.
    const Frame frame{new QTabWidget(form), new QHBoxLayout};
    frame.pages->setObjectName(QStringLiteral("NewProfPage"));
    layout->addWidget(frame.pages);
    layout->addLayout(frame.buttons);
    // The stretch goes in before the form adds its buttons, so they line up on the right.
    frame.buttons->addStretch();
    return frame;
}
