#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobAttributes.h"

#include <QStringList>

class HostCommand;

// The query attributes a command sets for a job (CHGQRYA, and the product's CHGODBCA
// with its TASKS and LOGSQL): each value is checked as the host checks it, "*SAME"
// keeps what the job has, and nothing changes unless every value is valid. A time
// limit above the one a resource policy set the job takes job control authority.
class QueryAttributeChange
{
public:
    // `libraries` are the host's libraries, for QRYOPTLIB; `jobControl`: the
    // requester holds job control authority.
    static bool apply(const HostCommand &command, const QStringList &libraries, bool jobControl,
                      JobAttributes *attributes, HostMessage *error);
};
