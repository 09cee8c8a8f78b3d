/*
 * Decides whether a security policy may run requests under a proxy profile. `of` looks the profile
 * up in the user store. `refusal` checks one proxy before requests run under it. `refusedRows`
 * checks the proxies named by the policy rows a writer is about to commit. A proxy raises
 * authority when it is a security officer or holds *ALLOBJ or *SECADM, and such a proxy is refused
 * unless a security officer named it.
 */
#include "hostsim/policies/ProxyRule.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/users/UserStore.h"

namespace {

// True when the profile is a security officer or holds either special authority; a profile with
// none of the three passes.
bool raisesAuthority(const HostAuthority &authority, const QString &profile)
{
    return authority.isSecurityOfficer(profile) || authority.hasSpecialAuthority(profile, SpecialAuthority::AllObject)
        || authority.hasSpecialAuthority(profile, SpecialAuthority::SecurityAdministrator);
}

HostMessage notAuthorizedTo(const QString &profile)
{
    return {QStringLiteral("CPF2217"), QStringLiteral("Not authorized to user profile %1.").arg(profile)};
}

} // namespace

namespace ProxyRule {

Proxy of(const HostContext &host, const QString &name)
{
    // Whether the profile exists is taken from whether the store returned a profile with a name:
    // an empty name means none was found.
    const UserProfile profile = UserStore(host.storage()).profile(name);
    return {name, !profile.name.isEmpty(), profile.isGroup};
}

std::optional<HostMessage> refusal(const HostContext &host, const Proxy &proxy, bool namedByOfficer)
{
    // Existence is checked first, so a missing profile gets CPF2204 rather than CPF2217, even when
    // it is also a group.
    if (!proxy.exists)
        return HostMessage{QStringLiteral("CPF2204"), QStringLiteral("User profile %1 not found.").arg(proxy.name)};
    // A group profile signs on as nobody: no request runs as one.
    if (proxy.isGroup || (!namedByOfficer && raisesAuthority(host.authority(), proxy.name)))
        return notAuthorizedTo(proxy.name);
    return std::nullopt;
}

std::optional<HostMessage> refusedRows(const HostContext &host, SqliteConnection &connection, const QString &writer,
                                       const QList<qint64> &rows)
{
    const HostAuthority &authority = host.authority();
    // A security officer may name any proxy, so no row is read for one.
    if (authority.isSecurityOfficer(writer))
        return std::nullopt;
    const SqliteConnection::Trusted trusted(connection);
    // Only rows with a blank TEMPLNAME are policies; for a template assignment the query returns
    // no row, the name reads as empty and the row passes.
    const QString proxyOf = QStringLiteral("SELECT PROXYUSER FROM YKDATA.YKMONSEC WHERE ROWID = ? AND TEMPLNAME = ' '");
    for (qint64 row : rows) {
        ResultTable found;
        // A failed read refuses the whole commit with CPF9898 instead of letting the rows pass
        // unread.
        if (!connection.run(proxyOf, {row}, &found, nullptr))
            return HostMessage{QStringLiteral("CPF9898"), QStringLiteral("The policy rows written could not be read.")};
        // Names are trimmed and upper-cased before the check; an empty name and *NONE name no
        // proxy, and the first raising proxy in row order is the one refused.
        const QString name = found.rows.value(0).value(0).toString().trimmed().toUpper();
        if (!name.isEmpty() && name != QLatin1String("*NONE") && raisesAuthority(authority, name))
            return notAuthorizedTo(name);
    }
    return std::nullopt;
}

} // namespace ProxyRule
