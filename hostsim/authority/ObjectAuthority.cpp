/*
 * Maps each object authority to its host name and back through the one table below, so both
 * directions use the same names.
 */
#include "hostsim/authority/ObjectAuthority.h"

#include "hostsim/authority/NamedValues.h"

namespace {

const NamedValue<ObjectAuthority> names[] = {
    {ObjectAuthority::Use, "*USE"},
    {ObjectAuthority::Change, "*CHANGE"},
    {ObjectAuthority::All, "*ALL"},
};

} // namespace

QString ObjectAuthorities::name(ObjectAuthority authority)
{
    // An authority missing from the table gives an empty name.
    return NamedValues::name(names, authority);
}

std::optional<ObjectAuthority> ObjectAuthorities::fromName(const QString &name)
{
    return NamedValues::value(names, name);
}
