#include "usage/profiles/FilterPages.h"

#include "clientshell/widgets/DigitKeyFilter.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char *const currentUserText =
    "Specify current profile names you wish to include in the database profile. Current user job attribute is often "
    "different from job user and can be seen via DSPJOB OPTION(*STSA) command under \"Current user profile\" line. If "
    "you do not specify any current user then all jobs will be considered. You can add additional criteria on the "
    "other tabs.";
const char *const groupProfileText =
    "Specify group profile names you wish to include in the database profile. Group Profiles of the job's Current User "
    "attribute that match your configuration will be collected upon. If you do not specify any group profile, all jobs "
    "will be considered. You can add additional criteria on the other tabs.";

const QString none = QStringLiteral("*NONE");
const QString allSubsystems = QStringLiteral("*ALL");
const QString anyFile = QStringLiteral("*ANY");
const QString defaultThreshold = QStringLiteral("*DEFAULT");

QString trimmedLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

QLineEdit *entryBox(const QString &name, int maxLength, bool upperCase, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (upperCase)
        edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

QListWidget *listBox(const QString &name, bool multi, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return list;
}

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
    const int row = list->currentRow();
    if (row >= 0 && list->item(row)->isSelected())
        std::unique_ptr<QListWidgetItem>(list->takeItem(row));
}

// The Delete key in a final list removes its selected entries.
class DeleteKeyFilter : public QObject
{
public:
    DeleteKeyFilter(FilterPages *pages, FilterRules::Page page)
        : QObject(pages)
        , m_pages(pages)
        , m_page(page)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
            m_pages->DeleteSelectedItems(m_page);
        return QObject::eventFilter(watched, event);
    }

private:
    FilterPages *m_pages;
    FilterRules::Page m_page;
};

} // namespace

// One entry page. A page with a select list (named by `prefix`) adds with "Add to final
// list" and removes with the Delete key; one without has Add and Remove buttons of its own.
struct FilterPages::PageRow {
    Page page;
    const char *tabName;
    const char *caption;
    const char *editName;
    const char *listName;
    const char *initial; // the entry box's text
    int maxLength; // 0: none
    bool upperCase;
    // Without a select list.
    const char *addName = nullptr;
    const char *addCaption = nullptr;
    const char *removeName = nullptr;
    const char *removeCaption = nullptr;
    void (FilterPages::*onAdd)() = nullptr;
    void (FilterPages::*onRemove)() = nullptr;
    // With one: the prefix of its controls' names, the text above the entry box, the
    // fill button, the heading, and the host program that lists the values (its
    // parameters and the column of the values).
    const char *prefix = nullptr;
    const char *description = "";
    const char *fillName = nullptr;
    const char *fillCaption = nullptr;
    const char *heading = nullptr;
    const char *program = nullptr;
    QList<QPair<QString, QString>> parms;
    const char *valueColumn = nullptr;
};

const QList<FilterPages::PageRow> &FilterPages::pageRows()
{
    const QList<QPair<QString, QString>> profiles
        = {{QStringLiteral("LIBRARY"), QStringLiteral("QSYS")}, {QStringLiteral("OBJTYPE"), QStringLiteral("*USRPRF")}};
    static const QList<PageRow> rows = {
        {.page = Page::JobName,
         .tabName = "JobNameTab",
         .caption = "Job Names",
         .editName = "JobNameEdit",
         .listName = "JobNameList",
         .initial = "*NONE",
         .maxLength = 10,
         .upperCase = true,
         .addName = "AddJobB",
         .addCaption = "&Add",
         .removeName = "RemoveJobB",
         .removeCaption = "&Remove",
         .onAdd = &FilterPages::AddJobBClick,
         .onRemove = &FilterPages::RemoveJobBClick},
        {.page = Page::JobUser,
         .tabName = "JobUserTab",
         .caption = "Job Users",
         .editName = "JobUserEdit",
         .listName = "JobUserFilterList",
         .initial = "*NONE",
         .maxLength = 10,
         .upperCase = true,
         .prefix = "JobUser",
         .fillName = "JobUserShowListButton",
         .fillCaption = "Show users",
         .heading = "      User Names",
         .program = "YKLSTOBJ",
         .parms = profiles,
         .valueColumn = "OBJECTNAME"},
        {.page = Page::Subsystem,
         .tabName = "SubsystemTab",
         .caption = "Subsystems",
         .editName = "subsystemEdit",
         .listName = "SubsystemList",
         .initial = "*ALL",
         .maxLength = 0,
         .upperCase = true,
         .addName = "AddSbsB",
         .addCaption = "Add",
         .removeName = "RemoveSbsB",
         .removeCaption = "Remove",
         .onAdd = &FilterPages::AddSbsBClick,
         .onRemove = &FilterPages::RemoveSbsBClick},
        {.page = Page::CurrentUser,
         .tabName = "CurrentUserTab",
         .caption = "Current User",
         .editName = "CurrentUserEdit",
         .listName = "CurrentUserFilterList",
         .initial = "*NONE",
         .maxLength = 10,
         .upperCase = true,
         .prefix = "CurrentUser",
         .description = currentUserText,
         .fillName = "ShowCurrentUser",
         .fillCaption = "Show users",
         .heading = "      User Names",
         .program = "YKLSTOBJ",
         .parms = profiles,
         .valueColumn = "OBJECTNAME"},
        {.page = Page::IpAddress,
         .tabName = "IpAddressTab",
         .caption = "IP Address",
         .editName = "IpAddressEdit",
         .listName = "IpAddressFilterList",
         .initial = "*NONE",
         .maxLength = 15,
         .upperCase = false,
         .prefix = "IpAddress",
         .fillName = "IpAddressShowListButton",
         .fillCaption = "Show live IP list",
         .heading = "      IP Addresses",
         .program = "YKLSTIPS",
         .valueColumn = "IPADDRESS"},
        {.page = Page::GroupProfile,
         .tabName = "GroupProfileTab",
         .caption = "Group Profile",
         .editName = "GroupProfileEdit",
         .listName = "GroupProfileFilterList",
         .initial = "*NONE",
         .maxLength = 10,
         .upperCase = true,
         .prefix = "GroupProfile",
         .description = groupProfileText,
         .fillName = "GroupProfileShowListButton",
         .fillCaption = "Show profiles",
         .heading = "      Profile Names",
         .program = "YKLSTUSR",
         .parms = {{QStringLiteral("SUBSET"), QStringLiteral("*GROUP")}},
         .valueColumn = "PROFILE"},
    };
    return rows;
}

const FilterPages::PageRow &FilterPages::rowOf(Page page)
{
    const QList<PageRow> &rows = pageRows();
    return *std::find_if(rows.begin(), rows.end(), [page](const PageRow &row) { return row.page == page; });
}

FilterPages::FilterPages(QTabWidget *tabs, const ToolContext &environment, ProfileType profileType)
    : QObject(tabs)
    , m_tabs(tabs)
    , m_context(environment)
    , m_profileType(std::move(profileType))
{
    // The Files and Time Threshold pages follow the subsystems.
    for (const PageRow &row : pageRows()) {
        buildPage(tabs, row);
        if (row.page == Page::Subsystem) {
            buildFilePage(tabs);
            buildThresholdPage(tabs);
        }
    }
    JobNameTab = tab(Page::JobName);
    JobNameEdit = entry(Page::JobName);
    JobNameList = finalList(Page::JobName);
    SubsystemTab = tab(Page::Subsystem);
    subsystemEdit = entry(Page::Subsystem);
    SubsystemList = finalList(Page::Subsystem);
}

void FilterPages::buildPage(QTabWidget *tabs, const PageRow &row)
{
    const bool selecting = row.prefix != nullptr;
    ListPage page{row.page, new QWidget(tabs)};
    page.tab->setObjectName(QLatin1String(row.tabName));
    auto *layout = new QGridLayout(page.tab);
    page.edit
        = entryBox(QLatin1String(row.editName), row.maxLength, row.upperCase, QLatin1String(row.initial), page.tab);
    page.finalList = listBox(QLatin1String(row.listName), selecting, page.tab);
    if (selecting)
        addSelectList(page, row, layout);
    else
        addOwnButtons(page, row, layout);
    if (row.page == Page::JobName)
        addQsqsrvrPanel(page.tab, layout);
    m_listPages.append(page);
    tabs->addTab(page.tab, QLatin1String(row.caption));
}

void FilterPages::addOwnButtons(const ListPage &page, const PageRow &row, QGridLayout *layout)
{
    QPushButton *add = namedButton(QLatin1String(row.addName), QLatin1String(row.addCaption), page.tab);
    QPushButton *remove = namedButton(QLatin1String(row.removeName), QLatin1String(row.removeCaption), page.tab);
    layout->addWidget(page.edit, 0, 0);
    layout->addWidget(add, 0, 1);
    layout->addWidget(page.finalList, 1, 0);
    layout->addWidget(remove, 1, 1, Qt::AlignTop);
    connect(add, &QPushButton::clicked, this, row.onAdd);
    connect(remove, &QPushButton::clicked, this, row.onRemove);
}

void FilterPages::addQsqsrvrPanel(QWidget *tab, QGridLayout *layout)
{
    QSQSRVRpanel = new QWidget(tab);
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
    layout->addWidget(QSQSRVRpanel, 2, 0, 1, 2);
}

void FilterPages::addSelectList(ListPage &page, const PageRow &row, QGridLayout *layout)
{
    const QString prefix = QLatin1String(row.prefix);
    auto *label = new QLabel(QString::fromUtf8(row.description), page.tab);
    label->setObjectName(prefix + QStringLiteral("Label1"));
    label->setWordWrap(true);
    page.selectList = new QTreeWidget(page.tab);
    page.selectList->setObjectName(prefix + QStringLiteral("SelectList"));
    page.selectList->setRootIsDecorated(false);
    page.selectList->setHeaderLabels({QLatin1String(row.heading)});
    page.selectList->setEnabled(false);
    page.selectList->setSortingEnabled(true);
    page.selectList->sortByColumn(0, Qt::AscendingOrder);
    page.fillButton = namedButton(QLatin1String(row.fillName), QLatin1String(row.fillCaption), page.tab);
    QPushButton *add = namedButton(prefix + QStringLiteral("AddToFinalList"), QStringLiteral("Add to final list"), page.tab);
    layout->addWidget(label, 0, 0, 1, 3);
    int line = 1;
    if (row.page == Page::IpAddress) {
        IpAddressRadioGroup = new QGroupBox(page.tab);
        IpAddressRadioGroup->setObjectName(QStringLiteral("IpAddressRadioGroup"));
        auto *modes = new QHBoxLayout(IpAddressRadioGroup);
        IpAddressSelections = new QRadioButton(QStringLiteral("IP Address selections"), IpAddressRadioGroup);
        IpAddressRange = new QRadioButton(QStringLiteral("IP Address range"), IpAddressRadioGroup);
        IpAddressSelections->setChecked(true);
        modes->addWidget(IpAddressSelections);
        modes->addWidget(IpAddressRange);
        IpAddressLabel2 = new QLabel(page.tab);
        IpAddressLabel2->setObjectName(QStringLiteral("IpAddressLabel2"));
        layout->addWidget(IpAddressRadioGroup, line++, 0, 1, 3);
        layout->addWidget(IpAddressLabel2, line++, 0, 1, 3);
        connect(IpAddressRange, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
        connect(IpAddressSelections, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
    }
    if (row.page == Page::CurrentUser)
        CurrentUserLabel1 = label;
    if (row.page == Page::GroupProfile)
        GroupProfileLabel1 = label;
    layout->addWidget(page.edit, line, 0);
    layout->addWidget(add, line, 1);
    layout->addWidget(page.fillButton, line, 2);
    layout->addWidget(page.finalList, line + 1, 0, 1, 2);
    layout->addWidget(page.selectList, line + 1, 2);
    const Page kind = row.page;
    connect(add, &QPushButton::clicked, this, [this, kind] { addToFinalList(kind); });
    connect(page.fillButton, &QPushButton::clicked, this, [this, kind] { PopulateListViewWithItems(kind); });
    connect(page.selectList, &QTreeWidget::itemChanged, this,
            [this, kind](QTreeWidgetItem *item) { checkStateChanged(kind, item); });
    page.finalList->installEventFilter(new DeleteKeyFilter(this, kind));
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
    libraryFilter = new TBsObjCombo(FileFilterTab);
    libraryFilter->setObjectName(QStringLiteral("libraryFilter"));
    libraryFilter->LibraryName = QStringLiteral("QSYS");
    libraryFilter->ObjectType = QStringLiteral("*LIB");
    libraryFilter->setEditText(none);
    fileFilter = new TBsObjCombo(FileFilterTab);
    fileFilter->setObjectName(QStringLiteral("fileFilter"));
    fileFilter->ObjectType = QStringLiteral("*FILE");
    fileFilter->ObjectSubtype = QStringLiteral("PF");
    FileFilterList = listBox(QStringLiteral("FileFilterList"), false, FileFilterTab);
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
    TimeThresholdEditBox = entryBox(QStringLiteral("TimeThresholdEditBox"), 10, false, defaultThreshold, TimeThresholdTab);
    TimeThresholdEditBox->installEventFilter(new DigitKeyFilter(TimeThresholdEditBox));
    layout->addWidget(TimeThresholdEditBox);
    layout->addStretch();
    connect(TimeThresholdEditBox, &QLineEdit::editingFinished, this, &FilterPages::TimeThresholdEditBoxExit);
    tabs->addTab(TimeThresholdTab, QStringLiteral("Time Threshold"));
}

const FilterPages::ListPage *FilterPages::listPage(Page page) const
{
    for (const ListPage &candidate : m_listPages) {
        if (candidate.page == page)
            return &candidate;
    }
    return nullptr;
}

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
    return itemsOf(finalList(page));
}

QStringList FilterPages::fileEntries() const
{
    return itemsOf(FileFilterList);
}

bool FilterPages::rangeMode() const
{
    return IpAddressRange->isChecked();
}

bool FilterPages::isShown(QWidget *page) const
{
    return m_tabs->isTabVisible(m_tabs->indexOf(page));
}

void FilterPages::setShown(QWidget *page, bool shown)
{
    m_tabs->setTabVisible(m_tabs->indexOf(page), shown);
}

void FilterPages::CheckFilterAvailability(Page page, const QString &profileType)
{
    if (profileType == QLatin1String("A") && m_context.as400Version < FilterRules::genericLevel) {
        setShown(tab(page), false);
        return;
    }
    setShown(tab(page), profileType.startsWith(u'A') || profileType.startsWith(u'J'));
}

// Each missing PTF is named after one blank; a failed check counts as missing.
static QStringList missingPtfs(const ToolContext &environment, FilterRules::Gate gate)
{
    QStringList missing;
    for (const FilterRules::Ptf &ptf : FilterRules::requiredPtfs(gate, environment.as400Version)) {
        if (!environment.checkPtf || !environment.checkPtf(ptf.id, ptf.product))
            missing << ptf.id;
    }
    return missing;
}

void FilterPages::CheckFileFilterAvailability()
{
    using FilterRules::Gate;
    const QString level = m_context.as400Version;
    if (!FilterRules::gateApplies(Gate::Files, level)) {
        setShown(FileFilterTab, false);
    } else if (const QStringList missing = missingPtfs(m_context, Gate::Files); !missing.isEmpty()) {
        Dialogs::showMessage(FilterRules::missingPtfMessage(Gate::Files, level, missing));
        setShown(FileFilterTab, false);
    }
    const bool generic = level >= FilterRules::genericLevel;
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
    using FilterRules::Gate;
    const QString level = m_context.as400Version;
    if (!FilterRules::gateApplies(Gate::TimeThreshold, level)) {
        setShown(TimeThresholdTab, false);
    } else if (const QStringList missing = missingPtfs(m_context, Gate::TimeThreshold); !missing.isEmpty()) {
        Dialogs::showMessage(FilterRules::missingPtfMessage(Gate::TimeThreshold, level, missing));
        setShown(TimeThresholdTab, false);
    }
}

void FilterPages::qsqsrvrGate()
{
    using FilterRules::Gate;
    const QString level = m_context.as400Version;
    if (!FilterRules::gateApplies(Gate::Qsqsrvr, level) || entries(Page::JobName).value(0) == QLatin1String("QSQSRVR"))
        return;
    const QStringList missing = missingPtfs(m_context, Gate::Qsqsrvr);
    if (!missing.isEmpty())
        Dialogs::showMessage(FilterRules::missingPtfMessage(Gate::Qsqsrvr, level, missing));
    QSQSRVRpanel->setVisible(missing.isEmpty());
}

void FilterPages::addToFinalList(Page page)
{
    QLineEdit *edit = entry(page);
    const QString refusal = FilterRules::entryRefusal(page, edit->text(), m_profileType(), edit->maxLength(),
                                                      finalList(page)->count());
    if (!refusal.isEmpty())
        Dialogs::showMessage(refusal);
    else
        IncorporateItem(true, edit->text(), page, selectList(page) != nullptr);
    edit->setText(none);
}

bool FilterPages::setListViewCheckbox(Page page, const QString &value, bool checked)
{
    QTreeWidget *list = selectList(page);
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (trimmedLeft(item->text(0)) == trimmedLeft(value)) {
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

bool FilterPages::IncorporateItem(bool checked, const QString &text, Page page, bool throughSelectList)
{
    const QString value = trimmedLeft(text);
    QListWidget *list = finalList(page);
    const auto present = list->findItems(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!present.isEmpty()) {
        if (!checked)
            std::unique_ptr<QListWidgetItem>(list->takeItem(list->row(present.first())));
        return true;
    }
    if (!checked)
        return true;
    const QString refusal = FilterRules::additionRefusal(page, m_profileType(), list->count(),
                                                         page == Page::IpAddress && rangeMode());
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
        return false;
    }
    if (!throughSelectList || !setListViewCheckbox(page, value, true))
        list->addItem(value);
    return true;
}

// A changed check box adds or removes its value; a refused addition unchecks it again.
void FilterPages::checkStateChanged(Page page, QTreeWidgetItem *item)
{
    const bool checked = item->checkState(0) == Qt::Checked;
    if (item->data(0, Qt::UserRole).toBool() == checked)
        return;
    item->setData(0, Qt::UserRole, checked);
    if (!IncorporateItem(checked, item->text(0), page, false))
        item->setCheckState(0, checked ? Qt::Unchecked : Qt::Checked);
}

void FilterPages::removeEntries(Page page, const QList<int> &rows)
{
    QListWidget *list = finalList(page);
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString value = list->item(*row)->text();
        if (!setListViewCheckbox(page, value, false))
            std::unique_ptr<QListWidgetItem>(list->takeItem(*row));
    }
}

void FilterPages::DeleteSelectedItems(Page page)
{
    QListWidget *list = finalList(page);
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows << i;
    }
    removeEntries(page, rows);
}

void FilterPages::IpAddressRadioGroupClick()
{
    if (!rangeMode())
        return;
    const QString type = m_profileType();
    if (type == QLatin1String("A")) {
        Dialogs::showMessage(QStringLiteral(
            "IP Address range is not supported for \"System wide\" profile type. Either change to \"Filtered jobs\" "
            "profile option on the \"Type\" tab or enter/select a single IP address as a filter."));
        IpAddressSelections->setChecked(true);
        return;
    }
    const int count = finalList(Page::IpAddress)->count();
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
    for (int i = answer == Dialogs::Yes ? 0 : 2; i < count; ++i)
        rows << i;
    removeEntries(Page::IpAddress, rows);
}

void FilterPages::ClearFinalFilterList(Page page)
{
    QListWidget *list = finalList(page);
    if (list->count() <= 1)
        return;
    const bool clearAll = Dialogs::messageDlg(FilterRules::onlyOneQuestion(page), Dialogs::Icon::Question,
                                              Dialogs::Yes | Dialogs::No)
                          == Dialogs::Yes;
    QList<int> rows;
    for (int i = clearAll ? 0 : 1; i < list->count(); ++i)
        rows << i;
    removeEntries(page, rows);
}

void FilterPages::PopulateListViewWithItems(Page page)
{
    QTreeWidget *list = selectList(page);
    QPushButton *fill = fillButton(page);
    if (list->isEnabled())
        return;
    list->setEnabled(true);
    const QString caption = fill->text();
    fill->setText(QStringLiteral("Loading list..."));
    const PageRow &source = rowOf(page);
    QList<QString> values;
    TBsDescriptor parms;
    for (const auto &[name, value] : source.parms)
        values << value.leftJustified(10);
    for (int i = 0; i < source.parms.size(); ++i)
        parms.DefineParm(source.parms[i].first, &values[i], Wire::RemoteChar, 10, Wire::UsageIn);
    std::unique_ptr<TBsResults> found;
    {
        const Application::BusyCursor busy;
        found = HostQuery::call(m_context.connection, QLatin1String(source.program), parms);
    }
    const TBsResults &results = *found;
    const QString column = QLatin1String(source.valueColumn);
    const QStringList chosen = entries(page);
    const QSignalBlocker quiet(list);
    for (int row = 0; row < results.rowCount() && results.FindColumn(column); ++row) {
        const QString value = results.GetValue(column, row);
        auto *item = new QTreeWidgetItem(list, {u' ' + value});
        const bool checked = chosen.contains(value);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, checked);
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    list->header()->setStretchLastSection(true);
    fill->setText(caption);
    fill->setEnabled(false);
}

void FilterPages::AddJobBClick()
{
    const QString refusal = FilterRules::entryRefusal(Page::JobName, JobNameEdit->text(), m_profileType(),
                                                      JobNameEdit->maxLength(), JobNameList->count());
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
    } else if (const QString name = JobNameEdit->text().toUpper();
               JobNameList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        JobNameList->addItem(name);
        if (JobNameList->count() == 1)
            qsqsrvrGate();
    }
    JobNameEdit->setText(none);
}

void FilterPages::RemoveJobBClick()
{
    removeCurrent(JobNameList);
    if (JobNameList->count() == 0) {
        QSQSRVRpanel->hide();
        QSQSRVRcheckbox->setChecked(false);
    }
}

void FilterPages::AddSbsBClick()
{
    const QString name = subsystemEdit->text().toUpper();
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
    if (SubsystemList->count() == 0)
        SubsystemList->addItem(allSubsystems);
}

void FilterPages::AddFileFilterClick()
{
    const QString level = m_context.as400Version;
    const FilterRules::FileAddition addition = FilterRules::checkFileEntry(libraryFilter->currentText(),
                                                                            fileFilter->currentText(), level);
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
    if (present == QStringList{anyFile}) {
        FileFilterList->item(0)->setText(addition.entry);
        return;
    }
    if (present.contains(addition.entry))
        return;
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
    FileFilterList->addItems(stored.isEmpty() ? QStringList{anyFile} : stored);
}

void FilterPages::addFinalEntry(Page page, const QString &value)
{
    finalList(page)->addItem(trimmedLeft(value));
}

FilterRules::Entered FilterPages::entered() const
{
    FilterRules::Entered held;
    for (const ListPage &page : m_listPages)
        held.lists.insert(page.page, itemsOf(page.finalList));
    held.ipRange = rangeMode();
    held.files = fileEntries();
    held.threshold = TimeThresholdEditBox->text();
    held.level = m_context.as400Version;
    return held;
}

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
    const Frame frame{new QTabWidget(form), new QHBoxLayout};
    frame.pages->setObjectName(QStringLiteral("NewProfPage"));
    layout->addWidget(frame.pages);
    layout->addLayout(frame.buttons);
    frame.buttons->addStretch();
    return frame;
}
