#pragma once

#include "hostsim/sql/DataVersionWatch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class HostStorage;

// Which commands and interfaces have the resource policy manager installed: the host
// enforces resource policies only where it is (QSYS/HSRVEXIT). Shared by all sessions
// of a host; what is installed is kept beside the table and read again once the
// library's file has changed (the commands, or the security officer's SQL).
class ExitInstallation
{
public:
    struct Exit
    {
        QString command;
        QString program; // "*NONE" when not installed
        QString library;
    };

    // RUNQRY, OPNQRYF, ODBC, STRSQL, RUNSQLSTM.
    static const QStringList &commands();

    explicit ExitInstallation(const HostStorage &storage);

    bool exits(QList<Exit> *exits, QString *error) const;
    bool setInstalled(const QString &command, bool installed, QString *error);
    bool isInstalled(const QString &command);

private:
    // QSYS's data version; -1 when it cannot be asked.
    qint64 libraryVersion();

    const HostStorage &m_storage;
    std::mutex m_mutex;
    DataVersionWatch m_watch;
    qint64 m_readAt = -1; // the version when the table was last read
    std::optional<QSet<QString>> m_installed;
};
