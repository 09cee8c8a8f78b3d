/*
 * Lists user profiles from the UserStore that match SUBSET, each as name, group flag, text and the
 * special authorities HostAuthority grants. When the call carries a CONFIG parameter, no profile
 * is read and an empty set of records with the same four fields is sent.
 */
#include "hostsim/handlers/ListUsersProgram.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/users/UserStore.h"

namespace {

// *USER and *ALL match every profile, *GROUP only group profiles, and any other value starting
// with a star none. A plain name matches the profiles whose group equals it exactly, so "SALES"
// lists the members of SALES, not SALES itself.
bool inSubset(const UserProfile &profile, const QString &subset)
{
    if (subset == QLatin1String("*USER") || subset == QLatin1String("*ALL"))
        return true;
    if (subset == QLatin1String("*GROUP"))
        return profile.isGroup;
    if (subset.startsWith(u'*'))
        return false;
    return profile.group == subset;
}

// The profile's special authorities, blank separated: who may name it as a proxy
// depends on them.
QString specialAuthorities(const HostAuthority &authority, const QString &profile)
{
    QStringList names;
    // Only these three authorities are checked, in this order, so SPCAUT names at most three of
    // them.
    for (const SpecialAuthority special :
         {SpecialAuthority::AllObject, SpecialAuthority::SecurityAdministrator, SpecialAuthority::JobControl}) {
        if (authority.hasSpecialAuthority(profile, special))
            names << SpecialAuthorities::name(special);
    }
    return names.join(u' ');
}

} // namespace

void ListUsersProgram::run(ProgramCall &call, HostSession &session)
{
    const QString subset = call.text(QStringLiteral("SUBSET")).trimmed().toUpper();
    QList<QStringList> rows;
    // Only the presence of CONFIG matters, not its value.
    if (!call.hasParameter(QStringLiteral("CONFIG"))) {
        for (const UserProfile &profile : UserStore(session.context().storage()).profiles()) {
            if (inSubset(profile, subset))
                rows << QStringList{profile.name, profile.isGroup ? QStringLiteral("Y") : QStringLiteral("N"),
                                    profile.text, specialAuthorities(session.context().authority(), profile.name)};
        }
    }
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("PROFILE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("GRPIND"), Wire::RemoteChar, 1),
                           FieldDescription(QStringLiteral("DESC"), Wire::RemoteChar, 50),
                           FieldDescription(QStringLiteral("SPCAUT"), Wire::RemoteChar, 30)},
                          rows);
}
