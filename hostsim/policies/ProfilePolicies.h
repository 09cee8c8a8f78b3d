#pragma once

#include "hostsim/policies/PolicyPeriod.h"
#include "hostsim/sql/SqliteConnection.h"

#include <functional>
#include <mutex>

// The policy rows of one policy table as the host applies them: as the table held them
// when a profile's policies were last reloaded, not as it is now. Shared by all sessions
// of a host. `Policy` has `profile`, `exitType` and `period`.
template<class Policy>
class ProfilePolicies
{
public:
    using FromRow = std::function<Policy(const QVariantList &row)>;

    // Runs `select` (the simulator's own text, "%1" where the condition on PROFILE goes
    // for one profile) for `profile`, or for every profile with "*ALL", and keeps the rows
    // whose period reads: a row whose times do not read is no period the host can apply.
    // Profile names compare upper-cased and without blanks around them, as the host's do.
    bool reload(SqliteConnection &connection, const QString &select, const FromRow &fromRow, const QString &profile,
                QString *error)
    {
        const bool all = profile == QLatin1String("*ALL");
        ResultTable rows;
        SqlError failure;
        const SqliteConnection::Trusted trusted(connection);
        if (!connection.run(select.arg(all ? QString() : QStringLiteral(" AND UPPER(TRIM(PROFILE)) = ?")),
                            all ? QVariantList() : QVariantList{profile}, &rows, &failure)) {
            *error = failure.text;
            return false;
        }
        QHash<QString, QList<Policy>> loaded;
        for (const QVariantList &row : std::as_const(rows.rows)) {
            Policy policy = fromRow(row);
            if (policy.period.isValid())
                loaded[policy.profile] << policy;
        }
        const std::lock_guard lock(m_mutex);
        if (all)
            m_byProfile = loaded;
        else
            m_byProfile.insert(profile, loaded.value(profile));
        return true;
    }

    PolicyVerdict<Policy> find(const QString &user, const QString &group, const QString &exitType,
                               const QDateTime &when) const
    {
        const std::lock_guard lock(m_mutex);
        return findPolicy(m_byProfile, user, group, exitType, when);
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QList<Policy>> m_byProfile;
};
