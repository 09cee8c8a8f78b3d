#include "hostaccess/RowStore.h"

#include "hostaccess/TBsRow.h"

#include <cstring>

namespace {

// A row is a header word (value count, and a flag for wide offsets), the end offset
// of each value relative to the row's bytes, then the bytes. Offsets are 16 bits
// unless the row's bytes exceed that.
constexpr quint16 WideFlag = 0x8000;
constexpr qsizetype BlockSize = 1 << 20;

struct RowHeader
{
    int count;
    bool wide;
};

RowHeader header(const char *row)
{
    quint16 word;
    std::memcpy(&word, row, sizeof word);
    return {word & ~WideFlag, (word & WideFlag) != 0};
}

qsizetype endOffset(const char *row, const RowHeader &h, int field)
{
    const char *at = row + sizeof(quint16);
    if (h.wide) {
        quint32 end;
        std::memcpy(&end, at + field * sizeof end, sizeof end);
        return end;
    }
    quint16 end;
    std::memcpy(&end, at + field * sizeof end, sizeof end);
    return end;
}

const char *rowBytes(const char *row, const RowHeader &h)
{
    return row + sizeof(quint16) + h.count * (h.wide ? sizeof(quint32) : sizeof(quint16));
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
    Q_ASSERT(count >= 0 && count < WideFlag);
    qsizetype bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += values[i].size();
    const bool wide = bytes > 0xFFFF;
    const qsizetype offsetSize = wide ? sizeof(quint32) : sizeof(quint16);
    char *row = allocate(sizeof(quint16) + count * offsetSize + bytes);

    const quint16 word = quint16(count) | (wide ? WideFlag : 0);
    std::memcpy(row, &word, sizeof word);
    char *offsets = row + sizeof word;
    char *data = offsets + count * offsetSize;
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        if (!values[i].isEmpty())
            std::memcpy(data + end, values[i].data(), values[i].size());
        end += values[i].size();
        if (wide) {
            const quint32 e = quint32(end);
            std::memcpy(offsets + i * offsetSize, &e, sizeof e);
        } else {
            const quint16 e = quint16(end);
            std::memcpy(offsets + i * offsetSize, &e, sizeof e);
        }
    }
    m_rows.push_back(row);
}

void RowStore::append(RowStore &&other)
{
    if (other.m_blocks.empty())
        return;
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

char *RowStore::allocate(qsizetype size)
{
    if (m_blocks.empty() || m_blockUsed + size > m_blockSizes.back()) {
        const qsizetype blockSize = std::max(size, BlockSize);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        m_blockSizes.push_back(blockSize);
        m_blockUsed = 0;
    }
    char *at = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += size;
    return at;
}
