#pragma once

#include <QString>

// One instance of a program per lock file: an exclusive flock on the file, held until
// release() or destruction (or the process ends). The file is made owner-only when
// missing and never followed through a symbolic link.
class InstanceLock
{
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock without waiting. `error` says why it was not taken.
    Result acquire(const QString &path, QString *error = nullptr);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
