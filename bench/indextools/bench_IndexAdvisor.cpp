// The simulator's index advice over a profile of collected statements (10,000 unless
// given) on tables of 100,000 rows: reading the repository, planning every statement
// and proposing the indexes. The profile's analysis, the all-data analysis (the
// profile plus as many runs of other profiles) and SQLite alone planning the
// profile's statements alternate; each prints its first (cold) run, then the median
// and spread of the rest, and the ratios round by round. SQLite alone is its C
// interface: prepare, step through the plan reading each of its columns, finalize.
// The advice of the last analyses is printed whole, to compare two builds' advice.
// With `distinct`, every statement is a shape of its own (a constant column named
// after the statement), as nothing the advisor learnt from one statement serves
// the next.
//
//   bench_IndexAdvisor [statements] [distinct]

#include "bench/common/Timings.h"
#include "hostsim/advisor/CollectedWorkload.h"
#include "hostsim/advisor/IndexAdvisor.h"
#include "hostsim/sql/TableCounts.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/UsageTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Rows = 100000;
int Statements = 10000;
bool Distinct = false;
constexpr int Rounds = 6; // warm rounds after the cold one

bool exec(SqliteConnection &db, const QString &sql)
{
    SqlError error;
    if (db.execute(sql, &error))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(80)), qPrintable(error.text));
    return false;
}

QString tenShapes(int i);

// Ten statement shapes, each with many literals: every text is distinct; or, with
// `Distinct`, each statement a shape of its own.
QString statement(int i)
{
    const QString text = tenShapes(i);
    return Distinct ? QStringLiteral("SELECT %1 AS K%1, ").arg(i) + text.mid(7) : text;
}

QString tenShapes(int i)
{
    const int v = i % 997;
    switch (i % 10) {
    case 0: return QStringLiteral("SELECT * FROM BENCH/ORDERS WHERE CUSTNO = %1 ORDER BY ORDERDATE DESC").arg(v);
    case 1: return QStringLiteral("SELECT ORDERNO FROM BENCH/ORDERS WHERE STATUS = 'O' AND ORDERDATE >= '2024-%1'").arg(v);
    case 2: return QStringLiteral("SELECT NAME FROM BENCH/CUSTOMER WHERE CITY = 'CITY%1' ORDER BY NAME").arg(v);
    case 3: return QStringLiteral("SELECT * FROM BENCH/CUSTOMER WHERE CUSTNO = %1").arg(v);
    case 4: return QStringLiteral("SELECT C.NAME, O.TOTAL FROM BENCH/CUSTOMER C JOIN BENCH/ORDERS O ON O.CUSTNO = C.CUSTNO "
                                  "WHERE C.CITY = 'CITY%1'").arg(v);
    case 5: return QStringLiteral("SELECT COUNT(*) FROM BENCH/ORDERS WHERE TOTAL > %1").arg(v);
    case 6: return QStringLiteral("SELECT * FROM BENCH/CUSTOMER WHERE COUNTRY = 'C%1'").arg(v % 5);
    case 7: return QStringLiteral("SELECT * FROM BENCH/ORDERS WHERE ORDERNO = %1").arg(v);
    case 8: return QStringLiteral("SELECT NAME FROM BENCH/CUSTOMER WHERE NAME LIKE 'N%1%' ORDER BY CITY").arg(v);
    default: return QStringLiteral("SELECT * FROM BENCH/ORDERS WHERE CUSTNO = %1 AND STATUS = 'S'").arg(v);
    }
}

bool build(const QString &dir, SqliteConnection &db)
{
    SqlError error;
    for (const QString &name : {QStringLiteral("BENCH"), QStringLiteral("REPO")}) {
        SqliteConnection maker;
        if (!maker.create(dir + u'/' + name, &error))
            return false;
    }
    if (!db.open(QStringLiteral(":memory:"), &error) || !db.attach(dir + QStringLiteral("/BENCH"), QStringLiteral("BENCH"), &error))
        return false;
    const QString numbers = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) ").arg(Rows);
    return exec(db, QStringLiteral("CREATE TABLE BENCH.CUSTOMER (CUSTNO INTEGER PRIMARY KEY, NAME TEXT, CITY TEXT, COUNTRY TEXT);"
                                   "CREATE TABLE BENCH.ORDERS (ORDERNO INTEGER PRIMARY KEY, CUSTNO INTEGER, ORDERDATE TEXT, "
                                   "STATUS TEXT, TOTAL REAL);"))
           && exec(db, numbers + QStringLiteral("INSERT INTO BENCH.CUSTOMER SELECT I, 'N' || I, 'CITY' || (I % 997), "
                                                "'C' || (I % 5) FROM N"))
           && exec(db, numbers + QStringLiteral("INSERT INTO BENCH.ORDERS SELECT I, 1 + I % 20000, "
                                                "date('2020-01-01', '+' || (I % 2000) || ' days'), "
                                                "char(65 + I % 5), I % 1000 FROM N"));
}

// The profile 1 holds `Statements` statements with 1 to 5 runs each; profile 2 as many again.
bool fillRepository(const QString &dir)
{
    SqliteConnection repo;
    SqlError error;
    if (!repo.open(dir + QStringLiteral("/REPO"), &error) || !exec(repo, QStringLiteral("BEGIN;") + UsageTables::schema()))
        return false;
    int run = 0;
    for (int i = 0; i < 2 * Statements; ++i) {
        const int profile = i < Statements ? 1 : 2;
        if (!repo.runBatch(QStringLiteral("INSERT INTO YKRSTMT (STMTID, STATEMENT) VALUES (?, ?)"), 1,
                           [&](int) { return QVariantList{i + 1, statement(i)}; }, &error))
            return false;
        for (int r = 0; r <= i % 5; ++r) {
            ++run;
            if (!repo.runBatch(QStringLiteral("INSERT INTO YKRSDETAIL VALUES (?, ?, 1, 1, 0, '2025-01-01 00:00:00', 0, 0, ?, "
                                              "1, 0, 0, 0, 0, 'N', 'N', 'N', 'N', 'N', 'N')"),
                               1, [&](int) { return QVariantList{run, i + 1, 2500000}; }, &error)
                || !repo.runBatch(QStringLiteral("INSERT INTO YKRPRFDX VALUES (?, ?, 1)"), 1,
                                  [&](int) { return QVariantList{run, profile}; }, &error))
                return false;
        }
    }
    return exec(repo, QStringLiteral("COMMIT"));
}

// One analysis into `made`; false when the repository cannot be read. The tables'
// counts are kept in `counts` from one analysis to the next, as the host keeps them.
bool analyse(SqliteConnection &tables, TableCounts &counts, const QString &dir, qint64 profile,
             QList<IndexProposal> *made)
{
    SqliteConnection repo;
    SqlError error;
    QList<WorkloadStatement> workload;
    QString readError;
    if (!repo.open(dir + QStringLiteral("/REPO"), &error) || !CollectedWorkload::read(repo, profile, &workload, &readError))
        return false;
    IndexAdvisor advisor(tables, {QStringLiteral("BENCH")}, &counts);
    for (const WorkloadStatement &each : workload)
        advisor.add(each);
    *made = advisor.proposals({60, 2, 0});
    return true;
}

// The advice whole, so that two builds' advice can be compared line by line.
void printAdvice(const char *analysis, const QList<IndexProposal> &proposals)
{
    std::printf("proposals, %s: %lld\n", analysis, static_cast<long long>(proposals.size()));
    for (const IndexProposal &each : proposals)
        std::printf("  %s; saving %.6f s, builds %lld (%.6f s), statements %d, distinct %lld\n",
                    qPrintable(each.createStatement()), each.saving, static_cast<long long>(each.builds),
                    each.buildSeconds, each.statements, static_cast<long long>(each.distinct));
}

// SQLite alone, through its C interface, asked for the plan of each of the profile's
// statements: what planning the workload costs before the advisor reads or proposes
// anything.
bool planAlone(sqlite3 *tables)
{
    for (int i = 0; i < Statements; ++i) {
        const QByteArray sql = "EXPLAIN QUERY PLAN " + statement(i).replace(u'/', u'.').toUtf8();
        sqlite3_stmt *plan = nullptr;
        if (sqlite3_prepare_v2(tables, sql.constData(), int(sql.size()), &plan, nullptr) != SQLITE_OK)
            return false;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(plan)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(plan); ++c)
                sqlite3_column_text(plan, c);
        }
        sqlite3_finalize(plan);
        if (step != SQLITE_DONE)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        Statements = std::max(1, std::atoi(argv[1]));
    Distinct = argc > 2 && QByteArray(argv[2]) == "distinct";
    QTemporaryDir dir;
    SqliteConnection tables;
    QElapsedTimer setup;
    setup.start();
    if (!dir.isValid() || !build(dir.path(), tables) || !fillRepository(dir.path())) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    std::printf("setup: %d rows per table, %d statements per profile (%s), %lld ms\n", Rows, Statements,
                Distinct ? "each a shape of its own" : "ten shapes", static_cast<long long>(setup.elapsed()));
    Timings profileTimes;
    Timings allTimes;
    Timings aloneTimes;
    QList<IndexProposal> profileProposals;
    QList<IndexProposal> allProposals;
    bool read = true;
    bool planned = true;
    TableCounts counts;
    for (int i = 0; i <= Rounds; ++i) {
        aloneTimes.add(secondsOf([&] { planned = planAlone(tables.handle()) && planned; }));
        profileTimes.add(secondsOf([&] { read = analyse(tables, counts, dir.path(), 1, &profileProposals) && read; }));
        allTimes.add(secondsOf([&] { read = analyse(tables, counts, dir.path(), -1, &allProposals) && read; }));
    }
    if (!read || !planned) {
        std::fprintf(stderr, "the repository could not be read or a statement not planned\n");
        return 1;
    }
    aloneTimes.print("SQLite alone planning the profile", 1000.0, "ms");
    profileTimes.print("profile", 1000.0, "ms");
    allTimes.print("all data (twice the statements)", 1000.0, "ms");
    Timings::printRatio("profile / SQLite alone", profileTimes, aloneTimes);
    Timings::printRatio("all data / profile", allTimes, profileTimes);
    printAdvice("profile", profileProposals);
    printAdvice("all data", allProposals);
    return 0;
}
