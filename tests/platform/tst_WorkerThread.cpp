// A thread of the program's own: its loop runs beside the caller's and is stopped and
// waited for when the object goes, also while it waits for work.

#include "platform/WorkerThread.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

class tst_WorkerThread : public QObject
{
    Q_OBJECT

private slots:
    void runsUntilDestroyed_data();
    void runsUntilDestroyed();
};

void tst_WorkerThread::runsUntilDestroyed_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::newRow("waiting for work") << true;
    QTest::newRow("at work") << false;
}

void tst_WorkerThread::runsUntilDestroyed()
{
    QFETCH(bool, waiting);
    std::mutex mutex;
    std::condition_variable_any wake;
    std::atomic<int> rounds{0};
    std::atomic<bool> ended{false};
    {
        const WorkerThread thread([&](std::stop_token stop) {
            std::unique_lock lock(mutex);
            while (!stop.stop_requested()) {
                ++rounds;
                if (waiting)
                    wake.wait(lock, stop, [] { return false; });
            }
            ended = true;
        });
        QVERIFY(thread.isRunning());
        QTRY_VERIFY(rounds > 0);
        QVERIFY(!ended);
    }
    QVERIFY(ended);
    // Asleep, the loop went round once only: the stop woke it.
    if (waiting)
        QCOMPARE(rounds.load(), 1);
}

QTEST_APPLESS_MAIN(tst_WorkerThread)
#include "tst_WorkerThread.moc"
