#pragma once

#include <QStringView>

#include <cstdint>
#include <cstring>

// A quick hash and comparison of short texts: the build hashes and compares the texts it
// keeps and the names it files chains under, nearly all of them a few characters long.
// Both read whole words, the last one overlapping the one before, so that a text of up
// to eight characters costs two reads and no loop.
namespace TextWords {
inline std::uint64_t four(const char16_t *at) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline std::uint32_t two(const char16_t *at) noexcept
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
} // namespace TextWords

inline size_t textHash(QStringView text, size_t seed = 0) noexcept
{
    using namespace TextWords;
    constexpr std::uint64_t factor = 0x9e3779b97f4a7c15u;
    const char16_t *at = text.utf16();
    const qsizetype size = text.size();
    std::uint64_t hash = (std::uint64_t(size) ^ seed) * factor;
    if (size >= 4) {
        const char16_t *const last = at + size - 4;
        for (; at < last; at += 4)
            hash = (hash ^ four(at)) * factor;
        hash = (hash ^ four(last)) * factor;
    } else if (size >= 2) {
        hash = (hash ^ (std::uint64_t(two(at)) << 32 | two(at + size - 2))) * factor;
    } else if (size == 1) {
        hash = (hash ^ *at) * factor;
    }
    return size_t(hash ^ (hash >> 32));
}

inline bool sameText(QStringView a, QStringView b) noexcept
{
    using namespace TextWords;
    const qsizetype size = a.size();
    if (size != b.size())
        return false;
    const char16_t *const x = a.utf16();
    const char16_t *const y = b.utf16();
    if (size >= 4) {
        const qsizetype last = size - 4;
        for (qsizetype i = 0; i < last; i += 4) {
            if (four(x + i) != four(y + i))
                return false;
        }
        return four(x + last) == four(y + last);
    }
    if (size >= 2)
        return two(x) == two(y) && two(x + size - 2) == two(y + size - 2);
    return size == 0 || *x == *y;
}
