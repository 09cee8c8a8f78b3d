// What sessions take is given back once they have ended: measured in a process of its
// own, over TCP to an in-process simulator.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString user = QStringLiteral("MANY");
const QString password = QStringLiteral("many-at-once");

// The memory the process holds, in MB, as the system counts it.
qint64 residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

} // namespace

class tst_SessionMemory : public QObject
{
    Q_OBJECT

private slots:
    void endedSessionsGiveTheirMemoryBack();
};

// 200 sessions open at once, each reading the sample library through (its connection's
// page caches fill); once they have closed, the host gives back what they took.
void tst_SessionMemory::endedSessionsGiveTheirMemoryBack()
{
    constexpr int Many = 200;
    QTemporaryDir dir;
    QString error;
    QVERIFY2(HostSimulator::initHost(dir.path(), &error), qPrintable(error));
    HostSimulator host(dir.path());
    QVERIFY(host.addUser(user, password));
    QVERIFY(host.start());
    {
        auto warm = HostClient::signedOn(host.port(), user, password);
        QVERIFY(warm);
    }
    QTRY_COMPARE(host.sessionCount(), 0);
    const qint64 fresh = residentMb();
    // From 20 PCs, 10 users each: they sign on one after another, then all read at once,
    // and all stay open until the memory is measured.
    std::mutex signingOn;
    std::atomic<int> failed{0};
    std::atomic<int> read{0};
    std::atomic<bool> measured{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < Many; ++i) {
        threads.emplace_back([&, i] {
            HostClient client;
            {
                const std::lock_guard turn(signingOn);
                if (!client.connectTo(host.port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(1 + i % 20)))
                    || !client.signOn(user, password))
                    ++failed;
            }
            const CallReply reply = client.select(QStringLiteral("SELECT COUNT(*), SUM(L.QTY * O.TOTAL) FROM "
                                                                 "SAMPLE.ORDERLINE L JOIN SAMPLE.ORDERS O ON "
                                                                 "O.ORDERNO = L.ORDERNO"));
            failed += reply.messages.isEmpty() ? 0 : 1;
            ++read;
            while (!measured)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    QTRY_COMPARE_WITH_TIMEOUT(read.load(), Many, 120000);
    const qint64 busy = residentMb();
    measured = true;
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failed.load(), 0);
    QTRY_COMPARE(host.sessionCount(), 0);
    // Two thirds at least: what stays is the allocator's bookkeeping and cached stacks.
    const qint64 bound = fresh + (busy - fresh) / 3;
    QTRY_VERIFY_WITH_TIMEOUT(residentMb() < bound, 15000);
    qInfo("resident: fresh %lld MB, 200 sessions %lld MB, after they ended %lld MB", fresh, busy, residentMb());
}

QTEST_GUILESS_MAIN(tst_SessionMemory)
#include "tst_SessionMemory.moc"
