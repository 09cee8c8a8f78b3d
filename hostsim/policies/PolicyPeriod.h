#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The period of a day a policy row holds for: from start to end (an end of midnight or
// of 23:59:59 is the end of the day) on "All" days or one English weekday.
struct PolicyPeriod
{
    QTime start;
    QTime end;
    QString day;

    // From the row's "hh:mm:ss" texts; invalid when a time does not read.
    static PolicyPeriod fromRow(const QVariant &start, const QVariant &end, const QVariant &day);
    bool isValid() const { return start.isValid() && end.isValid(); }
    bool covers(const QDateTime &when) const;
};

// What governs a user's requests through an interface at a time: the user's own
// policies, else its group's, else *PUBLIC's; among the first of these that has
// policies for the interface, the one whose period covers the time (none when no
// period covers it). `Policy` has `exitType` and `period`.
template<class Policy>
struct PolicyVerdict
{
    bool governed = false; // some profile's policies apply to the user
    std::optional<Policy> policy;
};

template<class Policy>
PolicyVerdict<Policy> findPolicy(const QHash<QString, QList<Policy>> &byProfile, const QString &user,
                                 const QString &group, const QString &exitType, const QDateTime &when)
{
    for (const QString &profile : {user, group, QStringLiteral("*PUBLIC")}) {
        if (profile.isEmpty())
            continue;
        bool hasPolicies = false;
        for (const Policy &policy : byProfile.value(profile)) {
            if (policy.exitType != exitType)
                continue;
            hasPolicies = true;
            if (policy.period.covers(when))
                return {true, policy};
        }
        if (hasPolicies)
            return {true, std::nullopt};
    }
    return {};
}
