#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A file as it was before a change that may not be completed: what it held, or that
// there was none, to be put back.
class FileBeforeChange
{
public:
    // Writes `contents` to `path` as a file of its kind is written.
    using Writer = std::function<void(const QString &path, const QByteArray &contents)>;

    // Reads the file now; a file that cannot be read counts as none.
    explicit FileBeforeChange(QString path);

    // Writes back what the file held through `write`, or removes it when there was none.
    void putBack(const Writer &write) const;

private:
    QString m_path;
    std::optional<QByteArray> m_contents;
};
