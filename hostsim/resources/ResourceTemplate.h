#pragma once

#include <QList>
#include <QString>
#include <QTime>

// One action of a threshold, as YKTEMPLACT holds it.
struct ThresholdAction
{
    QChar letter;      // L, M, J, Q, C or E
    QString detail;    // M: "LIB/QUEUE"; C: "CALL LIB/PGM"
    QString priority;  // J
    QString timeSlice; // J
    QString parallel;  // Q
    QString tasks;     // Q
    QString asyncJobs; // Q
    bool warn = false; // E
    QString jobs;      // job types acted on: "A" all, "B" batch, "I" interactive

    // Server jobs, which serve the host's request protocol, are batch jobs.
    bool actsOnServerJobs() const { return jobs != QLatin1String("I"); }
};

// A threshold of estimated run time with the actions taken above it.
struct Threshold
{
    int seconds = 0; // 0: not used
    QList<ThresholdAction> actions;
};

// A resource policy template as the governor enforces it: permission, the resource
// defaults that become a job's attributes, four thresholds and the tracking options.
struct ResourceTemplate
{
    QString name;
    QString exitType;
    bool takeActions = true; // false: the actions are only logged
    bool allowAccess = true;
    QString jobType; // "" all job types, "B" batch only, "I" interactive only
    QString parallel;
    QString tasks;
    QString queryLimit;
    QString asyncJobs;
    QString priority;
    QString timeSlice;
    QString optionsLibrary;
    Threshold thresholds[4];

    // Tracking: each event kind is logged only when its option is on.
    bool trackUse = false;
    bool trackStatements = false;
    bool logThreshold[4] = {false, false, true, true};
    bool logDefaults = false;
    bool logFailures = true;

    bool appliesToServerJobs() const { return jobType != QLatin1String("I"); }
    bool hasThresholds() const;
    // The highest used threshold the estimate reaches (0-3), or -1.
    int thresholdReached(double seconds) const;
};

// A named frame of the day; one whose end is not after its start runs past midnight.
struct TimeFrame
{
    int id = 0;
    QTime start;
    QTime end;

    bool covers(const QTime &time) const;
};
