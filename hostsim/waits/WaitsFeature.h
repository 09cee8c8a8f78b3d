#pragma once

#include "hostsim/server/HostFeature.h"

// Waits of jobs on one another: the list of object lock waits (YKLOCKCF, over the
// core's object locks), the host's mutexes and semaphore sets with the commands that
// make and wait on them, and their wait lists and actions (YKMTXWAIT, YKSEMWAIT).
class WaitsFeature : public HostFeature
{
public:
    void install(HostContext &host) const override;
};
