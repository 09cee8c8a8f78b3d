#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <span>
#include <vector>

#include "platform/RowBlock.h"
#include "hostaccess/TBsRow.h"

// The rows of a result set, kept compactly: each row's values are stored as the
// bytes received (already trimmed by the caller) back to back in large blocks,
// behind a small header of value end offsets; nothing is decoded until asked.
// Rows are reached by index in constant time, so a grid can read straight from it:
// each row has a 4-byte entry, where it starts within its run (rows stored back to
// back), and a small table says which run holds each stretch of rows.
class RowStore
{
public:
    RowStore();
    ~RowStore();
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    int fieldCount(int row) const;
    // The stored bytes of one value; empty when the row has no such value.
    QByteArrayView rawValue(int row, int field) const;
    // The value as text (one character per byte, as at the wire).
    QString value(int row, int field) const;
    TBsRow row(int row) const;

    // Appends one row holding `count` values.
    void appendRow(const QByteArrayView *values, int count);
    // Moves every row of `other` to the end of this store. Whole blocks change hands;
    // only the rows of the other's last, partly used block are copied, into what is
    // left of this store's last block, so that batches handed over waste little.
    void append(RowStore &&other);
    void clear();
    // Reorders the rows: row i becomes the row that was at order[i].
    void reorder(std::vector<int> order);
    // The rows in the order their bytes lie in memory (rows[i] is the row stored i-th),
    // so that a reader of every row can read memory front to back after a reorder.
    // `rows` holds count() rows.
    void rowsInStoredOrder(std::span<int> rows) const;
    // The values of the rows stored `first`-th to `first + count - 1`-th into `values`,
    // the same as rawValue(rows[stored], field) with the rows above, read without
    // looking each row up in the order, nor its run.
    void storedValues(int first, int count, int field, QByteArrayView *values) const;

    // Memory held by the store, in bytes.
    qsizetype memoryUsed() const;

    // Tells these values from any that this or another store held: it changes whenever
    // a row is added or dropped, never with reorder(), and goes with the values when a
    // store is moved. What was read from the values holds while it stays the same.
    quint64 valuesStamp() const;

private:
    // Rows stored back to back from `base`, the first of them `firstRow`.
    struct Run
    {
        int firstRow;
        const char *base;
    };

    const char *rowAt(int row) const;
    const char *storedRowAt(int stored) const;
    static QByteArrayView valueOf(const char *row, int field);
    const char *runBase(int stored) const;
    quint32 &entry(int stored);
    quint32 entry(int stored) const;
    char *allocate(qsizetype size);
    void addEntry(quint32 offset);
    void addBlock(qsizetype size);
    void takeRuns(RowStore &other, int firstRow);
    void takeBlocks(RowStore &other, bool otherLastBlockEmptied);
    bool mergeTail(RowStore &other);
    void indexChunks();
    void takeOrder(const RowStore &other, int firstRow);
    static quint64 freshStamp();

    std::vector<RowBlock> m_blocks; // new rows go into the last one
    qsizetype m_used = 0;           // bytes used of the last block
    std::vector<Run> m_runs;        // by first row
    std::vector<int> m_chunkRuns;   // the run holding row i * ChunkRows
    std::vector<std::unique_ptr<quint32[]>> m_entries; // pages of EntriesPerPage
    int m_count = 0;
    std::vector<int> m_order; // row i is stored row m_order[i]; empty until reordered
    qsizetype m_memory = 0; // of the blocks and entry pages
    // 0 once the values changed, until asked for: taking a fresh one is an atomic step,
    // too dear for every row a fetch adds.
    mutable quint64 m_stamp = 0;
};
