#pragma once

#include <QString>
#include <QStringList>

class QueueWorker;
class TBsComm;

// What the SQL and command queues share: the queue, the wait for their worker on the
// connection it runs on, and the outcome of the last run.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class QueueRunner
{
public:
    TBsComm *connection() const { return m_connection; }
    bool ThreadActive() const { return m_threadActive; }
    // Whether a call of the last run failed, and the last server message of that run.
    bool ErrorOccurred() const { return m_error; }
    QString msg() const { return m_msg; }
    // The position in the queue of the first statement or command that failed, -1 when none did.
    int failedAt() const { return m_failedAt; }

protected:
    explicit QueueRunner(TBsComm *connection) : m_connection(connection) {}
    ~QueueRunner() = default;

    // Runs the worker behind the input filter and takes over its outcome.
    void run(QueueWorker &worker);

    QStringList m_queue;

private:
    TBsComm *m_connection;
    bool m_threadActive = false;
    bool m_error = false;
    int m_failedAt = -1;
    QString m_msg;
};
