#pragma once

#include "hostsim/server/HostProgram.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class PolicyBook;
class SqliteConnection;

// YKAUDOPR: makes the policies of one profile (or "*ALL") that the tables now hold the
// ones in force. PROFILE Char 10, UPDATETYPE Char 9 ("SECURITY", "RESOURCES",
// "MONITOR" or "*ALL"); the security policies are reloaded for SECURITY and *ALL, the
// policies of other features for the update type they were added with and *ALL.
class PolicyReloadProgram : public HostProgram
{
public:
    // Reloads the policies of a profile (or "*ALL") through the session's connection.
    using Reload = std::function<bool(SqliteConnection &connection, const QString &profile, QString *error)>;

    explicit PolicyReloadProgram(std::shared_ptr<PolicyBook> book);
    // Before the host serves: `reload` runs for `updateType` and *ALL.
    void addReload(const QString &updateType, Reload reload);
    void run(ProgramCall &call, HostSession &session) override;

private:
    std::vector<std::pair<QString, Reload>> m_reloads;
};
