#pragma once

#include "hostsim/server/HostProgram.h"

#include <QList>
#include <QString>

#include <functional>

class SqliteConnection;

// YKAUDOPR: makes the policies of one profile (or "*ALL") that the tables now hold the
// ones in force. PROFILE Char 10, UPDATETYPE Char 9 ("SECURITY", "RESOURCES",
// "MONITOR" or "*ALL"); each policy manager reloads for its own type and for *ALL.
class PolicyReloadProgram : public HostProgram
{
public:
    // Reads the rows of a profile ("*ALL": of every profile) through the connection.
    using Reloader = std::function<bool(SqliteConnection &connection, const QString &profile, QString *error)>;

    // Registered before the host serves.
    void addReloader(const QString &updateType, Reloader reloader);

    void run(ProgramCall &call, HostSession &session) override;

private:
    QList<std::pair<QString, Reloader>> m_reloaders;
};
