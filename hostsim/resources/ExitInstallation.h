#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class HostStorage;

// Which commands and interfaces have the resource policy manager installed: the host
// enforces resource policies only where it is (QSYS/HSRVEXIT). Shared by all sessions
// of a host; what is installed is read once and then kept beside the table.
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
    const HostStorage &m_storage;
    std::mutex m_mutex;
    std::optional<QSet<QString>> m_installed;
};
