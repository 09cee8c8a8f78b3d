#pragma once

#include "hostsim/server/HostProgram.h"

// YKFEEDBACK: how an action the autonomic DBA carried out has fared, from the same
// data discovery reads. OPTION 1 for an unused index: its maintenance (HSIDXATR),
// the days it has gone unused, the unused-index threshold (YKCONFIG 300), whether
// it still exists, and the percent of its keys behind in delayed maintenance.
// OPTION 2 for an index created from advice (IDXNAME of the advice's details): days
// since last use and since creation, the times statements used it, none for
// statistics, and the days on which it was used. An advice id that names no such
// advice gets a server message.
class FeedbackProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
