/*
 * Reads and writes the service's password file. read refuses a file that group or others may
 * access, or one over MaxFileSize bytes, and drops one trailing line end.
 */
#include "pushservice/ServicePassword.h"

#include "platform/PrivateFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A password longer than the host takes (PW is a VChar of 130) is no password of ours.
constexpr qint64 MaxFileSize = 1024;

} // namespace

std::optional<QString> ServicePassword::read(const QString &path, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The service's password file %1 %2").arg(path, why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read: %1.").arg(file.errorString()));
    struct stat status{};
    // Any group or other permission bit, even execute, rejects the file.
    if (::fstat(file.handle(), &status) != 0 || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return fail(QStringLiteral("may be read by others than its owner: it is not used."));
    // Asks for one byte past the limit, so a 1025-byte read shows a file that is too long.
    QByteArray text = file.read(MaxFileSize + 1);
    if (text.size() > MaxFileSize)
        return fail(QStringLiteral("is too long to hold a password."));
    // For "pw\r\n" the '\n' goes first and then the '\r', leaving "pw".
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

bool ServicePassword::write(const QString &path, const QString &password, QString *error)
{
    return PrivateFiles::makeFolderFor(path, error)
        && PrivateFiles::replaceFile(path, password.toUtf8(), error);
}
