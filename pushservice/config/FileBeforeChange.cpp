/*
 * Snapshots a file's bytes when it is built, then restores them through the caller's writer or
 * deletes the file.
 */
#include "pushservice/config/FileBeforeChange.h"

#include <QFile>

FileBeforeChange::FileBeforeChange(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_contents = file.readAll();
}

void FileBeforeChange::putBack(const Writer &write) const
{
    if (m_contents)
        write(m_path, *m_contents);
    else
        QFile::remove(m_path);
}
