#pragma once

#include <QString>

// Keeps a host folder to one server at a time: two servers would both run the job
// scheduler over the same schedule. The lock is the kernel's, so it ends with the
// process however that ends.
class HostFolderLock
{
public:
    HostFolderLock() = default;
    ~HostFolderLock();
    HostFolderLock(const HostFolderLock &) = delete;
    HostFolderLock &operator=(const HostFolderLock &) = delete;

    // False, saying why in `error`, when another server holds the folder.
    bool lock(const QString &dataDir, QString *error);
    void unlock();

private:
    int m_fd = -1;
};
