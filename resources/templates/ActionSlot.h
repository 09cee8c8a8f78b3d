#pragma once

#include <QString>

// When an action of a threshold applies: at a minimum CPU use of the system ("*NONE"
// or "10" .. "90") and to which jobs ("A" all, "B" batch, "I" interactive).
struct ActionScope
{
    QString cpu = QStringLiteral("*NONE");
    QString jobTypes = QStringLiteral("A");

    friend bool operator==(const ActionScope &, const ActionScope &) = default;
};

// The actions one threshold takes when a query's estimated time reaches it, with their
// details; the defaults are those of a new threshold.
struct ActionSlot
{
    bool log = false;

    bool message = false;
    QString queueLibrary = QStringLiteral("QSYS");
    QString queueName = QStringLiteral("QSYSOPR");

    bool changeJob = false;
    QString priority = QStringLiteral("*SAME");
    QString timeSliceEndPool = QStringLiteral("*SAME");
    QString timeSlice = QStringLiteral("*SAME");
    ActionScope jobScope;

    bool changeQuery = false;
    QString parallelism = QStringLiteral("*SYSVAL");
    QString degree = QStringLiteral("2");
    bool async = false;
    ActionScope queryScope;

    bool callProgram = false;
    QString programLibrary = QStringLiteral("*NONE");
    QString programName = QStringLiteral("*NONE");

    bool cancel = false;
    bool warn = false;
    ActionScope cancelScope;

    // A call is made only with both a library and a program named.
    bool calls() const;
    // The actions written for the threshold: L, M, J, Q, C (when it calls) and E.
    int count() const;

    friend bool operator==(const ActionSlot &, const ActionSlot &) = default;
};
