// Distinct keys as the index advisor reads them: a table of more rows than the sample
// has its distinct keys estimated from the sample, the same each time for the same
// data; a smaller one, or one whose rowids cannot be sampled, is counted whole.

#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_TableStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampledDistinctKeysEstimateTheCount_data();
    void sampledDistinctKeysEstimateTheCount();

private:
    void exec(const QString &sql);
    // How many distinct values of `keys` the statistics give for the table.
    qint64 distinct(TableStatistics::DistinctKeys how, const QString &table, const QStringList &keys);

    QTemporaryDir m_dir;
    SqliteConnection m_db;
};

void tst_TableStatistics::initTestCase()
{
    SqlError error;
    const QString path = m_dir.filePath(QStringLiteral("SHOP"));
    {
        SqliteConnection maker;
        QVERIFY2(maker.create(path, &error), qPrintable(error.text));
    }
    QVERIFY2(m_db.open(QStringLiteral(":memory:"), &error), qPrintable(error.text));
    QVERIFY2(m_db.attach(path, QStringLiteral("SHOP"), &error), qPrintable(error.text));
    const QString numbers = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) ");
    // BIG: 50,000 rows, rowids 10 apart; SMALL: as many rows as the sample; NAMED: a
    // column that hides the rowid.
    exec(QStringLiteral("CREATE TABLE SHOP.BIG (ID INTEGER PRIMARY KEY, FEW INTEGER, CYCLE INTEGER, PAIRS INTEGER, "
                        "SKEWED INTEGER, A INTEGER, B INTEGER)"));
    exec(numbers.arg(50000)
         + QStringLiteral("INSERT INTO SHOP.BIG SELECT I * 10, I % 5, I % 1000, I / 2, CASE WHEN I % 10 = 0 THEN I ELSE 0 END, "
                          "I % 40, I % 30 FROM N"));
    exec(QStringLiteral("CREATE TABLE SHOP.SMALL (ID INTEGER PRIMARY KEY, PAIRS INTEGER)"));
    exec(numbers.arg(TableStatistics::SampledRows) + QStringLiteral("INSERT INTO SHOP.SMALL SELECT I, I / 2 FROM N"));
    exec(QStringLiteral("CREATE TABLE SHOP.NAMED (ROWID TEXT, PAIRS INTEGER)"));
    exec(numbers.arg(50000) + QStringLiteral("INSERT INTO SHOP.NAMED SELECT 'R' || I, I / 2 FROM N"));
}

void tst_TableStatistics::exec(const QString &sql)
{
    SqlError error;
    QVERIFY2(m_db.execute(sql, &error), qPrintable(error.text));
}

qint64 tst_TableStatistics::distinct(TableStatistics::DistinctKeys how, const QString &table, const QStringList &keys)
{
    TableStatistics statistics(m_db, nullptr, how);
    const TableRef ref{QStringLiteral("SHOP"), table};
    return qint64(double(statistics.rowCount(ref)) / statistics.rowsPerKey(ref, keys) + 0.5);
}

void tst_TableStatistics::sampledDistinctKeysEstimateTheCount_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<double>("within"); // of the count, as a share of it

    QTest::newRow("a few values, each met often") << "BIG" << QStringList{"FEW"} << 0.0;
    QTest::newRow("a thousand values in turn") << "BIG" << QStringList{"CYCLE"} << 0.01;
    QTest::newRow("two rows a value, side by side") << "BIG" << QStringList{"PAIRS"} << 0.1;
    QTest::newRow("a key of two columns") << "BIG" << QStringList{"A", "B"} << 0.0;
    QTest::newRow("one value in nine rows of ten") << "BIG" << QStringList{"SKEWED"} << 0.5;
    QTest::newRow("no more rows than the sample") << "SMALL" << QStringList{"PAIRS"} << 0.0;
    QTest::newRow("a column hides the rowid") << "NAMED" << QStringList{"PAIRS"} << 0.0;
}

void tst_TableStatistics::sampledDistinctKeysEstimateTheCount()
{
    QFETCH(QString, table);
    QFETCH(QStringList, keys);
    QFETCH(double, within);
    const qint64 counted = distinct(TableStatistics::DistinctKeys::Counted, table, keys);
    const qint64 estimated = distinct(TableStatistics::DistinctKeys::Sampled, table, keys);
    QEXPECT_FAIL("one value in nine rows of ten",
                 "the values met once in the sample are scaled up as if all values were as rare: a few values "
                 "filling most rows hide how many others there are",
                 Continue);
    QVERIFY2(std::abs(double(estimated - counted)) <= within * double(counted),
             qPrintable(QStringLiteral("estimated %1, counted %2").arg(estimated).arg(counted)));
    QCOMPARE(distinct(TableStatistics::DistinctKeys::Sampled, table, keys), estimated);
}

QTEST_GUILESS_MAIN(tst_TableStatistics)
#include "tst_TableStatistics.moc"
