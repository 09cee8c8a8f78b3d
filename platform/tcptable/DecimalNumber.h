#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

// The number that a text of decimal digits writes, as the proc file system prints
// inodes and process ids; nothing for any other text or one past 64 bits.
inline std::optional<quint64> decimalNumber(std::string_view digits)
{
    constexpr size_t MaxDigits = 19;
    if (digits.empty() || digits.size() > MaxDigits)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + quint64(c - '0');
    }
    return value;
}
