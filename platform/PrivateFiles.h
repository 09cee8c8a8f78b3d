#pragma once

#include <QByteArray>
#include <QString>

// Files only their owner may read: the registry store and the password key live in
// a folder of the user's, and neither may ever be readable by others, not even for
// the moment between creating a file and restricting it.
class PrivateFiles
{
public:
    enum class Creation { Created, Existed, Failed };

    // Creates the folder that holds `filePath` when it is missing (owner-only).
    // False with `error` set when it cannot be made.
    static bool makeFolderFor(const QString &filePath, QString *error);

    // Creates `path` with mode 0600 holding `contents`, all at once: another process
    // sees either no file or the whole file. Existed when the file was already there
    // (it is then left as it is).
    static Creation createFile(const QString &path, const QByteArray &contents,
                               QString *error);

    // Replaces `path` (or creates it) with an owner-only file holding `contents`, all
    // at once. False with `error` set when it cannot be written.
    static bool replaceFile(const QString &path, const QByteArray &contents, QString *error);
};
