/*
 * Holds one exclusive, non-blocking flock per lock file and keeps this process's number in the
 * file while it is held. acquire drops any lock it already holds and clears the last result. It
 * then opens the file and locks it, retrying when a signal interrupts. A refusal reads the
 * holder's number before closing. Success first checks whether an earlier number remains, then
 * writes its own. release empties the file before closing it.
 */
#include "platform/lock/InstanceLock.h"

#include <QByteArray>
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

qint64 readHolder(int fd)
{
    char text[32] = {};
    // Reads at most 31 bytes, so the buffer stays terminated; text that is not a number gives 0.
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    return read > 0 ? QByteArray(text, int(read)).trimmed().toLongLong() : 0;
}

void writeHolder(int fd)
{
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptying first means no digits of a longer earlier number are left after the new one.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
}

} // namespace

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::acquire(const QString &path, QString *error)
{
    release();
    m_holder = 0;
    m_abandoned = false;
    const auto fail = [&](Result result, const QString &why) {
        if (error)
            *error = why;
        return result;
    };
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(Result::Failed, QStringLiteral("The lock file %1 cannot be opened: %2.")
                                        .arg(path, osError(errno)));
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is kept at once, because readHolder and close may change it.
        const int code = errno;
        m_holder = code == EWOULDBLOCK ? readHolder(fd) : 0;
        ::close(fd);
        if (code == EWOULDBLOCK)
            return fail(Result::HeldElsewhere,
                        QStringLiteral("Another process holds the lock file %1.").arg(path));
        return fail(Result::Failed,
                    QStringLiteral("The lock file %1 cannot be locked: %2.").arg(path, osError(code)));
    }
    // Has to come before writeHolder, which overwrites what the last holder left.
    m_abandoned = readHolder(fd) != 0;
    writeHolder(fd);
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    (void)!::ftruncate(m_fd, 0);
    ::close(m_fd);
    m_fd = -1;
}
