/*
 * Creates the index tools' tables. It builds the build history, the schedules and the stored
 * statements in the data library, and the source-file tables HSSRCPF and HSSRCMBR in QSYS, and
 * then makes the YKIDXSRC source file that holds generated scripts. The order matters because
 * making the source file records it in the QSYS tables. Creation stops at the first failure and
 * reports it as text.
 */
#include "hostsim/indexes/IndexTables.h"

#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// One script run against the data library. YKIXMIDX1 indexes builds by IDXID, the column the
// trigger searches. The trigger fires on each insert into YKSCD; for an IDXCRT entry it copies one
// row pairing the schedule id with the build whose IDXID equals it, and copies nothing when no
// such build exists. YKONEROW holds the single row 'Y'.
const QString dataTables = QStringLiteral(
    "CREATE TABLE YKIXMCAT (CATID INTEGER NOT NULL PRIMARY KEY, CATNAME VARCHAR(130) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKIXMIDX (CATID INTEGER NOT NULL, IDXID INTEGER NOT NULL, LOGID INTEGER NOT NULL, "
    "IDXTS TIMESTAMP NOT NULL, IDXSTS VARCHAR(10) COLLATE RTRIM NOT NULL, IDXNAME CHAR(10) COLLATE RTRIM NOT NULL, "
    "IDXLIB CHAR(10) COLLATE RTRIM NOT NULL, IDXPF CHAR(10) COLLATE RTRIM NOT NULL, "
    "IDXPFL CHAR(10) COLLATE RTRIM NOT NULL, IDXTYPE CHAR(1) COLLATE RTRIM NOT NULL, "
    "IDXDESC VARCHAR(50) COLLATE RTRIM NOT NULL, IDXKEYS VARCHAR(2000) COLLATE RTRIM NOT NULL, "
    "IDXSTMT VARCHAR(3000) COLLATE RTRIM NOT NULL);"
    "CREATE INDEX YKIXMIDX1 ON YKIXMIDX (IDXID);"
    "CREATE TABLE YKIXMLOG (LOGID INTEGER NOT NULL, TEXT VARCHAR(512) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKIXMSCDS (SCDID INTEGER NOT NULL, IDXID INTEGER NOT NULL);"
    // A build entry's schedule is listed under the build it runs (its entry carries the
    // build's id), so that removing the build's category removes the schedule.
    "CREATE TRIGGER YKIXMSCDS1 AFTER INSERT ON YKSCD WHEN NEW.SCDTYPE = 'IDXCRT' BEGIN "
    "INSERT INTO YKIXMSCDS SELECT NEW.SCDID, IDXID FROM YKIXMIDX WHERE IDXID = NEW.SCDID LIMIT 1; END;"
    "CREATE TABLE YKSQL (SQLID INTEGER NOT NULL PRIMARY KEY, SQLSTMT VARCHAR(3000) COLLATE RTRIM NOT NULL);"
    "CREATE TABLE YKONEROW (ONEROW CHAR(1) NOT NULL);"
    "INSERT INTO YKONEROW VALUES ('Y');");

} // namespace

IndexTables::IndexTables(const HostStorage &storage)
    : m_storage(storage)
{
}

bool IndexTables::create(QString *error) const
{
    // QSYS must hold HSSRCPF and HSSRCMBR before createFile registers the new file there.
    if (!m_storage.runScript(HostNames::dataLibrary, dataTables, error)
        || !m_storage.runScript(HostNames::systemLibrary, SourceFiles::schema(), error))
        return false;
    HostMessage failure;
    // A failure from createFile arrives as a host message and is handed back in its formatted "ID
    // - text" form.
    if (!SourceFiles(m_storage).createFile(HostNames::dataLibrary, QStringLiteral("YKIDXSRC"),
                                           QStringLiteral("Generated index creation scripts"), &failure)) {
        *error = failure.formatted();
        return false;
    }
    return true;
}
