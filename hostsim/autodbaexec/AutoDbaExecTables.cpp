/*
 * Creates the tables the advice actions need. YKACTUNDO goes in the data library: one row per
 * advice id, holding a dropped index's definition with its file, uniqueness and key columns, so
 * undo can rebuild it. HSJOBQ goes in the system library and holds submitted batch jobs. The two
 * are created in that order, and a failure on the first stops the second.
 */
#include "hostsim/autodbaexec/AutoDbaExecTables.h"

#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

AutoDbaExecTables::AutoDbaExecTables(const HostStorage &storage)
    : m_storage(storage)
{
}

bool AutoDbaExecTables::create(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    // COLLATE RTRIM makes the padded CHAR(10) names compare equal regardless of trailing blanks.
    // The error text carries the data library's path before SQLite's message.
    if (!db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure)
        || !db.execute(QStringLiteral("CREATE TABLE YKACTUNDO (ADVID INTEGER PRIMARY KEY, "
                                      "LIBRARY CHAR(10) COLLATE RTRIM NOT NULL, INDEXNAME CHAR(10) COLLATE RTRIM NOT NULL, "
                                      "ACTION CHAR(1) NOT NULL, DDL VARCHAR(4000) NOT NULL, "
                                      "ONFILE CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '', "
                                      "ISUNIQUE CHAR(1) NOT NULL DEFAULT 'N', IDXKEYS VARCHAR(2000) NOT NULL DEFAULT '')"),
                       &failure)) {
        *error = QStringLiteral("%1: %2").arg(m_storage.libraryPath(HostNames::dataLibrary), failure.text);
        return false;
    }
    // The batch job queue: jobs submitted and not yet started.
    return m_storage.runScript(HostNames::systemLibrary,
                               QStringLiteral("CREATE TABLE HSJOBQ (QUEUEID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "JOBQ VARCHAR(10) COLLATE RTRIM NOT NULL, JOB VARCHAR(10) COLLATE RTRIM "
                                              "NOT NULL, COMMAND VARCHAR(3000) COLLATE RTRIM NOT NULL);"),
                               error);
}
