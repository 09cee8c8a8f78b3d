/*
 * Tests the push worker's run loop against a fake for each collaborator: the connection, the TCP
 * table source, the pusher, the clock, the single-instance guard, the debug log and the event log.
 * Each test sets up the fakes, calls run() once, and then checks the Outcome and what the fakes
 * recorded: sleeps, buffer sizes offered, pushes, connects, event lines and debug lines. The fake
 * clock ends a run by stopping after a set number of sleeps, so each recorded sleep marks one
 * finished cycle or one failed connect. Two tests swap in the real debug log file and the
 * registry-backed debug setting.
 */
#include "WorkerFakes.h"

#include "platform/Registry.h"
#include "platform/service/RecordingEventLog.h"
#include "pushservice/DebugLogFile.h"
#include "pushservice/DebugSetting.h"
#include "pushservice/ServiceTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Outcome = PushWorker::Outcome;
using Type = EventLog::Type;

namespace {

// Builds `count` established rows whose third and sixth fields rise from `first` and from 4000, so
// rows(450, 100) differs from rows(450) and a push can be matched to the table it came from.
QList<TcpRows::Row> rows(int count, quint32 first = 1)
{
    QList<TcpRows::Row> table;
    for (int i = 0; i < count; ++i)
        table.append({TcpRows::Established, 0x7F000001, first + quint32(i), 0x7F000001, 9910, 4000 + quint32(i)});
    return table;
}

// The worker with its fakes, one test's worth.
struct Rig
{
    FakeConnector connector;
    FakeTable table;
    FakePusher pusher;
    FakeClock clock;
    FakeGuard guard;
    FakeDebugLog debug;
    RecordingEventLog events;
    // Must stay the last member: members are built in declaration order, so every fake the worker
    // holds by reference exists before the worker and is destroyed after it.
    PushWorker worker{{connector, table, pusher, clock, guard, debug, events}};

    // Keeps only the error events written for a failed connect attempt, which retryEventRule
    // counts.
    QStringList retryEvents() const
    {
        return events.messages(Type::Error).filter(QStringLiteral("Failed to connect to the iSeries SYSP."));
    }
};

} // namespace

class tst_PushWorker : public QObject
{
    Q_OBJECT

private slots:
    void intervalAndWatchdog_data();
    void intervalAndWatchdog();
    void bufferGrowsUntilTheTableFits();
    void emptyTableSendsNothingButSleeps();
    void pushFailureReconnects();
    void retryEventRule_data();
    void retryEventRule();
    void stopDuringConnectRetries();
    void lockHeldElsewhereFailsTheStart();
    void damagedTableFailsTheRun();
    void debugLogFollowsTheSettingEveryCycle();
    void noDebugFileWhileDebugIsOff();
    void debugLogEntry();
};

// Before a run the watchdog is 120000 ms. After a run the interval is the stored one, or 15 s when
// that is zero or less, and the watchdog is the interval plus 10 s, capped at 120000 ms: 30 s
// gives 40000, 109 s gives 119000, and 110 s and 600 s both give 120000.
void tst_PushWorker::intervalAndWatchdog_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("watchdog");
    QTest::newRow("0 gives 15 s") << 0 << 15 << 25000;
    QTest::newRow("negative gives 15 s") << -7 << 15 << 25000;
    QTest::newRow("30 s") << 30 << 30 << 40000;
    QTest::newRow("109 s") << 109 << 109 << 119000;
    QTest::newRow("110 s leaves the watchdog") << 110 << 110 << 120000;
    QTest::newRow("600 s") << 600 << 600 << 120000;
}

void tst_PushWorker::intervalAndWatchdog()
{
    QFETCH(int, stored);
    QFETCH(int, interval);
    QFETCH(int, watchdog);
    Rig rig;
    rig.connector.interval = stored;
    // Two sleeps make two cycles, and each must have slept the full interval in milliseconds.
    rig.clock.sleepsBeforeStop = 2;
    QCOMPARE(rig.worker.watchdogMs(), 120000);
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    QCOMPARE(rig.worker.interval(), interval);
    QCOMPARE(rig.worker.watchdogMs(), watchdog);
    QCOMPARE(rig.clock.sleeps, (QList<qint64>{interval * 1000LL, interval * 1000LL}));
}

// The source asks for more room twice in a row; the cycle goes on only once the
// table fits, and pushes what the last call filled.
void tst_PushWorker::bufferGrowsUntilTheTableFits()
{
    Rig rig;
    // Sizes traced: 300 rows need bufferSize(300) = 7204 bytes, more than the 5000 first offered.
    // The retry with 7204 meets 500 rows needing 12004. The retry with 12004 holds 450 rows in
    // 10804. The debug strings show bufferSize(n) = 4 + 24 * n.
    rig.table.tables = {rows(300), rows(500), rows(450, 100)};
    rig.debug.on = true;
    QCOMPARE(rig.worker.run(), Outcome::Stopped);

    QCOMPARE(rig.table.sizesGiven, (QList<quint32>{5000, TcpRows::bufferSize(300), TcpRows::bufferSize(500)}));
    QCOMPARE(rig.pusher.pushes.size(), 1);
    // Only the table from the call that fitted is pushed; the two calls that asked for more room
    // push nothing.
    QCOMPARE(rig.pusher.pushes[0].rows, rows(450, 100));
    QCOMPARE(rig.pusher.pushes[0].localIp, 0x0A00020Fu);
    QCOMPARE(rig.debug.lines.filter(QStringLiteral("Reallocating size for DLL")),
             (QStringList{QStringLiteral("Reallocating size for DLL and allocSize = 5000 and size = 7204"),
                          QStringLiteral("Reallocating size for DLL and allocSize = 7204 and size = 12004")}));
    QVERIFY(rig.debug.lines.contains(QStringLiteral("Passed a call to DLL and size = 10804 and numEntries = 450")));
}

void tst_PushWorker::emptyTableSendsNothingButSleeps()
{
    Rig rig;
    // With no table set, each of the three cycles asks for the table once and sleeps once, and an
    // empty table is never pushed.
    rig.clock.sleepsBeforeStop = 3;
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    QVERIFY(rig.pusher.pushes.isEmpty());
    QCOMPARE(rig.clock.sleeps.size(), 3);
    QCOMPARE(rig.table.sizesGiven.size(), 3);
}

// The connection is dropped and rebuilt, then the next cycle pushes again.
void tst_PushWorker::pushFailureReconnects()
{
    Rig rig;
    rig.table.tables = {rows(3)};
    // The first push returns 1 and fails, the second returns 0. The worker resets once and
    // connects a second time, and that reconnect is not a failed connect attempt, so no retry
    // event is written.
    rig.pusher.results = {1, 0};
    rig.clock.sleepsBeforeStop = 2;
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    QCOMPARE(rig.connector.resets, 1);
    QCOMPARE(rig.connector.connects, 2);
    QCOMPARE(rig.pusher.pushes.size(), 2);
    QVERIFY(rig.retryEvents().isEmpty());
}

void tst_PushWorker::retryEventRule_data()
{
    QTest::addColumn<int>("failures");
    QTest::newRow("connected at once") << 0;
    QTest::newRow("one failure") << 1;
    QTest::newRow("three failures") << 3;
}

// The first failed attempt writes no event; each later attempt writes one just
// before it starts (so one per failure once connected); each failed attempt sleeps
// the interval.
void tst_PushWorker::retryEventRule()
{
    QFETCH(int, failures);
    Rig rig;
    rig.connector.failures = failures;
    rig.connector.interval = 20;
    // Worked for 3 failures: attempts 1 to 3 fail and each sleeps 20000 ms. Attempt 4 connects,
    // and its cycle's sleep is the fourth, which stops the run. Attempts 2, 3 and 4 each wrote one
    // event, giving 3.
    rig.clock.sleepsBeforeStop = failures + 1;
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    QCOMPARE(rig.connector.connects, failures + 1);
    QCOMPARE(rig.retryEvents().size(), failures);
    QCOMPARE(rig.clock.sleeps, QList<qint64>(failures + 1, 20000));
}

void tst_PushWorker::stopDuringConnectRetries()
{
    Rig rig;
    // The connector would keep failing long after the clock stops, so the stop itself must end the
    // retry loop: four failed attempts, four sleeps, and the table is never read.
    rig.connector.failures = 1000;
    rig.clock.sleepsBeforeStop = 4;
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    QCOMPARE(rig.connector.connects, 4);
    QVERIFY(rig.pusher.pushes.isEmpty());
    QVERIFY(rig.table.sizesGiven.isEmpty());
}

void tst_PushWorker::lockHeldElsewhereFailsTheStart()
{
    Rig rig;
    // The guard refuses, so the run ends before any connect or sleep with a single error event,
    // and the last debug line names the holder the fake guard reports.
    rig.guard.free = false;
    rig.debug.on = true;
    QCOMPARE(rig.worker.run(), Outcome::AnotherInstance);
    QCOMPARE(rig.events.messages(Type::Error), QStringList{ServiceTexts::anotherInstance()});
    QCOMPARE(rig.connector.connects, 0);
    QVERIFY(rig.clock.sleeps.isEmpty());
    QVERIFY(rig.debug.lines.last().contains(QStringLiteral("held by 4711")));
}

// A row count the buffer cannot hold is no table: the run ends with an error event
// instead of reading past the buffer.
void tst_PushWorker::damagedTableFailsTheRun()
{
    // This source reports success but writes a row count of 60000 into a 5000-byte buffer. At 24
    // bytes a row that count cannot fit, so the worker must reject it and put both numbers in the
    // event.
    class DamagedTable : public PushWorker::TableSource
    {
    public:
        quint32 getTcpTableInfo(quint32 *, char *buffer, quint32 *size) override
        {
            TcpRows::writeCount(buffer, 60000);
            *size = 5000;
            return 0;
        }
    } damaged;
    Rig rig;
    PushWorker worker({rig.connector, damaged, rig.pusher, rig.clock, rig.guard, rig.debug, rig.events});
    QCOMPARE(worker.run(), Outcome::Failed);
    QVERIFY(rig.pusher.pushes.isEmpty());
    QCOMPARE(rig.events.messages(Type::Error), QStringList{ServiceTexts::damagedTable(60000, 5000)});
}

void tst_PushWorker::debugLogFollowsTheSettingEveryCycle()
{
    Rig rig;
    rig.table.tables = {rows(1)};
    rig.clock.sleepsBeforeStop = 3;
    // Called on each sleep with that sleep already recorded: the setting turns on after the first
    // sleep and off after the second, so only the second cycle writes its two lines; 28 is
    // bufferSize(1).
    rig.clock.onSleep = [&] { rig.debug.on = rig.clock.sleeps.size() == 1; };
    QCOMPARE(rig.worker.run(), Outcome::Stopped);
    // Off for the start and the first cycle, on for the second, off for the third.
    QCOMPARE(rig.debug.lines, (QStringList{QStringLiteral("Calling DLL"),
                                           QStringLiteral("Passed a call to DLL and size = 28 and numEntries = 1")}));
}

// The real log and the real setting: nothing is written, not even an empty file,
// until TSDebug is 1.
void tst_PushWorker::noDebugFileWhileDebugIsOff()
{
    QTemporaryDir dir;
    // Points the registry at the temporary folder, so the debug setting created and changed here
    // lives there.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.db"))));
    const QString path = dir.filePath(QStringLiteral("YK_DEBUGMN.TXT"));
    QVERIFY(DebugSetting::create());

    Rig rig;
    DebugLogFile debug(path);
    rig.clock.sleepsBeforeStop = 2;
    // Switches the stored setting on during the first sleep and off during the second, so only
    // part of the run may write to the file.
    rig.clock.onSleep = [&] { DebugSetting::set(rig.clock.sleeps.size() == 1); };
    PushWorker worker({rig.connector, rig.table, rig.pusher, rig.clock, rig.guard, debug, rig.events});
    QCOMPARE(worker.run(), Outcome::Stopped);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // three entries and the end
    QVERIFY(lines[0].endsWith(" Calling DLL\r\r"));
    QVERIFY(lines[2].endsWith(" EXITED while loop\r\r"));

    // With the setting off from the start, a whole run must not even create the file, so the file
    // is removed first.
    DebugSetting::set(false);
    QVERIFY(QFile::remove(path));
    Rig quiet;
    PushWorker silent({quiet.connector, quiet.table, quiet.pusher, quiet.clock, quiet.guard, debug, quiet.events});
    QCOMPARE(silent.run(), Outcome::Stopped);
    QVERIFY(!QFile::exists(path));
}

void tst_PushWorker::debugLogEntry()
{
    // The expected text is the system locale's short date, a blank, its long time, a blank, the
    // message and \r\r\n, in the local 8-bit encoding. Building it from the same locale keeps the
    // check independent of the machine's locale.
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 6));
    const QLocale locale = QLocale::system();
    QCOMPARE(DebugLogFile::entry(when, QStringLiteral("Calling DLL")),
             (locale.toString(when.date(), QLocale::ShortFormat) + ' '
              + locale.toString(when.time(), QLocale::LongFormat) + " Calling DLL\r\r\n")
                 .toLocal8Bit());
}

QTEST_GUILESS_MAIN(tst_PushWorker)
#include "tst_PushWorker.moc"
