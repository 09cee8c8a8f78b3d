#pragma once

#include "platform/NumberReader.h"
#include "platform/RowBlock.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <optional>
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

    // What sorts read from the values of a result's columns, so that sorting a column
    // again (the other way, or back to it after another) need not read its values
    // again: of a column of texts or of numbers each row's key and length, of one that
    // mixes them each row's merge key (a mapped column's are never kept). Held by stored
    // row and as for an ascending order, so that neither the rows' order since nor the
    // direction matters. A caller that sorts the same rows again and again keeps one
    // beside them: RowBytes a row for each column sorted. It holds for the values and
    // the locale's way of writing numbers that it was read with, and forgets every
    // column once either has changed.
    class Keys
    {
    public:
        Keys();
        ~Keys();
        Keys(Keys &&) noexcept;
        Keys &operator=(Keys &&) noexcept;

        // Readies the memory that the keys of `columns` columns of `rows` rows take, so
        // that a column's first sort does not wait for fresh pages to keep its keys
        // (a column sorted past those finds its own). A caller does it ahead, as for
        // the room; keys kept for other rows go.
        void reserve(int rows, int columns);
        static constexpr qsizetype RowBytes = 24; // of a column's keys

    private:
        friend class RowSort;
        struct Column;

        Column &column(const RowStore &rows, int field, const NumberReader &numbers);
        // The column's keys, kept or to be read into the readied memory; null when they
        // are not kept and that memory is taken.
        Column *readiedColumn(const RowStore &rows, int field, const NumberReader &numbers);
        // Forgets every column when the values or the locale's numbers changed.
        void follow(const RowStore &rows, const NumberReader &numbers);
        char *columnRoom(int rows);
        void forget();

        quint64 m_stamp = 0;
        std::optional<NumberReader> m_numbers;
        std::vector<Column> m_columns;
        std::vector<RowBlock> m_blocks; // the readied one first, if any
        int m_readiedRows = 0;
        int m_readiedColumns = 0;
        int m_columnsInReadied = 0;
    };

    RowSort(const RowStore &rows, int field, const TBsColumn &column, int numOrder, int charOrder);

    // order[i] is the row that goes to place i.
    std::vector<int> order() const;
    // With `keys`, what the sort reads is kept there, or taken from there if kept before.
    std::vector<int> order(Room &room, Keys *keys = nullptr) const;
    // Reads into `keys` what a sort of the field reads from its values, sorting nothing,
    // so that the field's first sort finds it kept: a caller does it ahead, while idle,
    // in the memory Keys::reserve readied. False when nothing was read: the field's keys
    // are kept already, are never kept (a mapped field) or find no readied memory left.
    bool keepKeys(Room &room, Keys &keys) const;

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
    bool radixOrder(Room &room, Keys::Column *kept, std::vector<int> &order) const;
    bool readEntries(Entry *entries, const int *stored, bool &texts, int &shared) const;
    void keepEntries(const Entry *entries, const int *stored, bool texts, int shared, Keys::Column &kept) const;
    void keptEntries(Entry *entries, const int *stored, const Keys::Column &kept) const;
    QByteArrayView sharedBeginning(int count) const;
    void keyTexts(Entry *entries, int count, qsizetype from) const;
    void orderEqualPrefixes(Run all, Entry *scratch) const;
    Run orderRun(Run run, Entry *scratch) const;
    void setKey(Entry &entry, std::array<quint64, 2> key) const;
    static void sortRun(Entry *begin, Entry *end, Entry *scratch);
    std::vector<int> mergeOrder(Room &room, Keys::Column *kept) const;
    void readSortKeys(SortKey *keys, const int *stored, std::vector<QString> &mappedTexts, Keys::Column *kept) const;
    void keptSortKeys(SortKey *keys, const int *stored, const Keys::Column &kept) const;

    const RowStore &m_rows;
    int m_field;
    const TBsColumn &m_column;
    int m_numOrder;
    int m_charOrder;
    NumberReader m_numbers;
};
