#pragma once

#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TBsComm;
class TBsDescriptor;

// The rows that one host program returns as data records, or the rows of one SQL
// statement that the host runs, every value a trimmed text; with columns that carry
// display settings and value mappings from a layout file, and an optional sort.
//
// Refresh() runs the call on a worker thread while the user-interface thread waits
// behind the input filter; the caller must not touch the result set until it
// returns. Rows stay in the compact row store (RowList()) for the grid to read.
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
    const RowStore &RowList() const { return m_rows; }
    int rowCount() const { return m_rows.count(); }

    // Drops the rows (the columns stay) and fills them from the host.
    void Refresh();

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

    // The layout file: SetDlo names it in the DLOPATH folder and loads it. A damaged
    // or unwritable file is reported in a box; the functions then return false.
    bool SetDlo(const QString &fileName);
    bool LoadFormat();
    bool SaveFormat();
    static QString RtnVal(const QString &line);

    // The host program that runs an SQL text.
    static QString sqlProgram(const QString &statement, bool adoptAuthority, bool sqlNaming);

    // Hand-over targets of the refresh worker, on the user-interface thread.
    // A described field: its column (found by name or appended, invisible, headed
    // by its name) takes the remote kind and length and the data position.
    void describeField(const QString &name, int rmtType, int rmtLen, int dataPos, int bufferSize);
    void appendRows(RowStore &&rows);

private:
    bool runSql();
    void runWorker(TBsDescriptor *parms);

    RowStore m_rows;
    bool m_threadActive = false;
    bool m_callFailed = false;
};
