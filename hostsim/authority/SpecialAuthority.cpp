/*
 * Maps each SpecialAuthority to its *ALLOBJ-style name and back; both directions read the one
 * names table through NamedValues, so a new authority needs only a new row there.
 */
#include "hostsim/authority/SpecialAuthority.h"

#include "hostsim/authority/NamedValues.h"

namespace {

const NamedValue<SpecialAuthority> names[] = {
    {SpecialAuthority::AllObject, "*ALLOBJ"},
    {SpecialAuthority::SecurityAdministrator, "*SECADM"},
    {SpecialAuthority::JobControl, "*JOBCTL"},
};

} // namespace

QString SpecialAuthorities::name(SpecialAuthority authority)
{
    return NamedValues::name(names, authority);
}

std::optional<SpecialAuthority> SpecialAuthorities::fromName(const QString &name)
{
    return NamedValues::value(names, name);
}
