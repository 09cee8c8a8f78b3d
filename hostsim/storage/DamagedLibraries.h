#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

// Libraries whose file SQLite cannot read. The host serves the others; what names a
// damaged one is told which file it is. Any thread may ask or add.
class DamagedLibraries
{
public:
    void add(const QString &library);
    bool contains(const QString &library) const;
    QStringList names() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_names;
};
