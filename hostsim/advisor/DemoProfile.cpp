/*
 * Seeds a new host with the demonstration usage profile, so the index advisor has a workload to
 * analyse from the start. `create` opens the data library with the sample library attached,
 * inserts the profile row and one collection run, then records each statement of the table below
 * as many times as its run count, through the usage repository, in the shape the analyzer gives
 * it.
 */
#include "hostsim/advisor/DemoProfile.h"

#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/usage/UsageRepository.h"

#include <QDateTime>

namespace {

struct DemoStatement
{
    const char *text;
    int runs;
    int millisecondsPerRun;
};

// Each entry is recorded `runs` times, each run taking `millisecondsPerRun`.
const DemoStatement statements[] = {
    {"SELECT ORDERNO, ORDERDATE, TOTAL FROM SAMPLE/ORDERS WHERE CUSTNO = 1042 ORDER BY ORDERDATE DESC", 120, 2400},
    {"SELECT C.NAME, O.ORDERNO, O.TOTAL FROM SAMPLE/CUSTOMER C JOIN SAMPLE/ORDERS O ON O.CUSTNO = C.CUSTNO "
     "WHERE C.CUSTNO = 77",
     60, 1900},
    {"SELECT CUSTNO, NAME FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON' ORDER BY NAME", 60, 3000},
    {"SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND ORDERDATE >= '2025-06-01'", 50, 2800},
    {"SELECT ITEMNO, DESCR, PRICE FROM SAMPLE/ITEM WHERE BARCODE = 4006381341850", 80, 900},
    {"SELECT ORDERNO, QTY FROM SAMPLE/ORDERLINE WHERE ITEMNO = 17", 200, 40},
};

const QStringList libraries = {HostNames::dataLibrary, HostNames::sampleLibrary};

} // namespace

const QString DemoProfile::Name = QStringLiteral("SAMPLE ORDER WORKLOAD");

DemoProfile::DemoProfile(const HostStorage &storage)
    : m_storage(storage)
{
}

bool DemoProfile::create(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    ResultTable run;
    // Any failing step stops the chain, and `failure` then holds the SQLite error that is
    // returned.
    const bool ready =
        db.open(m_storage.libraryPath(HostNames::dataLibrary), &failure)
        && db.attach(m_storage.libraryPath(HostNames::sampleLibrary), HostNames::sampleLibrary, &failure)
        && db.execute(QStringLiteral("PRAGMA synchronous = OFF"), &failure)
        && db.run(QStringLiteral("INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE, DBCRTUSER) "
                                 "VALUES (?, ?, '0', 'A', 'QSECOFR')"),
                  {Id, Name}, &run, &failure)
        && db.run(QStringLiteral("INSERT INTO YKDBRUNS (DBID, DBBADRUN, DBACTSTRT, DBACTEND) "
                                 "VALUES (?, 'N', '2025-11-03 08:00:00.000', '2025-11-03 17:00:00.000') RETURNING DBRUNID"),
                  {Id}, &run, &failure);
    if (!ready) {
        *error = failure.text;
        return false;
    }
    // The DBRUNID of the collection run just inserted; every recorded run below is tied to it
    // together with the profile's Id.
    const qint64 collection = run.rows.value(0).value(0).toLongLong();
    const SqlAdapter adapter(libraries, HostNames::generalLibrary);
    StatementAnalyzer analyzer;
    UsageRepository repository(db);
    const QDateTime start(QDate(2025, 11, 3), QTime(8, 0));
    for (const DemoStatement &statement : statements) {
        const QString text = QString::fromLatin1(statement.text);
        StatementRun each;
        each.text = text;
        each.program = QStringLiteral("ORDENTRY");
        each.job = JobIdentity::fromJobName(QStringLiteral("104522/QUSER/QZDASOINIT"));
        // Milliseconds become microseconds in 64 bits: 2400 gives 2,400,000.
        each.elapsedMicroseconds = qint64(statement.millisecondsPerRun) * 1000;
        analyzer.shapeOf(db, text, adapter.toSqlite(text), &each.shape);
        each.runs = {{Id, collection}};
        for (int i = 0; i < statement.runs; ++i) {
            // Runs start 97 seconds apart: the first statement's 120th run (i = 119) starts 11,543
            // s after 08:00, at 11:12:23.
            each.started = start.addSecs(i * 97);
            // Runs recorded before a failure are left in place; the caller gets only this fixed
            // message.
            if (!repository.record(each, UsageRepository::Undo::Run)) {
                *error = QStringLiteral("Cannot record the sample workload.");
                return false;
            }
        }
    }
    return true;
}
