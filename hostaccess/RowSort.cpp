#include "hostaccess/RowSort.h"

#include "hostaccess/HostText.h"
#include "platform/NumberReader.h"
#include "platform/ValueOrder.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

quint64 bigEndianWord(const char *bytes)
{
    return qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(bytes));
}

// The first 16 bytes of a text, big-endian and padded with the lowest byte, so that
// they order as the texts do wherever they differ. A text of 8 bytes or more is read
// a word at a time, its second word ending where the text does.
std::array<quint64, 2> textPrefix(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size >= 16)
        return {bigEndianWord(bytes.data()), bigEndianWord(bytes.data() + 8)};
    if (size > 8)
        return {bigEndianWord(bytes.data()), bigEndianWord(bytes.data() + size - 8) << (8 * (16 - size))};
    if (size == 8)
        return {bigEndianWord(bytes.data()), 0};
    unsigned char first[8] = {};
    if (size > 0)
        std::memcpy(first, bytes.data(), size_t(size));
    return {qFromBigEndian<quint64>(first), 0};
}

// The beginning of `a` that `b` begins with too. Most texts of a column that share a
// beginning share all of it: that is checked first, at once.
QByteArrayView commonBeginning(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (common == a.size() && (common == 0 || std::memcmp(a.data(), b.data(), size_t(common)) == 0))
        return a;
    return a.first(std::mismatch(a.data(), a.data() + common, b.data()).first - a.data());
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const int c = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareSizes(unsigned a, unsigned b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// One merge of two sorted runs of `other`, [low, middle) and [middle, high), into
// `items`, a step at a time. An element of the first run goes first only when it is
// less than the element of the second run.
template<typename T>
class Merge
{
public:
    Merge(T *items, const T *other, size_t low, size_t middle, size_t high)
        : m_items(items + low)
        , m_first(other + low)
        , m_firstEnd(other + middle)
        , m_second(other + middle)
        , m_secondEnd(other + high)
    {
    }

    bool stepping() const { return m_first != m_firstEnd && m_second != m_secondEnd; }

    // Which side goes first is as good as random in a column that mixes numbers with
    // texts: it is picked by index, not by a branch.
    template<typename Less>
    void step(const Less &less)
    {
        const bool first = less(*m_first, *m_second);
        *m_items++ = first ? *m_first : *m_second;
        m_first += first;
        m_second += !first;
    }

    template<typename Less>
    void finish(const Less &less)
    {
        while (stepping())
            step(less);
        m_items = std::copy(m_first, m_firstEnd, m_items);
        std::copy(m_second, m_secondEnd, m_items);
    }

private:
    T *m_items;
    const T *m_first;
    const T *m_firstEnd;
    const T *m_second;
    const T *m_secondEnd;
};

// Top-down merge sort. An element of the first run goes first only when it is less
// than the element of the second run, so elements that compare equal end up in the
// reverse of their order before. Safe with any comparison, consistent or not: which
// elements are compared, and so the result, follows from the halving alone.
// `items` and `other` hold the same elements on entry; the halves are sorted into
// `other` and merged back into `items`, so that no level copies its runs back.
template<typename T, typename Less>
void mergeSort(T *items, T *other, size_t low, size_t high, const Less &less);

// Sorts two ranges of the same depth of the halving, [low, middle) and [middle, high),
// as mergeSort does each, with their merges taken a step of each in turn: a merge waits
// on each comparison before its next, and two merges side by side wait together.
template<typename T, typename Less>
void mergeSortTwo(T *items, T *other, size_t low, size_t middle, size_t high, const Less &less)
{
    if (middle - low < 4 || high - middle < 4) {
        mergeSort(items, other, low, middle, less);
        mergeSort(items, other, middle, high, less);
        return;
    }
    const size_t firstHalf = (low + middle) / 2;
    const size_t secondHalf = (middle + high) / 2;
    mergeSortTwo(other, items, low, firstHalf, middle, less);
    mergeSortTwo(other, items, middle, secondHalf, high, less);
    Merge<T> first(items, other, low, firstHalf, middle);
    Merge<T> second(items, other, middle, secondHalf, high);
    while (first.stepping() && second.stepping()) {
        first.step(less);
        second.step(less);
    }
    first.finish(less);
    second.finish(less);
}

template<typename T, typename Less>
void mergeSort(T *items, T *other, size_t low, size_t high, const Less &less)
{
    if (high - low < 2)
        return;
    if (high - low == 2) {
        const bool kept = less(other[low], other[low + 1]);
        items[low] = other[low + !kept];
        items[low + 1] = other[low + kept];
        return;
    }
    const size_t middle = (low + high) / 2;
    mergeSortTwo(other, items, low, middle, high, less);
    Merge<T>(items, other, low, middle, high).finish(less);
}

} // namespace

// A row's sort value for the merge sort, 24 bytes so that the sort moves little: its
// text's first 8 bytes, then the number the text reads as, if it does, or else the
// text's next 8 bytes (the rest is read from the rows when two texts share those bytes
// and go on past them), and the text's length. The text's bytes are turned for a
// descending order.
struct RowSort::SortKey
{
    quint64 first;
    quint64 second;
    int row;
    unsigned size : 31;
    unsigned isNumber : 1;
};

// A row's 16-byte key (a number's ordered bits, or a text's prefix), turned for a
// descending order, and the text's length.
struct RowSort::Entry
{
    std::array<quint64, 2> key;
    int row;
    int size;

    unsigned byteAt(int index) const
    {
        return unsigned(key[size_t(index / 8)] >> (56 - 8 * (index % 8))) & 0xFF;
    }
};

namespace {

// Where the keys differ: the bits of both words where some key differs from the first.
template<typename Entry>
std::array<quint64, 2> differingBits(const Entry *entries, size_t count)
{
    std::array<quint64, 2> differ{};
    for (const Entry *entry = entries; entry != entries + count; ++entry) {
        differ[0] |= entry->key[0] ^ entries->key[0];
        differ[1] |= entry->key[1] ^ entries->key[1];
    }
    return differ;
}

// The bits of 16-byte keys that tell them apart, gathered into one 64-bit number that
// orders as the keys do: of each byte where keys differ, the bits from its lowest to its
// highest differing one, bytes in key order. Dates, times and numbers written in digits
// differ in 4 bits of a byte, names in 5 to 7, so that most columns fit.
class KeyPacking
{
public:
    explicit KeyPacking(const std::array<quint64, 2> &differ)
    {
        for (int b = 0; b < 16; ++b) {
            const int shift = 56 - 8 * (b % 8);
            const auto mask = unsigned(differ[size_t(b / 8)] >> shift) & 0xFF;
            if (mask == 0)
                continue;
            const int low = std::countr_zero(mask);
            const int width = std::bit_width(mask) - low;
            m_fields[size_t(m_count++)] = {(quint64(1) << width) - 1, quint8(b / 8), quint8(shift + low), 0};
            m_width += width;
        }
        // Each field's place in the packed word, the first field highest.
        int place = m_width;
        for (int f = 0; f < m_count; ++f) {
            Field &field = m_fields[size_t(f)];
            place -= std::bit_width(field.mask);
            field.place = quint8(place);
        }
    }

    bool fits() const { return m_width <= 64; }
    int width() const { return m_width; }

    quint64 pack(const std::array<quint64, 2> &key) const
    {
        // Each field is moved on its own, so that the fields are not a chain of steps.
        quint64 packed = 0;
        for (int f = 0; f < m_count; ++f) {
            const Field &field = m_fields[size_t(f)];
            packed |= ((key[field.word] >> field.shift) & field.mask) << field.place;
        }
        return packed;
    }

private:
    struct Field
    {
        quint64 mask;
        quint8 word;
        quint8 shift;
        quint8 place;
    };

    std::array<Field, 16> m_fields{};
    int m_count = 0;
    int m_width = 0;
};

// Least-significant-digit-first radix sort, stable, of the entries by the low `width`
// bits of key[0], in digits of up to `digitBits` bits; prepare(entry) readies each
// entry's key in the first pass. `scratch` has room for `count` entries.
template<typename Entry, typename Prepare>
void wordRadixSort(Entry *entries, size_t count, Entry *scratch, int width, int digitBits, const Prepare &prepare)
{
    const int passes = std::max(1, (width + digitBits - 1) / digitBits);
    const int bits = (width + passes - 1) / passes; // digits of even width
    const quint64 digitMask = (quint64(1) << bits) - 1;
    std::vector<quint32> counts(size_t(passes) << bits);
    for (Entry *entry = entries; entry != entries + count; ++entry) {
        prepare(*entry);
        for (int p = 0; p < passes; ++p)
            ++counts[(size_t(p) << bits) + ((entry->key[0] >> (p * bits)) & digitMask)];
    }
    Entry *from = entries;
    Entry *to = scratch;
    for (int p = 0; p < passes; ++p) {
        quint32 *const next = counts.data() + (size_t(p) << bits);
        quint32 sum = 0;
        for (size_t d = 0; d <= digitMask; ++d)
            sum += std::exchange(next[d], sum);
        for (const Entry *entry = from; entry != from + count; ++entry)
            to[next[(entry->key[0] >> (p * bits)) & digitMask]++] = *entry;
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + count, entries);
}

// Stable, and with no room to find: for the short runs of equal keys that most
// columns leave.
template<typename Entry>
void insertionSort(Entry *entries, size_t count)
{
    for (size_t i = 1; i < count; ++i) {
        const Entry entry = entries[i];
        size_t j = i;
        for (; j > 0 && entry.key < entries[j - 1].key; --j)
            entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}

// Most significant digit first, for many entries whose packed keys spread: one pass
// deals the entries out by the highest bits of their keys over about as many buckets
// as there are entries, and each bucket, a few entries as a rule, is put in order by
// insertion as it is copied back; a bucket that many share is sorted on its other bits.
// Two passes over the entries instead of one per digit. Keys that crowd into a few
// buckets are sorted digit by digit from the lowest instead. Stable either way.
template<typename Entry>
void packedRadixSort(Entry *entries, size_t count, Entry *scratch, const KeyPacking &packing)
{
    const int width = packing.width();
    const int bits = std::min(width, int(std::bit_width(count)));
    const int shift = width - bits;
    std::vector<quint32> starts((size_t(1) << bits) + 1);
    for (Entry *entry = entries; entry != entries + count; ++entry) {
        entry->key = {packing.pack(entry->key), 0};
        ++starts[(entry->key[0] >> shift) + 1];
    }
    quint32 largest = 0;
    for (size_t d = 1; d < starts.size(); ++d) {
        largest = std::max(largest, starts[d]);
        starts[d] += starts[d - 1];
    }
    const auto keep = [](const Entry &) {};
    if (largest > count / 16) {
        wordRadixSort(entries, count, scratch, width, 11, keep);
        return;
    }
    std::vector<quint32> next(starts.begin(), starts.end() - 1);
    for (const Entry *entry = entries; entry != entries + count; ++entry)
        scratch[next[entry->key[0] >> shift]++] = *entry;
    for (size_t d = 0; d + 1 < starts.size(); ++d) {
        const size_t begin = starts[d];
        const size_t size = starts[d + 1] - begin;
        std::copy(scratch + begin, scratch + begin + size, entries + begin);
        if (size < 64)
            insertionSort(entries + begin, size);
        else
            wordRadixSort(entries + begin, size, scratch + begin, shift, 8, keep);
    }
}

// Stable radix sort of the 16-byte keys. Only the bits where keys differ take part:
// packed into one word when they fit, so that few passes go over the entries (which
// are left with that word as their key, equal where the keys were equal), else a pass
// for each byte where keys differ. `scratch` has room for `count` entries.
template<typename Entry>
void radixSort(Entry *entries, size_t count, Entry *scratch)
{
    const std::array<quint64, 2> differ = differingBits(entries, count);
    const KeyPacking packing(differ);
    if (packing.fits()) {
        // Past 65,536 entries the buckets' counts would no longer stay in the cache:
        // digits of 11 bits there, of 8 for runs too short to fill their histograms.
        if (count >= 2048 && count <= 65536) {
            packedRadixSort(entries, count, scratch, packing);
            return;
        }
        const auto pack = [&packing](Entry &entry) { entry.key = {packing.pack(entry.key), 0}; };
        wordRadixSort(entries, count, scratch, packing.width(), count >= 2048 ? 11 : 8, pack);
        return;
    }
    std::array<int, 16> positions; // last byte first
    int passes = 0;
    for (int b = 15; b >= 0; --b) {
        if ((differ[size_t(b / 8)] >> (56 - 8 * (b % 8))) & 0xFF)
            positions[size_t(passes++)] = b;
    }
    std::vector<std::array<quint32, 256>> counts(static_cast<size_t>(passes));
    for (const Entry *entry = entries; entry != entries + count; ++entry) {
        for (int p = 0; p < passes; ++p)
            ++counts[size_t(p)][entry->byteAt(positions[size_t(p)])];
    }
    Entry *from = entries;
    Entry *to = scratch;
    for (int p = 0; p < passes; ++p) {
        std::array<quint32, 256> &next = counts[size_t(p)];
        quint32 sum = 0;
        for (quint32 &place : next)
            sum += std::exchange(place, sum);
        for (const Entry *entry = from; entry != from + count; ++entry)
            to[next[entry->byteAt(positions[size_t(p)])]++] = *entry;
        std::swap(from, to);
    }
    if (from != entries)
        std::copy(from, from + count, entries);
}

// Calls use(i, text) with the trimmed text of value i, for i below `count`, while it
// returns true. Values are looked up a batch at a time (fill(start, size, values)),
// so that their scattered bytes are fetched from memory side by side rather than one
// after the other.
template<typename Fill, typename Use>
void forEachText(int count, const Fill &fill, const Use &use)
{
    constexpr int Batch = 64;
    std::array<QByteArrayView, Batch> batch;
    for (int start = 0; start < count; start += Batch) {
        const int size = std::min(Batch, count - start);
        fill(start, size, batch.data());
        for (int k = 0; k < size; ++k) {
            if (!use(start + k, trimmedHostBytes(batch[size_t(k)])))
                return;
        }
    }
}

} // namespace

RowSort::Room::Room() = default;
RowSort::Room::~Room() = default;
RowSort::Room::Room(Room &&) noexcept = default;
RowSort::Room &RowSort::Room::operator=(Room &&) noexcept = default;

namespace {

// Room a row's key takes, whichever sort keys it; keys start on a cache line.
constexpr qsizetype KeySlot = 24;
constexpr qsizetype KeysAt = 64;

qsizetype keysOffset(int rows)
{
    return (qsizetype(rows) * qsizetype(sizeof(int)) + KeysAt - 1) / KeysAt * KeysAt;
}

} // namespace

void RowSort::Room::reserve(int rows)
{
    const qsizetype bytes = keysOffset(rows) + 2 * KeySlot * qsizetype(rows);
    if (m_block.size() < bytes)
        m_block = RowBlock(bytes, RowBlock::Pages::Ready);
    m_rows = rows;
}

int *RowSort::Room::storedOrder() const
{
    return reinterpret_cast<int *>(m_block.data());
}

template<typename T>
T *RowSort::Room::keys() const
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= KeySlot && alignof(T) <= KeysAt);
    return reinterpret_cast<T *>(m_block.data() + keysOffset(m_rows));
}

template<typename T>
T *RowSort::Room::scratch() const
{
    return reinterpret_cast<T *>(m_block.data() + keysOffset(m_rows) + KeySlot * qsizetype(m_rows));
}

// A column's values as a sort read them, by stored row, as for an ascending order, in
// room of RowBytes a row.
struct RowSort::Keys::Column
{
    enum class Held { Nothing, RadixKeys, MergeKeys };

    int field;
    char *room;
    Held held = Held::Nothing;
    // Radix keys: of texts or numbers, and the bytes all texts share, where keys start.
    bool texts = false;
    int shared = 0;

    std::array<quint64, 2> *keys() const { return reinterpret_cast<std::array<quint64, 2> *>(room); }
    int *sizes(int rows) const { return reinterpret_cast<int *>(room + qsizetype(rows) * 16); }
    // Merge keys, their rows unused.
    SortKey *sortKeys() const { return reinterpret_cast<SortKey *>(room); }
};

RowSort::Keys::Keys() = default;
RowSort::Keys::~Keys() = default;
RowSort::Keys::Keys(Keys &&) noexcept = default;
RowSort::Keys &RowSort::Keys::operator=(Keys &&) noexcept = default;

void RowSort::Keys::reserve(int rows, int columns)
{
    if (rows == m_readiedRows && columns <= m_readiedColumns)
        return;
    m_columns.clear();
    m_blocks.clear();
    m_columnsInReadied = 0;
    m_readiedRows = rows;
    m_readiedColumns = columns;
    const qsizetype bytes = RowBytes * qsizetype(rows) * columns;
    m_blocks.emplace_back(bytes, RowBlock::Pages::Ready);
    // A block of huge pages is set up as it is touched: touched here rather than by a sort.
    std::memset(m_blocks.front().data(), 0, size_t(bytes));
}

void RowSort::Keys::forget()
{
    m_columns.clear();
    m_blocks.erase(m_blocks.begin() + (m_readiedColumns > 0 ? 1 : 0), m_blocks.end());
    m_columnsInReadied = 0;
}

// Room for one column's keys: in the readied block while it has room, else its own.
char *RowSort::Keys::columnRoom(int rows)
{
    static_assert(sizeof(SortKey) <= RowBytes && 16 + sizeof(int) <= RowBytes && alignof(SortKey) <= 8);
    if (rows == m_readiedRows && m_columnsInReadied < m_readiedColumns)
        return m_blocks.front().data() + RowBytes * qsizetype(rows) * m_columnsInReadied++;
    return m_blocks.emplace_back(RowBytes * qsizetype(rows)).data();
}

// A stale key gives a wrong order: everything goes once the values, or the way the
// locale writes numbers, are not those the keys were read from.
void RowSort::Keys::follow(const RowStore &rows, const NumberReader &numbers)
{
    if (rows.valuesStamp() != m_stamp || !m_numbers || !numbers.readsAs(*m_numbers)) {
        forget();
        m_stamp = rows.valuesStamp();
        m_numbers = numbers;
    }
}

RowSort::Keys::Column &RowSort::Keys::column(const RowStore &rows, int field, const NumberReader &numbers)
{
    follow(rows, numbers);
    const auto found = std::find_if(m_columns.begin(), m_columns.end(), [field](const Column &c) { return c.field == field; });
    if (found != m_columns.end())
        return *found;
    return m_columns.emplace_back(Column{field, columnRoom(rows.count())});
}

RowSort::Keys::Column *RowSort::Keys::readiedColumn(const RowStore &rows, int field, const NumberReader &numbers)
{
    follow(rows, numbers);
    const bool kept = std::any_of(m_columns.begin(), m_columns.end(), [field](const Column &c) { return c.field == field; });
    if (!kept && (rows.count() != m_readiedRows || m_columnsInReadied >= m_readiedColumns))
        return nullptr;
    return &column(rows, field, numbers);
}

RowSort::RowSort(const RowStore &rows, int field, const TBsColumn &column, int numOrder, int charOrder)
    : m_rows(rows)
    , m_field(field)
    , m_column(column)
    , m_numOrder(numOrder)
    , m_charOrder(charOrder)
{
}

void RowSort::storedValues(int start, int size, QByteArrayView *values) const
{
    m_rows.storedValues(start, size, m_field, values);
}

QByteArrayView RowSort::text(int row) const
{
    return trimmedHostBytes(m_rows.rawValue(row, m_field));
}

std::vector<int> RowSort::order() const
{
    Room room;
    return order(room);
}

std::vector<int> RowSort::order(Room &room, Keys *keys) const
{
    // Rows read in the order they are stored read memory front to back, not all over it.
    const int rows = m_rows.count();
    room.reserve(rows);
    m_rows.rowsInStoredOrder({room.storedOrder(), size_t(rows)});
    if (!m_column.ValueList.isEmpty())
        return mergeOrder(room, nullptr);
    Keys::Column *const kept = keys ? &keys->column(m_rows, m_field, m_numbers) : nullptr;
    std::vector<int> order;
    if (!radixOrder(room, kept, order))
        order = mergeOrder(room, kept);
    return order;
}

bool RowSort::keepKeys(Room &room, Keys &keys) const
{
    if (!m_column.ValueList.isEmpty())
        return false;
    Keys::Column *const kept = keys.readiedColumn(m_rows, m_field, m_numbers);
    if (!kept || kept->held != Keys::Column::Held::Nothing)
        return false;
    const int rows = m_rows.count();
    room.reserve(rows);
    m_rows.rowsInStoredOrder({room.storedOrder(), size_t(rows)});
    bool texts = false;
    int shared = 0;
    if (readEntries(room.keys<Entry>(), room.storedOrder(), texts, shared)) {
        keepEntries(room.keys<Entry>(), room.storedOrder(), texts, shared, *kept);
    } else {
        std::vector<QString> unmapped;
        readSortKeys(room.keys<SortKey>(), room.storedOrder(), unmapped, kept);
    }
    return true;
}

// False, leaving `order` alone, when the field mixes numbers with texts or holds a
// value that reads as "not a number" (which compares with nothing).
bool RowSort::radixOrder(Room &room, Keys::Column *kept, std::vector<int> &order) const
{
    using Held = Keys::Column::Held;
    if (kept && kept->held == Held::MergeKeys)
        return false;
    const int rows = m_rows.count();
    Entry *const entries = room.keys<Entry>();
    const int *const stored = room.storedOrder();
    bool texts = false;
    int shared = 0;
    if (kept && kept->held == Held::RadixKeys) {
        keptEntries(entries, stored, *kept);
        texts = kept->texts;
        shared = kept->shared;
    } else {
        if (!readEntries(entries, stored, texts, shared))
            return false;
        if (kept)
            keepEntries(entries, stored, texts, shared, *kept);
    }
    Entry *const scratch = room.scratch<Entry>();
    sortRun(entries, entries + rows, scratch);
    if (texts)
        orderEqualPrefixes({entries, entries + rows, shared + 16}, scratch);
    order.resize(size_t(rows));
    std::transform(entries, entries + rows, order.begin(), [](const Entry &e) { return e.row; });
    return true;
}

// Keys each row's entry from its value, the entry of stored row i at its row's place
// counted from the end. False when the field mixes numbers with texts; else `texts`
// tells which it holds, and `shared` how many bytes all texts share (their keys start
// past them).
bool RowSort::readEntries(Entry *entries, const int *stored, bool &texts, int &shared) const
{
    const int rows = m_rows.count();
    // Texts are keyed from where they part: a column of dates or paths has its first
    // bytes in common, which would only make ties. A guess from the first rows, checked
    // against the beginning that all of them share.
    const QByteArrayView beginning = sharedBeginning(std::min(rows, 64));
    const qsizetype offset = beginning.size();
    // Texts that hold that beginning, when it rules a number out, are read as none.
    const bool beginningRefused = offset > 0 && m_numbers.refusesTextsBeginning(beginning);
    ValueOrder::KindCounter kind;
    QByteArrayView common;
    // Rows go in last to first, so that the stable sort leaves equal ones reversed.
    const auto fill = [&](int start, int size, QByteArrayView *values) {
        // Each entry goes where its row goes: asked for ahead, so that writing it does not wait.
        for (int k = start; k < start + size; ++k)
            __builtin_prefetch(entries + (rows - 1 - stored[k]), 1);
        storedValues(start, size, values);
    };
    forEachText(rows, fill, [&](int i, QByteArrayView bytes) {
        const int row = stored[i];
        common = i == 0 ? bytes : commonBeginning(common, bytes);
        Entry &entry = entries[rows - 1 - row];
        entry.row = row;
        entry.size = int(bytes.size());
        double number = 0;
        const bool isNumber = !(beginningRefused && common.size() >= offset) && m_numbers.read(bytes, &number);
        kind.add(isNumber ? std::optional<double>(number) : std::nullopt);
        if (isNumber)
            entry.key = m_numOrder < 0 ? std::array<quint64, 2>{~ValueOrder::numberKey(number), ~quint64(0)}
                                       : std::array<quint64, 2>{ValueOrder::numberKey(number), 0};
        else
            setKey(entry, textPrefix(bytes.sliced(std::min(offset, bytes.size()))));
        return !kind.isMixed();
    });
    if (kind.isMixed())
        return false;
    texts = kind.kind() == ValueOrder::Kind::Texts;
    shared = int(common.size());
    if (texts && common.size() != offset) // the first rows shared more than all do
        keyTexts(entries, rows, common.size());
    return true;
}

namespace {

// A key's bits as for this direction, or as for an ascending one again.
quint64 turnOf(int order)
{
    return order < 0 ? ~quint64(0) : 0;
}

} // namespace

void RowSort::keepEntries(const Entry *entries, const int *stored, bool texts, int shared, Keys::Column &kept) const
{
    const int rows = m_rows.count();
    const quint64 turn = turnOf(texts ? m_charOrder : m_numOrder);
    std::array<quint64, 2> *const keys = kept.keys();
    int *const sizes = kept.sizes(rows);
    for (int i = 0; i < rows; ++i) {
        const Entry &entry = entries[rows - 1 - stored[i]];
        keys[i] = {entry.key[0] ^ turn, entry.key[1] ^ turn};
        sizes[i] = entry.size;
    }
    kept.texts = texts;
    kept.shared = shared;
    kept.held = Keys::Column::Held::RadixKeys;
}

// The entries as readEntries() leaves them, from the keys kept.
void RowSort::keptEntries(Entry *entries, const int *stored, const Keys::Column &kept) const
{
    const int rows = m_rows.count();
    const quint64 turn = turnOf(kept.texts ? m_charOrder : m_numOrder);
    const std::array<quint64, 2> *const keys = kept.keys();
    const int *const sizes = kept.sizes(rows);
    constexpr int Ahead = 16;
    for (int i = 0; i < rows; ++i) {
        if (i + Ahead < rows)
            __builtin_prefetch(entries + (rows - 1 - stored[i + Ahead]), 1);
        const int row = stored[i];
        entries[rows - 1 - row] = {{keys[i][0] ^ turn, keys[i][1] ^ turn}, row, sizes[i]};
    }
}

// The beginning that the texts of the first `count` rows in stored order share.
QByteArrayView RowSort::sharedBeginning(int count) const
{
    QByteArrayView shared;
    const auto fill = [this](int start, int size, QByteArrayView *values) { storedValues(start, size, values); };
    forEachText(count, fill, [&](int i, QByteArrayView bytes) {
        shared = i == 0 ? bytes : commonBeginning(shared, bytes);
        return true;
    });
    return shared;
}

// Keys the texts of the entries by their bytes from `from` on.
void RowSort::keyTexts(Entry *entries, int count, qsizetype from) const
{
    const auto fill = [this, entries](int start, int size, QByteArrayView *values) {
        for (int k = 0; k < size; ++k)
            values[k] = m_rows.rawValue(entries[start + k].row, m_field);
    };
    forEachText(count, fill, [&](int i, QByteArrayView bytes) {
        setKey(entries[i], textPrefix(bytes.sliced(std::min(from, bytes.size()))));
        return true;
    });
}

// Texts whose keys (their bytes up to some length: 16, or all they share) are equal
// may still differ past them, or in their length; each such run is ordered again by the next bytes of its
// texts, stably, so that equal texts stay reversed, until every text is settled.
void RowSort::orderEqualPrefixes(Run all, Entry *scratch) const
{
    std::vector<Run> pending{all};
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        for (Entry *first = run.begin; first != run.end;) {
            Entry *last = first + 1;
            while (last != run.end && last->key[0] == first->key[0] && last->key[1] == first->key[1])
                ++last;
            const bool settled = std::all_of(first, last, [&](const Entry &e) {
                return e.size <= run.covered && e.size == first->size;
            });
            if (last - first > 1 && !settled)
                pending.push_back(orderRun({first, last, run.covered}, scratch));
            first = last;
        }
    }
}

// A run of texts equal up to `covered`: the texts that end there are equal (a text's
// key is padded with zero bytes, and a text, being trimmed, ends in none) and are a
// beginning of the longer ones, so they go first; the longer are ordered by their
// next 16 bytes, and are the run left to settle.
RowSort::Run RowSort::orderRun(Run run, Entry *scratch) const
{
    const auto longer = [&run](const Entry &e) { return e.size > run.covered; };
    const auto longerCount = std::count_if(run.begin, run.end, longer);
    if (longerCount < run.end - run.begin) {
        for (Entry *entry = run.begin; entry != run.end; ++entry)
            setKey(*entry, {0, longer(*entry) ? 1u : 0u});
        sortRun(run.begin, run.end, scratch);
    }
    Entry *const from = m_charOrder < 0 ? run.begin : run.end - longerCount;
    keyTexts(from, int(longerCount), run.covered);
    sortRun(from, from + longerCount, scratch);
    return {from, from + longerCount, run.covered + 16};
}

void RowSort::setKey(Entry &entry, std::array<quint64, 2> key) const
{
    entry.key = m_charOrder < 0 ? std::array<quint64, 2>{~key[0], ~key[1]} : key;
}

void RowSort::sortRun(Entry *begin, Entry *end, Entry *scratch)
{
    if (end - begin < 64)
        insertionSort(begin, size_t(end - begin));
    else
        radixSort(begin, size_t(end - begin), scratch);
}

std::vector<int> RowSort::mergeOrder(Room &room, Keys::Column *kept) const
{
    const int rows = m_rows.count();
    const bool mapped = !m_column.ValueList.isEmpty();
    std::vector<QString> mappedTexts(mapped ? static_cast<size_t>(rows) : 0);
    SortKey *const keys = room.keys<SortKey>();
    const int *const stored = room.storedOrder();
    if (kept && kept->held == Keys::Column::Held::MergeKeys)
        keptSortKeys(keys, stored, *kept);
    else
        readSortKeys(keys, stored, mappedTexts, kept);
    SortKey *const other = room.scratch<SortKey>();
    std::copy(keys, keys + rows, other);
    const bool numbersDescending = m_numOrder < 0;
    // Texts whose first 8 bytes are equal, or mapped texts, compared whole.
    const auto textLess = [&](const SortKey &a, const SortKey &b) {
        int c = 0;
        if (mapped)
            c = QString::compare(mappedTexts[size_t(a.row)], mappedTexts[size_t(b.row)], Qt::CaseSensitive);
        else if (!a.isNumber && !b.isNumber && a.second != b.second)
            return a.second < b.second;
        // The shorter text, if it lies within the bytes of the keys, is a beginning of the other.
        else if (std::min(a.size, b.size) <= (a.isNumber || b.isNumber ? 8u : 16u))
            c = compareSizes(a.size, b.size);
        else
            c = compareBytes(text(a.row), text(b.row));
        return m_charOrder < 0 ? c > 0 : c < 0;
    };
    // The value order's comparison (ValueOrder::compare), each kind in its own direction,
    // on the keys: numbers by their value, texts by their prefixes and then whole.
    mergeSort(keys, other, 0, size_t(rows), [&textLess, numbersDescending](const SortKey &a, const SortKey &b) {
        const bool numbers = a.isNumber & b.isNumber;
        if (!numbers && a.first == b.first)
            return textLess(a, b);
        // A comparison with "not a number" is true when numbers go descending, else false.
        const double x = std::bit_cast<double>(a.second);
        const double y = std::bit_cast<double>(b.second);
        const bool numberLess = numbersDescending ? !(x <= y) : x < y;
        return numbers ? numberLess : a.first < b.first;
    });
    std::vector<int> order(static_cast<size_t>(rows));
    std::transform(keys, keys + rows, order.begin(), [](const SortKey &k) { return k.row; });
    return order;
}

// Keys each row from its value, the key of stored row i at its row; a mapped field's
// shown texts go to `mappedTexts`. With `kept`, the keys are kept there too.
void RowSort::readSortKeys(SortKey *keys, const int *stored, std::vector<QString> &mappedTexts, Keys::Column *kept) const
{
    const int rows = m_rows.count();
    const bool mapped = !m_column.ValueList.isEmpty();
    const quint64 turn = turnOf(m_charOrder);
    SortKey *const keptKeys = kept ? kept->sortKeys() : nullptr;
    // The keys go where their rows are, all over the room: each is asked for a batch
    // ahead, so that its cache line is on its way when the key is written.
    const auto fill = [&](int start, int size, QByteArrayView *values) {
        for (int k = start; k < start + size; ++k)
            __builtin_prefetch(keys + stored[k], 1);
        storedValues(start, size, values);
    };
    forEachText(rows, fill, [&](int i, QByteArrayView bytes) {
        const int row = stored[i];
        double number = 0;
        bool isNumber = false;
        if (mapped) {
            mappedTexts[size_t(row)] = m_column.GetMap(QString::fromLatin1(bytes));
            isNumber = m_numbers.read(mappedTexts[size_t(row)], &number);
        } else {
            isNumber = m_numbers.read(bytes, &number);
        }
        // A mapped text is compared whole, never by its key.
        const std::array<quint64, 2> prefix = mapped ? std::array<quint64, 2>{} : textPrefix(bytes);
        const SortKey key{prefix[0], isNumber ? std::bit_cast<quint64>(number) : prefix[1], row,
                          unsigned(bytes.size()), isNumber};
        if (keptKeys)
            keptKeys[i] = key;
        keys[row] = {key.first ^ turn, isNumber ? key.second : key.second ^ turn, row, key.size, key.isNumber};
        return true;
    });
    if (kept)
        kept->held = Keys::Column::Held::MergeKeys;
}

// The keys as readSortKeys() leaves them, from the keys kept.
void RowSort::keptSortKeys(SortKey *keys, const int *stored, const Keys::Column &kept) const
{
    const int rows = m_rows.count();
    const quint64 turn = turnOf(m_charOrder);
    constexpr int Ahead = 16;
    for (int i = 0; i < rows; ++i) {
        if (i + Ahead < rows)
            __builtin_prefetch(keys + stored[i + Ahead], 1);
        const int row = stored[i];
        const SortKey &key = kept.sortKeys()[i];
        keys[row] = {key.first ^ turn, key.isNumber ? key.second : key.second ^ turn, row, key.size, key.isNumber};
    }
}
