/*
 * Builds one tab of the filter dialog from a fixed table of page rows and keeps its final list of
 * entries in step with an optional host-filled select list. The constructor finds the page's row
 * and lays out either its own Add and Remove buttons or a select list with a fill button; the IP
 * page also gets mode radio buttons. Entries arrive mainly through addToFinalList or a checked
 * select-list box, both judged by FilterRules and passed through IncorporateItem. Removal by the
 * Delete key or ClearFinalFilterList unchecks a matching box, so checkStateChanged takes the entry
 * out. Each select item's UserRole flag must match its check state, so that a change is handled
 * once.
 */
#include "usage/profiles/FilterListPage.h"

#include "clientshell/widgets/UpperCaseValidator.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "usage/profiles/FilterValueLists.h"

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

// Only leading whitespace is stripped. Select-list texts carry a leading space, so " ORDERS"
// compares equal to "ORDERS".
QString trimmedLeft(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// The Delete key in a final list removes its selected entries.
class DeleteKeyFilter : public QObject
{
public:
    explicit DeleteKeyFilter(FilterListPage *page)
        : QObject(page)
        , m_page(page)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The key event is still passed on, so the list keeps its normal handling of the key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
            m_page->DeleteSelectedItems();
        return QObject::eventFilter(watched, event);
    }

private:
    FilterListPage *m_page;
};

} // namespace

// One entry page. A page with a select list (named by `prefix`) adds with "Add to final
// list" and removes with the Delete key; one without has Add and Remove buttons of its own.
struct FilterListPage::Row {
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
    // With one: the prefix of its controls' names, the text above the entry box, the
    // fill button and the heading.
    const char *prefix = nullptr;
    // Empty by default, so pages without their own text get an empty label.
    const char *description = "";
    const char *fillName = nullptr;
    const char *fillCaption = nullptr;
    const char *heading = nullptr;
};

namespace {

using Row = FilterListPage::Row;
using FilterRules::Page;

const QList<Row> &pageRows()
{
    // The table order is the tab order that order() reports.
    static const QList<Row> rows = {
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
         .removeCaption = "&Remove"},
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
         .heading = "      User Names"},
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
         .removeCaption = "Remove"},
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
         .heading = "      User Names"},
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
         .heading = "      IP Addresses"},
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
         .heading = "      Profile Names"},
    };
    return rows;
}

const Row &rowOf(Page page)
{
    const QList<Row> &rows = pageRows();
    // Precondition: the page has a row in the table; the first match is used.
    return *std::find_if(rows.begin(), rows.end(), [page](const Row &row) { return row.page == page; });
}

} // namespace

// Pages in table order: JobName, JobUser, Subsystem, CurrentUser, IpAddress, GroupProfile.
QList<FilterRules::Page> FilterListPage::order()
{
    QList<Page> pages;
    for (const Row &row : pageRows())
        pages << row.page;
    return pages;
}

FilterListPage::FilterListPage(QTabWidget *tabs, Page page, std::function<QString()> profileType, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_profileType(std::move(profileType))
{
    const Row &row = rowOf(page);
    // A row with a prefix has a select list; the others get their own Add and Remove buttons.
    const bool selecting = row.prefix != nullptr;
    tab = new QWidget(tabs);
    tab->setObjectName(QLatin1String(row.tabName));
    layout = new QGridLayout(tab);
    edit = new QLineEdit(QLatin1String(row.initial), tab);
    edit->setObjectName(QLatin1String(row.editName));
    // A maxLength of 0 leaves the edit's default limit.
    if (row.maxLength > 0)
        edit->setMaxLength(row.maxLength);
    if (row.upperCase)
        edit->setValidator(new UpperCaseValidator(edit));
    finalList = new QListWidget(tab);
    finalList->setObjectName(QLatin1String(row.listName));
    // Select pages allow several selected entries, so one Delete key press can remove them
    // together.
    finalList->setSelectionMode(selecting ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (selecting)
        addSelectList(row);
    else
        addOwnButtons(row);
    tabs->addTab(tab, QLatin1String(row.caption));
}

void FilterListPage::addOwnButtons(const Row &row)
{
    addButton = namedButton(QLatin1String(row.addName), QLatin1String(row.addCaption), tab);
    removeButton = namedButton(QLatin1String(row.removeName), QLatin1String(row.removeCaption), tab);
    layout->addWidget(edit, 0, 0);
    layout->addWidget(addButton, 0, 1);
    layout->addWidget(finalList, 1, 0);
    layout->addWidget(removeButton, 1, 1, Qt::AlignTop);
    // nextRow records the first free grid row below the page's controls, here 2.
    nextRow = 2;
}

void FilterListPage::addSelectList(const Row &row)
{
    const QString prefix = QLatin1String(row.prefix);
    description = new QLabel(QString::fromUtf8(row.description), tab);
    description->setObjectName(prefix + QStringLiteral("Label1"));
    description->setWordWrap(true);
    selectList = new QTreeWidget(tab);
    selectList->setObjectName(prefix + QStringLiteral("SelectList"));
    selectList->setRootIsDecorated(false);
    selectList->setHeaderLabels({QLatin1String(row.heading)});
    // The list stays disabled until it is filled; PopulateListViewWithItems uses this as its
    // already-filled flag.
    selectList->setEnabled(false);
    selectList->setSortingEnabled(true);
    selectList->sortByColumn(0, Qt::AscendingOrder);
    fillButton = namedButton(QLatin1String(row.fillName), QLatin1String(row.fillCaption), tab);
    QPushButton *add = namedButton(prefix + QStringLiteral("AddToFinalList"), QStringLiteral("Add to final list"), tab);
    layout->addWidget(description, 0, 0, 1, 3);
    int line = 1;
    // Only the IP page inserts two extra lines, moving the edit from row 1 to row 3, the lists to
    // row 4 and nextRow to 5.
    if (row.page == Page::IpAddress)
        line = addAddressModes(line);
    layout->addWidget(edit, line, 0);
    layout->addWidget(add, line, 1);
    layout->addWidget(fillButton, line, 2);
    layout->addWidget(finalList, line + 1, 0, 1, 2);
    layout->addWidget(selectList, line + 1, 2);
    nextRow = line + 2;
    connect(add, &QPushButton::clicked, this, &FilterListPage::addToFinalList);
    connect(selectList, &QTreeWidget::itemChanged, this, &FilterListPage::checkStateChanged);
    // The filter is parented to the page, so it lives as long as the page.
    finalList->installEventFilter(new DeleteKeyFilter(this));
}

// Single addresses or a range, and the line below them; the row after them.
int FilterListPage::addAddressModes(int line)
{
    IpAddressRadioGroup = new QGroupBox(tab);
    IpAddressRadioGroup->setObjectName(QStringLiteral("IpAddressRadioGroup"));
    auto *modes = new QHBoxLayout(IpAddressRadioGroup);
    IpAddressSelections = new QRadioButton(QStringLiteral("IP Address selections"), IpAddressRadioGroup);
    IpAddressRange = new QRadioButton(QStringLiteral("IP Address range"), IpAddressRadioGroup);
    IpAddressSelections->setChecked(true);
    modes->addWidget(IpAddressSelections);
    modes->addWidget(IpAddressRange);
    IpAddressLabel2 = new QLabel(tab);
    IpAddressLabel2->setObjectName(QStringLiteral("IpAddressLabel2"));
    layout->addWidget(IpAddressRadioGroup, line++, 0, 1, 3);
    layout->addWidget(IpAddressLabel2, line++, 0, 1, 3);
    return line;
}

QStringList FilterListPage::entries() const
{
    QStringList items;
    for (int i = 0; i < finalList->count(); ++i)
        items << finalList->item(i)->text();
    return items;
}

bool FilterListPage::rangeMode() const
{
    return IpAddressRange && IpAddressRange->isChecked();
}

void FilterListPage::addToFinalList()
{
    // The entry is judged by the page's rules, the current profile type, the box's length limit
    // and the current entry count; any refusal text is shown instead of adding.
    const QString refusal
        = FilterRules::entryRefusal(m_page, edit->text(), m_profileType(), edit->maxLength(), finalList->count());
    if (!refusal.isEmpty())
        Dialogs::showMessage(refusal);
    else
        IncorporateItem(true, edit->text(), selectList != nullptr);
    // The box goes back to *NONE whether or not the entry was taken.
    edit->setText(none);
}

bool FilterListPage::setListViewCheckbox(const QString &value, bool checked)
{
    // Without a select list the loop never runs and the answer is false. Leading spaces are
    // ignored on both sides, and only the first match is changed.
    for (int i = 0; selectList && i < selectList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = selectList->topLevelItem(i);
        if (trimmedLeft(item->text(0)) == trimmedLeft(value)) {
            // Changing the state emits itemChanged, so checkStateChanged then adds or removes the
            // entry itself.
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

bool FilterListPage::IncorporateItem(bool checked, const QString &text, bool throughSelectList)
{
    const QString value = trimmedLeft(text);
    // The match is exact and case-sensitive, so "ORDERS" and "orders" are separate entries.
    const auto present = finalList->findItems(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An existing entry counts as success: checking keeps a single copy, while unchecking removes
    // it.
    if (!present.isEmpty()) {
        if (!checked)
            std::unique_ptr<QListWidgetItem>(finalList->takeItem(finalList->row(present.first())));
        return true;
    }
    // Unchecking a value that is not listed has nothing to remove.
    if (!checked)
        return true;
    const QString refusal = FilterRules::additionRefusal(m_page, m_profileType(), finalList->count(),
                                                         m_page == Page::IpAddress && rangeMode());
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
        return false;
    }
    // Through the select list, the value is added by checking its box, which re-enters here
    // through checkStateChanged. It is added directly only when no box matches or when the call
    // comes from checkStateChanged itself.
    if (!throughSelectList || !setListViewCheckbox(value, true))
        finalList->addItem(value);
    return true;
}

// A changed check box adds or removes its value; a refused addition unchecks it again.
void FilterListPage::checkStateChanged(QTreeWidgetItem *item)
{
    const bool checked = item->checkState(0) == Qt::Checked;
    // UserRole holds the state last acted on, so itemChanged for any other change, such as the
    // text, is ignored.
    if (item->data(0, Qt::UserRole).toBool() == checked)
        return;
    // The flag is set before incorporating. If the addition is refused, the uncheck below
    // re-enters, flips the flag back and finds nothing to remove.
    item->setData(0, Qt::UserRole, checked);
    if (!IncorporateItem(checked, item->text(0), false))
        item->setCheckState(0, checked ? Qt::Unchecked : Qt::Checked);
}

void FilterListPage::removeEntries(const QList<int> &rows)
{
    // Rows are removed from the highest down so that earlier removals do not shift the indexes
    // still to come: rows 1 and 3 remove 3 first, then 1.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString value = finalList->item(*row)->text();
        // With a matching box, unchecking it removes the entry through checkStateChanged;
        // otherwise the item is deleted here.
        if (!setListViewCheckbox(value, false))
            std::unique_ptr<QListWidgetItem>(finalList->takeItem(*row));
    }
}

void FilterListPage::DeleteSelectedItems()
{
    QList<int> rows;
    // Rows collect in ascending order, as removeEntries expects.
    for (int i = 0; i < finalList->count(); ++i) {
        if (finalList->item(i)->isSelected())
            rows << i;
    }
    removeEntries(rows);
}

void FilterListPage::ClearFinalFilterList()
{
    // Zero or one entry needs no clearing and no question.
    if (finalList->count() <= 1)
        return;
    const bool clearAll = Dialogs::messageDlg(FilterRules::onlyOneQuestion(m_page), Dialogs::Icon::Question,
                                              Dialogs::Yes | Dialogs::No)
                          == Dialogs::Yes;
    QList<int> rows;
    // No keeps the first entry: with four entries, rows 1 to 3 go, while Yes removes all four.
    for (int i = clearAll ? 0 : 1; i < finalList->count(); ++i)
        rows << i;
    removeEntries(rows);
}

void FilterListPage::PopulateListViewWithItems(TBsComm *connection)
{
    // An enabled list is already filled, so the host is asked only once.
    if (selectList->isEnabled())
        return;
    selectList->setEnabled(true);
    const QString caption = fillButton->text();
    fillButton->setText(QStringLiteral("Loading list..."));
    const QStringList values = FilterValueLists::values(connection, m_page);
    const QStringList chosen = entries();
    // Signals are blocked while items get their first check state, so filling runs no
    // checkStateChanged; UserRole is set to match, so later clicks compare against it.
    const QSignalBlocker quiet(selectList);
    for (const QString &value : values) {
        // Each text gets a leading space, which trimmedLeft strips again when texts are compared
        // or added.
        auto *item = new QTreeWidgetItem(selectList, {u' ' + value});
        // Values already in the final list start checked.
        const bool checked = chosen.contains(value);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, checked);
    }
    if (selectList->topLevelItemCount() > 0)
        selectList->setCurrentItem(selectList->topLevelItem(0));
    selectList->header()->setStretchLastSection(true);
    fillButton->setText(caption);
    // The fill button stays disabled afterwards.
    fillButton->setEnabled(false);
}

// Adds the value without any rule check, duplicate check or select-list update.
void FilterListPage::addFinalEntry(const QString &value)
{
    finalList->addItem(trimmedLeft(value));
}
