#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostCommand;
class SqlRunner;

// The commands with which a job prepares an explain and its later queries: the
// database monitor (STRDBMON, ENDDBMON), the query attributes (CHGQRYA), the query
// options settings (SETINI) and the library list (CHGLIBL). Each checks its values
// as the host would and sets the job's attributes.
class ExplainCommands
{
public:
    // `jobControl`: the user running the commands holds job control authority.
    ExplainCommands(SqlRunner &sql, bool jobControl);

    // CHGQRYA of another job than the one running it is work management's.
    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool startMonitor(const HostCommand &command, HostMessage *error);
    bool endMonitor(const HostCommand &command, HostMessage *error);
    bool changeQueryAttributes(const HostCommand &command, HostMessage *error);
    bool setOption(const HostCommand &command, HostMessage *error);
    bool changeLibraryList(const HostCommand &command, HostMessage *error);
    bool isLibrary(const QString &name) const;
    bool mayWriteMonitorFile(const QString &library, const QString &file, bool replace, bool *exists,
                             HostMessage *error) const;

    SqlRunner &m_sql;
    bool m_jobControl;
};
