#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

QString osError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool PrivateFiles::makeFolderFor(const QString &filePath, QString *error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    if (QDir().mkpath(folder)
        && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner
                                             | QFile::ExeOwner)) {
        return true;
    }
    if (error)
        *error = QStringLiteral("The folder %1 cannot be created.").arg(folder);
    return false;
}

PrivateFiles::Creation PrivateFiles::createFile(const QString &path,
                                                const QByteArray &contents,
                                                QString *error)
{
    if (QFileInfo::exists(path))
        return Creation::Existed;
    // A temporary file is created owner-only; linking it into place fails when
    // another process was quicker, so nobody ever reads a half-written file.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be created: %2.").arg(path, reason);
        return Creation::Failed;
    };
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(contents) != contents.size() || !temporary.flush()
        || ::fsync(temporary.handle()) != 0) {
        return fail(temporary.errorString());
    }
    if (::link(QFile::encodeName(temporary.fileName()).constData(),
               QFile::encodeName(path).constData()) == 0) {
        return Creation::Created;
    }
    if (errno == EEXIST)
        return Creation::Existed;
    return fail(osError(errno));
}
