#include "platform/RegistryFileLocks.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

// Where SQLite's file format puts its locks: the database's shared-lock bytes follow
// its pending and reserved bytes at 1 GiB; the WAL index's "in use" byte follows its
// eight WAL locks.
constexpr off_t SharedFirst = 0x40000000 + 2;
constexpr off_t SharedSize = 510;
constexpr off_t IndexInUse = 128;

std::mutex &holdersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::weak_ptr<RegistryFileLocks>> &holders()
{
    static std::map<QString, std::weak_ptr<RegistryFileLocks>> map;
    return map;
}

// A descriptor of `path` (-1 when it cannot be opened) with a shared lock on `length`
// bytes from `start` where one can be had. It is kept open either way: closing it
// would drop SQLite's own locks on the file.
int lockedShared(const QString &path, off_t start, off_t length)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (fd >= 0)
        ::fcntl(fd, F_OFD_SETLK, &lock);
    return fd;
}

} // namespace

std::shared_ptr<RegistryFileLocks> RegistryFileLocks::hold(const QString &path)
{
    const std::lock_guard guard(holdersMutex());
    std::weak_ptr<RegistryFileLocks> &held = holders()[path];
    if (std::shared_ptr<RegistryFileLocks> locks = held.lock(); locks && locks->isFor(path))
        return locks;
    std::shared_ptr<RegistryFileLocks> locks(new RegistryFileLocks(
        lockedShared(path, SharedFirst, SharedSize), lockedShared(path + QStringLiteral("-shm"), IndexInUse, 1)));
    held = locks;
    return locks;
}

RegistryFileLocks::RegistryFileLocks(int store, int index)
    : m_store(store)
    , m_index(index)
{
}

// Closing these descriptors also drops SQLite's own record locks in this process:
// the last holder lets go just before its connection, the process's last, closes.
RegistryFileLocks::~RegistryFileLocks()
{
    for (const int fd : {m_index, m_store}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// The store may have been replaced since (a damaged one is moved aside).
bool RegistryFileLocks::isFor(const QString &path) const
{
    struct stat held {};
    struct stat now {};
    return ::fstat(m_store, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &now) == 0
           && held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}
