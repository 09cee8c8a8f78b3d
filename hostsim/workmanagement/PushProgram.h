#pragma once

#include "hostsim/server/HostProgram.h"
#include "hostsim/workmanagement/PushedConnections.h"

#include <memory>

// YKIP: a PC's push service hands over its TCP connection table (LOCALIP, NUMELEMS
// and LIST, laid out as TcpRows says), which the host keeps with who pushed it, for
// the PC the session comes from (see PushedConnections).
class PushProgram : public HostProgram
{
public:
    // Rows one call may carry: its request must fit the client's request buffer.
    static constexpr int MaxRows = 1361;

    explicit PushProgram(std::shared_ptr<PushedConnections> pushed);

    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<PushedConnections> m_pushed;
};
