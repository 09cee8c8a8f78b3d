/*
 * Checks the status-bar counts against an in-process host reached over TCP, with no window.
 * initTestCase starts the host once, empties YKADVICE and seeds six rows, which every test then
 * reads. init clears the host's statement log and opens a fresh box recorder, so each test sees
 * only its own statements and message boxes. The data-driven total test pairs each view's layout
 * and SQL with the count the seeded rows give. The benefit test runs its own select and tallies
 * the open rows by benefit.
 */
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "indextools/autodba/console/AdviceCounts.h"
#include "indextools/autodba/console/AutoDbaViews.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

#include <memory>

// The counts of the console's status bar without a window, against an in-process host
// over TCP: what the host counts for each view (advised, implemented, a category's)
// and the rows shown by benefit, with a benefit no one knows named once.
class tst_AdviceCounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void totalIsTheHostsCountOfTheView_data();
    void totalIsTheHostsCountOfTheView();
    void rowsAreCountedByBenefit();

private:
    void seed(int id, const char *category, const char *benefit, const char *done);

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void tst_AdviceCounts::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // Any startup error text is printed as the failure message, so a host that fails to come up
    // stops the whole run here.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The table is emptied before seeding so rows left by an earlier run cannot change the
    // expected counts.
    QVERIFY(m_host->host().query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM YKADVICE")).ok);
    // The all-advised view selects ACTDONE IN ('N','M'), so ids 1 to 4 are open and ids 5 and 6
    // (Y) are implemented. Ids 3 and 4 are the open *UNUSEDIDX rows. Benefit 7 appears once open
    // (id 4) and once implemented (id 5).
    seed(1, "*CRTINDEX", "1", "N");
    seed(2, "*CRTINDEX", "3", "M");
    seed(3, "*UNUSEDIDX", "2", "N");
    seed(4, "*UNUSEDIDX", "7", "N");
    seed(5, "*UNUSEDIDX", "7", "Y");
    seed(6, "*CRTINDEX", "2", "Y");
}

void tst_AdviceCounts::init()
{
    // Clearing the log is what lets the total test expect exactly one statement.
    m_host->clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_AdviceCounts::cleanup()
{
    m_boxes.reset();
}

void tst_AdviceCounts::seed(int id, const char *category, const char *benefit, const char *done)
{
    // Category, benefit and done flag are spliced in as quoted text. Only the id is a bare number.
    const QueryResult result = m_host->host().query(
        QStringLiteral("YKDATA"),
        QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, ADVTEXT, "
                       "ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '%2', 'SAMPLE', 'ORDERLINE', '%3', 1, '%4', 'advice', '', "
                       "'2026-12-01-10.00.00.000000', '2026-12-01-10.00.00.000000')")
            .arg(id)
            .arg(QLatin1String(category), QLatin1String(benefit), QLatin1String(done)));
    QVERIFY2(result.ok, qPrintable(result.error));
}

void tst_AdviceCounts::totalIsTheHostsCountOfTheView_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("total");
    // The *UNUSEDIDX entry is taken from the console's own category table, so the row uses that
    // category's real layout and SQL.
    const AutoDbaViews::Category *unused = nullptr;
    for (const AutoDbaViews::Category &category : AutoDbaViews::categories()) {
        if (category.msgcat == QLatin1String("*UNUSEDIDX"))
            unused = &category;
    }
    // The expected totals come from the seed: four rows with N or M, two with Y, and two
    // *UNUSEDIDX rows with N.
    QTest::newRow("all advised") << AutoDbaViews::adviceLayout() << AutoDbaViews::allAdvisedSql() << "4";
    QTest::newRow("implemented") << AutoDbaViews::adviceLayout() << AutoDbaViews::implementedSql() << "2";
    QTest::newRow("one category advised") << unused->layout << AutoDbaViews::categorySql(*unused, false) << "2";
}

void tst_AdviceCounts::totalIsTheHostsCountOfTheView()
{
    QFETCH(QString, layout);
    QFETCH(QString, sql);
    QFETCH(QString, total);
    QCOMPARE(AdviceCounts::total(m_host->connection(), layout, sql), total);
    // Exactly one statement may run since init, it must be the count over YKADVICEV rather than
    // the grid's own select, and no message box may be raised.
    QCOMPARE(m_host->host().statements().size(), 1);
    QVERIFY(m_host->host().statements().first().startsWith(QStringLiteral("SELECT COUNT(*) AS TTLADVICE FROM YKADVICEV")));
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_AdviceCounts::rowsAreCountedByBenefit()
{
    const std::unique_ptr<TBsResults> rows = HostQuery::select(
        m_host->connection(), QStringLiteral("SELECT ADVID, ADVBENEFIT FROM YKADVICEV WHERE ACTDONE IN ('N','M')"));
    // The open rows have benefits 1, 3, 2 and 7. The first three give one each to high, medium and
    // low, and 7 is kept as text in the unrecognised list.
    const AdviceCounts::ByBenefit counts = AdviceCounts::byBenefit(*rows);
    QCOMPARE(counts.high, 1);
    QCOMPARE(counts.medium, 1);
    QCOMPARE(counts.low, 1);
    QCOMPARE(counts.unrecognised, QStringList{"7"});
    QCOMPARE(AdviceCounts::unrecognisedMessage(counts),
             QStringLiteral("Priority 7 is unrecognized. Report error to Quillantrex Technology support."));
    // A default ByBenefit has nothing unrecognised, so no message is produced.
    QCOMPARE(AdviceCounts::unrecognisedMessage(AdviceCounts::ByBenefit()), QString());
}

QTEST_MAIN(tst_AdviceCounts)
#include "tst_AdviceCounts.moc"
