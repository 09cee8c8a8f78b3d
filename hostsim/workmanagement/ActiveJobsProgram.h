#pragma once

#include "hostsim/server/HostProgram.h"
#include "hostsim/workmanagement/PushedConnections.h"
#include "hostsim/workmanagement/RefreshHistory.h"

#include <memory>

// YKACTODBC: the host's active jobs, those its JOBTYPE filter takes (JobFilter), one
// record each, with their identity, client, the PC process that opened a session
// (pushed by YKIP), run and query attributes, counters and last statement.
class ActiveJobsProgram : public HostProgram
{
public:
    // Characters of a statement the list shows.
    static constexpr int StatementLength = 2048;

    explicit ActiveJobsProgram(std::shared_ptr<const PushedConnections> pushed);

    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<const PushedConnections> m_pushed;
    std::shared_ptr<RefreshHistory> m_history;
};
