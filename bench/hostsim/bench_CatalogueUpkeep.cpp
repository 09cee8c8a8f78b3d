// What the catalogue's upkeep adds to a definition: a signed-on session creates and
// drops one table over loopback, in a library already holding 100 tables, in one
// holding 1,000 and in one holding 4,000 (each in a host of its own, each table with
// an index, all described by the catalogue). The catalogue files describe every
// object, so each definition brings them in line; that should not cost more when the
// library holds more. Each round takes the hosts in turn, starting one host later
// than the round before; prints the cold run, the median and spread of the rest, and
// the ratios to 100 tables round by round; the same for the CPU time of the process
// (client and session threads), which waits for the disk do not stretch. Beside each
// definition, in the same turn, SQLite alone creates and drops the same table in a
// copy of that library (its own connection, kept open, journal and syncing as a
// session's): what SQLite's own work for a definition costs at that size, and what
// the simulator adds on top of it.
//
//   bench_CatalogueUpkeep [rounds]      (default 15)

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include "bench/common/Timings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>

namespace {

const QString user = QStringLiteral("BENCHUSR");
const QString password = QStringLiteral("bench-Pw1");

struct Host
{
    QTemporaryDir dir;
    std::unique_ptr<HostSimulator> simulator;
    HostClient session;
    QTemporaryDir aloneDir;
    sqlite3 *alone = nullptr; // the copy of the library, for SQLite alone
    ~Host() { sqlite3_close(alone); }
};

bool ran(const CallReply &reply, const QString &what)
{
    if (!reply.messages.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(reply.messages.join(u'|')));
    return reply.messages.isEmpty();
}

// Tables T0 to T<count - 1>, each with an index, written into the library's file
// directly: described by the catalogue at once afterwards, not one by one.
bool fillLibrary(const QString &file, int count)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK
              && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < count; ++i) {
        const QByteArray create = QStringLiteral("CREATE TABLE T%1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                                                 "CITY VARCHAR(30), AMOUNT DECIMAL(11, 2)); "
                                                 "CREATE INDEX T%1X ON T%1 (CITY);")
                                      .arg(i)
                                      .toUtf8();
        ok = sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// A page for page copy of the library, in WAL mode and synced as a session's
// libraries are, open for SQLite alone.
bool copyLibrary(Host &host)
{
    const QByteArray library = (host.dir.path() + QStringLiteral("/libraries/BENCH.db")).toUtf8();
    const QByteArray copy = (host.aloneDir.path() + QStringLiteral("/BENCH.db")).toUtf8();
    sqlite3 *source = nullptr;
    bool ok = sqlite3_open_v2(library.constData(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_open(copy.constData(), &host.alone) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *backup = sqlite3_backup_init(host.alone, "main", source, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    ok = ok && sqlite3_exec(host.alone, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "copy of %s: %s\n", library.constData(), sqlite3_errmsg(host.alone));
    sqlite3_close(source);
    return ok;
}

// A host whose library BENCH holds `tables` tables, each with an index, all described.
bool prepare(Host &host, int tables)
{
    QString error;
    if (!HostSimulator::initHost(host.dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    host.simulator = std::make_unique<HostSimulator>(host.dir.path());
    if (!host.simulator->addUser(user, password) || !host.simulator->start() || !host.session.connectTo(host.simulator->port())
        || !host.session.signOn(user, password) || !ran(host.session.command(QStringLiteral("CRTLIB LIB(BENCH)")), "CRTLIB")
        || !fillLibrary(host.dir.path() + QStringLiteral("/libraries/BENCH.db"), tables))
        return false;
    // A definition the host did not see made brings in line the whole catalogue.
    const QueryResult described = host.simulator->query(QStringLiteral("BENCH"), QStringLiteral("CREATE TABLE BENCH.READY (A INTEGER)"));
    if (!described.ok)
        std::fprintf(stderr, "%s\n", qPrintable(described.error));
    const QueryResult files = host.simulator->query(QStringLiteral("QSYS"),
                                                    QStringLiteral("SELECT COUNT(*) FROM QADBXREF WHERE DBXLIB = 'BENCH'"));
    std::printf("library of %d tables: %s files in the catalogue\n", tables,
                qPrintable(files.rows.value(0).value(0).toString()));
    return described.ok && copyLibrary(host);
}

struct Definition
{
    double seconds = -1; // wall time
    double cpu = -1;     // CPU time of this process (client and session threads)
};

// One definition and its undoing, each committed (and so described) on its own; the
// times are per definition.
Definition define(Host &host, int round)
{
    const QString name = QStringLiteral("BENCH/NEW%1").arg(round);
    bool ok = true;
    const std::clock_t cpuBefore = std::clock();
    const double seconds = secondsOf([&] {
        ok = ran(host.session.execute(QStringLiteral("CREATE TABLE %1 (A INTEGER, B VARCHAR(10))").arg(name),
                                      QStringLiteral("YKSQLEXEC0")), "CREATE")
             && ran(host.session.execute(QStringLiteral("DROP TABLE %1").arg(name), QStringLiteral("YKSQLEXEC0")), "DROP");
    });
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    return ok ? Definition{seconds / 2, cpu / 2} : Definition{};
}

// The same definition and its undoing by SQLite alone, in the copy of the library.
Definition defineAlone(Host &host, int round)
{
    const QByteArray create = QStringLiteral("CREATE TABLE NEW%1 (A INTEGER, B VARCHAR(10))").arg(round).toUtf8();
    const QByteArray drop = QStringLiteral("DROP TABLE NEW%1").arg(round).toUtf8();
    bool ok = true;
    const std::clock_t cpuBefore = std::clock();
    const double seconds = secondsOf([&] {
        ok = sqlite3_exec(host.alone, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(host.alone, drop.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    if (!ok)
        std::fprintf(stderr, "SQLite alone: %s\n", sqlite3_errmsg(host.alone));
    return ok ? Definition{seconds / 2, cpu / 2} : Definition{};
}

struct Measures
{
    Timings wall;
    Timings cpu;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr int sizes[] = {100, 1000, 4000};
    constexpr int count = std::size(sizes);
    Host hosts[count];
    Measures definitions[count];
    Measures alone[count];
    Measures added[count]; // the definition less SQLite alone, round by round
    for (int i = 0; i < count; ++i) {
        if (!prepare(hosts[i], sizes[i]))
            return 1;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (int turn = 0; turn < count; ++turn) {
            const int i = (round + turn) % count;
            const Definition definition = define(hosts[i], round);
            const Definition bare = defineAlone(hosts[i], round);
            if (definition.seconds < 0 || bare.seconds < 0)
                return 1;
            definitions[i].wall.add(definition.seconds);
            definitions[i].cpu.add(definition.cpu);
            alone[i].wall.add(bare.seconds);
            alone[i].cpu.add(bare.cpu);
            added[i].wall.add(definition.seconds - bare.seconds);
            added[i].cpu.add(definition.cpu - bare.cpu);
        }
    }
    const auto print = [&](const char *what, const Measures (&measures)[count]) {
        for (int i = 0; i < count; ++i)
            measures[i].wall.print(qPrintable(QStringLiteral("%1, %2 tables").arg(QLatin1String(what)).arg(sizes[i])), 1e3, "ms");
        for (int i = 0; i < count; ++i)
            measures[i].cpu.print(qPrintable(QStringLiteral("%1 CPU, %2 tables").arg(QLatin1String(what)).arg(sizes[i])), 1e3, "ms");
        for (int i = 1; i < count; ++i)
            Timings::printRatio(qPrintable(QStringLiteral("%1, %2 / %3 tables").arg(QLatin1String(what)).arg(sizes[i]).arg(sizes[0])),
                                measures[i].wall, measures[0].wall);
        for (int i = 1; i < count; ++i)
            Timings::printRatio(qPrintable(QStringLiteral("%1 CPU, %2 / %3").arg(QLatin1String(what)).arg(sizes[i]).arg(sizes[0])),
                                measures[i].cpu, measures[0].cpu);
    };
    print("a definition", definitions);
    print("SQLite alone", alone);
    print("added to SQLite", added);
    for (int i = 0; i < count; ++i)
        Timings::printRatio(qPrintable(QStringLiteral("SQLite alone CPU / definition, %1").arg(sizes[i])), alone[i].cpu,
                            definitions[i].cpu);
    return 0;
}
