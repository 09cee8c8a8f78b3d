#pragma once

#include "tests/hostsim/HostFaults.h"

#include "hostsim/server/HostSession.h"

// A session that fails as its host's faults are armed: a call answered with a server
// message in place of its program, calls held up, a reply cut halfway.
class FaultySession : public HostSession
{
public:
    FaultySession(std::shared_ptr<HostContext> context, qintptr socket, std::shared_ptr<HostFaults::Armed> faults);

protected:
    bool runGuarded(const CallRequest &request, const std::shared_ptr<HostProgram> &program,
                    SessionCall &call) override;
    bool sendReply(const QByteArray &reply, bool compress) override;

private:
    std::shared_ptr<HostFaults::Armed> m_faults;
};
