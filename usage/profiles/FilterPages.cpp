#include "usage/profiles/FilterPages.h"

#include "clientshell/widgets/DigitKeyFilter.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/SqlText.h"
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
const QString filterInsert = QStringLiteral(
    "INSERT INTO YKFILTER (FILTERID, FILTERNAME, FILTERCAT,FILTERTYPE, FILTERLEN, FILTERCOMP, FILTERVAL) VALUES(");

// The host program that fills a select list, its parameters and the value column.
struct ListSource
{
    const char *program;
    QList<QPair<QString, QString>> parms;
    const char *column;
};

ListSource sourceOf(FilterRules::Page page)
{
    switch (page) {
    case FilterRules::Page::IpAddress:
        return {"YKLSTIPS", {}, "IPADDRESS"};
    case FilterRules::Page::GroupProfile:
        return {"YKLSTUSR", {{QStringLiteral("SUBSET"), QStringLiteral("*GROUP")}}, "PROFILE"};
    default:
        break;
    }
    return {"YKLSTOBJ",
            {{QStringLiteral("LIBRARY"), QStringLiteral("QSYS")}, {QStringLiteral("OBJTYPE"), QStringLiteral("*USRPRF")}},
            "OBJECTNAME"};
}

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

FilterPages::FilterPages(QTabWidget *tabs, const ToolContext &environment, ProfileType profileType)
    : QObject(tabs)
    , m_tabs(tabs)
    , m_context(environment)
    , m_profileType(std::move(profileType))
{
    buildJobNamePage(tabs);
    buildListPage(tabs, {Page::JobUser, "JobUserTab", "Job Users", "JobUser", "JobUserShowListButton", "Show users",
                         "      User Names", 10, true});
    buildSubsystemPage(tabs);
    buildFilePage(tabs);
    buildThresholdPage(tabs);
    buildListPage(tabs, {Page::CurrentUser, "CurrentUserTab", "Current User", "CurrentUser", "ShowCurrentUser",
                         "Show users", "      User Names", 10, true, currentUserText});
    buildListPage(tabs, {Page::IpAddress, "IpAddressTab", "IP Address", "IpAddress", "IpAddressShowListButton",
                         "Show live IP list", "      IP Addresses", 15, false});
    buildListPage(tabs, {Page::GroupProfile, "GroupProfileTab", "Group Profile", "GroupProfile",
                         "GroupProfileShowListButton", "Show profiles", "      Profile Names", 10, true,
                         groupProfileText});
}

void FilterPages::buildJobNamePage(QTabWidget *tabs)
{
    JobNameTab = new QWidget(tabs);
    JobNameTab->setObjectName(QStringLiteral("JobNameTab"));
    auto *layout = new QGridLayout(JobNameTab);
    JobNameEdit = entryBox(QStringLiteral("JobNameEdit"), 10, true, none, JobNameTab);
    JobNameList = listBox(QStringLiteral("JobNameList"), false, JobNameTab);
    QPushButton *add = namedButton(QStringLiteral("AddJobB"), QStringLiteral("&Add"), JobNameTab);
    QPushButton *remove = namedButton(QStringLiteral("RemoveJobB"), QStringLiteral("&Remove"), JobNameTab);
    layout->addWidget(JobNameEdit, 0, 0);
    layout->addWidget(add, 0, 1);
    layout->addWidget(JobNameList, 1, 0);
    layout->addWidget(remove, 1, 1, Qt::AlignTop);
    QSQSRVRpanel = new QWidget(JobNameTab);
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
    connect(add, &QPushButton::clicked, this, &FilterPages::AddJobBClick);
    connect(remove, &QPushButton::clicked, this, &FilterPages::RemoveJobBClick);
    m_listPages.append({Page::JobName, JobNameTab, JobNameEdit, JobNameList, nullptr, nullptr});
    tabs->addTab(JobNameTab, QStringLiteral("Job Names"));
}

void FilterPages::buildSubsystemPage(QTabWidget *tabs)
{
    SubsystemTab = new QWidget(tabs);
    SubsystemTab->setObjectName(QStringLiteral("SubsystemTab"));
    auto *layout = new QGridLayout(SubsystemTab);
    subsystemEdit = entryBox(QStringLiteral("subsystemEdit"), 0, true, allSubsystems, SubsystemTab);
    SubsystemList = listBox(QStringLiteral("SubsystemList"), false, SubsystemTab);
    QPushButton *add = namedButton(QStringLiteral("AddSbsB"), QStringLiteral("Add"), SubsystemTab);
    QPushButton *remove = namedButton(QStringLiteral("RemoveSbsB"), QStringLiteral("Remove"), SubsystemTab);
    layout->addWidget(subsystemEdit, 0, 0);
    layout->addWidget(add, 0, 1);
    layout->addWidget(SubsystemList, 1, 0);
    layout->addWidget(remove, 1, 1, Qt::AlignTop);
    connect(add, &QPushButton::clicked, this, &FilterPages::AddSbsBClick);
    connect(remove, &QPushButton::clicked, this, &FilterPages::RemoveSbsBClick);
    m_listPages.append({Page::Subsystem, SubsystemTab, subsystemEdit, SubsystemList, nullptr, nullptr});
    tabs->addTab(SubsystemTab, QStringLiteral("Subsystems"));
}

void FilterPages::buildListPage(QTabWidget *tabs, const ListTexts &texts)
{
    const QString prefix = QLatin1String(texts.prefix);
    ListPage page{texts.page, new QWidget(tabs), nullptr, nullptr, nullptr, nullptr};
    page.tab->setObjectName(QLatin1String(texts.tabName));
    auto *layout = new QGridLayout(page.tab);
    auto *label = new QLabel(QString::fromUtf8(texts.description), page.tab);
    label->setObjectName(prefix + QStringLiteral("Label1"));
    label->setWordWrap(true);
    page.edit = entryBox(prefix + QStringLiteral("Edit"), texts.maxLength, texts.upperCase, none, page.tab);
    page.finalList = listBox(prefix + QStringLiteral("FilterList"), true, page.tab);
    page.selectList = new QTreeWidget(page.tab);
    page.selectList->setObjectName(prefix + QStringLiteral("SelectList"));
    page.selectList->setRootIsDecorated(false);
    page.selectList->setHeaderLabels({QLatin1String(texts.column)});
    page.selectList->setEnabled(false);
    page.selectList->setSortingEnabled(true);
    page.selectList->sortByColumn(0, Qt::AscendingOrder);
    page.fillButton = namedButton(QLatin1String(texts.fillName), QLatin1String(texts.fillCaption), page.tab);
    QPushButton *add = namedButton(prefix + QStringLiteral("AddToFinalList"), QStringLiteral("Add to final list"), page.tab);
    layout->addWidget(label, 0, 0, 1, 3);
    int row = 1;
    if (texts.page == Page::IpAddress) {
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
        layout->addWidget(IpAddressRadioGroup, row++, 0, 1, 3);
        layout->addWidget(IpAddressLabel2, row++, 0, 1, 3);
        connect(IpAddressRange, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
        connect(IpAddressSelections, &QRadioButton::clicked, this, &FilterPages::IpAddressRadioGroupClick);
    }
    if (texts.page == Page::CurrentUser)
        CurrentUserLabel1 = label;
    if (texts.page == Page::GroupProfile)
        GroupProfileLabel1 = label;
    layout->addWidget(page.edit, row, 0);
    layout->addWidget(add, row, 1);
    layout->addWidget(page.fillButton, row, 2);
    layout->addWidget(page.finalList, row + 1, 0, 1, 2);
    layout->addWidget(page.selectList, row + 1, 2);
    const Page kind = texts.page;
    connect(add, &QPushButton::clicked, this, [this, kind] { addToFinalList(kind); });
    connect(page.fillButton, &QPushButton::clicked, this, [this, kind] { PopulateListViewWithItems(kind); });
    connect(page.selectList, &QTreeWidget::itemChanged, this,
            [this, kind](QTreeWidgetItem *item) { checkStateChanged(kind, item); });
    page.finalList->installEventFilter(new DeleteKeyFilter(this, kind));
    m_listPages.append(page);
    tabs->addTab(page.tab, QLatin1String(texts.caption));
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
    libraryFilter->System = ActiveSystem::connection();
    fileFilter->System = ActiveSystem::connection();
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
    const ListSource source = sourceOf(page);
    QList<QString> values;
    TBsDescriptor parms;
    for (const auto &[name, value] : source.parms)
        values << value.leftJustified(10);
    for (int i = 0; i < source.parms.size(); ++i)
        parms.DefineParm(source.parms[i].first, &values[i], Wire::RemoteChar, 10, Wire::UsageIn);
    TBsResults results;
    {
        const Application::BusyCursor busy;
        results.BsComm = ActiveSystem::connection();
        results.PgmName = QLatin1String(source.program);
        results.LibName = QStringLiteral("*LIBL");
        results.Parms = &parms;
        results.Refresh();
    }
    const QStringList chosen = entries(page);
    const QSignalBlocker quiet(list);
    for (int row = 0; row < results.rowCount() && results.FindColumn(QLatin1String(source.column)); ++row) {
        const QString value = results.GetValue(QLatin1String(source.column), row);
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

QString FilterPages::qsqsrvrStatement(qint64 profileId, bool checked)
{
    return QStringLiteral("UPDATE YKDBPROF SET QSQSRVR = '") + (checked ? u'Y' : u'N') + QStringLiteral("' WHERE DBID = ")
           + QString::number(profileId);
}

QStringList FilterPages::globalFilterStatements(Page page, qint64 profileId) const
{
    QString table;
    switch (page) {
    case Page::IpAddress:
        table = QStringLiteral("YKIPADDRSS");
        break;
    case Page::CurrentUser:
        table = QStringLiteral("YKCURUSER");
        break;
    case Page::JobUser:
        table = QStringLiteral("YKJOBUSER");
        break;
    default:
        table = QStringLiteral("YKJOBNAME");
        break;
    }
    QStringList statements;
    for (const QString &value : entries(page))
        statements << QStringLiteral("INSERT INTO %1 VALUES(%2,%3)").arg(table).arg(profileId).arg(SqlText::quoted(value));
    return statements;
}

QString FilterPages::textRow(qint64 filterId, const QString &kind, const QString &value) const
{
    const qsizetype length = value.size() - (value.contains(u'*') ? 1 : 0);
    return filterInsert + QStringLiteral("%1, '%2','J', 'CH', %3, 1, %4)").arg(filterId).arg(kind).arg(length).arg(
               SqlText::quoted(value));
}

QStringList FilterPages::filterRowStatements(qint64 filterId) const
{
    QStringList rows;
    const QStringList subsystems = itemsOf(SubsystemList);
    if (!subsystems.isEmpty() && subsystems.first() != allSubsystems) {
        for (const QString &value : subsystems)
            rows << textRow(filterId, QStringLiteral("JOBSUBSYS"), value);
    }
    const QList<QPair<Page, QString>> kinds = {{Page::JobName, QStringLiteral("JOBNAME")},
                                               {Page::JobUser, QStringLiteral("JOBUSER")},
                                               {Page::CurrentUser, QStringLiteral("JOBPROFILE")}};
    for (const auto &[page, kind] : kinds) {
        for (const QString &value : entries(page))
            rows << textRow(filterId, kind, value);
    }
    const QStringList addresses = entries(Page::IpAddress);
    const auto expression = [](const QString &address) {
        return QStringLiteral("ConvertIpToNumeric(%1)").arg(SqlText::quoted(address));
    };
    const auto addressRow = [&](int comparison, const QString &value) {
        return filterInsert
               + QStringLiteral("%1, 'JOBIP','J', 'UL', LENGTH(%2),%3,%2)").arg(filterId).arg(value).arg(comparison);
    };
    if (rangeMode() && addresses.size() == 2) {
        // The lower bound goes first, whichever was entered first.
        const bool swapped = FilterRules::ipToNumber(addresses[0]).toLongLong()
                             > FilterRules::ipToNumber(addresses[1]).toLongLong();
        const QString low = addresses[swapped ? 1 : 0];
        const QString high = addresses[swapped ? 0 : 1];
        rows << addressRow(7, expression(low) + QStringLiteral(" || ',' || ") + expression(high));
    } else {
        for (const QString &address : addresses)
            rows << addressRow(1, expression(address));
    }
    for (const QString &value : entries(Page::GroupProfile))
        rows << textRow(filterId, QStringLiteral("JOBGROUP"), value);
    return rows;
}

QString FilterPages::fileFilterInsert(qint64 profileId) const
{
    const QString text = FilterRules::fileFilterText(fileEntries(), m_context.as400Version);
    if (text.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO YKFILTFILE VALUES(%1,%2)").arg(profileId).arg(SqlText::quoted(text));
}

QString FilterPages::thresholdInsert(qint64 profileId) const
{
    const qint64 seconds = FilterRules::thresholdSeconds(TimeThresholdEditBox->text());
    if (seconds <= 0)
        return QString();
    return QStringLiteral("INSERT INTO YKTHRESHLD VALUES(%1,%2)").arg(profileId).arg(seconds);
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
