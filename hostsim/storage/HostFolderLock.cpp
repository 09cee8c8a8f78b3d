/*
 * Holds an exclusive, non-blocking flock on DIR/server.lock for as long as the descriptor stays
 * open, and writes the holder's process number into the file. lock() first lets go of any earlier
 * hold. A second server's lock() fails and reads that number back for its message.
 */
#include "hostsim/storage/HostFolderLock.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

HostFolderLock::~HostFolderLock()
{
    unlock();
}

bool HostFolderLock::lock(const QString &dataDir, QString *error)
{
    unlock();
    const QString path = dataDir + QStringLiteral("/server.lock");
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // One byte is kept back, so the text read always ends in a zero.
        char holder[32] = {};
        const ssize_t read = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        *error = QStringLiteral("%1 is served by another hostsim already (process %2); stop that one first.")
                     .arg(dataDir, read > 0 ? QString::fromLatin1(holder).trimmed() : QStringLiteral("unknown"));
        return false;
    }
    // The process number only makes another server's refusal clearer.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    m_fd = fd;
    return true;
}

void HostFolderLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
