/*
 * Maps socket inodes to process ids by walking the numeric entries of a proc-style root and
 * reading each descriptor link in each process's fd folder. find drives the walk and stops early
 * once every wanted inode has an owner. collectOwner scans one process, and socketInode turns a
 * link target into an inode number. Folders that cannot be opened are skipped.
 */
#include "platform/tcptable/SocketOwners.h"

#include "platform/tcptable/DecimalNumber.h"

#include <QFile>

#include <dirent.h>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

struct CloseFolder
{
    // Closes the DIR when the Folder that owns it goes out of scope, early returns included.
    void operator()(DIR *folder) const { closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

Folder openFolder(const QByteArray &path)
{
    return Folder(opendir(path.constData()));
}

// A descriptor's link reads "socket:[inode]" when it is a socket.
std::optional<quint64> socketInode(const QByteArray &linkPath)
{
    char target[64];
    // readlink adds no terminator, so the returned length bounds the text; a result that fills the
    // whole buffer may be truncated, so it is rejected.
    const ssize_t length = readlink(linkPath.constData(), target, sizeof target);
    constexpr std::string_view prefix = "socket:[";
    if (length <= 0 || size_t(length) >= sizeof target)
        return std::nullopt;
    const std::string_view text(target, size_t(length));
    if (!text.starts_with(prefix) || !text.ends_with(']'))
        return std::nullopt;
    // For example, "socket:[12345]" gives 12345; the text between the brackets must be all digits,
    // so other link kinds fail.
    return decimalNumber(text.substr(prefix.size(), text.size() - prefix.size() - 1));
}

void collectOwner(const QByteArray &processFolder, quint32 pid, const QSet<quint64> &inodes,
                  QHash<quint64, quint32> &owners)
{
    const QByteArray fdFolder = processFolder + "/fd";
    const Folder descriptors = openFolder(fdFolder);
    if (!descriptors)
        return;
    while (const dirent *entry = readdir(descriptors.get())) {
        // The . and .. entries come through here too, but they are not links, so readlink fails on
        // them.
        const auto inode = socketInode(fdFolder + '/' + entry->d_name);
        // An inode that already has an owner keeps its first one when processes share a socket.
        if (inode && inodes.contains(*inode) && !owners.contains(*inode))
            owners.insert(*inode, pid);
    }
}

} // namespace

QHash<quint64, quint32> SocketOwners::find(const QString &procRoot, const QSet<quint64> &inodes)
{
    QHash<quint64, quint32> owners;
    const QByteArray root = QFile::encodeName(procRoot);
    const Folder processes = openFolder(root);
    // With nothing to look for, no process folder is read.
    if (!processes || inodes.isEmpty())
        return owners;
    while (const dirent *entry = readdir(processes.get())) {
        const auto pid = decimalNumber(entry->d_name);
        // Non-numeric entries are skipped, and so are numbers that do not fit a 32-bit pid.
        if (!pid || *pid > 0xFFFFFFFFu)
            continue;
        collectOwner(root + '/' + entry->d_name, quint32(*pid), inodes, owners);
        // owners only ever holds inodes from the set, so equal sizes mean that every wanted inode
        // is found.
        if (owners.size() == inodes.size())
            break;
    }
    return owners;
}
