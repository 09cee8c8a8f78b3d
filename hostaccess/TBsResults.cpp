/*
 * Fills a result set from the host, either by calling the caller's program with its parameters or
 * by choosing an SQL program and passing it the statement, its length and the row limit. The
 * worker reports each field it describes through describeField and each batch of rows through
 * appendRows. Refresh tells the rows' receiver first, then drops the rows, the sort memory and the
 * keys, and marks every column undescribed so that fields can be matched to columns afresh. After
 * the call it takes the sort column's new position and sorts again. The layout file is read and
 * written through LayoutFile, and a file that failed to load is remembered so that it is not
 * written over.
 */
#include "hostaccess/TBsResults.h"

#include "hostaccess/HostText.h"
#include "hostaccess/HostWait.h"
#include "hostaccess/LayoutFile.h"
#include "hostaccess/TGenCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <algorithm>

TBsResults::TBsResults() = default;

TBsResults::~TBsResults()
{
    // m_waiting is set only while runWorker waits, and it points at a Waiting on runWorker's
    // stack, so it is still valid here. Marking it destroyed tells runWorker to return false
    // without touching this object's members once the wait ends.
    if (!m_waiting)
        return;
    m_waiting->destroyed = true;
    m_waiting->worker->detach();
}

void TBsResults::setRowsChanging(QObject *receiver, std::function<void()> handler)
{
    m_rowsReceiver = receiver;
    m_rowsChanging = std::move(handler);
}

void TBsResults::rowsChanging()
{
    // m_rowsReceiver is a QPointer, so it reads null once the receiver has been destroyed, and the
    // handler is then skipped.
    if (m_rowsReceiver && m_rowsChanging)
        m_rowsChanging();
}

QString TBsResults::sqlProgram(const QString &statement, bool adoptAuthority, bool sqlNaming)
{
    // The test is case-sensitive and ignores leading blanks: "CALL P()" goes to YKSQLEXEC whatever
    // the flags are, while " call p()" is treated as a select.
    if (statement.startsWith(QLatin1String("CALL")))
        return QStringLiteral("YKSQLEXEC");
    if (adoptAuthority)
        return sqlNaming ? QStringLiteral("YKSQLSEL2") : QStringLiteral("YKSQLSEL");
    return sqlNaming ? QStringLiteral("YKSQLSELN2") : QStringLiteral("YKSQLSELN");
}

void TBsResults::Refresh()
{
    // A refresh that arrives while another one runs is ignored. Note that runSql sets PgmName, so
    // after one SQL refresh the name test no longer blocks.
    if (m_threadActive || (PgmName.isEmpty() && !SqlPath))
        return;
    Application::BusyCursor busy;
    rowsChanging();
    // The refresh counts as failed until runWorker copies the worker's outcome. An SQL text that
    // is too long therefore leaves callFailed true with no rows.
    m_callFailed = true;
    m_failureShown = false;
    m_rows.clear();
    // The sort memory and the keys belong to the rows being dropped.
    m_sortRoom = RowSort::Room();
    m_sortKeys = RowSort::Keys();
    // Positions come from this refresh's record descriptions.
    for (const auto &column : ColList)
        column->DataPos = TBsColumn::NotDescribed;
    // A false result means this object was destroyed during the wait, so nothing more may be done
    // here.
    if (!(SqlPath ? runSql() : runWorker(Parms)))
        return;
    // The sort column's value may lie elsewhere in this refresh's rows.
    if (pSortColumn) {
        // The position comes from the describeField calls of this refresh.
        iSortColumn = pSortColumn->DataPos;
        Sort();
    }
}

bool TBsResults::runSql()
{
    if (SqlStmt.size() > MaxSqlLength) {
        Dialogs::showMessage(QStringLiteral("The SQL statement is %1 characters long; the "
                                            "host accepts at most %2.")
                                 .arg(SqlStmt.size())
                                 .arg(MaxSqlLength));
        // This returns true because the object still exists. Refresh then only reaches Sort, which
        // does nothing with fewer than two rows.
        return true;
    }
    // This overwrites PgmName and LibName, so the program path sees them on later refreshes.
    PgmName = sqlProgram(SqlStmt, AdoptAuthority, SqlNaming);
    LibName = QStringLiteral("*LIBL");
    // The statement is at most MaxSqlLength (31998) characters, so its length fits in a qint16.
    qint16 sqlLength = qint16(SqlStmt.size());
    // The descriptor holds the addresses of these locals, and they stay alive until runWorker
    // returns.
    QString statement = SqlStmt;
    qint32 rowLimit = RowLimit;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("SQLLEN"), &sqlLength, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("SQLSTMT"), &statement,
                     Wire::RemoteVChar, 32000, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("ROWLIMIT"), &rowLimit, Wire::RemoteLong, 4, Wire::UsageIn);
    return runWorker(&parms);
}

bool TBsResults::runWorker(TBsDescriptor *parms)
{
    // The worker lives on this stack frame, and its callbacks capture this. The destructor relies
    // on that through m_waiting.
    TGenCall worker(BsComm, PgmName, LibName, parms);
    worker.OnColumn = [this](const QString &name, int rmtType, int rmtLen, int dataPos,
                             int bufferSize) {
        describeField(name, rmtType, rmtLen, dataPos, bufferSize);
    };
    worker.OnRows = [this](RowStore &&rows) { appendRows(std::move(rows)); };
    const auto pumping = Application::isService() ? ModalWait::Pumping::PollOnly
                                                  : ModalWait::Pumping::WaitForEach;
    // Waiting is the state shared with the destructor: the destructor sets destroyed if the window
    // closes during the wait.
    Waiting waiting{&worker};
    m_waiting = &waiting;
    m_threadActive = true;
    HostWait::run(worker, BsComm, nullptr, nullptr, InputFilter::Variant::Standard, pumping);
    // If the object was destroyed, its members are gone, so none of them may be written.
    if (waiting.destroyed)
        return false;
    m_waiting = nullptr;
    m_threadActive = false;
    // The outcome is copied only after the wait has ended, when the worker has finished.
    m_callFailed = worker.failed();
    m_failureShown = worker.errorShown();
    return true;
}

void TBsResults::describeField(const QString &name, int rmtType, int rmtLen, int dataPos,
                               int bufferSize)
{
    // A field named like one described before in this refresh gets a column of its own.
    TBsColumn *column = columnNamed(name, true);
    // If no such column exists, a new one is appended, headed by the field's name with a display
    // width of 64.
    if (!column) {
        auto added = std::make_unique<TBsColumn>();
        added->Name = name;
        added->Desc = name;
        added->DspWidth = 64;
        column = added.get();
        ColList.push_back(std::move(added));
    }
    column->NativeType = rmtType;
    column->NativeLen = rmtLen;
    column->DataPos = dataPos;
    // MaxBytes keeps the largest buffer seen so far, and columns outlive refreshes. A buffer of 10
    // followed by one of 4 leaves 10.
    column->MaxBytes = std::max(column->MaxBytes, bufferSize);
}

void TBsResults::appendRows(RowStore &&rows)
{
    m_rows.append(std::move(rows));
    // Keys that were read for fewer rows would no longer cover all the rows, so they are dropped.
    m_sortKeys = RowSort::Keys();
}

TBsColumn *TBsResults::FindColumn(const QString &name) const
{
    return columnNamed(name, false);
}

TBsColumn *TBsResults::columnNamed(const QString &name, bool undescribedOnly) const
{
    // The trimmed name is compared exactly, with case kept, against each column's Name.
    const QString trimmed = trimmedHostText(name);
    for (const auto &column : ColList) {
        // With undescribedOnly, a column that already has a position in this refresh is skipped.
        // Two fields named AMT therefore go to the first and the second AMT column, or to a column
        // appended for the second one.
        if (column->Name == trimmed && (!undescribedOnly || column->DataPos == TBsColumn::NotDescribed))
            return column.get();
    }
    return nullptr;
}

QString TBsResults::value(const TBsColumn &column, int row) const
{
    // The value is read by the column's data position from this refresh, not by its place in
    // ColList.
    return m_rows.value(row, column.DataPos);
}

QString TBsResults::GetValue(const QString &columnName, int row) const
{
    const TBsColumn *column = FindColumn(columnName);
    if (!column) {
        Dialogs::showMessage(QStringLiteral("Column [") + columnName
                             + QStringLiteral("] not found in result set."));
        return QString();
    }
    return value(*column, row);
}

void TBsResults::MoveColumn(int from, int to)
{
    const int count = int(ColList.size());
    // A position out of range, or moving a column onto itself, leaves the order as it is.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    auto column = std::move(ColList[size_t(from)]);
    ColList.erase(ColList.begin() + from);
    // The column is inserted into the list after the erase, so it ends at index to. For example,
    // [A,B,C] moved from 0 to 2 becomes [B,C,A].
    ColList.insert(ColList.begin() + to, std::move(column));
}

void TBsResults::SortColumn(int position, TBsColumn *column)
{
    // position is the data position of the value within each row, not the column's place on
    // screen.
    iSortColumn = position;
    pSortColumn = column;
    Sort();
}

void TBsResults::SortNumDescending(bool descending)
{
    iNumSortOrder = descending ? -1 : 1;
}

void TBsResults::SortCharDescending(bool descending)
{
    iCharSortOrder = descending ? -1 : 1;
}

void TBsResults::Sort()
{
    if (!pSortColumn || m_rows.count() < 2)
        return;
    // Keys are kept only for results of up to ReadiedSortRows rows. A larger result is sorted
    // without keeping them.
    RowSort::Keys *const keys = m_rows.count() <= ReadiedSortRows ? &m_sortKeys : nullptr;
    m_rows.reorder(RowSort(m_rows, iSortColumn, *pSortColumn, iNumSortOrder, iCharSortOrder).order(m_sortRoom, keys));
}

void TBsResults::readySort()
{
    if (m_rows.count() < 2 || m_rows.count() > ReadiedSortRows)
        return;
    m_sortRoom.reserve(m_rows.count());
    // This is how many columns' keys fit in ReadiedKeysBytes for this many rows. If RowBytes times
    // the row count were 1 MB, that would be 4 columns.
    const auto keptColumns = ReadiedKeysBytes / (RowSort::Keys::RowBytes * m_rows.count());
    // The count is capped at the number of fields in the first row.
    m_sortKeys.reserve(m_rows.count(), int(std::min<qsizetype>(m_rows.fieldCount(0), keptColumns)));
}

bool TBsResults::readSortKeysAhead()
{
    if (m_rows.count() < 2 || m_rows.count() > ReadiedSortRows)
        return false;
    for (const auto &column : ColList) {
        // Only shown columns with a position from this refresh are read. The loop stops at the
        // first column whose keepKeys returns true, so each idle call reads at most one column.
        if (column->Visible && column->DataPos >= 0
            && RowSort(m_rows, column->DataPos, *column, iNumSortOrder, iCharSortOrder).keepKeys(m_sortRoom, m_sortKeys))
            return true;
    }
    return false;
}

bool TBsResults::SetDlo(const QString &fileName)
{
    // The file name is appended directly to the folder path.
    DloPath = LayoutFile::folder() + fileName;
    return LoadFormat();
}

bool TBsResults::LoadFormat()
{
    // With no layout file there is nothing to load, and that counts as success.
    if (DloPath.isEmpty())
        return true;
    QString error;
    if (LayoutFile::read(DloPath, *this, &error)) {
        // A successful load lifts the block on SaveFormat.
        m_unreadFormat.clear();
        return true;
    }
    // SaveFormat refuses this path until it loads. A different DloPath is not blocked.
    m_unreadFormat = DloPath;
    Dialogs::showMessage(error + QStringLiteral(" Nothing is saved over it."));
    return false;
}

bool TBsResults::SaveFormat()
{
    if (DloPath.isEmpty())
        return true;
    // formatUnread only matches the path whose load failed last.
    if (formatUnread()) {
        Dialogs::showMessage(QStringLiteral("The layout was not saved: the layout file %1 could not be read, and is "
                                            "left as it is.")
                                 .arg(DloPath));
        return false;
    }
    QString error;
    if (LayoutFile::write(DloPath, *this, &error))
        return true;
    Dialogs::showMessage(error);
    return false;
}

QString TBsResults::RtnVal(const QString &line)
{
    // The value is taken from the layout line by LayoutFile::valueOf.
    return LayoutFile::valueOf(line);
}
