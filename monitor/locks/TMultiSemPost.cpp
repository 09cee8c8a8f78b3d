/*
 * Collects semaphore posts. fill groups every row of the owner's result set by set id, semaphore
 * number and wait value, and counts all waiters and the selected ones. It shows one table row for
 * each group with at least one selected row. The Release column is edited through
 * ReleaseCountDelegate, bounded by the Waiting cell, and heading clicks sort. Button1Click checks
 * every cell and the request size, expands each row into N repeated 12-byte records, writes them
 * and their count through the caller's references, and accepts.
 */
#include "monitor/locks/TMultiSemPost.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "monitor/locks/ReleaseCountDelegate.h"
#include "monitor/locks/SemaphoreRecords.h"
#include "monitor/locks/WaitDetector.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// In the order of the Column enum. The trailing blank of "Release first N " is trimmed in
// cellNumber's message.
const QStringList headings = {"Semaphore Set ID", "Semaphore Number", "Wait Value", "Release first N ", "of MAX jobs"};

// One semaphore and wait value of the waiters.
struct Entry
{
    QStringList values; // set id, number and wait value, as the list has them
    // Rows of this group among the owner's selected rows; it starts the Release cell.
    int selected = 0;
    // Rows of this group in the whole result set; it fills the Waiting cell and bounds the
    // release.
    int all = 0;
};

} // namespace

TMultiSemPost::TMultiSemPost(WaitDetector *owner, qint32 &count, QByteArray &list)
    : QDialog(owner)
    , m_owner(owner)
    , m_count(count)
    , m_list(list)
{
    setWindowTitle(QStringLiteral("Release jobs in SEMW state by posting their wait values"));
    resize(560, 380);
    Label1 = new QLabel(
        QStringLiteral("Semaphore post function allows system administrators to take action on jobs in the SEMW "
                       "(semaphore wait) state in an effort to release the necessary resource and let the required work "
                       "continue normal operation.  Some causes of non-designed queuing of jobs in SEMW status are "
                       "resource conflicts, application programming oversight, operator error etc."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("To modify the number of released jobs click on the highlighted cell(s). Jobs will "
                                       "be released in FIFO (First In First Out) order."),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    // Columns, the enum's last value, is the column count, 5.
    XStringGrid1 = new QTableWidget(0, Columns, this);
    XStringGrid1->setObjectName(QStringLiteral("XStringGrid1"));
    XStringGrid1->setHorizontalHeaderLabels(headings);
    XStringGrid1->verticalHeader()->hide();
    // A count is changed by the editor's arrows alone, up to the jobs that wait.
    XStringGrid1->setItemDelegateForColumn(Release, new ReleaseCountDelegate(Waiting, XStringGrid1));
    // Only Release cells keep the editable flag, so these triggers open an editor there and
    // nowhere else.
    XStringGrid1->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::DoubleClicked);
    // A heading click sorts by that column.
    connect(XStringGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TMultiSemPost::XStringGrid1SelectCell);
    Button1 = new QPushButton(QStringLiteral("Post"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(XStringGrid1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TMultiSemPost::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMultiSemPost::Button2Click);
    fill();
}

void TMultiSemPost::fill()
{
    Application::BusyCursor busy;
    const TBsResults &results = *m_owner->grid()->ResultSet();
    // Values are compared as text, so "1" and "01" make different groups.
    const auto valuesOf = [&results](int row) {
        return QStringList{results.GetValue(QStringLiteral("SSID"), row), results.GetValue(QStringLiteral("SEMNUM"), row),
                           results.GetValue(QStringLiteral("SEMWTVALUE"), row)};
    };
    QList<Entry> entries;
    // Returns entries.size() when no entry matches; the search is linear.
    const auto find = [&entries](const QStringList &values) {
        return int(std::find_if(entries.cbegin(), entries.cend(),
                                [&values](const Entry &entry) { return entry.values == values; })
                   - entries.cbegin());
    };
    // Every row is scanned, not only the selected ones, so `all` counts every waiter of the group.
    for (int row = 0; row < results.rowCount(); ++row) {
        const QStringList values = valuesOf(row);
        const int at = find(values);
        // A new group starts with one waiter and no selection.
        if (at == entries.size())
            entries.append({values, 0, 1});
        else
            ++entries[at].all;
    }
    // Noted once each, shown in the text order of key and position. The position is
    // kept beside the text, not read back from it: a value may hold a blank of its own.
    QList<std::pair<QString, int>> noted;
    for (const int row : m_owner->selectedRows()) {
        const int at = find(valuesOf(row));
        // A selected row whose values match no entry is skipped.
        if (at == entries.size())
            continue;
        // The post-increment adds a group to noted on its first selected row only. Three selected
        // rows of one group give selected 3 and a single noted entry.
        if (entries[at].selected++ == 0)
            noted.append({entries.at(at).values.join(u' ') + u' ' + QString::number(at), at});
    }
    // Pairs sort by text first, then by index.
    std::sort(noted.begin(), noted.end());
    XStringGrid1->setRowCount(int(noted.size()));
    for (int row = 0; row < noted.size(); ++row) {
        const Entry &entry = entries.at(noted.at(row).second);
        // A group selected 2 times out of 5 waiting gives the cells: id, number, value, "2", "5".
        const QStringList cells = entry.values + QStringList{QString::number(entry.selected), QString::number(entry.all)};
        for (int column = 0; column < Columns; ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            if (column == Release) {
                item->setBackground(Qt::blue);
                item->setForeground(Qt::white);
            } else {
                // The other four columns lose the editable flag, so only counts can change.
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            XStringGrid1->setItem(row, column, item);
        }
    }
    // Headings and values whole: the dialog is as wide as the grid's columns.
    XStringGrid1->resizeColumnsToContents();
    int columns = 0;
    for (int column = 0; column < Columns; ++column)
        columns += XStringGrid1->columnWidth(column);
    // Column widths plus both frame edges plus a 40-pixel margin; max keeps the dialog from
    // shrinking below its width.
    resize(std::max(width(), columns + 2 * XStringGrid1->frameWidth() + 40), height());
    if (!noted.isEmpty())
        XStringGrid1->setCurrentCell(0, Release);
}

void TMultiSemPost::XStringGrid1SelectCell(int column)
{
    XStringGrid1->setFocus();
    // Clicking the same column again flips the order; a new column starts ascending.
    m_descending = column == m_sortedColumn ? !m_descending : false;
    m_sortedColumn = column;
    // Items hold text, so "10" sorts before "9".
    XStringGrid1->sortItems(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::optional<qint32> TMultiSemPost::cellNumber(int row, int column, qint64 least, qint64 most) const
{
    // fill sets an item in every cell, so each row and column has one.
    const QString text = XStringGrid1->item(row, column)->text();
    const auto value = SemaphoreRecords::wholeNumber(text);
    if (value && *value >= least && *value <= most)
        return value;
    Dialogs::showMessage(QStringLiteral("Row %1, \"%2\": \"%3\" is not a whole number from %4 to %5.  Nothing was sent.")
                             .arg(row + 1)
                             .arg(headings.at(column).trimmed(), text)
                             .arg(least)
                             .arg(most));
    return std::nullopt;
}

void TMultiSemPost::Button1Click()
{
    // With no grid row selected, or no table rows, there is nothing to post.
    if (m_owner->grid()->selectedRow() < 0 || XStringGrid1->rowCount() == 0)
        return;
    constexpr qint64 least = std::numeric_limits<qint32>::min();
    constexpr qint64 most = std::numeric_limits<qint32>::max();
    // Set id, number, wait value and how many to release, per row.
    QList<std::array<qint32, 4>> posts;
    qint64 total = 0;
    // The ternary chain stops at the first bad cell of a row, so the user gets one message and
    // nothing is sent.
    for (int row = 0; row < XStringGrid1->rowCount(); ++row) {
        const auto id = cellNumber(row, SetId, least, most);
        const auto number = id ? cellNumber(row, Number, least, most) : std::nullopt;
        const auto value = number ? cellNumber(row, WaitValue, least, most) : std::nullopt;
        // Waiting is read back from its cell and bounds the release. Waiting 5 and release "7"
        // gives "from 0 to 5".
        const auto waiting = value ? cellNumber(row, Waiting, 0, most) : std::nullopt;
        const auto release = waiting ? cellNumber(row, Release, 0, *waiting) : std::nullopt;
        if (!release)
            return;
        posts.append({*id, *number, *value, *release});
        // Summed in 64 bits, so many rows near the 32-bit maximum cannot overflow before tooLong
        // sees the total.
        total += *release;
    }
    // Each release is one 12-byte post record.
    const QString refusal = SemaphoreRecords::tooLong(m_owner->programLibrary(), SemaphoreRecords::PostOption, total);
    if (!refusal.isEmpty()) {
        Dialogs::showMessage(refusal);
        return;
    }
    QByteArray list;
    for (const auto &[id, number, value, release] : std::as_const(posts)) {
        // A row with release 0 adds nothing. Release 2 of set 5, number 1, value 3 adds 24 bytes:
        // 5,1,3,5,1,3.
        for (int i = 0; i < release; ++i) {
            for (const qint32 part : {id, number, value})
                SemaphoreRecords::append(list, part);
        }
    }
    m_list = list;
    // tooLong has bounded total by maxRecords, an int, so the narrowing keeps its value.
    m_count = qint32(total);
    accept();
}
