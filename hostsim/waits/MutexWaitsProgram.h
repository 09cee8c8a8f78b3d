#pragma once

#include "hostsim/server/HostProgram.h"

#include <memory>

class HostMutexes;

// YKMTXWAIT, OPTION 1 (Long): the jobs waiting for a mutex another job holds:
// WAITERNUM, WAITERUSER, WAITERNAME, WAITERSTATE, MUTEX, HOLDERNUM, HOLDERUSER,
// HOLDERNAME, HOLDERSTATE, WAITSECS; the longest waiting first.
class MutexWaitsProgram : public HostProgram
{
public:
    explicit MutexWaitsProgram(std::shared_ptr<const HostMutexes> mutexes);
    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<const HostMutexes> m_mutexes;
};
