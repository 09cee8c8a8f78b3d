#pragma once

#include <QString>
#include <QStringList>

class TBsComm;

// Statements that take effect together or not at all, on a connection: they run in one
// transaction with the commit held, then the unit is committed when all of them ran and
// rolled back when one failed. By default the first failure ends it and no box is shown:
// the caller tells the user what failed.
class UnitOfWork
{
public:
    struct Options
    {
        // The first failure ends the unit; off, the statements after it still run (and
        // are rolled back with it).
        bool stopAtFailure = true;
        // The host's errors are shown in the runners' error boxes as they come, those of
        // the COMMIT or ROLLBACK too.
        bool showErrors = false;
    };

    struct Outcome
    {
        bool committed = false;
        // The statement that failed first; "COMMIT" when the commit did; empty when the
        // queue could not run at all (no system connected).
        QString failedStatement;
        // Its position in the unit; -1 when the commit failed or nothing could run.
        int failedAt = -1;
        QString message; // the host's (last) message
    };

    // None runs nothing, as when no system is connected.
    static Outcome run(TBsComm *connection, const QStringList &statements);
    static Outcome run(TBsComm *connection, const QStringList &statements, Options options);

    // What to tell the user of a failed unit: `head` (what was not done), the statement
    // that failed and the host's message.
    static QString failureText(const Outcome &outcome, const QString &head);
};
