#pragma once

#include <QString>

class HostStorage;
class SqliteConnection;

// Creates a new host: the system database, the libraries with the product's tables,
// the object catalogue, and the sample library with its data.
class HostInitializer
{
public:
    explicit HostInitializer(const HostStorage &storage);

    bool run(QString *error) const;

private:
    bool createSystemDatabase(QString *error) const;
    bool createLibrary(const QString &library, const QString &script, QString *error) const;
    bool fillSampleLibrary(QString *error) const;

    const HostStorage &m_storage;
};
