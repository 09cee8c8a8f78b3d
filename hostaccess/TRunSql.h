#pragma once

#include "hostaccess/QueueRunner.h"

// A queue of SQL statements run on one connection, one call each, on a worker thread
// while the user interface waits behind the input filter. With AutoCommit (and without
// NoCommit) a "COMMIT" follows the queue; NoCommit runs the statements through
// YKSQLEXEC0. A statement "END" ends the queue. Afterwards ErrorOccurred() and msg()
// tell whether a statement (or the commit) failed.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TRunSql : public QueueRunner
{
public:
    // Runs on that connection; none runs nothing, as when no system is connected.
    explicit TRunSql(TBsComm *connection) : QueueRunner(connection) {}

    bool AutoCommit = true;
    bool NoCommit = false;
    bool ShowErrorMsg = true;
    // The first failed statement ends the queue.
    bool StopOnError = false;

    void AddSql(const QString &statement);
    // Replaces the queue by a copy of the list.
    void AddSqlList(const QStringList &statements);
    const QStringList &SqlList() const { return m_queue; }

    // Runs the queue; returns when it has run. The queue stays as it is.
    void Execute();
};
