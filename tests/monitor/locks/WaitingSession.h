#pragma once

#include "tests/hostsim/HostClient.h"

#include <QString>

#include <memory>

class HostSimulator;

// A session of its own over real TCP that sends a host command which is to wait (for a
// lock, a mutex, a semaphore) and reads its reply later.
class WaitingSession
{
public:
    // Signs on to `host` as the fixture's user; job() names its job.
    bool signOn(HostSimulator &host);
    QString job() const { return m_job; }
    HostClient &client() { return m_client; }

    // Sends the command without reading its reply.
    bool start(const QString &command);
    // The reply of the command started last (waits for it).
    CallReply reply();

private:
    HostClient m_client;
    QString m_job;
    QString m_command;
};
