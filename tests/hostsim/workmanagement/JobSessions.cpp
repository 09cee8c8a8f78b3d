/*
 * Runs the host simulator in the temporary folder. create sets up the host and adds the users with
 * the shared password, and stops at the first user that fails. start builds and starts the
 * simulator. signedOn connects a client to the simulator's port, and lastJob finds the job behind
 * the most recent call. start must come before signedOn and lastJob, because both dereference
 * m_host.
 */
#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostsim/jobs/Job.h"

bool JobSessions::create(const QStringList &users)
{
    QString error;
    if (!HostSimulator::initHost(m_dir.path(), &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    for (const QString &user : users) {
        if (!HostSimulator(m_dir.path()).addUser(user, password))
            return false;
    }
    return true;
}

bool JobSessions::start(const HostSettings &settings)
{
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    return m_host->start();
}

std::unique_ptr<HostClient> JobSessions::signedOn(const QString &user) const
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

std::shared_ptr<Job> JobSessions::lastJob() const
{
    const QList<ReceivedCall> calls = m_host->calls();
    return calls.isEmpty() ? nullptr : m_host->jobs().find(calls.last().job);
}
