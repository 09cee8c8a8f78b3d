#pragma once

#include <QString>
#include <QStringList>

// A queue of SQL statements run on the main window's active system, one call each,
// on a worker thread while the user interface waits behind the input filter. With
// AutoCommit (and without NoCommit) a "COMMIT" follows the queue; NoCommit runs the
// statements through YKSQLEXEC0. A statement "END" ends the queue.
class TRunSql
{
public:
    TRunSql() = default;

    bool AutoCommit = true;
    bool NoCommit = false;
    bool ShowErrorMsg = true;

    void AddSql(const QString &statement);
    // Replaces the queue by a copy of the list.
    void AddSqlList(const QStringList &statements);
    const QStringList &SqlList() const { return m_sqlList; }

    // Runs the queue; returns when it has run. The queue stays as it is.
    void Execute();

    bool ThreadActive() const { return m_threadActive; }
    // Whether a statement (or the commit) of the last run failed, and the last
    // server message of that run.
    bool ErrorOccurred() const { return m_error; }
    QString msg() const { return m_msg; }

private:
    QStringList m_sqlList;
    bool m_threadActive = false;
    bool m_error = false;
    QString m_msg;
};
