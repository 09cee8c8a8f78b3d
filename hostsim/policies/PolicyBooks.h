#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class HostStorage;
class SqliteConnection;

// The books of the host's policy managers (security, monitoring, resources): what each
// enforces, read from its tables when the host starts and when YKAUDOPR asks. Each
// reads on a trusted connection of its own, with every statement under its own time
// limit, so that no session's transaction, confinement or earlier statement bears on it.
// A book not read whole since the host started cannot say what it would refuse: while
// one is so, the guards refuse every request that is not the security officer's.
class PolicyBooks
{
public:
    // Reads the rows of a profile ("*ALL": of every profile) through the connection.
    using Reloader = std::function<bool(SqliteConnection &connection, const QString &profile, QString *error)>;

    // Registered before the host serves.
    void add(const QString &updateType, Reloader reloader);

    // Reads the books of `updateType` ("*ALL": every book) for `profile` ("*ALL": every
    // profile); false with a line per book that could not be read. A book read whole
    // is in force again; one that failed so is unread until it is.
    bool reload(const HostStorage &storage, const QString &updateType, const QString &profile, QStringList *failures);

    // The update types of the books not read whole since the host started, each with why.
    QStringList unread() const;

private:
    QList<std::pair<QString, Reloader>> m_reloaders;
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_unread; // update type -> why; every book until first read whole
};
