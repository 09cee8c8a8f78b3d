#pragma once

#include <QString>

// One instance of a program per lock file: an exclusive flock on the file, held until
// release() or destruction (or the process ends, however it ends). The file is made
// owner-only when missing and never followed through a symbolic link; it holds the
// holder's process number, so that a refusal can say who holds it, and is emptied on
// release, so that the next holder knows whether the last one ended cleanly.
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
    // After HeldElsewhere: the holder's process number, or 0 when it cannot be read.
    qint64 holder() const { return m_holder; }
    // After Acquired: the last holder ended without releasing the lock (a crash or a kill).
    bool wasAbandoned() const { return m_abandoned; }

private:
    int m_fd = -1;
    qint64 m_holder = 0;
    bool m_abandoned = false;
};
