#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

#include "hostaccess/TBsRow.h"

// The rows of a result set, kept compactly: each row's values are stored as the
// bytes received (already trimmed by the caller) back to back in large blocks,
// behind a small header of value end offsets; nothing is decoded until asked.
// Rows are reached by index in constant time, so a grid can read straight from it.
class RowStore
{
public:
    RowStore();
    ~RowStore();
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int fieldCount(int row) const;
    // The stored bytes of one value; empty when the row has no such value.
    QByteArrayView rawValue(int row, int field) const;
    // The value as text (one character per byte, as at the wire).
    QString value(int row, int field) const;
    TBsRow row(int row) const;

    // Appends one row holding `count` values.
    void appendRow(const QByteArrayView *values, int count);
    // Moves every row of `other` to the end of this store without copying bytes.
    void append(RowStore &&other);
    void clear();
    // Reorders the rows: row i becomes the row that was at order[i].
    void reorder(const std::vector<int> &order);

    // Memory held by the store, in bytes.
    qsizetype memoryUsed() const;

private:
    struct FreeBlock
    {
        void operator()(char *block) const;
    };
    using Block = std::unique_ptr<char[], FreeBlock>;

    static Block newBlock(qsizetype size);
    char *allocate(qsizetype size);
    void trimLastBlock();

    std::vector<Block> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    qsizetype m_blockUsed = 0;
    std::vector<const char *> m_rows;
};
