#pragma once

#include "hostsim/policies/ProfilePolicies.h"

#include <QString>

class HostContext;

// One security policy row in force: a profile's access through one interface during
// one period of a day.
struct SecurityPolicy
{
    QString profile;
    QString exitType;
    PolicyPeriod period;
    bool allowAccess = true;
    QString proxyUser; // "*NONE" or a profile
    bool audit = false;
    int localPort = 0; // an exclusion that spares this local port; 0 for none
    // What the reload found of the proxy: a profile, a group profile, and whether a
    // security officer wrote the row that names it.
    bool proxyExists = false;
    bool proxyIsGroup = false;
    bool proxyNamedByOfficer = false;

    bool hasProxy() const { return !proxyUser.isEmpty() && proxyUser != QLatin1String("*NONE"); }
};

// The security policies the host enforces: as the policy tables held them when a
// profile's policies were last reloaded (YKAUDOPR), not as they are now. Shared by all
// sessions of a host.
class PolicyBook
{
public:
    // `host` tells who each proxy is and who wrote the row naming it.
    explicit PolicyBook(const HostContext &host);

    // Reads the rows of `profile` ("*ALL" for every profile) from YKMONSEC through
    // `connection`; the rows of template assignments are not security policies.
    bool reload(SqliteConnection &connection, const QString &profile, QString *error);

    // What governs a user's access (see findPolicy); no policy: the interface is open.
    using Verdict = PolicyVerdict<SecurityPolicy>;
    Verdict find(const QString &user, const QString &group, const QString &exitType, const QDateTime &when) const;

private:
    SecurityPolicy fromRow(const QVariantList &row) const;

    const HostContext &m_host;
    ProfilePolicies<SecurityPolicy> m_policies;
};
