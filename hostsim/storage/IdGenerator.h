#pragma once

#include <QString>

class HostStorage;

// Unique ids for new host rows and temporary objects, kept in the system database
// so that no session's open transaction holds them back.
class IdGenerator
{
public:
    explicit IdGenerator(const HostStorage &storage);

    // The next id, or -1 with `error` set.
    qint64 next(QString *error) const;

    static QString schema();

private:
    QString m_path;
};
