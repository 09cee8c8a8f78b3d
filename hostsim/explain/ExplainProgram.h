#pragma once

#include "hostsim/server/HostProgram.h"

// YKEXPLAIN: has the optimizer explain a statement without running it. It returns
// one row per optimizer message (first-level text, second-level text, identifier
// and replacement fields) and, while the job's database monitor runs, writes the
// monitor records of the statement into the monitor's output file.
class ExplainProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
