#pragma once

#include "platform/RowBlock.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <vector>

class RowStore;
class TBsColumn;

// The order of a result set's rows by the values of one field, in the value order of
// ValueOrder: numbers read as the user's locale writes them, texts compared byte by byte
// (a column with value mappings compares its shown texts), each kind in its own
// direction (1 ascending, -1 descending). Rows that compare equal end in the reverse of
// their order before.
//
// A field whose values are all texts, or all numbers, is ordered by a radix sort of
// 16-byte keys (a number's bits, a text's first bytes); texts that share their first
// 16 bytes are ordered again by their next 16, and so on. A mapped field, or one that mixes numbers
// with texts (where the comparison is not consistent, so that the result depends on
// the algorithm), keeps the merge sort whose result the users know.
class RowSort
{
    struct Entry;
    struct SortKey;

public:
    // What a sort works in. A caller that sorts the same rows again and again (a grid
    // sorted by clicks on its headings) keeps one for as long as it holds those rows,
    // whatever their number, so that a sort finds its memory ready rather than asking
    // the system for fresh pages (which it clears) each time: about 52 bytes a row,
    // beside rows that take more. The caller lets it go with the rows.
    class Room
    {
    public:
        Room();
        ~Room();
        Room(Room &&) noexcept;
        Room &operator=(Room &&) noexcept;

        // Readies the room for sorting `rows` rows: their stored order, their keys (a
        // radix sort's entries or a merge sort's keys, whichever the sort uses) and
        // the room to sort the keys through. One block, grown, never shrunk, so that
        // a kept room's memory is ready for the next sort. A sort does this itself; a
        // caller does it ahead to keep the fresh memory's cost out of a first sort.
        void reserve(int rows);

    private:
        friend class RowSort;

        int *storedOrder() const;
        template<typename T>
        T *keys() const;
        template<typename T>
        T *scratch() const;

        RowBlock m_block{0};
        int m_rows = 0; // the rows it is laid out for
    };

    RowSort(const RowStore &rows, int field, const TBsColumn &column, int numOrder, int charOrder);

    // order[i] is the row that goes to place i.
    std::vector<int> order() const;
    std::vector<int> order(Room &room) const;

private:
    // Entries whose texts are equal in their first `covered` bytes.
    struct Run
    {
        Entry *begin;
        Entry *end;
        int covered;
    };

    QByteArrayView text(int row) const;
    void storedValues(int start, int size, QByteArrayView *values) const;
    bool radixOrder(Room &room, std::vector<int> &order) const;
    QByteArrayView sharedBeginning(int count) const;
    void keyTexts(Entry *entries, int count, qsizetype from) const;
    void orderEqualPrefixes(Run all, Entry *scratch) const;
    Run orderRun(Run run, Entry *scratch) const;
    void setKey(Entry &entry, std::array<quint64, 2> key) const;
    static void sortRun(Entry *begin, Entry *end, Entry *scratch);
    std::vector<int> mergeOrder(Room &room) const;

    const RowStore &m_rows;
    int m_field;
    const TBsColumn &m_column;
    int m_numOrder;
    int m_charOrder;
};
