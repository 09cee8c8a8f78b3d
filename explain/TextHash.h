#pragma once

#include <QStringView>

#include <cstdint>
#include <cstring>

// A quick hash of a short text, four characters at a time: the build hashes the texts
// it keeps and the names it files chains under, nearly all of them a few characters long.
inline size_t textHash(QStringView text, size_t seed = 0) noexcept
{
    constexpr std::uint64_t factor = 0x9e3779b97f4a7c15u;
    const char16_t *at = text.utf16();
    qsizetype left = text.size();
    std::uint64_t hash = (std::uint64_t(left) ^ seed) * factor;
    for (; left >= 4; at += 4, left -= 4) {
        std::uint64_t four;
        std::memcpy(&four, at, sizeof four);
        hash = (hash ^ four) * factor;
    }
    if (left > 0) {
        std::uint64_t rest = 0;
        for (; left > 0; ++at, --left)
            rest = rest << 16 | *at;
        hash = (hash ^ rest) * factor;
    }
    return size_t(hash ^ (hash >> 32));
}
