#include "hostsim/authority/ObjectAuthority.h"

namespace {

struct Named
{
    ObjectAuthority authority;
    const char *name;
};

const Named names[] = {
    {ObjectAuthority::Use, "*USE"},
    {ObjectAuthority::Change, "*CHANGE"},
    {ObjectAuthority::All, "*ALL"},
};

} // namespace

QString ObjectAuthorities::name(ObjectAuthority authority)
{
    for (const Named &entry : names) {
        if (entry.authority == authority)
            return QLatin1String(entry.name);
    }
    return {};
}

std::optional<ObjectAuthority> ObjectAuthorities::fromName(const QString &name)
{
    for (const Named &entry : names) {
        if (name.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.authority;
    }
    return std::nullopt;
}
