#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

#include <optional>

class HostStorage;

// The host's integrated file system as jobs see it: the folder "ifs" of the data
// folder is its root "/". A job's current directory is a host path; nothing a job
// names leads out of the root (no "..", no link that points out).
class JobFolders
{
public:
    explicit JobFolders(const HostStorage &storage);

    // The root folder on this machine.
    QString root() const { return m_root; }
    bool create(QString *error) const;

    // The host path of `folder` (absolute, or relative to `current`), when it is a
    // folder of the root.
    std::optional<QString> resolve(const QString &current, const QString &folder, HostMessage *error) const;
    // The host path of the file `name` in the host folder `current`.
    static QString hostPath(const QString &current, const QString &name);
    // This machine's path of the file `name` in the host folder `current`, when the
    // name is a plain file name and the file is there.
    std::optional<QString> file(const QString &current, const QString &name, HostMessage *error) const;

private:
    // This machine's path of a host path, when it lies inside the root.
    std::optional<QString> local(const QString &hostPath) const;

    QString m_root;
};
