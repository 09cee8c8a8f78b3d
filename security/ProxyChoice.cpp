/*
 * Works out which proxy profile names a policy writer may pick. `offered` always puts "*NONE"
 * first and then adds the listed profiles that are not groups, in list order. Profiles that raise
 * authority are added only when the writer counts as the officer. The writer name is trimmed and
 * upper-cased first, so " qsecofr " counts as the officer and is offered every non-group profile.
 */
#include "security/ProxyChoice.h"

#include <algorithm>

namespace {

const QString officerProfile = QStringLiteral("QSECOFR");

// True for the officer profile itself or for a profile holding either one of the two special
// authorities.
bool raisesAuthority(const PolicyText::ListedProfile &profile)
{
    return profile.name == officerProfile || profile.specialAuthorities.contains(QLatin1String("*ALLOBJ"))
           || profile.specialAuthorities.contains(QLatin1String("*SECADM"));
}

// The officer is the officer profile by name, or a listed profile of the writer's name that holds
// both authorities; one of the two is not enough.
bool isOfficer(const QList<PolicyText::ListedProfile> &profiles, const QString &writer)
{
    if (writer == officerProfile)
        return true;
    const auto own = std::find_if(profiles.cbegin(), profiles.cend(),
                                  [&writer](const PolicyText::ListedProfile &profile) { return profile.name == writer; });
    return own != profiles.cend() && own->specialAuthorities.contains(QLatin1String("*ALLOBJ"))
           && own->specialAuthorities.contains(QLatin1String("*SECADM"));
}

} // namespace

QStringList ProxyChoice::offered(const QList<PolicyText::ListedProfile> &profiles, const QString &writer)
{
    const bool officer = isOfficer(profiles, writer.trimmed().toUpper());
    QStringList names{QStringLiteral("*NONE")};
    for (const PolicyText::ListedProfile &profile : profiles) {
        if (!profile.isGroup && (officer || !raisesAuthority(profile)))
            names << profile.name;
    }
    return names;
}
