/*
 * Maps host paths of the integrated file system onto folders under the data folder's ifs, and
 * resolves the directories and file names that jobs give. Every path goes through local(), which
 * canonicalises it, so links are followed, and which rejects anything that does not exist or lies
 * outside the root.
 */
#include "hostsim/workmanagement/JobFolders.h"

#include "hostsim/storage/HostStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

HostMessage notFound(const QString &path)
{
    return {QStringLiteral("CPFA0A9"), QStringLiteral("Object not found.  Object is %1.").arg(path)};
}

// Names of folders and files: letters, digits and . _ - only, never "." or "..".
bool isPlainName(const QString &name)
{
    // A name has 1 to 128 characters. Because the dot is allowed, "." and ".." must be excluded by
    // name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.\\-]{1,128}$"));
    return plain.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

JobFolders::JobFolders(const HostStorage &storage)
    : m_root(QDir(storage.dataDir()).filePath(QStringLiteral("ifs")))
{
}

bool JobFolders::create(QString *error) const
{
    // The root is made if needed and limited to the owner's read, write and search rights; if
    // either step fails, that is an error.
    if (QDir().mkpath(m_root) && QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return true;
    *error = QStringLiteral("The folder %1 cannot be made.").arg(m_root);
    return false;
}

std::optional<QString> JobFolders::local(const QString &hostPath) const
{
    // canonicalFilePath is empty for a path that does not exist, so such a path is refused along
    // with the rest.
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString path = QFileInfo(m_root + hostPath).canonicalFilePath();
    // Comparing with the root plus '/' keeps a sibling such as .../ifs2 from passing as a path
    // inside .../ifs.
    if (root.isEmpty() || path.isEmpty() || (path != root && !path.startsWith(root + u'/')))
        return std::nullopt;
    return path;
}

std::optional<QString> JobFolders::resolve(const QString &current, const QString &folder, HostMessage *error) const
{
    const QString given = folder.trimmed();
    // A leading '/' starts from the root; otherwise the parts of `current` come first, so current
    // /home/a with folder b/c gives /home/a/b/c.
    QStringList parts = given.startsWith(u'/') ? QStringList() : current.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : given.split(u'/', Qt::SkipEmptyParts)) {
        if (!isPlainName(part)) {
            *error = notFound(given);
            return std::nullopt;
        }
        parts << part;
    }
    const QString hostPath = u'/' + parts.join(u'/');
    const auto path = local(hostPath);
    // An empty folder is refused too, and the message names the current directory.
    if (given.isEmpty() || !path || !QFileInfo(*path).isDir()) {
        *error = notFound(given.isEmpty() ? hostPath : given);
        return std::nullopt;
    }
    return hostPath;
}

QString JobFolders::hostPath(const QString &current, const QString &name)
{
    // For example, current / with name x gives /x, and current /a with name x gives /a/x.
    return (current.endsWith(u'/') ? current : current + u'/') + name.trimmed();
}

std::optional<QString> JobFolders::file(const QString &current, const QString &name, HostMessage *error) const
{
    const QString given = name.trimmed();
    const auto path = isPlainName(given) ? local(hostPath(current, given)) : std::nullopt;
    if (!path || !QFileInfo(*path).isFile()) {
        *error = notFound(hostPath(current, given));
        return std::nullopt;
    }
    return path;
}
