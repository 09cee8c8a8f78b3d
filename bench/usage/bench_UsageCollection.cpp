// What usage collection costs the simulator: distinct statements run over loopback
// by one signed-on session with no profile collecting, and with a System-wide
// profile collecting every statement of that session. Each run ends with a read of
// the data library, which waits until the run's records are written, so that the
// collecting run's time includes writing them. The two runs take turns, each round
// starting with the other (a first cold round is printed apart); prints the median
// and spread of the time per statement and the ratio, collecting against not
// collecting, round by round; the same for the CPU time of the whole process (client,
// session and writer threads), which a loaded machine stretches less than the wall
// time, and that CPU time by thread: the client's (this thread), the repository
// writer's (the threads of lowered priority) and the rest (the session's and the
// server's). All that for statements of three shapes, and again for statements each
// of a shape of its own (a constant column named after the statement), whose analysis
// nothing learnt before serves.
//
//   bench_UsageCollection [statements] [rounds]      (default 100000 and 3)

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include "bench/common/Timings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const QString user = QStringLiteral("BENCHUSR");
const QString password = QStringLiteral("bench-Pw1");

QString threeShapes(qint64 i);

// Statement `i`: a select by key, a join or a small aggregate, each text distinct (as
// an application's literals make them), so that nothing recorded is met again; with
// `ownShape`, each of a shape of its own too.
QString statement(qint64 i, bool ownShape)
{
    const QString text = threeShapes(i);
    return ownShape ? QStringLiteral("SELECT %1 AS K%1, ").arg(i) + text.mid(7) : text;
}

QString threeShapes(qint64 i)
{
    const qint64 key = i + 1;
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

// CPU seconds of this process's threads so far, by thread: the client's (the calling
// thread), the writers' (their priority lowered: RepositoryWriter's) and the others'.
struct ThreadsCpu
{
    double client = 0;
    double writers = 0;
    double others = 0;

    ThreadsCpu operator-(const ThreadsCpu &before) const
    {
        return {client - before.client, writers - before.writers, others - before.others};
    }
    ThreadsCpu operator/(double count) const { return {client / count, writers / count, others / count}; }
};

ThreadsCpu threadsCpu()
{
    ThreadsCpu cpu;
    const QString client = QString::number(::gettid());
    for (const QString &thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedule(QStringLiteral("/proc/self/task/%1/schedstat").arg(thread));
        QFile status(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
        if (!schedule.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const double seconds = schedule.readAll().split(' ').value(0).toDouble() / 1e9;
        // The fields after the thread's name, which is in brackets: the niceness is the 17th.
        const QByteArray fields = status.readAll();
        const int nice = fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(16).toInt();
        (thread == client ? cpu.client : nice > 0 ? cpu.writers : cpu.others) += seconds;
    }
    return cpu;
}

struct RunTimes
{
    double perStatement = -1;    // seconds, the last read included
    double cpuPerStatement = -1; // CPU seconds of every thread of this process, the same
    ThreadsCpu threads;          // the same by thread
    double lastRead = -1;        // seconds
};

// `count` statements numbered from `first`, then a last read of the data library: it
// starts once every record of them is written. Both times stay -1 when a statement fails.
RunTimes run(HostClient &client, qint64 first, int count, bool ownShapes)
{
    bool failed = false;
    double lastRead = 0;
    const ThreadsCpu threadsBefore = threadsCpu();
    const std::clock_t cpuBefore = std::clock();
    const double seconds = secondsOf([&] {
        for (int i = 0; i < count && !failed; ++i) {
            failed = !client.select(statement(first + i, ownShapes)).messages.isEmpty();
            if (failed)
                std::fprintf(stderr, "statement %d failed\n", i);
        }
        lastRead = secondsOf([&] {
            failed = failed
                     || !client.select(QStringLiteral("SELECT COUNT(*) FROM YKDATA/YKDBRUNS")).messages.isEmpty();
        });
    });
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const ThreadsCpu threads = (threadsCpu() - threadsBefore) / count;
    return failed ? RunTimes{} : RunTimes{seconds / count, cpu / count, threads, lastRead};
}

bool command(HostClient &client, const QString &text)
{
    const CallReply reply = client.command(text);
    if (!reply.messages.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(text), qPrintable(reply.messages.join(u'|')));
    return reply.messages.isEmpty();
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

    struct Kind
    {
        const char *name;
        bool ownShapes;
        Timings plain, collecting, plainCpu, collectingCpu, plainLastRead, collectingLastRead;
        Timings plainClient, plainWriters, plainOthers, collectingClient, collectingWriters, collectingOthers;
    };
    Kind kinds[] = {{"three shapes", false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                    {"each statement a shape of its own", true, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    std::printf("%d statements a run, %d rounds\n", count, rounds);
    qint64 next = 0;
    for (int round = 0; round <= rounds; ++round) {
        for (Kind &kind : kinds) {
            RunTimes without;
            RunTimes with;
            for (const bool collecting : {round % 2 != 0, round % 2 == 0}) {
                if (collecting && !command(admin, start))
                    return 1;
                (collecting ? with : without) = run(session, next, count, kind.ownShapes);
                next += count;
                if (collecting && !command(admin, stop))
                    return 1;
            }
            if (without.perStatement < 0 || with.perStatement < 0)
                return 1;
            kind.plain.add(without.perStatement);
            kind.collecting.add(with.perStatement);
            kind.plainCpu.add(without.cpuPerStatement);
            kind.collectingCpu.add(with.cpuPerStatement);
            kind.plainLastRead.add(without.lastRead);
            kind.collectingLastRead.add(with.lastRead);
            kind.plainClient.add(without.threads.client);
            kind.plainWriters.add(without.threads.writers);
            kind.plainOthers.add(without.threads.others);
            kind.collectingClient.add(with.threads.client);
            kind.collectingWriters.add(with.threads.writers);
            kind.collectingOthers.add(with.threads.others);
        }
    }
    const QueryResult recorded = host.query(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKRSDETAIL"));
    std::printf("runs recorded: %s\n", qPrintable(recorded.rows.value(0).value(0).toString()));
    for (const Kind &kind : kinds) {
        std::printf("\n%s\n", kind.name);
        kind.plain.print("not collecting, per statement", 1e6, "us");
        kind.collecting.print("collecting, per statement", 1e6, "us");
        kind.plainCpu.print("not collecting, CPU per statement", 1e6, "us");
        kind.collectingCpu.print("collecting, CPU per statement", 1e6, "us");
        kind.plainClient.print("  not collecting, the client's", 1e6, "us");
        kind.plainOthers.print("  not collecting, session, server", 1e6, "us");
        kind.plainWriters.print("  not collecting, the writers'", 1e6, "us");
        kind.collectingClient.print("  collecting, the client's", 1e6, "us");
        kind.collectingOthers.print("  collecting, session, server", 1e6, "us");
        kind.collectingWriters.print("  collecting, the writers'", 1e6, "us");
        kind.plainLastRead.print("of which the last read", 1e3, "ms");
        kind.collectingLastRead.print("of which the last read (writer)", 1e3, "ms");
        Timings::printRatio("collecting / not collecting", kind.collecting, kind.plain);
        Timings::printRatio("CPU, collecting / not collecting", kind.collectingCpu, kind.plainCpu);
    }
    return 0;
}
