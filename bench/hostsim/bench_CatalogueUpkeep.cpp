// What the catalogue's upkeep adds to a definition: a signed-on session creates and
// drops one table over loopback, in a library already holding 100 tables and in one
// holding 1,000 (each in a host of its own). The catalogue files describe every
// object, so each definition brings them in line; that should not cost more when the
// library holds more. Rounds alternate the two hosts; prints the cold run, the
// median and spread of the rest, and their ratio round by round.
//
//   bench_CatalogueUpkeep [rounds]      (default 15)

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include "bench/common/Timings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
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

// A host whose library BENCH holds `tables` tables, each with an index.
bool prepare(Host &host, int tables)
{
    QString error;
    if (!HostSimulator::initHost(host.dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    host.simulator = std::make_unique<HostSimulator>(host.dir.path());
    if (!host.simulator->addUser(user, password) || !host.simulator->start() || !host.session.connectTo(host.simulator->port())
        || !host.session.signOn(user, password) || !ran(host.session.command(QStringLiteral("CRTLIB LIB(BENCH)")), "CRTLIB"))
        return false;
    for (int i = 0; i < tables; ++i) {
        const QString create = QStringLiteral("CREATE TABLE BENCH/T%1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                                              "CITY VARCHAR(30), AMOUNT DECIMAL(11, 2))").arg(i);
        if (!ran(host.session.execute(create, QStringLiteral("YKSQLEXEC0")), create)
            || !ran(host.session.execute(QStringLiteral("CREATE INDEX BENCH/T%1X ON BENCH/T%1 (CITY)").arg(i),
                                         QStringLiteral("YKSQLEXEC0")), "CREATE INDEX"))
            return false;
    }
    return true;
}

// One definition and its undoing, each committed (and so described) on its own.
double define(Host &host, int round)
{
    const QString name = QStringLiteral("BENCH/NEW%1").arg(round);
    bool ok = true;
    const double seconds = secondsOf([&] {
        ok = ran(host.session.execute(QStringLiteral("CREATE TABLE %1 (A INTEGER, B VARCHAR(10))").arg(name),
                                      QStringLiteral("YKSQLEXEC0")), "CREATE")
             && ran(host.session.execute(QStringLiteral("DROP TABLE %1").arg(name), QStringLiteral("YKSQLEXEC0")), "DROP");
    });
    return ok ? seconds / 2 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Host small;
    Host large;
    if (!prepare(small, 100) || !prepare(large, 1000))
        return 1;
    Timings smallTimes;
    Timings largeTimes;
    for (int round = 0; round <= rounds; ++round) {
        const double a = define(small, round);
        const double b = define(large, round);
        if (a < 0 || b < 0)
            return 1;
        smallTimes.add(a);
        largeTimes.add(b);
    }
    smallTimes.print("a definition, 100 tables", 1e3, "ms");
    largeTimes.print("a definition, 1,000 tables", 1e3, "ms");
    Timings::printRatio("1,000 tables / 100 tables", largeTimes, smallTimes);
    return 0;
}
