#include "platform/RowBlock.h"

#include <QFile>

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

char *RowBlock::mapAligned(qsizetype size)
{
    const auto alignment = size_t(RowBlock::HugeSize);
    const size_t mapped = size_t(size) + alignment;
    void *at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<quintptr>(at);
    const quintptr aligned = (start + alignment - 1) & ~quintptr(alignment - 1);
    if (aligned > start)
        ::munmap(at, aligned - start);
    const quintptr end = aligned + quintptr(size);
    if (start + mapped > end)
        ::munmap(reinterpret_cast<void *>(end), start + mapped - end);
    auto *block = reinterpret_cast<char *>(aligned);
    ::madvise(block, size_t(size), MADV_HUGEPAGE);
    return block;
}

namespace {

// Maps `size` bytes (a multiple of the page size) with every page in place.
char *mapReady(qsizetype size)
{
    void *at = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<char *>(at);
}

// Whether the system hands out huge pages to blocks that ask for them.
bool hugePagesOffered()
{
    static const bool offered = [] {
        QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!setting.open(QIODevice::ReadOnly))
            return false;
        const QByteArray modes = setting.readAll();
        return modes.contains("[always]") || modes.contains("[madvise]");
    }();
    return offered;
}

// Below this a block comes from the heap, whose pages are often in use already.
constexpr qsizetype ReadyMinimum = 64 * 1024;
// From this on a ready block takes a huge page.
constexpr qsizetype ReadyHugeMinimum = 256 * 1024;
constexpr qsizetype PageSize = 4096;

qsizetype roundedUp(qsizetype size, qsizetype unit)
{
    return (size + unit - 1) / unit * unit;
}

} // namespace

RowBlock::RowBlock(qsizetype size, Pages pages)
    : m_size(size)
    , m_mapped(size >= HugeSize || (pages == Pages::Ready && size >= ReadyMinimum))
{
    const bool ready = pages == Pages::Ready && size < HugeSize;
    if (size >= HugeSize || (ready && size >= ReadyHugeMinimum && hugePagesOffered())) {
        m_size = roundedUp(size, HugeSize);
        m_data = mapAligned(m_size);
        // Only what was asked for: should no huge page be free, the rest stays unset.
        if (m_data && ready)
            ::madvise(m_data, size_t(roundedUp(size, PageSize)), MADV_POPULATE_WRITE);
    } else if (m_mapped) {
        m_size = roundedUp(size, PageSize);
        m_data = mapReady(m_size);
    } else {
        m_data = static_cast<char *>(std::malloc(size_t(std::max<qsizetype>(size, 1))));
    }
    if (!m_data)
        throw std::bad_alloc();
}

RowBlock::~RowBlock()
{
    release();
}

RowBlock::RowBlock(RowBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(other.m_mapped)
{
}

RowBlock &RowBlock::operator=(RowBlock &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = other.m_mapped;
    }
    return *this;
}

void RowBlock::release()
{
    if (!m_data)
        return;
    if (m_mapped)
        ::munmap(m_data, size_t(m_size));
    else
        std::free(m_data);
    m_data = nullptr;
}
