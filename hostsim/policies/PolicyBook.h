#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

class SqliteConnection;

// One security policy row in force: a profile's access through one interface during
// one period of a day.
struct SecurityPolicy
{
    QString profile;
    QString exitType;
    QTime start;
    QTime end; // midnight: the end of the day
    QString day; // "All" or an English weekday name
    bool allowAccess = true;
    QString proxyUser; // "*NONE" or a profile
    bool audit = false;
    int localPort = 0; // an exclusion that spares this local port; 0 for none

    bool covers(const QDateTime &when) const;
};

// The security policies the host enforces: as the policy tables held them when a
// profile's policies were last reloaded (YKAUDOPR), not as they are now. Shared by all
// sessions of a host.
class PolicyBook
{
public:
    // Reads the rows of `profile` ("*ALL" for every profile) from YKMONSEC through
    // `connection`; the rows of template assignments are not security policies.
    bool reload(SqliteConnection &connection, const QString &profile, QString *error);

    // What governs a user's access through an interface at a time: the user's own
    // policies, else its group's, else *PUBLIC's; among the first of these that has
    // policies for the interface, the one whose period covers the time (none when no
    // period covers it: the interface is then open).
    struct Verdict
    {
        bool governed = false; // some profile's policies apply to the user
        std::optional<SecurityPolicy> policy;
    };
    Verdict find(const QString &user, const QString &group, const QString &exitType, const QDateTime &when) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QList<SecurityPolicy>> m_byProfile;
};
