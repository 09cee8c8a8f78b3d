// Row and distinct-key counts kept from one reader of a library file to the next:
// kept while the file holds the same data, counted afresh once another connection
// changed it or the file was replaced, and never kept from a reader's own
// uncommitted work.

#include "hostsim/sql/TableCounts.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test starts from a fresh SHOP file made by init. m_counted records how often the counting
// function ran, so a test can tell a kept value from a recount.
class tst_TableCounts : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: it removes the previous test's file and remakes SHOP with 100 rows of
    // 10 kinds.
    void init();
    void keptUntilAnotherConnectionCommits();
    void aReplacedFileIsCountedAfresh();
    void aChangeWhileCountingIsNotKept();
    void whatCannotBeWatchedIsCountedEachTime();
    void statisticsFollowCommittedChanges();
    void statisticsKeepNothingFromAnOpenTransaction();

private:
    // The file SHOP with ITEM (ID, KIND): `rows` rows, `kinds` distinct kinds.
    void makeShop(int rows, int kinds);
    void exec(SqliteConnection &db, const QString &sql);
    // `value` through `counts`, counting how often it was counted.
    qint64 counted(TableCounts &counts, const QString &path, qint64 value);
    // How many rows share a kind, read as an explain reads them on a fresh connection.
    double rowsPerKind(TableCounts &counts);

    QTemporaryDir m_dir;
    QString m_path;
    int m_counted = 0;
};

void tst_TableCounts::init()
{
    m_path = m_dir.filePath(QStringLiteral("SHOP"));
    QFile::remove(m_path);
    makeShop(100, 10);
    m_counted = 0;
}

void tst_TableCounts::makeShop(int rows, int kinds)
{
    SqliteConnection maker;
    SqlError error;
    QVERIFY2(maker.create(m_path, &error), qPrintable(error.text));
    // WAL mode lets other connections read the file while one of them writes to it.
    exec(maker, QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(maker, QStringLiteral("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, KIND INTEGER)"));
    // With rows 100 and kinds 10, the IDs run from 1 to 100 with KIND = ID % 10, giving 10 kinds
    // of 10 rows each.
    exec(maker, QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                               "INSERT INTO ITEM SELECT I, I % %2 FROM N")
                    .arg(rows)
                    .arg(kinds));
}

void tst_TableCounts::exec(SqliteConnection &db, const QString &sql)
{
    SqlError error;
    QVERIFY2(db.execute(sql, &error), qPrintable(error.text));
}

qint64 tst_TableCounts::counted(TableCounts &counts, const QString &path, qint64 value)
{
    // The lambda runs only when counts has no kept value for this path and key. Its result is what
    // gets returned and kept, and each run increments m_counted.
    return counts.value(path, QStringLiteral("ITEM:KIND"), [&] {
        ++m_counted;
        return value;
    });
}

double tst_TableCounts::rowsPerKind(TableCounts &counts)
{
    // Uses a fresh in-memory connection with the file attached as SHOP, so only `counts` is
    // carried from one call to the next.
    SqliteConnection reader;
    SqlError error;
    if (!reader.open(QStringLiteral(":memory:"), &error) || !reader.attach(m_path, QStringLiteral("SHOP"), &error))
        return -1;
    // This is rows divided by distinct kinds; from init, 100 / 10 = 10.
    return TableStatistics(reader, &counts).rowsPerKey({QStringLiteral("SHOP"), QStringLiteral("ITEM")},
                                                       {QStringLiteral("KIND")});
}

void tst_TableCounts::keptUntilAnotherConnectionCommits()
{
    TableCounts counts;
    QCOMPARE(counted(counts, m_path, 7), 7);
    // The 8 passed here is ignored because the 7 counted before is still kept, so only one count
    // has run.
    QCOMPARE(counted(counts, m_path, 8), 7);
    QCOMPARE(m_counted, 1);
    SqliteConnection writer;
    QVERIFY(writer.open(m_path, nullptr));
    // The insert commits at once on a second connection, so the next call counts again and gets 8,
    // which is then kept.
    exec(writer, QStringLiteral("INSERT INTO ITEM VALUES (1000, 99)"));
    QCOMPARE(counted(counts, m_path, 8), 8);
    QCOMPARE(counted(counts, m_path, 9), 8);
    QCOMPARE(m_counted, 2);
}

void tst_TableCounts::aReplacedFileIsCountedAfresh()
{
    TableCounts counts;
    QCOMPARE(counted(counts, m_path, 7), 7);
    QVERIFY(QFile::remove(m_path));
    // The file at the same path now holds 10 rows of 2 kinds and must be counted again.
    makeShop(10, 2);
    QCOMPARE(counted(counts, m_path, 2), 2);
    QCOMPARE(m_counted, 2);
}

void tst_TableCounts::aChangeWhileCountingIsNotKept()
{
    TableCounts counts;
    SqliteConnection writer;
    QVERIFY(writer.open(m_path, nullptr));
    const qint64 first = counts.value(m_path, QStringLiteral("ITEM:KIND"), [&] {
        // The writer deletes rows while the count runs; the 10 is still returned but is not kept,
        // so the next call counts again and gets 5.
        exec(writer, QStringLiteral("DELETE FROM ITEM WHERE ID > 50"));
        return qint64(10);
    });
    QCOMPARE(first, 10);
    QCOMPARE(counted(counts, m_path, 5), 5);
}

void tst_TableCounts::whatCannotBeWatchedIsCountedEachTime()
{
    TableCounts counts;
    const QString missing = m_dir.filePath(QStringLiteral("NONE"));
    for (const QString &path : {QString(), missing}) {
        m_counted = 0;
        QCOMPARE(counted(counts, path, 3), 3);
        QCOMPARE(counted(counts, path, 4), 4);
        QCOMPARE(m_counted, 2);
    }
    QVERIFY(!QFile::exists(missing));
}

void tst_TableCounts::statisticsFollowCommittedChanges()
{
    TableCounts counts;
    QCOMPARE(rowsPerKind(counts), 10.0);
    SqliteConnection writer;
    QVERIFY(writer.open(m_path, nullptr));
    // KIND becomes ID % 4, giving 4 kinds, so 100 / 4 = 25; doubling the rows below gives 200 / 4
    // = 50.
    exec(writer, QStringLiteral("UPDATE ITEM SET KIND = ID % 4"));
    QCOMPARE(rowsPerKind(counts), 25.0);
    exec(writer, QStringLiteral("INSERT INTO ITEM SELECT ID + 100, KIND FROM ITEM"));
    QCOMPARE(rowsPerKind(counts), 50.0);
}

void tst_TableCounts::statisticsKeepNothingFromAnOpenTransaction()
{
    TableCounts counts;
    SqliteConnection reader;
    SqlError error;
    QVERIFY(reader.open(QStringLiteral(":memory:"), &error) && reader.attach(m_path, QStringLiteral("SHOP"), &error));
    exec(reader, QStringLiteral("BEGIN"));
    // Inside its own open transaction the reader sees one kind over 100 rows, giving 100.0. After
    // the rollback a fresh reader must get 10 again, showing nothing was kept from the
    // transaction.
    exec(reader, QStringLiteral("UPDATE SHOP.ITEM SET KIND = 0"));
    const TableRef item{QStringLiteral("SHOP"), QStringLiteral("ITEM")};
    QCOMPARE(TableStatistics(reader, &counts).rowsPerKey(item, {QStringLiteral("KIND")}), 100.0);
    exec(reader, QStringLiteral("ROLLBACK"));
    QCOMPARE(rowsPerKind(counts), 10.0);
}

QTEST_GUILESS_MAIN(tst_TableCounts)
#include "tst_TableCounts.moc"
