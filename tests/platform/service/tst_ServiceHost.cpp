/*
 * Checks that ServiceHost's waitForStop reports why it woke: SIGTERM, SIGINT, requestStop from
 * another thread, or workEnded. It also checks that waitForWorkEnded gives false before workEnded
 * and true once it is called.
 */
#include "platform/service/ServiceHost.h"

#include <QTest>

#include <csignal>
#include <thread>

class tst_ServiceHost : public QObject
{
    Q_OBJECT

private slots:
    void wakes_data();
    void wakes();
    void workEndedIsAwaited();
};

void tst_ServiceHost::wakes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<ServiceHost::Wake>("expected");
    QTest::newRow("SIGTERM") << "SIGTERM" << ServiceHost::Wake::StopRequested;
    QTest::newRow("SIGINT") << "SIGINT" << ServiceHost::Wake::StopRequested;
    QTest::newRow("stop asked by another thread") << "request" << ServiceHost::Wake::StopRequested;
    QTest::newRow("the work ended by itself") << "ended" << ServiceHost::Wake::WorkEnded;
}

// The signals are blocked for the host's thread: they wait for it instead of ending
// the test.
void tst_ServiceHost::wakes()
{
    QFETCH(QString, how);
    QFETCH(ServiceHost::Wake, expected);
    ServiceHost host;
    std::thread other([&] {
        if (how == QLatin1String("request"))
            host.requestStop();
        else if (how == QLatin1String("ended"))
            host.workEnded();
    });
    // The other thread is joined before waitForStop, so the request or end is already made when
    // the wait starts and must not be lost.
    other.join();
    if (how.startsWith(QLatin1String("SIG")))
        raise(how == QLatin1String("SIGTERM") ? SIGTERM : SIGINT);
    QCOMPARE(host.waitForStop(), expected);
}

void tst_ServiceHost::workEndedIsAwaited()
{
    ServiceHost host;
    // A zero wait before any workEnded gives false.
    QVERIFY(!host.waitForWorkEnded(0));
    std::thread worker([&] { host.workEnded(); });
    // The long timeout only bounds the wait; the worker may call workEnded before or during it.
    QVERIFY(host.waitForWorkEnded(60000));
    worker.join();
}

QTEST_APPLESS_MAIN(tst_ServiceHost)
#include "tst_ServiceHost.moc"
