/*
 * open() replaces any earlier set with a fresh connection per file, the system database first. It
 * keeps only the connections that opened and answered a read. close() or the destructor drops them
 * all.
 */
#include "hostsim/storage/KeptFiles.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostStorage.h"

KeptFiles::KeptFiles() = default;

KeptFiles::~KeptFiles() = default;

void KeptFiles::open(const HostStorage &storage)
{
    close();
    QStringList paths{storage.systemDatabasePath()};
    for (const QString &library : storage.libraries())
        paths << storage.libraryPath(library);
    for (const QString &path : std::as_const(paths)) {
        auto connection = std::make_unique<SqliteConnection>();
        ResultTable read;
        // No error texts are wanted here, so none are collected.
        if (connection->open(path, nullptr)
            && connection->run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), {}, &read, nullptr))
            m_connections.push_back(std::move(connection));
    }
}

void KeptFiles::close()
{
    m_connections.clear();
}
