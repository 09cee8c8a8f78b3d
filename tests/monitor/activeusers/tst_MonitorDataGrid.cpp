/*
 * Tests the active-user grid's reverse-name lookups and its lookup-by-value helpers against a host
 * fixture holding a 50-row job table. A LookupRecorder supplies the reverse lookup: under a mutex
 * it logs each address asked and the asking thread, and its semaphore gate lets a test freeze
 * every lookup partway through a call. The resolver tests drive TResolveIp directly through
 * SetWorkList and LookupName. The grid tests go through loadedGrid, which installs the recorder's
 * lookup before Refresh so the addresses from the query are handed over. initTestCase must create
 * and fill the table before any grid test runs.
 */
#include "hostaccess/TBsResults.h"
#include "monitor/activeusers/MonitorDataGrid.h"
#include "monitor/activeusers/TResolveIp.h"
#include "tests/fixtures/ActiveHost.h"

#include <QMutex>
#include <QSemaphore>
#include <QtTest>

#include <thread>

namespace {

// A reverse lookup that records what it was asked and on which thread, and can be
// made to block until released.
struct LookupRecorder
{
    // Address-to-name answers; for an address missing here, value() returns an empty QString,
    // which the tests expect the resolver to treat as unresolved.
    QHash<QString, QString> names;
    // Guards asked and threads, which the resolver's thread appends to while the test thread reads
    // them through timesAsked.
    QMutex mutex;
    QStringList asked;
    QList<Qt::HANDLE> threads;
    // Starts with 1000 permits, so the acquire/release pair in each lookup passes at once; a test
    // that first takes all 1000 makes every lookup block in acquire until it gives them back.
    QSemaphore gate{1000};

    TResolveIp::ReverseLookup lookup()
    {
        // The lambda captures this, so the recorder must outlive every resolver or grid that calls
        // it; each test declares the recorder first so it is destroyed last.
        return [this](const QString &address) {
            {
                QMutexLocker lock(&mutex);
                asked << address;
                threads << QThread::currentThreadId();
            }
            // Acquired and released at once, so a lookup holds no permit once it passes and
            // lookups running side by side cannot drain the gate.
            gate.acquire();
            gate.release();
            return names.value(address);
        };
    }
    int timesAsked(const QString &address)
    {
        QMutexLocker lock(&mutex);
        return int(asked.count(address));
    }
};

} // namespace

// The active users grid's client addresses: distinct ones handed to the resolver thread,
// names shown as they arrive, never looked up on the user-interface thread; and the
// grid's selection by value and column position by name.
class tst_MonitorDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resolverLooksUpEachAddressOnceAndRetriesFailures();
    void closingWaitsForTheLookupInProgress();
    void listShowsAddressesUntilNamesArriveWithoutWaiting();
    void selectionByValueAndColumnPositions();

private:
    std::unique_ptr<MonitorDataGrid> loadedGrid(LookupRecorder &recorder);

    std::unique_ptr<ActiveHost> m_host;
};

void tst_MonitorDataGrid::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    QStringList rows;
    const QStringList addresses = {"10.1.1.7", "10.1.1.3", "192.168.5.20", ""};
    for (int i = 0; i < 50; ++i) {
        // JOBNUMBER 100000+i fits CHAR(6) and sorts in the same order as i, so grid row n is the
        // row for i = n under ORDER BY JOBNUMBER.
        rows << QStringLiteral("('%1', 'JOB%2', '%3', '')")
                    .arg(QString::number(100000 + i), QString::number(i), addresses.at(i % 4 == 3 ? 3 : i % 3));
    }
    QVERIFY(m_host->host().query(QStringLiteral("QGPL"),
                                 QStringLiteral("CREATE TABLE ACTJOBS (JOBNUMBER CHAR(6), JOBNAME CHAR(10), "
                                                "IPADDR CHAR(15), RMTLOC CHAR(30))"))
                .ok);
    QVERIFY(m_host->host().query(QStringLiteral("QGPL"), "INSERT INTO ACTJOBS VALUES " + rows.join(u',')).ok);
}

std::unique_ptr<MonitorDataGrid> tst_MonitorDataGrid::loadedGrid(LookupRecorder &recorder)
{
    auto grid = std::make_unique<MonitorDataGrid>();
    // The lookup is installed before Refresh; the listing test expects the addresses to have been
    // handed over by the time Refresh returns.
    grid->resolveAddresses(recorder.lookup());
    grid->System = m_host->connection();
    grid->SQL = QStringLiteral("SELECT JOBNUMBER, JOBNAME, IPADDR, RMTLOC FROM QGPL.ACTJOBS ORDER BY JOBNUMBER");
    grid->Refresh();
    grid->AddAllColumns(); // no layout file: every column shown
    return grid;
}

void tst_MonitorDataGrid::resolverLooksUpEachAddressOnceAndRetriesFailures()
{
    LookupRecorder recorder;
    // The trailing space in the second name and the padded key asked for further down expect the
    // resolver to trim both the address and the name.
    recorder.names = {{"10.1.1.7", "ledger.example"}, {"10.1.1.3", "desk3.example "}};
    TResolveIp resolver(recorder.lookup());
    // LOCALHOST has no dots and must never reach the lookup.
    const QStringList work = {"10.1.1.3", "10.1.1.7", "192.168.5.20", "LOCALHOST"};
    resolver.SetWorkList(work);
    // With no name, LookupName gives back the address itself; QTRY waits for the background thread
    // to finish its pass.
    QTRY_COMPARE(resolver.LookupName(QStringLiteral("192.168.5.20")), QStringLiteral("192.168.5.20"));
    QTRY_COMPARE(recorder.timesAsked(QStringLiteral("192.168.5.20")), 1);
    // The plain QCOMPARE assumes the work list is resolved in order, so both earlier addresses are
    // done once the third has been asked.
    QCOMPARE(resolver.LookupName(QStringLiteral("10.1.1.7")), QStringLiteral("ledger.example"));
    QCOMPARE(resolver.LookupName(QStringLiteral("10.1.1.3  ")), QStringLiteral("desk3.example"));

    // A second hand-over retries what failed and leaves resolved names alone.
    recorder.names.insert(QStringLiteral("192.168.5.20"), QStringLiteral("late.example"));
    resolver.SetWorkList(work);
    QTRY_COMPARE(resolver.LookupName(QStringLiteral("192.168.5.20")), QStringLiteral("late.example"));
    QCOMPARE(recorder.timesAsked(QStringLiteral("10.1.1.7")), 1);
    QCOMPARE(recorder.timesAsked(QStringLiteral("10.1.1.3")), 1);
    // Asked once per hand-over while it stayed unresolved: once on the first pass and once on the
    // retry.
    QCOMPARE(recorder.timesAsked(QStringLiteral("192.168.5.20")), 2);
    QVERIFY(!recorder.asked.contains(QStringLiteral("LOCALHOST"))); // not a dotted address
    QVERIFY(!recorder.threads.contains(QThread::currentThreadId()));
}

void tst_MonitorDataGrid::closingWaitsForTheLookupInProgress()
{
    LookupRecorder recorder;
    // Takes every permit, so the lookup started below stays inside gate.acquire.
    recorder.gate.acquire(1000); // every lookup blocks
    auto resolver = std::make_unique<TResolveIp>(recorder.lookup());
    resolver->SetWorkList({QStringLiteral("10.9.9.9")});
    // Waits until the resolver thread is inside the blocked lookup before trying to close it.
    QTRY_COMPARE(recorder.timesAsked(QStringLiteral("10.9.9.9")), 1);
    QVERIFY(resolver->Running());

    std::atomic<bool> closed = false;
    // The resolver is destroyed on another thread because its destructor is expected to wait for
    // the blocked lookup; the gate can only be opened from this thread.
    std::thread closer([&] {
        resolver.reset();
        closed = true;
    });
    QVERIFY(!closed); // held up by the blocked lookup
    // Lets the blocked lookup return, after which reset can finish and join returns.
    recorder.gate.release(1000);
    closer.join();
    QVERIFY(closed);
}

void tst_MonitorDataGrid::listShowsAddressesUntilNamesArriveWithoutWaiting()
{
    LookupRecorder recorder;
    recorder.names = {{"10.1.1.7", "ledger.example"}};
    // Every lookup blocks, so Refresh below must return while none has finished.
    recorder.gate.acquire(1000); // a lookup that never ends by itself
    const std::unique_ptr<MonitorDataGrid> grid = loadedGrid(recorder);

    // The refresh returned although no lookup has: the list is not held up by them.
    QCOMPARE(grid->ResultSet()->rowCount(), 50);
    // Distinct, sorted and without the empty address: the 50 rows hold only three non-empty
    // addresses.
    QCOMPARE(grid->clientAddresses(), (QStringList{"10.1.1.3", "10.1.1.7", "192.168.5.20"}));
    // RMTLOC, the fourth selected column.
    const int location = 3;
    QCOMPARE(grid->cellText(0, location), QStringLiteral("10.1.1.7"));
    // Row 3 is i=3, whose address is empty; it shows *LOCAL and is never looked up.
    QCOMPARE(grid->cellText(3, location), QStringLiteral("*LOCAL"));

    recorder.gate.release(1000);
    QTRY_COMPARE(grid->cellText(0, location), QStringLiteral("ledger.example"));
    QTRY_VERIFY(recorder.timesAsked(QStringLiteral("192.168.5.20")) >= 1);
    // Row 2 is i=2, whose address has no name in the recorder.
    QCOMPARE(grid->cellText(2, location), QStringLiteral("192.168.5.20")); // unresolved: the address
    // Compared as sets, so repeated lookups pass but an extra address such as the empty one fails.
    QCOMPARE(QSet<QString>(recorder.asked.begin(), recorder.asked.end()),
             (QSet<QString>{"10.1.1.3", "10.1.1.7", "192.168.5.20"}));
    QVERIFY(!recorder.threads.contains(QThread::currentThreadId()));
}

void tst_MonitorDataGrid::selectionByValueAndColumnPositions()
{
    LookupRecorder recorder;
    const std::unique_ptr<MonitorDataGrid> grid = loadedGrid(recorder);
    BoxRecorder boxes;
    // The lowercase value still matches JOB7, so the match ignores case and selects JOBNUMBER
    // 100007.
    QVERIFY(grid->SelectListItem(QStringLiteral("job7"), QStringLiteral("JOBNAME")));
    QCOMPARE(grid->GetValue(QStringLiteral("JOBNUMBER")), QStringLiteral("100007"));
    // Only JOB0 to JOB49 exist; the failure returns false and shows one message box.
    QVERIFY(!grid->SelectListItem(QStringLiteral("JOB99"), QStringLiteral("JOBNAME")));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Value JOB99 not found in column JOBNAME")});
    QCOMPARE(grid->GetListColumnIndex(QStringLiteral("IPADDR")), 2);
    // Column names are matched with case, unlike values: IPADDR is at index 2 and ipaddr is not
    // found.
    QCOMPARE(grid->GetListColumnIndex(QStringLiteral("ipaddr")), -1);
}

QTEST_MAIN(tst_MonitorDataGrid)
#include "tst_MonitorDataGrid.moc"
