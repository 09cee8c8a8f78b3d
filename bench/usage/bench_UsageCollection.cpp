// What usage collection costs the simulator: the same statements run over loopback
// by one signed-on session with no profile collecting, and with a System-wide
// profile collecting every statement of that session. Runs alternate (a first cold
// run of each is printed apart); prints the median and spread of the time per
// statement and the ratio of the medians, collecting against not collecting.
//
//   bench_UsageCollection [statements] [rounds]      (default 100000 and 3)

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString user = QStringLiteral("BENCHUSR");
const QString password = QStringLiteral("bench-Pw1");

// Ten statement texts, read in turn: selects by key, a join and a small aggregate.
QString statement(int i)
{
    const int key = i % 10 + 1;
    switch (i % 3) {
    case 0:
        return QStringLiteral("SELECT NAME, CITY FROM SAMPLE/CUSTOMER WHERE CUSTNO = %1").arg(key);
    case 1:
        return QStringLiteral("SELECT O.ORDERNO, C.NAME FROM SAMPLE.ORDERS O, SAMPLE.CUSTOMER C "
                              "WHERE O.CUSTNO = C.CUSTNO AND O.ORDERNO = %1").arg(key);
    default:
        break;
    }
    return QStringLiteral("SELECT COUNT(*) FROM SAMPLE/ORDERLINE WHERE ORDERNO = %1").arg(key);
}

// Microseconds per statement for `count` statements.
double run(HostClient &client, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        if (!client.select(statement(i)).messages.isEmpty()) {
            std::fprintf(stderr, "statement %d failed\n", i);
            return -1;
        }
    }
    return double(timer.nsecsElapsed()) / 1000.0 / count;
}

bool command(HostClient &client, const QString &text)
{
    const CallReply reply = client.command(text);
    if (!reply.messages.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(reply.messages.join(u'|')));
    return reply.messages.isEmpty();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(const char *label, const std::vector<double> &values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("%-14s median %8.2f us/statement  spread %8.2f .. %8.2f\n", label, median(values), *low, *high);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir dir;
    QString error;
    if (!HostSimulator::initHost(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    HostSimulator host(dir.path());
    HostClient session;
    HostClient admin;
    if (!host.addUser(user, password) || !host.start() || !session.connectTo(host.port())
        || !session.signOn(user, password) || !admin.connectTo(host.port()) || !admin.signOn(user, password)
        || !command(admin, QStringLiteral("YKPGM/CRTPRF PRF('BENCH')  PRFTYPE(*ALL)")))
        return 1;
    const QueryResult id = host.query(HostSimulator::dataLibrary(),
                                      QStringLiteral("SELECT DBID FROM YKDBPROF WHERE DBNAME = 'BENCH'"));
    const QString profile = id.rows.value(0).value(0).toString();
    host.query(HostSimulator::dataLibrary(),
               QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, '%2')").arg(profile, user));
    const QString start = QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(profile);
    const QString stop = QStringLiteral("CALL PGM(YKPGM/YKPRFEND) PARM('%1' '-1')").arg(profile);

    std::vector<double> plain;
    std::vector<double> collecting;
    std::printf("%d statements a run, %d rounds\n", count, rounds);
    for (int round = 0; round <= rounds; ++round) {
        const double without = run(session, count);
        if (!command(admin, start))
            return 1;
        const double with = run(session, count);
        if (!command(admin, stop))
            return 1;
        if (without < 0 || with < 0)
            return 1;
        if (round == 0) {
            std::printf("cold: not collecting %.2f us, collecting %.2f us\n", without, with);
            continue;
        }
        plain.push_back(without);
        collecting.push_back(with);
    }
    print("not collecting", plain);
    print("collecting", collecting);
    const QueryResult recorded = host.query(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKRSDETAIL"));
    std::printf("runs recorded: %s\n", qPrintable(recorded.rows.value(0).value(0).toString()));
    std::printf("collecting / not collecting: %.3f\n", median(collecting) / median(plain));
    return 0;
}
