/*
 * Writes owner-only files without ever exposing partial contents. Both createFile and replaceFile
 * write the whole contents into a temporary file beside the target and sync it to disk; createFile
 * then hard-links it to the target name, which cannot overwrite a file made meanwhile, while
 * replaceFile renames it over the target. makeFolderFor prepares the containing folder beforehand.
 * Errors become messages built from the path and the temporary file's or system's error text.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QString osError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A temporary file is created owner-only and written whole beside `path`, so that
// putting it into place shows nobody a half-written file.
bool writeTemporary(QTemporaryFile &temporary, const QByteArray &contents, QString *reason)
{
    // The sync happens before the link or rename, so the name never points at contents still
    // unwritten to disk.
    if (temporary.open() && temporary.write(contents) == contents.size() && temporary.flush()
        && ::fsync(temporary.handle()) == 0) {
        return true;
    }
    *reason = temporary.errorString();
    return false;
}

QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("The file %1 cannot be created: %2.").arg(path, reason);
}

} // namespace

bool PrivateFiles::makeFolderFor(const QString &filePath, QString *error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // An existing folder is accepted as it is; its permissions are not changed.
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
    // A quick check only; a file appearing after it is still caught by the link failing with
    // EEXIST.
    if (QFileInfo::exists(path))
        return Creation::Existed;
    // Linking the temporary file into place fails when another process was quicker.
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = cannotCreate(path, reason);
        return Creation::Failed;
    };
    QString reason;
    if (!writeTemporary(temporary, contents, &reason))
        return fail(reason);
    // Unlike rename, link fails when the target exists; the temporary name is removed when
    // `temporary` goes, leaving just the linked file.
    if (::link(QFile::encodeName(temporary.fileName()).constData(),
               QFile::encodeName(path).constData()) == 0) {
        return Creation::Created;
    }
    if (errno == EEXIST)
        return Creation::Existed;
    return fail(osError(errno));
}

bool PrivateFiles::replaceFile(const QString &path, const QByteArray &contents, QString *error)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    QString reason;
    if (!writeTemporary(temporary, contents, &reason)) {
        if (error)
            *error = cannotCreate(path, reason);
        return false;
    }
    // The temporary file sits in the same folder, so the rename stays on one file system and swaps
    // the file in as a whole.
    if (::rename(QFile::encodeName(temporary.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = cannotCreate(path, osError(errno));
        return false;
    }
    // The contents now live under `path`; auto-removal is turned off so the temporary file's
    // destructor does not act on them.
    temporary.setAutoRemove(false);
    return true;
}
