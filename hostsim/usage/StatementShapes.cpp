/*
 * Works out statement shapes on a connection that read() opens on first use, wrapping
 * StatementAnalyzer in a read transaction that finish() commits. read() drops to a text-only shape
 * when the job's compilation named a QTEMP file. When the analyzer cannot compile a statement,
 * read() commits the snapshot, attaches any libraries made since the connection opened, and tries
 * once more.
 */
#include "hostsim/usage/StatementShapes.h"

#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <sqlite3.h>

#include <algorithm>

StatementShapes::StatementShapes(const HostStorage &storage)
    : m_storage(storage)
{
}

bool StatementShapes::read(const QString &original, const QString &sqlite, const QStringList &named,
                           StatementShape *shape)
{
    const QString jobsOwn = HostNames::tempLibrary + u'/';
    // Any named file in the job's own temporary library means a name resolved here would find some
    // other file, so only the clauses the text shows are filled in.
    if (std::any_of(named.cbegin(), named.cend(), [&](const QString &file) { return file.startsWith(jobsOwn); })) {
        *shape = StatementShape();
        StatementAnalyzer::readClauses(original, shape);
        return false;
    }
    open();
    beginSnapshot();
    if (m_analyzer.shapeOf(m_db, original, sqlite, shape))
        return true;
    // With no connection the libraries could not be opened, and attaching cannot help.
    if (!m_db.handle())
        return false;
    // A library is attached only outside a transaction.
    finish();
    // No new library means the failure is not one an attach can cure, so the statement is not
    // compiled again.
    if (!attachNewLibraries())
        return false;
    beginSnapshot();
    return m_analyzer.shapeOf(m_db, original, sqlite, shape);
}

void StatementShapes::finish()
{
    if (m_db.handle() && !sqlite3_get_autocommit(m_db.handle()))
        m_db.execute(QStringLiteral("COMMIT"));
    m_analyzer.endSnapshot();
}

void StatementShapes::beginSnapshot()
{
    // A BEGIN is issued only outside a transaction, and the analyzer is told of a snapshot only
    // when that BEGIN succeeded.
    if (m_db.handle() && sqlite3_get_autocommit(m_db.handle()) && m_db.execute(QStringLiteral("BEGIN")))
        m_analyzer.beginSnapshot();
}

// Confined as a job's connection is, with no user's objects to ask about: the texts
// it compiles are the jobs'.
void StatementShapes::open()
{
    if (m_db.handle())
        return;
    SqlError failure;
    // The library list is taken when the connection opens, as the baseline attachNewLibraries()
    // compares against.
    if (m_storage.openSession(&m_db, QString(), &failure, HostStorage::Access::Confined))
        m_libraries = m_storage.libraries();
    else
        m_db.close();
}

bool StatementShapes::attachNewLibraries()
{
    const SqliteConnection::Trusted trusted(m_db);
    bool attached = false;
    for (const QString &library : m_storage.libraries()) {
        SqlError failure;
        // A library that fails to attach is left out of m_libraries, so a later call tries it
        // again.
        if (!m_libraries.contains(library) && m_db.attach(m_storage.libraryPath(library), library, &failure)) {
            m_libraries << library;
            attached = true;
        }
    }
    return attached;
}
