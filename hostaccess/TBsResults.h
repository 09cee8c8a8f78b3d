#pragma once

#include "hostaccess/RowSort.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBsComm;
class TBsDescriptor;
class TGenCall;

// The rows that one host program returns as data records, or the rows of one SQL
// statement that the host runs, every value a trimmed text; with columns that carry
// display settings and value mappings from a layout file, and an optional sort.
//
// Refresh() runs the call on a worker thread while the user-interface thread waits
// behind the input filter; the caller must not touch the result set until it
// returns. Rows stay in the compact row store (RowList()) for the grid to read; its
// model is told before they change. A result set destroyed during its refresh (its
// window closed) takes nothing more from the worker, and the refresh returns
// without touching it once the worker has ended.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TBsResults
{
public:
    TBsResults();
    ~TBsResults();
    TBsResults(const TBsResults &) = delete;
    TBsResults &operator=(const TBsResults &) = delete;

    // The longest SQL text the host programs accept.
    static constexpr int MaxSqlLength = 31998;

    // Set by the caller: the connection, and either a program that returns records
    // (PgmName, LibName, Parms, which stay the caller's) or an SQL text (SqlStmt with
    // SqlPath, RowLimit, SqlNaming, AdoptAuthority).
    TBsComm *BsComm = nullptr;
    QString PgmName;
    QString LibName;
    TBsDescriptor *Parms = nullptr;
    QString SqlStmt;
    bool SqlPath = false;
    bool SqlNaming = false;
    bool AdoptAuthority = true;
    int RowLimit = 0;

    // From and for the layout file.
    QString Title;
    QString DloPath;
    QStringList PreSqlList;  // kept for the layout file; nothing runs them
    QStringList PostSqlList;

    // Columns in display order.
    std::vector<std::unique_ptr<TBsColumn>> ColList;

    // Sorting: the position of the sort column's value in each row, the column, and
    // the directions (-1 descending, 1 ascending).
    int iSortColumn = 0;
    TBsColumn *pSortColumn = nullptr;
    int iNumSortOrder = -1;
    int iCharSortOrder = 1;

    bool ThreadActive() const { return m_threadActive; }
    // The last refresh's call could not be made or ended in an error (its rows and
    // out values are then whatever arrived before the failure).
    bool callFailed() const { return m_callFailed; }
    // The last refresh's failure was the host's message, which its box has shown.
    bool failureShown() const { return m_failureShown; }
    const RowStore &RowList() const { return m_rows; }
    int rowCount() const { return m_rows.count(); }

    // Drops the rows (the columns stay) and fills them from the host.
    void Refresh();
    // Told before the rows change (a refresh drops them), while `receiver` lives: a
    // grid's model empties itself there, so that no view reads rows that are going.
    void setRowsChanging(QObject *receiver, std::function<void()> handler);

    // The first column whose name equals the trimmed name exactly; nullptr if none.
    TBsColumn *FindColumn(const QString &name) const;
    // The row's value of the named column; an unknown column is reported in a box
    // and gives empty text.
    QString GetValue(const QString &columnName, int row) const;
    // The row's value for a column; empty when the column was not described.
    QString value(const TBsColumn &column, int row) const;
    void MoveColumn(int from, int to);

    void SortColumn(int position, TBsColumn *column);
    void SortNumDescending(bool descending);
    void SortCharDescending(bool descending);
    void Sort();
    // Sets up, for a result of up to ReadiedSortRows rows, the memory its sort works
    // in and keeps its keys in (for its columns, as many as ReadiedKeysBytes hold), so
    // that a first sort (a click on a heading) finds it ready: fresh memory is most of
    // what sorting a small result costs. A shown grid does this when idle.
    void readySort();
    // Reads ahead, for the next shown column not read yet, what its sort reads from its
    // values (for as many columns as readySort readied memory for), so that a first
    // click on a heading after the rows arrived finds it kept: reading it is most of
    // what a first sort of a small result costs. A shown grid calls it while idle, a
    // column at a time; false once there is no column left to read.
    bool readSortKeysAhead();
    static constexpr int ReadiedSortRows = 40000; // about 2 MB of room, 1 MB of keys a column
    static constexpr qsizetype ReadiedKeysBytes = qsizetype(4) << 20;

    // The layout file: SetDlo names it in the DLOPATH folder and loads it. A damaged
    // or unwritable file is reported in a box; the functions then return false. A file
    // that failed to load is never written over (what was read of it is not the whole
    // layout): SaveFormat refuses, saying so, until it loads.
    bool SetDlo(const QString &fileName);
    bool LoadFormat();
    bool SaveFormat();
    bool formatUnread() const { return !DloPath.isEmpty() && DloPath == m_unreadFormat; }
    static QString RtnVal(const QString &line);

    // The host program that runs an SQL text.
    static QString sqlProgram(const QString &statement, bool adoptAuthority, bool sqlNaming);

    // What the refresh worker delivers, on the user-interface thread. A described
    // field: its column (the first of its name that this refresh has not described
    // yet, or one appended, invisible, headed by its name) takes the remote kind and
    // length and the data position.
    void describeField(const QString &name, int rmtType, int rmtLen, int dataPos, int bufferSize);
    void appendRows(RowStore &&rows);

private:
    // What a refresh in progress shares with the destructor.
    struct Waiting
    {
        TGenCall *worker = nullptr;
        bool destroyed = false;
    };

    void rowsChanging();
    TBsColumn *columnNamed(const QString &name, bool undescribedOnly) const;
    // Both false when the result set was destroyed during the wait.
    bool runSql();
    bool runWorker(TBsDescriptor *parms);

    RowStore m_rows;
    RowSort::Room m_sortRoom; // kept while the rows stay, let go with them
    // What sorts read from the rows, for results of up to ReadiedSortRows rows; it
    // goes whenever the rows do, or more arrive.
    RowSort::Keys m_sortKeys;
    QString m_unreadFormat; // the layout file whose load failed last
    bool m_threadActive = false;
    bool m_callFailed = false;
    bool m_failureShown = false;
    Waiting *m_waiting = nullptr;
    QPointer<QObject> m_rowsReceiver;
    std::function<void()> m_rowsChanging;
};
