#pragma once

#include "security/PolicyStatements.h"

#include <QString>

#include <optional>

// The policy editor's save: the policy rows (and, with auditing, the clean-up period)
// written as one unit of work on the connection given, then the host's policies of each
// saved profile refreshed, then the Telnet notice. Whatever stops it is shown, and then
// nothing was written.
class TBsComm;

class PolicySaver
{
public:
    // The audit clean-up period as the editor's boxes hold it, and the job-reset minutes
    // read when the editor opened.
    struct Cleanup
    {
        QString days;
        QString hours;
        QString resetMinutes;
    };

    // True when the policies were written (a refresh the host refuses has been shown).
    static bool SaveSettings(TBsComm *connection, const PolicyDraft &draft, const std::optional<Cleanup> &cleanup);
};
