#pragma once

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class Job;

// A simulator in a temporary folder whose users sign on over real TCP, for tests in
// which one session acts on or reads another session's job.
class JobSessions
{
public:
    static inline const QString password = QStringLiteral("at-work");

    // Makes the host with these users.
    bool create(const QStringList &users);
    bool start(const HostSettings &settings);
    void stop() { m_host.reset(); }

    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    // The job of the session that called last.
    std::shared_ptr<Job> lastJob() const;

    HostSimulator &host() const { return *m_host; }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};
