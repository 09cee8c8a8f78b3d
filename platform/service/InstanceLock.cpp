/*
 * Holds an exclusive flock on a file for as long as the object keeps its descriptor open. acquire
 * first drops any lock already held. release and the destructor close the descriptor, which ends
 * the lock.
 */
#include "platform/service/InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString osError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::acquire(const QString &path, QString *error)
{
    release();
    const auto fail = [&](Result result, const QString &why) {
        if (error)
            *error = why;
        return result;
    };
    // O_NOFOLLOW refuses a symbolic link at the path, O_CLOEXEC keeps the descriptor out of child
    // processes, and a newly created file gets mode 0600.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(Result::Failed, QStringLiteral("The lock file %1 cannot be opened: %2.")
                                        .arg(path, osError(errno)));
    int result;
    // LOCK_NB makes a lock held by another process fail at once with EWOULDBLOCK. A call
    // interrupted by a signal is retried.
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is saved before close can overwrite it.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return fail(Result::HeldElsewhere,
                        QStringLiteral("Another process holds the lock file %1.").arg(path));
        return fail(Result::Failed,
                    QStringLiteral("The lock file %1 cannot be locked: %2.").arg(path, osError(code)));
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // -1 marks that no lock is held, so a second release does nothing.
    m_fd = -1;
}
