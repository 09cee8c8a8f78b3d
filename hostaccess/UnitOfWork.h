#pragma once

#include <QString>
#include <QStringList>

class TBsComm;

// Statements that take effect together or not at all, on a connection: they run in one
// transaction, the first failure ends it, and what ran before is rolled back. No box is
// shown: the caller tells the user what failed.
class UnitOfWork
{
public:
    struct Outcome
    {
        bool committed = false;
        // The statement that failed; "COMMIT" when the commit did; empty when the queue
        // could not run at all (no system connected).
        QString failedStatement;
        QString message; // the host's message
    };

    // None runs nothing, as when no system is connected.
    static Outcome run(TBsComm *connection, const QStringList &statements);

    // What to tell the user of a failed unit: `head` (what was not done), the statement
    // that failed and the host's message.
    static QString failureText(const Outcome &outcome, const QString &head);
};
