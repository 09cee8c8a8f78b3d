#include "hostaccess/RowStore.h"

#include "hostaccess/TBsRow.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A row is a header word (value count, and the width of its offsets), the end
// offset of each value relative to the row's bytes, then the bytes. Offsets take
// one byte while the row's bytes stay below 256, two below 65536, else four.
constexpr int WidthShift = 14;
constexpr quint16 CountMask = (1 << WidthShift) - 1;
// Blocks are large pages where the system offers them: a page fault per 2 MB
// instead of one per 4 KB is most of the cost of storing a big result.
constexpr qsizetype BlockSize = qsizetype(2) << 20;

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
RowStore::RowStore(RowStore &&other) noexcept = default;
RowStore &RowStore::operator=(RowStore &&other) noexcept = default;

int RowStore::fieldCount(int row) const
{
    return header(m_rows[row]).count;
}

QByteArrayView RowStore::rawValue(int row, int field) const
{
    if (row < 0 || row >= count())
        return {};
    const char *at = m_rows[row];
    const RowHeader h = header(at);
    if (field < 0 || field >= h.count)
        return {};
    const qsizetype begin = field == 0 ? 0 : endOffset(at, h, field - 1);
    const qsizetype end = endOffset(at, h, field);
    return QByteArrayView(rowBytes(at, h) + begin, end - begin);
}

QString RowStore::value(int row, int field) const
{
    return QString::fromLatin1(rawValue(row, field));
}

TBsRow RowStore::row(int row) const
{
    return TBsRow(this, row);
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
    m_rows.push_back(row);
}

void RowStore::append(RowStore &&other)
{
    if (other.m_blocks.empty())
        return;
    other.trimLastBlock();
    // The other store's partly used last block becomes one of ours, but new rows
    // keep going into our own current block.
    const auto insertAt = m_blocks.empty() ? 0 : m_blocks.size() - 1;
    for (auto &block : other.m_blocks)
        m_blocks.insert(m_blocks.begin() + insertAt, std::move(block));
    m_blockSizes.insert(m_blockSizes.begin() + insertAt, other.m_blockSizes.begin(),
                        other.m_blockSizes.end());
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    if (insertAt == 0)
        m_blockUsed = other.m_blockUsed;
    other.m_blocks.clear();
    other.m_blockSizes.clear();
    other.m_rows.clear();
    other.m_blockUsed = 0;
}

void RowStore::clear()
{
    *this = RowStore();
}

void RowStore::reorder(const std::vector<int> &order)
{
    Q_ASSERT(order.size() == m_rows.size());
    std::vector<const char *> rows;
    rows.reserve(order.size());
    for (int from : order)
        rows.push_back(m_rows[from]);
    m_rows.swap(rows);
}

qsizetype RowStore::memoryUsed() const
{
    qsizetype total = qsizetype(m_rows.capacity() * sizeof(const char *));
    for (qsizetype size : m_blockSizes)
        total += size;
    return total;
}

void RowStore::FreeBlock::operator()(char *block) const
{
    std::free(block);
}

RowStore::Block RowStore::newBlock(qsizetype size)
{
    if (size < BlockSize)
        return Block(static_cast<char *>(std::malloc(size_t(std::max<qsizetype>(size, 1)))));
    const qsizetype rounded = (size + BlockSize - 1) / BlockSize * BlockSize;
    auto *block = static_cast<char *>(std::aligned_alloc(size_t(BlockSize), size_t(rounded)));
    if (block)
        ::madvise(block, size_t(rounded), MADV_HUGEPAGE);
    return Block(block);
}

// Moves the rows of a last block that is less than half used into a block of just
// their size, so that a store made of handed-over batches wastes little.
void RowStore::trimLastBlock()
{
    if (m_blockUsed >= m_blockSizes.back() / 2)
        return;
    const auto begin = reinterpret_cast<quintptr>(m_blocks.back().get());
    const auto end = begin + quintptr(m_blockUsed);
    Block trimmed = newBlock(m_blockUsed);
    if (!trimmed)
        throw std::bad_alloc();
    std::memcpy(trimmed.get(), m_blocks.back().get(), m_blockUsed);
    for (const char *&row : m_rows) {
        const auto at = reinterpret_cast<quintptr>(row);
        if (at >= begin && at < end)
            row = trimmed.get() + (at - begin);
    }
    m_blocks.back() = std::move(trimmed);
    m_blockSizes.back() = m_blockUsed;
}

char *RowStore::allocate(qsizetype size)
{
    if (m_blocks.empty() || m_blockUsed + size > m_blockSizes.back()) {
        const qsizetype blockSize = (std::max(size, BlockSize) + BlockSize - 1) / BlockSize * BlockSize;
        Block block = newBlock(blockSize);
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(std::move(block));
        m_blockSizes.push_back(blockSize);
        m_blockUsed = 0;
    }
    char *at = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += size;
    return at;
}
