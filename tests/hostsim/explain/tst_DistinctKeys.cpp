// Distinct keys of several key sets counted in one read of a table: each count the
// one SQLite's own SELECT DISTINCT gives (NULLs, numbers of both kinds, collating
// sequences), and the table read once for all of an analysis's sets.

#include "hostsim/explain/DistinctKeys.h"
#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sql/TableCounts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

class tst_DistinctKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsAsSelectDistinct_data();
    void countsAsSelectDistinct();
    void readsATableOnceForAllItsSets();

private:
    void exec(const QString &sql);
    qint64 selectDistinct(const QString &from, const QStringList &keys);

    QTemporaryDir m_dir;
    SqliteConnection m_db;
};

namespace {

const TableRef Item{QStringLiteral("SHOP"), QStringLiteral("ITEM")};

// SQLite's authorizer sees each SELECT (and subselect) a statement holds while it is
// prepared: what reads the tables.
int countSelects(void *selects, int action, const char *, const char *, const char *, const char *)
{
    if (action == SQLITE_SELECT)
        ++*static_cast<int *>(selects);
    return SQLITE_OK;
}

} // namespace

void tst_DistinctKeys::initTestCase()
{
    SqlError error;
    const QString path = m_dir.filePath(QStringLiteral("SHOP"));
    QVERIFY2(SqliteConnection().create(path, &error), qPrintable(error.text));
    QVERIFY2(m_db.open(QStringLiteral(":memory:"), &error) && m_db.attach(path, QStringLiteral("SHOP"), &error),
             qPrintable(error.text));
    // N integers, R reals, U no affinity (a number may be an integer or a real, or text
    // or a blob), T and P text under NOCASE and RTRIM; duplicates and NULLs in each.
    exec(QStringLiteral("CREATE TABLE SHOP.ITEM (ID INTEGER PRIMARY KEY, N INTEGER, R REAL, U, "
                        "T TEXT COLLATE NOCASE, P TEXT COLLATE RTRIM)"));
    exec(QStringLiteral("WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < 500) "
                        "INSERT INTO SHOP.ITEM (N, R, U, T, P) SELECT NULLIF(I % 37, 0), (I % 11) / 2.0, I % 23, "
                        "CASE I % 3 WHEN 0 THEN 'ab' || (I % 7) WHEN 1 THEN 'AB' || (I % 7) END, "
                        "'p' || (I % 5) || substr('   ', 1, I % 4) FROM S"));
    exec(QStringLiteral("INSERT INTO SHOP.ITEM (N, R, U, T, P) VALUES "
                        "(1, 1, 1, 'x', 'x'), (1, 1.0, 1.0, 'X', 'x '), (1, -0.0, '1', 'x ', ' x'), "
                        "(2, 0, X'31', 'é', NULL), (2, 0.5, -0.0, 'É', 'é'), (NULL, NULL, 0, NULL, 'É'), "
                        "(3, 1e300, 9223372036854775807, 'a''b', 'a''b'), (3, 2.5, 9.2233720368547758e18, 'A''B', ''), "
                        "(4, NULL, 2.5, '', ' '), (4, 4, NULL, ' ', '  ')"));
    exec(QStringLiteral("CREATE VIEW SHOP.PICKED AS SELECT N, T FROM SHOP.ITEM WHERE ID % 2 = 0"));
}

void tst_DistinctKeys::exec(const QString &sql)
{
    SqlError error;
    QVERIFY2(m_db.execute(sql, &error), qPrintable(error.text));
}

qint64 tst_DistinctKeys::selectDistinct(const QString &from, const QStringList &keys)
{
    ResultTable result;
    SqlError error;
    if (!m_db.run(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2)").arg(keys.join(u','), from), {}, &result,
                  &error))
        return -1;
    return result.rows.value(0).value(0).toLongLong();
}

void tst_DistinctKeys::countsAsSelectDistinct_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QStringList>>("keySets");
    QTest::newRow("each column alone") << QStringLiteral("ITEM")
                                       << QList<QStringList>{{"ID"}, {"N"}, {"R"}, {"U"}, {"T"}, {"P"}};
    QTest::newRow("columns together") << QStringLiteral("ITEM")
                                      << QList<QStringList>{{"N", "U"}, {"U", "N"}, {"R", "T"}, {"T", "P"}, {"P", "T", "U"},
                                                            {"N", "R", "U", "T", "P"}};
    QTest::newRow("the rowid") << QStringLiteral("ITEM") << QList<QStringList>{{"ROWID"}, {"T", "ROWID"}};
    QTest::newRow("a view") << QStringLiteral("PICKED") << QList<QStringList>{{"N"}, {"T"}, {"N", "T"}};
}

void tst_DistinctKeys::countsAsSelectDistinct()
{
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, keySets);
    qint64 rows = 0;
    const QList<qint64> counts = DistinctKeys::count(m_db, {QStringLiteral("SHOP"), file}, keySets, &rows);
    QCOMPARE(counts.size(), keySets.size());
    for (qsizetype i = 0; i < keySets.size(); ++i)
        QCOMPARE(counts.at(i), selectDistinct(QStringLiteral("SHOP.") + file, keySets.at(i)));
    if (file == Item.file)
        QCOMPARE(rows, selectDistinct(QStringLiteral("SHOP.ITEM"), {QStringLiteral("ID")}));
}

void tst_DistinctKeys::readsATableOnceForAllItsSets()
{
    const QList<QStringList> sets{{"N"}, {"T"}, {"N", "U"}, {"T", "P"}};
    TableCounts kept;
    int selects = 0;
    for (int analysis = 0; analysis < 2; ++analysis) {
        TableStatistics statistics(m_db, &kept);
        selects = 0;
        sqlite3_set_authorizer(m_db.handle(), &countSelects, &selects);
        statistics.countKeys(Item, sets);
        for (const QStringList &keys : sets)
            QCOMPARE(statistics.rowsPerKey(Item, keys),
                     std::max(1.0, double(statistics.rowCount(Item)) / double(selectDistinct(QStringLiteral("SHOP.ITEM"), keys))));
        m_db.restoreAuthorizer();
        // Each check above is a SELECT with a subselect of its own.
        QCOMPARE(selects - 2 * int(sets.size()), analysis == 0 ? 1 : 0);
    }
}

QTEST_GUILESS_MAIN(tst_DistinctKeys)
#include "tst_DistinctKeys.moc"
