#pragma once

#include "hostsim/policies/ProfilePolicies.h"

#include <QString>

// One monitoring policy row in force: what the host records of a profile's jobs
// through one interface during one period.
struct MonitoringPolicy
{
    QString profile;
    QString exitType;
    PolicyPeriod period;
    QString accountingCode; // "*SAME": the job keeps its own
    bool logConnection = false;
    bool auditStatements = false; // AUDSQL
    bool startDebug = false;
    bool keepJobLog = false;
    QString outputQueue;
    QString outputQueueLibrary;
    bool requestsInJobLog = false; // AUDOPJL
};

// The monitoring policies the host applies: as YKMONAUD held them when a profile's
// policies were last reloaded (YKAUDOPR with "MONITOR" or "*ALL"). Shared by all
// sessions of a host.
class AuditBook
{
public:
    // Reads the policy rows (blank TEMPLNAME) of `profile` ("*ALL" for every profile).
    bool reload(SqliteConnection &connection, const QString &profile, QString *error);
    PolicyVerdict<MonitoringPolicy> find(const QString &user, const QString &group, const QString &exitType,
                                         const QDateTime &when) const;

private:
    ProfilePolicies<MonitoringPolicy> m_policies;
};
