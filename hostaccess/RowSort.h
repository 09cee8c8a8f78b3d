#pragma once

#include <QByteArrayView>

#include <vector>

class RowStore;
class TBsColumn;

// The order of a result set's rows by the values of one field. Two values that both
// read as numbers (as the user's locale writes them) compare as numbers, any other two
// as texts byte by byte (a column with value mappings compares its shown texts), each
// kind in its own direction (1 ascending, -1 descending). Rows that compare equal end
// in the reverse of their order before.
//
// A field whose values are all texts, or all numbers, is ordered by a radix sort of
// fixed-size keys that reads each row once. A mapped field, or one that mixes numbers
// with texts (where the comparison is not consistent, so that the result depends on
// the algorithm), keeps the merge sort whose result the users know.
class RowSort
{
public:
    RowSort(const RowStore &rows, int field, const TBsColumn &column, int numOrder, int charOrder);

    // order[i] is the row that goes to place i.
    std::vector<int> order() const;

private:
    struct Entry;

    QByteArrayView text(int row) const;
    bool radixOrder(std::vector<int> &order) const;
    void orderEqualPrefixes(std::vector<Entry> &entries) const;
    std::vector<int> mergeOrder() const;

    const RowStore &m_rows;
    int m_field;
    const TBsColumn &m_column;
    int m_numOrder;
    int m_charOrder;
};
