#pragma once

#include <QString>

#include <optional>

// A table of an enumeration's values and the host's names for them ("*ALLOBJ", "*USE").
template<typename Enum>
struct NamedValue
{
    Enum value;
    const char *name;
};

namespace NamedValues {

template<typename Enum, std::size_t Size>
QString name(const NamedValue<Enum> (&table)[Size], Enum value)
{
    for (const NamedValue<Enum> &entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return {};
}

// Case and surrounding blanks do not matter.
template<typename Enum, std::size_t Size>
std::optional<Enum> value(const NamedValue<Enum> (&table)[Size], const QString &name)
{
    for (const NamedValue<Enum> &entry : table) {
        if (name.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

} // namespace NamedValues
