#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobAttributes.h"

#include <QStringList>

class HostCommand;

// The query attributes a command sets for a job (CHGQRYA, and the product's CHGODBCA
// with its TASKS and LOGSQL): each value is checked as the host checks it, "*SAME"
// keeps what the job has, and nothing changes unless every value is valid.
class QueryAttributeChange
{
public:
    // `libraries` are the host's libraries, for QRYOPTLIB.
    static bool apply(const HostCommand &command, const QStringList &libraries, JobAttributes *attributes,
                      HostMessage *error);
};
