#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the query and explain commands set in a host job and its later work reads: the database
// monitor's output file, the query attributes, the query options settings and the
// library list. It lives and ends with the job.
struct JobAttributes
{
    // The monitor's output file; empty while no monitor runs for the job.
    QString monitorLibrary;
    QString monitorFile;
    bool monitorActive() const { return !monitorFile.isEmpty(); }

    QString queryTimeLimit = QStringLiteral("*SYSVAL"); // *NOMAX, *SYSVAL or seconds
    // The limit in seconds a resource policy set (empty: none): the job's own commands
    // may lower its limit below it, but raise it only with job control authority.
    QString policyTimeLimit;
    // The resource policy whose defaults the job took, with the load of the policies
    // it came from: another policy, or a reload, gives them again.
    QString policyDefaults;
    QString degree = QStringLiteral("*SYSVAL");
    int tasks = 0; // with DEGREE(*NBRTASKS n)
    QString optionsLibrary;
    QString asyncJobs = QStringLiteral("*ANY"); // ASYNCJ: *ANY or *NONE
    bool applyRemote = true;                    // APYRMT
    bool logSql = false;                        // LOGSQL: SQL and optimizer messages to the job log

    // Query options settings by name (upper case).
    QMap<QString, QString> settings;

    // Set by CHGLIBL; empty: the job's initial order.
    QStringList libraryList;
};
