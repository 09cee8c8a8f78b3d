#pragma once

#include <QtGlobal>

// One block of memory for many rows: a row store's, a sort's room, a report's. A
// block of HugeSize or more is mapped on its own, aligned to HugeSize and backed by
// huge pages where the system offers them: one page fault per 2 MB instead of one per
// 4 KB is most of the cost of receiving a big result, and unmapping gives the memory
// straight back when the rows go. Smaller blocks come from the heap, so that a small
// result holds little.
class RowBlock
{
public:
    static constexpr qsizetype HugeSize = qsizetype(2) << 20;

    // When a block's fresh pages are set up: as they are first touched, or all at
    // once when the block is made, for a block that will be written through at once
    // (one call instead of a page fault for each 4 KB, which costs microseconds on a
    // virtual machine). Only blocks below HugeSize and of a few pages or more are made
    // ready; the others are what they would be anyway. A ready block of a few hundred
    // KB or more takes a whole huge page where the system offers them: one is set up in
    // about the time of 30 small pages, and a sort that scatters its writes over the
    // block then misses no address translations.
    enum class Pages { OnFirstTouch, Ready };

    // Throws std::bad_alloc when the memory cannot be had.
    explicit RowBlock(qsizetype size, Pages pages = Pages::OnFirstTouch);
    ~RowBlock();
    RowBlock(RowBlock &&other) noexcept;
    RowBlock &operator=(RowBlock &&other) noexcept;
    RowBlock(const RowBlock &) = delete;
    RowBlock &operator=(const RowBlock &) = delete;

    // Maps `size` bytes (a multiple of HugeSize) at an address aligned to HugeSize, so
    // that the kernel can back every part of it with huge pages; nullptr when the
    // system has no memory for it. The caller gives it back with munmap.
    static char *mapAligned(qsizetype size);

    char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_mapped = false;
};
