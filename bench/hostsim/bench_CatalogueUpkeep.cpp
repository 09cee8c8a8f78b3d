// What the catalogue's upkeep adds to a definition: a signed-on session creates and
// drops one table over loopback, in a library already holding 100 tables, in one
// holding 1,000 and in one holding 4,000 (each in a host of its own, each table with
// an index, all described by the catalogue). The catalogue files describe every
// object, so each definition brings them in line; that should not cost more when the
// library holds more. Each round takes the hosts in turn, starting one host later
// than the round before; prints the cold run, the median and spread of the rest, and
// the ratios to 100 tables round by round; the same for the CPU time of the process
// (client and session threads), which waits for the disk do not stretch.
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
    return described.ok;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr int sizes[] = {100, 1000, 4000};
    constexpr int count = std::size(sizes);
    Host hosts[count];
    Timings times[count];
    Timings cpuTimes[count];
    for (int i = 0; i < count; ++i) {
        if (!prepare(hosts[i], sizes[i]))
            return 1;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (int turn = 0; turn < count; ++turn) {
            const int i = (round + turn) % count;
            const Definition definition = define(hosts[i], round);
            if (definition.seconds < 0)
                return 1;
            times[i].add(definition.seconds);
            cpuTimes[i].add(definition.cpu);
        }
    }
    for (int i = 0; i < count; ++i)
        times[i].print(qPrintable(QStringLiteral("a definition, %1 tables").arg(sizes[i])), 1e3, "ms");
    for (int i = 0; i < count; ++i)
        cpuTimes[i].print(qPrintable(QStringLiteral("CPU, %1 tables").arg(sizes[i])), 1e3, "ms");
    for (int i = 1; i < count; ++i)
        Timings::printRatio(qPrintable(QStringLiteral("%1 tables / %2 tables").arg(sizes[i]).arg(sizes[0])), times[i], times[0]);
    for (int i = 1; i < count; ++i)
        Timings::printRatio(qPrintable(QStringLiteral("CPU, %1 / %2 tables").arg(sizes[i]).arg(sizes[0])), cpuTimes[i],
                            cpuTimes[0]);
    return 0;
}
