#include "hostsim/authority/SpecialAuthority.h"

namespace {

struct Named
{
    SpecialAuthority authority;
    const char *name;
};

const Named names[] = {
    {SpecialAuthority::AllObject, "*ALLOBJ"},
    {SpecialAuthority::SecurityAdministrator, "*SECADM"},
    {SpecialAuthority::JobControl, "*JOBCTL"},
};

} // namespace

QString SpecialAuthorities::name(SpecialAuthority authority)
{
    for (const Named &entry : names) {
        if (entry.authority == authority)
            return QLatin1String(entry.name);
    }
    return {};
}

std::optional<SpecialAuthority> SpecialAuthorities::fromName(const QString &name)
{
    for (const Named &entry : names) {
        if (name.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.authority;
    }
    return std::nullopt;
}
