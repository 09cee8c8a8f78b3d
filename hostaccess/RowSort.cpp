#include "hostaccess/RowSort.h"

#include "hostaccess/HostText.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Reads a text as a number as the user's locale does; plain decimal texts (the bulk of
// a numeric column) take a fast path when the locale writes numbers that way.
class NumberReader
{
public:
    NumberReader()
        : m_locale(QLocale::system())
    {
        m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
        m_plainDecimals = m_locale.decimalPoint() == QLatin1String(".")
                          && m_locale.negativeSign() == QLatin1String("-");
    }

    bool read(QByteArrayView bytes, const QString *text, double *number) const
    {
        if (!text && m_plainDecimals && isPlainDecimal(bytes)) {
            const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), *number);
            if (error == std::errc() && end == bytes.data() + bytes.size())
                return true;
        }
        if (!text && startsLikeAWord(bytes))
            return false;
        bool ok = false;
        *number = text ? m_locale.toDouble(*text, &ok)
                       : m_locale.toDouble(QString::fromLatin1(bytes), &ok);
        return ok;
    }

private:
    // Digits, with an optional minus sign and one decimal point between digits.
    static bool isPlainDecimal(QByteArrayView bytes)
    {
        const qsizetype first = !bytes.isEmpty() && bytes.front() == '-' ? 1 : 0;
        if (first >= bytes.size() || !isDigit(bytes[first]) || !isDigit(bytes.back()))
            return false;
        bool point = false;
        for (qsizetype i = first; i < bytes.size(); ++i) {
            if (bytes[i] == '.' && !point)
                point = true;
            else if (!isDigit(bytes[i]))
                return false;
        }
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A text that starts with a letter reads as no number, unless it names infinity or
    // "not a number".
    static bool startsLikeAWord(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return false;
        const char c = char(bytes.front() | 0x20);
        if (c < 'a' || c > 'z')
            return false;
        for (const char *word : {"inf", "nan", "infinity"}) {
            if (bytes.size() == qsizetype(std::strlen(word))
                && qstrnicmp(bytes.data(), word, size_t(bytes.size())) == 0)
                return false;
        }
        return true;
    }

    QLocale m_locale;
    bool m_plainDecimals = false;
};

// The first 16 bytes of a text, big-endian and padded with the lowest byte, so that
// they order as the texts do wherever they differ.
std::array<quint64, 2> textPrefix(QByteArrayView bytes)
{
    unsigned char first[16] = {};
    if (!bytes.isEmpty())
        std::memcpy(first, bytes.data(), size_t(std::min<qsizetype>(bytes.size(), 16)));
    std::array<quint64, 2> words{};
    for (int i = 0; i < 16; ++i)
        words[size_t(i / 8)] = words[size_t(i / 8)] << 8 | first[i];
    return words;
}

// A number's bits turned so that they order as the numbers do (-0 as 0).
quint64 numberKey(double number)
{
    const auto bits = std::bit_cast<quint64>(number + 0.0);
    constexpr quint64 sign = quint64(1) << 63;
    return bits & sign ? ~bits : bits | sign;
}

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const int c = common > 0 ? std::memcmp(a.data(), b.data(), size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A row's sort value for the merge sort: the number its text reads as (if it does) and
// the text, either the stored bytes or, for a mapped column, the shown text (kept beside
// the keys, by row). The prefix spares most comparisons a reach into the rows.
struct SortKey
{
    double number = 0;
    std::array<quint64, 2> prefix{};
    QByteArrayView bytes;
    int row = 0;
    bool isNumber = false;
};

int compareTexts(const SortKey &a, const SortKey &b, const std::vector<QString> *mapped)
{
    if (mapped)
        return QString::compare((*mapped)[size_t(a.row)], (*mapped)[size_t(b.row)], Qt::CaseSensitive);
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    return compareBytes(a.bytes, b.bytes);
}

int compareKeys(const SortKey &a, const SortKey &b, int numOrder, int charOrder, const std::vector<QString> *mapped)
{
    if (a.isNumber && b.isNumber) {
        if (a.number == b.number)
            return 0;
        return a.number < b.number ? -numOrder : numOrder;
    }
    const int c = compareTexts(a, b, mapped);
    if (c == 0)
        return 0;
    return c < 0 ? -charOrder : charOrder;
}

// Top-down merge sort. An element of the first run goes first only when it compares
// below the element of the second run, so elements that compare equal end up in the
// reverse of their order before. Safe with any comparison, consistent or not.
// `items` and `other` hold the same elements on entry; the halves are sorted into
// `other` and merged back into `items`, so that no level copies its runs back.
template<typename T, typename Compare>
void mergeSort(T *items, T *other, size_t low, size_t high, const Compare &compare)
{
    if (high - low < 2)
        return;
    const size_t middle = (low + high) / 2;
    mergeSort(other, items, low, middle, compare);
    mergeSort(other, items, middle, high, compare);
    size_t i = low;
    size_t j = middle;
    size_t k = low;
    while (i < middle && j < high)
        items[k++] = compare(other[i], other[j]) < 0 ? other[i++] : other[j++];
    while (i < middle)
        items[k++] = other[i++];
    while (j < high)
        items[k++] = other[j++];
}

} // namespace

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

// Least-significant-byte-first radix sort of the 16-byte keys, stable; byte positions
// that every key shares take no pass.
template<typename Entry>
void radixSort(std::vector<Entry> &entries)
{
    constexpr int KeyBytes = 16;
    std::vector<std::array<size_t, 256>> counts(KeyBytes);
    for (const Entry &entry : entries) {
        for (int b = 0; b < KeyBytes; ++b)
            ++counts[size_t(b)][entry.byteAt(b)];
    }
    std::vector<Entry> other(entries.size());
    for (int b = KeyBytes - 1; b >= 0; --b) {
        std::array<size_t, 256> &next = counts[size_t(b)];
        if (next[entries.front().byteAt(b)] == entries.size())
            continue;
        size_t sum = 0;
        for (size_t &count : next)
            sum += std::exchange(count, sum);
        for (const Entry &entry : entries)
            other[next[entry.byteAt(b)]++] = entry;
        entries.swap(other);
    }
}

} // namespace

RowSort::RowSort(const RowStore &rows, int field, const TBsColumn &column, int numOrder, int charOrder)
    : m_rows(rows)
    , m_field(field)
    , m_column(column)
    , m_numOrder(numOrder)
    , m_charOrder(charOrder)
{
}

QByteArrayView RowSort::text(int row) const
{
    return trimmedHostBytes(m_rows.rawValue(row, m_field));
}

std::vector<int> RowSort::order() const
{
    std::vector<int> rows;
    if (m_column.ValueList.isEmpty() && radixOrder(rows))
        return rows;
    return mergeOrder();
}

// False, leaving `order` alone, when the field mixes numbers with texts or holds a
// value that reads as "not a number" (which compares with nothing).
bool RowSort::radixOrder(std::vector<int> &order) const
{
    const int rows = m_rows.count();
    std::vector<Entry> entries(static_cast<size_t>(rows));
    const NumberReader numbers;
    int numberCount = 0;
    // Rows go in last to first, so that the stable sort leaves equal ones reversed. They
    // are looked up a batch at a time, so that their scattered bytes are fetched from
    // memory side by side rather than one after the other.
    constexpr int Batch = 64;
    std::array<QByteArrayView, Batch> batch;
    for (int start = 0; start < rows; start += Batch) {
        const int count = std::min(Batch, rows - start);
        for (int k = 0; k < count; ++k)
            batch[size_t(k)] = m_rows.rawValue(rows - 1 - start - k, m_field);
        for (int k = 0; k < count; ++k) {
            const int i = start + k;
            Entry &entry = entries[size_t(i)];
            entry.row = rows - 1 - i;
            const QByteArrayView bytes = trimmedHostBytes(batch[size_t(k)]);
            entry.size = int(bytes.size());
            double number = 0;
            const bool isNumber = numbers.read(bytes, nullptr, &number);
            if (isNumber && std::isnan(number))
                return false;
            numberCount += isNumber;
            if (numberCount != 0 && numberCount != i + 1)
                return false;
            entry.key = isNumber ? std::array<quint64, 2>{numberKey(number), 0} : textPrefix(bytes);
            if ((isNumber ? m_numOrder : m_charOrder) < 0)
                entry.key = {~entry.key[0], ~entry.key[1]};
        }
    }
    if (rows > 0)
        radixSort(entries);
    if (numberCount == 0)
        orderEqualPrefixes(entries);
    order.resize(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const Entry &e) { return e.row; });
    return true;
}

// Texts with equal prefixes may still differ past them, or in their length; those
// runs are ordered by the whole texts, stably, so that equal texts stay reversed.
void RowSort::orderEqualPrefixes(std::vector<Entry> &entries) const
{
    auto begin = entries.begin();
    while (begin != entries.end()) {
        const auto end = std::find_if(begin, entries.end(), [&](const Entry &e) { return e.key != begin->key; });
        const bool settled = std::all_of(begin, end, [&](const Entry &e) {
            return e.size <= 16 && e.size == begin->size;
        });
        if (!settled) {
            std::stable_sort(begin, end, [this](const Entry &a, const Entry &b) {
                return compareBytes(text(a.row), text(b.row)) * m_charOrder < 0;
            });
        }
        begin = end;
    }
}

std::vector<int> RowSort::mergeOrder() const
{
    const int rows = m_rows.count();
    const bool mapped = !m_column.ValueList.isEmpty();
    std::vector<QString> mappedTexts(mapped ? static_cast<size_t>(rows) : 0);
    std::vector<SortKey> keys(static_cast<size_t>(rows));
    const NumberReader numbers;
    for (int row = 0; row < rows; ++row) {
        SortKey &key = keys[size_t(row)];
        key.row = row;
        key.bytes = text(row);
        key.prefix = textPrefix(key.bytes);
        if (mapped)
            mappedTexts[size_t(row)] = m_column.GetMap(QString::fromLatin1(key.bytes));
        key.isNumber = numbers.read(key.bytes, mapped ? &mappedTexts[size_t(row)] : nullptr, &key.number);
    }
    std::vector<SortKey> other = keys;
    mergeSort(keys.data(), other.data(), 0, keys.size(), [&](const SortKey &a, const SortKey &b) {
        return compareKeys(a, b, m_numOrder, m_charOrder, mapped ? &mappedTexts : nullptr);
    });
    std::vector<int> order(keys.size());
    std::transform(keys.begin(), keys.end(), order.begin(), [](const SortKey &k) { return k.row; });
    return order;
}
