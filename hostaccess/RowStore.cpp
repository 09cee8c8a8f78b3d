#include "hostaccess/RowStore.h"

#include "hostaccess/TBsRow.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

// A row is a header word (value count, and the width of its offsets), the end
// offset of each value relative to the row's bytes, then the bytes. Offsets take
// one byte while the row's bytes stay below 256, two below 65536, else four.
constexpr int WidthShift = 14;
constexpr quint16 CountMask = (1 << WidthShift) - 1;
// A small result holds one small block; a large one goes on in huge-page blocks.
constexpr qsizetype FirstBlockSize = qsizetype(64) << 10;
constexpr int EntriesPerPage = 16384;
constexpr int ChunkRows = 1024;

struct RowHeader
{
    int count;
    int width; // bytes per offset: 1, 2 or 4
};

RowHeader header(const char *row)
{
    quint16 word;
    std::memcpy(&word, row, sizeof word);
    static constexpr int widths[] = {1, 2, 4, 4};
    return {word & CountMask, widths[word >> WidthShift]};
}

quint16 headerWord(int count, int width)
{
    const int code = width == 1 ? 0 : width == 2 ? 1 : 2;
    return quint16(count | (code << WidthShift));
}

int offsetWidth(qsizetype bytes)
{
    return bytes <= 0xFF ? 1 : bytes <= 0xFFFF ? 2 : 4;
}

qsizetype endOffset(const char *row, const RowHeader &h, int field)
{
    const char *at = row + sizeof(quint16) + qsizetype(field) * h.width;
    switch (h.width) {
    case 1: return static_cast<unsigned char>(*at);
    case 2: {
        quint16 end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    default: {
        quint32 end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    }
}

void setEndOffset(char *at, int width, qsizetype end)
{
    if (width == 1) {
        *at = char(quint8(end));
    } else if (width == 2) {
        const quint16 e = quint16(end);
        std::memcpy(at, &e, sizeof e);
    } else {
        const quint32 e = quint32(end);
        std::memcpy(at, &e, sizeof e);
    }
}

const char *rowBytes(const char *row, const RowHeader &h)
{
    return row + sizeof(quint16) + qsizetype(h.count) * h.width;
}

} // namespace

RowStore::RowStore() = default;
RowStore::~RowStore() = default;

// A store moved from is empty.
RowStore::RowStore(RowStore &&other) noexcept
{
    *this = std::move(other);
}

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    if (this == &other)
        return *this;
    m_blocks = std::exchange(other.m_blocks, {});
    m_used = std::exchange(other.m_used, 0);
    m_runs = std::exchange(other.m_runs, {});
    m_chunkRuns = std::exchange(other.m_chunkRuns, {});
    m_entries = std::exchange(other.m_entries, {});
    m_count = std::exchange(other.m_count, 0);
    m_order = std::exchange(other.m_order, {});
    m_memory = std::exchange(other.m_memory, 0);
    m_stamp = std::exchange(other.m_stamp, 0);
    return *this;
}

int RowStore::fieldCount(int row) const
{
    return header(rowAt(row)).count;
}

QByteArrayView RowStore::rawValue(int row, int field) const
{
    if (row < 0 || row >= count())
        return {};
    return valueOf(rowAt(row), field);
}

void RowStore::storedValues(int first, int count, int field, QByteArrayView *values) const
{
    if (first < 0 || count <= 0 || first + count > m_count)
        return;
    size_t run = size_t(m_chunkRuns[size_t(first) / ChunkRows]);
    for (int stored = first; stored < first + count; ++stored) {
        while (run + 1 < m_runs.size() && m_runs[run + 1].firstRow <= stored)
            ++run;
        values[stored - first] = valueOf(m_runs[run].base + entry(stored), field);
    }
}

QByteArrayView RowStore::valueOf(const char *row, int field)
{
    const RowHeader h = header(row);
    if (field < 0 || field >= h.count)
        return {};
    const qsizetype begin = field == 0 ? 0 : endOffset(row, h, field - 1);
    const qsizetype end = endOffset(row, h, field);
    return QByteArrayView(rowBytes(row, h) + begin, end - begin);
}

QString RowStore::value(int row, int field) const
{
    return QString::fromLatin1(rawValue(row, field));
}

TBsRow RowStore::row(int row) const
{
    return TBsRow(this, row);
}

const char *RowStore::rowAt(int row) const
{
    return storedRowAt(m_order.empty() ? row : m_order[size_t(row)]);
}

const char *RowStore::storedRowAt(int stored) const
{
    return runBase(stored) + entry(stored);
}

const char *RowStore::runBase(int stored) const
{
    size_t run = size_t(m_chunkRuns[size_t(stored) / ChunkRows]);
    while (run + 1 < m_runs.size() && m_runs[run + 1].firstRow <= stored)
        ++run;
    return m_runs[run].base;
}

quint32 &RowStore::entry(int stored)
{
    return m_entries[size_t(stored) / EntriesPerPage][size_t(stored) % EntriesPerPage];
}

quint32 RowStore::entry(int stored) const
{
    return m_entries[size_t(stored) / EntriesPerPage][size_t(stored) % EntriesPerPage];
}

void RowStore::appendRow(const QByteArrayView *values, int count)
{
    // A row keeps at most CountMask values; a host that describes more fields than
    // that loses the rest rather than the row store its shape.
    count = std::clamp(count, 0, int(CountMask));
    qsizetype bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += values[i].size();
    const int width = offsetWidth(bytes);
    char *row = allocate(sizeof(quint16) + qsizetype(count) * width + bytes);

    const quint16 word = headerWord(count, width);
    std::memcpy(row, &word, sizeof word);
    char *offsets = row + sizeof word;
    char *data = offsets + qsizetype(count) * width;
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        if (!values[i].isEmpty())
            std::memcpy(data + end, values[i].data(), values[i].size());
        end += values[i].size();
        setEndOffset(offsets + qsizetype(i) * width, width, end);
    }
    if (m_count % ChunkRows == 0)
        m_chunkRuns.push_back(int(m_runs.size()) - 1);
    addEntry(quint32(row - m_runs.back().base));
    if (!m_order.empty())
        m_order.push_back(m_count);
    ++m_count;
    m_stamp = 0;
}

// Room for a row in the last block, or in a new one that starts a new run.
char *RowStore::allocate(qsizetype size)
{
    if (m_blocks.empty() || m_used + size > m_blocks.back().size()) {
        addBlock(std::max(size, m_blocks.empty() ? FirstBlockSize : RowBlock::HugeSize));
        m_runs.push_back({m_count, m_blocks.back().data()});
    }
    char *at = m_blocks.back().data() + m_used;
    m_used += size;
    return at;
}

void RowStore::addBlock(qsizetype size)
{
    m_blocks.emplace_back(size);
    m_memory += m_blocks.back().size();
    m_used = 0;
}

void RowStore::addEntry(quint32 offset)
{
    const size_t inPage = size_t(m_count) % EntriesPerPage;
    if (inPage == 0) {
        m_entries.push_back(std::make_unique_for_overwrite<quint32[]>(EntriesPerPage));
        m_memory += qsizetype(EntriesPerPage * sizeof(quint32));
    }
    m_entries.back()[inPage] = offset;
}

void RowStore::append(RowStore &&other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    const int firstRow = m_count;
    takeOrder(other, firstRow);
    for (int stored = 0; stored < other.m_count; ++stored) {
        addEntry(other.entry(stored));
        ++m_count;
    }
    takeRuns(other, firstRow);
    takeBlocks(other, mergeTail(other));
    indexChunks();
    other.clear();
    m_stamp = 0;
}

void RowStore::takeRuns(RowStore &other, int firstRow)
{
    for (const Run &run : other.m_runs)
        m_runs.push_back({run.firstRow + firstRow, run.base});
}

// Copies the rows of the other's last run, when it starts the other's last block, into
// the room left in this store's last block: all of them, or those that fit, the rest
// then moved to the start of their block. True when the other's last block is left
// empty. Runs on this store's entries and runs, after the other's were added.
bool RowStore::mergeTail(RowStore &other)
{
    char *tailBlock = other.m_blocks.back().data();
    if (m_runs.back().base != tailBlock)
        return false;
    const qsizetype room = m_blocks.back().size() - m_used;
    const int end = m_count;
    // Where row r of the tail starts; the end of the tail for r == end.
    const auto startOf = [&](int r) { return r == end ? other.m_used : qsizetype(entry(r)); };
    int fits = m_runs.back().firstRow; // the rows before it fit
    for (int high = end; fits < high;) {
        const int middle = fits + (high - fits + 1) / 2;
        if (startOf(middle) <= room)
            fits = middle;
        else
            high = middle - 1;
    }
    if (fits == m_runs.back().firstRow)
        return false;
    const qsizetype cut = startOf(fits);
    char *to = m_blocks.back().data() + m_used;
    std::memcpy(to, tailBlock, size_t(cut));
    m_used += cut;
    m_runs.back().base = to;
    if (fits == end)
        return true;
    std::memmove(tailBlock, tailBlock + cut, size_t(other.m_used - cut));
    other.m_used -= cut;
    for (int r = fits; r < end; ++r)
        entry(r) -= quint32(cut);
    m_runs.push_back({fits, tailBlock});
    return false;
}

// New rows go on into this store's last block when the other's was emptied, else
// into the other's.
void RowStore::takeBlocks(RowStore &other, bool otherLastBlockEmptied)
{
    if (otherLastBlockEmptied)
        other.m_blocks.pop_back();
    for (const RowBlock &block : other.m_blocks)
        m_memory += block.size();
    const auto at = otherLastBlockEmptied ? m_blocks.end() - 1 : m_blocks.end();
    m_blocks.insert(at, std::make_move_iterator(other.m_blocks.begin()),
                    std::make_move_iterator(other.m_blocks.end()));
    if (!otherLastBlockEmptied)
        m_used = other.m_used;
}

void RowStore::indexChunks()
{
    for (size_t chunk = m_chunkRuns.size(); chunk * ChunkRows < size_t(m_count); ++chunk) {
        const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), int(chunk * ChunkRows),
                                            [](int row, const Run &run) { return row < run.firstRow; });
        m_chunkRuns.push_back(int(after - m_runs.begin()) - 1);
    }
}

void RowStore::takeOrder(const RowStore &other, int firstRow)
{
    if (m_order.empty() && other.m_order.empty())
        return;
    if (m_order.empty()) {
        m_order.resize(size_t(firstRow));
        std::iota(m_order.begin(), m_order.end(), 0);
    }
    for (int r = 0; r < other.m_count; ++r)
        m_order.push_back(firstRow + (other.m_order.empty() ? r : other.m_order[size_t(r)]));
}

quint64 RowStore::valuesStamp() const
{
    if (m_stamp == 0)
        m_stamp = freshStamp();
    return m_stamp;
}

// Stores are filled on worker threads.
quint64 RowStore::freshStamp()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void RowStore::clear()
{
    *this = RowStore();
}

void RowStore::reorder(std::vector<int> order)
{
    Q_ASSERT(order.size() == size_t(m_count));
    if (m_order.empty()) {
        m_order = std::move(order);
        return;
    }
    std::vector<int> composed;
    composed.reserve(order.size());
    for (int from : order)
        composed.push_back(m_order[size_t(from)]);
    m_order.swap(composed);
}

void RowStore::rowsInStoredOrder(std::span<int> rows) const
{
    Q_ASSERT(rows.size() == size_t(m_count));
    if (m_order.empty()) {
        std::iota(rows.begin(), rows.end(), 0);
        return;
    }
    for (int row = 0; row < m_count; ++row)
        rows[size_t(m_order[size_t(row)])] = row;
}

qsizetype RowStore::memoryUsed() const
{
    return m_memory + qsizetype(m_blocks.capacity() * sizeof(RowBlock) + m_runs.capacity() * sizeof(Run)
                                + m_chunkRuns.capacity() * sizeof(int)
                                + m_entries.capacity() * sizeof(m_entries.front())
                                + m_order.capacity() * sizeof(int));
}
