/*
 * Checks ReportQuery::run, which logs on to an ODBC data source with a name, user and password,
 * runs a statement and fills ReportData with the column names and rows up to a row limit, 0
 * meaning every row. It returns an error text, empty on success. initTestCase builds an SQLite
 * database once and registers it as the data source through SqliteDataSource. The tests read the
 * same statements through Qt's QODBC driver and compare the two reads value by value, and
 * pagesShowWhatTheyShowed passes the rows on through ReportDocument to check the laid-out lines.
 * Failing runs are checked for the opening and detail of their message.
 */
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportQuery.h"
#include "tests/fixtures/SqliteDataSource.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// The data source name that initTestCase registers; both readers connect through it.
const QString dataSource = QStringLiteral("PILVARO_RQ");

// Columns of every type the report tables and their statements use, and more.
const char *const tableSql =
    "CREATE TABLE T (C CHAR(10), V VARCHAR(40), T TEXT, I INTEGER, B BIGINT, S SMALLINT, D DECIMAL(15,0), "
    "D2 DECIMAL(11,2), N NUMERIC(9,3), R REAL, F FLOAT, DB DOUBLE, DT DATE, TM TIME, TS TIMESTAMP, "
    "TSC CHAR(26), BL BLOB)";

// Rows with nulls, texts past ASCII, a text longer than a piece read at a time, text in
// a number column, fractions that print with many digits, host timestamps.
const char *const rowsSql =
    "INSERT INTO T VALUES ('QPGMR', 'caf\xc3\xa9 \xe2\x82\xac', 'plain', 42, 9007199254740993, -7, 1500, 12.25, "
    "0.125, 0.1, 1e300, 2.0/3, '2026-12-01', '09:15:30', '2026-12-01 09:15:30.250', "
    "'2026-12-01-09.15.00.000000', X'00FF10');"
    "INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL);"
    "INSERT INTO T VALUES ('', '', '', 'abc', '12x', 0, 'n/a', -0.5, 1, -1.5e-7, 0, 1, 'no date', '25:99', "
    "'2026-12-01-09.15.00.000000', '', X'');"
    "INSERT INTO T (C, T, I) VALUES ('LONG', printf('%.*c', 3000, 'x') || 'END', 2147483647);";

// Hundreds of rows with texts and bytes longer than the column says and than a piece
// read at a time, numbers and dates that are not, and nulls, in turns through the rows.
const char *const oddRowsSql =
    "CREATE TABLE W (K INTEGER, V VARCHAR(8), N INTEGER, DT DATE, BL BLOB);"
    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 600) "
    "INSERT INTO W SELECT i, "
    "CASE WHEN i % 7 = 0 THEN NULL WHEN i % 100 = 50 THEN printf('%.*c', 700 + i, 'v') || 'END' ELSE 'v' || i END, "
    "CASE WHEN i % 5 = 0 THEN 'n' || i WHEN i % 11 = 0 THEN NULL ELSE i * 3 END, "
    "CASE WHEN i % 3 = 0 THEN 'not a date' WHEN i % 13 = 0 THEN NULL ELSE date('2026-01-01', '+' || i || ' days') END, "
    "CASE WHEN i % 17 = 0 THEN NULL WHEN i % 100 = 51 THEN CAST(printf('%.*c', 1500, 'b') || 'E' AS BLOB) "
    "ELSE X'0102' END FROM k";

// More rows than a block of rows read at once holds, of every kind: nulls, texts past
// ASCII that fill their column, negative numbers and decimals, dates and timestamps,
// bytes; and one text far longer than its column, in a later block.
const char *const blockRowsSql =
    "CREATE TABLE X (K INTEGER, C CHAR(6), D DECIMAL(9,2), B BIGINT, F DOUBLE, DT DATE, TS TIMESTAMP, BL BLOB);"
    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1300) "
    "INSERT INTO X SELECT i, "
    "CASE WHEN i = 1100 THEN printf('%.*c', 300, 'c') || 'END' WHEN i % 9 = 0 THEN NULL "
    "WHEN i % 4 = 0 THEN 'caf\xc3\xa9 \xe2\x82\xac' ELSE printf('%06d', i) END, "
    "CASE WHEN i % 8 = 0 THEN NULL ELSE (i - 650) * 1.25 END, "
    "CASE WHEN i % 10 = 0 THEN NULL ELSE (650 - i) * 4294967296 END, "
    "CASE WHEN i % 12 = 0 THEN NULL ELSE i / 7.0 END, "
    "CASE WHEN i % 11 = 0 THEN NULL ELSE date('2026-01-01', '-' || i || ' days') END, "
    "CASE WHEN i % 13 = 0 THEN NULL ELSE datetime('2026-12-01 09:15:30', '+' || i || ' minutes') END, "
    "CASE WHEN i % 14 = 0 THEN NULL ELSE randomblob(i % 5) END FROM k";

// A report's values of every kind it shows, grouped and totalled: nulls, texts past
// ASCII, decimals with more digits than a double keeps, negative and tiny numbers,
// texts that look like numbers (or nearly), dates and texts in a date column; and one
// text longer than its column, in a row of its own.
const char *const pageRowsSql =
    "CREATE TABLE P (K INTEGER, GRP CHAR(6), TXT VARCHAR(8), NUM DECIMAL(17,4), LOOK CHAR(8), DT DATE, AMT DOUBLE);"
    "INSERT INTO P VALUES (1, '\xc3\x84pfel', 'caf\xc3\xa9 \xe2\x82\xac', 12345678901234.5678, ' 0042 ', "
    "'2026-12-01', -7.25);"
    "INSERT INTO P VALUES (2, '\xc3\x84pfel', NULL, -0.000123456789, '1e3', '2026-02-28', 0.1 + 0.2);"
    "INSERT INTO P VALUES (3, 'QPGMR', 'x', NULL, '-0', NULL, -1e15);"
    "INSERT INTO P VALUES (4, 'QPGMR ', 'ASCII', 2.0 / 3, '12,5', 'not a date', NULL);"
    "INSERT INTO P VALUES (5, NULL, '\xc3\xb1', -99999999999.99, 'abc', '1999-01-31', 3);"
    "INSERT INTO P VALUES (6, 'QPGMR', 'x', '007', '-12.50', '2026-01-01', '1.5');"
    "INSERT INTO P VALUES (7, 'QPGMR', printf('%.*c', 40, 'L') || 'END', 1.5, '7', '2026-01-02', 1)";

// %1 takes each data row's WHERE condition. LOOK is selected twice, once shown as text and once as
// LOOKN in a decimal column with max, so the same texts show both as read and as numbers.
const char *const pageDefinition =
    "title: Kinds\n"
    "sql: SELECT K, GRP, TXT, NUM, LOOK, LOOK AS LOOKN, DT, AMT FROM P WHERE %1\n"
    "sort: NUM desc\n"
    "group: GRP | Group {value}\n"
    "column: TXT | Text | 8 | left | text | count\n"
    "column: NUM | Number | 18 | right | decimal:4 | sum\n"
    "column: LOOK | Look | 8 | left\n"
    "column: LOOKN | Look as number | 8 | right | decimal:1 | max\n"
    "column: DT | Date | 10 | left\n"
    "column: AMT | Amount | 12 | right | decimal:2 | avg\n"
    "column: K | Row | 4 | right | integer | min\n";

// The rows as Qt's ODBC driver reads them: what reports showed before.
ReportData readWithQtDriver(const QString &statement)
{
    ReportData data;
    {
        // A named connection is opened inside its own scope, so every QSqlDatabase and QSqlQuery
        // handle is gone before removeDatabase, which warns while handles to the connection
        // remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("reference"));
        db.setDatabaseName(dataSource);
        db.setUserName(QStringLiteral("QPGMR"));
        db.setPassword(QStringLiteral("unused"));
        // On any failure the data comes back empty, and callers check that rows came.
        if (db.open()) {
            QSqlQuery query(db);
            // Rows are read once, front to back.
            query.setForwardOnly(true);
            if (query.exec(statement)) {
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i)
                    data.columns << record.fieldName(i);
                while (query.next()) {
                    QVariantList row;
                    for (int i = 0; i < record.count(); ++i)
                        row << query.value(i);
                    data.rows << row;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reference"));
    return data;
}

// Where `data` differs from what Qt's ODBC driver gives; empty where it does not.
QString differences(const ReportData &data, const ReportData &expected)
{
    // Columns are compared first, then row counts, and the first differing cell is reported, so
    // later differences show only once it matches.
    if (data.columns != expected.columns)
        return QStringLiteral("columns %1 where Qt's driver gives %2")
            .arg(data.columns.join(u','), expected.columns.join(u','));
    if (data.rows.size() != expected.rows.size())
        return QStringLiteral("%1 rows where Qt's driver gives %2").arg(data.rows.size()).arg(expected.rows.size());
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        for (qsizetype c = 0; c < data.columns.size(); ++c) {
            // QList::value gives an invalid variant for a column past a short row's end instead of
            // reading out of range.
            const QVariant got = data.rows.at(r).value(c);
            const QVariant want = expected.rows.at(r).value(c);
            // A cell matches only when type, nullness, value and string form all agree, so a
            // number read as text differs from the same number read as a number even where their
            // strings agree.
            if (got.metaType() != want.metaType() || got.isNull() != want.isNull() || got != want
                || got.toString() != want.toString()) {
                // Values are cut to 40 characters so a long text does not swamp the message.
                return QStringLiteral("row %1, %2: %3 where Qt's driver gives %4")
                    .arg(r)
                    .arg(data.columns.at(c), got.toString().left(40), want.toString().left(40));
            }
        }
    }
    return QString();
}

} // namespace

class tst_ReportQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsQtsDriver_data();
    void readsAsQtsDriver();
    void readsLongAndOddValuesWhole_data();
    void readsLongAndOddValuesWhole();
    void stopsAtTheRowLimit();
    void pagesShowWhatTheyShowed_data();
    void pagesShowWhatTheyShowed();
    void failuresSayWhat_data();
    void failuresSayWhat();

private:
    // Holds the database file and the data source setup for the whole run; the folder is removed
    // when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_ReportQuery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // prepare sets up the fixture in the folder, and add then registers dataSource against
    // report.db.
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    const QString file = m_dir.filePath(QStringLiteral("report.db"));
    QVERIFY(SqliteDataSource::add(m_dir.path(), dataSource, file));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // All the tables go in one script for sqlite3_exec, which runs the statements one after
    // another; a ';' is added after each part whose last statement lacks one.
    const QByteArray script = QByteArray(tableSql) + ';' + rowsSql + oddRowsSql + ';' + blockRowsSql + ';'
                               + pageRowsSql;
    const int created = sqlite3_exec(db, script.constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the database is closed before the
    // check so a failure leaves no handle open.
    const QString message = QString::fromUtf8(error);
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(created == SQLITE_OK, qPrintable(message));
}

void tst_ReportQuery::readsAsQtsDriver_data()
{
    QTest::addColumn<QString>("statement");
    // Every column includes the 3003-character text in T; the next row leaves that column out, so
    // a fault with the long text can be told apart from others.
    QTest::newRow("every column") << QStringLiteral("SELECT * FROM T");
    QTest::newRow("every column but the long text")
        << QStringLiteral("SELECT C, V, I, B, S, D, D2, N, R, F, DB, DT, TM, TS, TSC, BL FROM T");
    // X has 1300 rows, more than one block; the row K = 1100 holds the long text, left out here
    // and read in the next row.
    QTest::newRow("blocks of rows of every kind") << QStringLiteral("SELECT * FROM X WHERE K <> 1100 ORDER BY K");
    QTest::newRow("a long text in a later block") << QStringLiteral("SELECT * FROM X ORDER BY K");
    QTest::newRow("aggregates and expressions")
        << QStringLiteral("SELECT C, COUNT(*) AS RUNS, SUM(D) AS TOTAL, AVG(R) AS MEAN, SUBSTR(TSC, 1, 13) || 'x' AS "
                          "PERIOD, MAX(DB) FROM T GROUP BY C");
}

// Each value is of the kind, and has the value, Qt's ODBC driver gives: a report shows
// and sorts what it did.
void tst_ReportQuery::readsAsQtsDriver()
{
    QFETCH(QString, statement);
    // The reference read must yield rows, or the comparison would pass on two empty reads.
    const ReportData expected = readWithQtDriver(statement);
    QVERIFY(!expected.rows.isEmpty());
    ReportData data;
    // A row limit of 0 reads every row.
    const QString error = ReportQuery::run({dataSource, QStringLiteral("QPGMR"), QStringLiteral("unused")}, statement, 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString differs = differences(data, expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void tst_ReportQuery::readsLongAndOddValuesWhole_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("rowLimit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    const QString every = QStringLiteral("SELECT * FROM W ORDER BY K");
    const QString longText = QString(750, u'v') + QStringLiteral("END");
    // Row indexes count from 0: row 49 is K = 50, where K % 100 = 50 puts 750 'v's and END in V,
    // column 1.
    QTest::newRow("a text longer than its column") << every << 0 << 600 << 49 << 1 << QVariant(longText);
    // Row 150 is K = 151, whose BL, column 4, holds 1500 'b's and 'E'.
    QTest::newRow("bytes longer than a piece")
        << every << 0 << 600 << 150 << 4 << QVariant(QByteArray(1500, 'b') + 'E');
    // Row 6 is K = 7, a multiple of 7, so its V is null.
    QTest::newRow("a null text") << every << 0 << 600 << 6 << 1 << QVariant();
    // Row 598 is K = 599, a multiple of neither 5 nor 11, so N is 599 × 3 = 1797.
    QTest::newRow("the last rows") << every << 0 << 600 << 598 << 2 << QVariant(1797);
    // A limit of 300 ends the read at K = 300.
    QTest::newRow("stopped at the row limit") << every << 300 << 300 << 299 << 0 << QVariant(300);
    // A limit of 699 stops partway through a block; row 698 is K = 699, whose C is 699 padded to
    // six digits.
    QTest::newRow("stopped inside a block")
        << QStringLiteral("SELECT * FROM X ORDER BY K") << 699 << 699 << 698 << 1 << QVariant(QStringLiteral("000699"));
    QTest::newRow("the long text in a later block") << QStringLiteral("SELECT * FROM X ORDER BY K") << 0 << 1300 << 1099
                                                    << 1 << QVariant(QString(300, u'c') + QStringLiteral("END"));
    // V ends in END for K = 50, 150, 250, 350, 450 and 550, but 350 is a multiple of 7 and so
    // null, leaving five rows; the last has 700 + 550 = 1250 'v's.
    QTest::newRow("long texts only") << QStringLiteral("SELECT V FROM W WHERE V LIKE '%END' ORDER BY K") << 0 << 5 << 4
                                     << 0 << QVariant(QString(1250, u'v') + QStringLiteral("END"));
}

// Each value is the one Qt's driver reads: whole where it is longer than its column or
// than a piece, a null of its kind, one that does not convert as that driver gives it.
void tst_ReportQuery::readsLongAndOddValuesWhole()
{
    QFETCH(QString, statement);
    QFETCH(int, rowLimit);
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    ReportData expected = readWithQtDriver(statement);
    // Qt's driver reads without a limit, so its rows are cut to the count expected from
    // ReportQuery before comparing.
    QVERIFY(expected.rows.size() >= rows);
    ReportRows first;
    for (qsizetype r = 0; r < rows; ++r)
        first << expected.rows.at(r);
    expected.rows = first;
    ReportData data;
    const QString error = ReportQuery::run({dataSource, QStringLiteral("QPGMR"), QString()}, statement, rowLimit, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString differs = differences(data, expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // Beyond matching Qt's driver, the chosen cell is checked against the written value by
    // nullness and by its string and byte forms, so the check holds whichever variant type the
    // cell has.
    const QVariant got = data.rows.at(row).value(column);
    QCOMPARE(got.isNull(), value.isNull());
    QCOMPARE(got.toString(), value.toString());
    QCOMPARE(got.toByteArray(), value.toByteArray());
}

void tst_ReportQuery::stopsAtTheRowLimit()
{
    ReportData data;
    QVERIFY(ReportQuery::run({dataSource, QStringLiteral("QPGMR"), QString()}, QStringLiteral("SELECT C FROM T"), 2, &data)
                .isEmpty());
    // T has four rows, and a limit of 2 keeps the first two.
    QCOMPARE(data.rows.size(), 2);
}

void tst_ReportQuery::pagesShowWhatTheyShowed_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("lines");
    // Line kind (0 heading, 1 detail, 2 subtotal, 3 total), then the cells.
    QTest::newRow("every kind, in blocks")
        << QStringLiteral("K <= 6") << QStringList{
              QStringLiteral("0:Group "),
              QStringLiteral("1:ñ|-99,999,999,999.9900|abc|abc|1999-01-31|3.00|5"),
              QStringLiteral("2:1|-99,999,999,999.9900|Total |||3.00|5"),
              QStringLiteral("0:Group QPGMR"),
              QStringLiteral("1:x|7.0000|-12.50|-12.5|2026-01-01|1.50|6"),
              QStringLiteral("1:ASCII|0.6667|12,5|12,5|||4"),
              QStringLiteral("1:x||-0|0.0||-1,000,000,000,000,000.00|3"),
              QStringLiteral("2:3|7.6667|Total QPGMR|0.0||-499,999,999,999,999.25|3"),
              QStringLiteral("0:Group Äpfel"),
              QStringLiteral("1:café €|12,345,678,901,234.5996|0042|42.0|2026-12-01|-7.25|1"),
              QStringLiteral("1:|-0.0001|1e3|1,000.0|2026-02-28|0.30|2"),
              QStringLiteral("2:1|12,345,678,901,234.5996|Total Äpfel|1,000.0||-3.48|1"),
              QStringLiteral("3:5|12,245,678,901,242.2754|Grand total|1,000.0||-200,000,000,000,000.50|1")};
    // Averages skip nulls: AMT averages (1.5 - 1e15) / 2 = -499,999,999,999,999.25. The max of
    // Look as number is 0.0 from "-0", above -12.5, while "12,5" stays as text and the text in the
    // date column shows as an empty cell.
    QTest::newRow("every kind, ASCII texts only")
        << QStringLiteral("K IN (3, 4, 6)") << QStringList{
              QStringLiteral("0:Group QPGMR"),
              QStringLiteral("1:x|7.0000|-12.50|-12.5|2026-01-01|1.50|6"),
              QStringLiteral("1:ASCII|0.6667|12,5|12,5|||4"),
              QStringLiteral("1:x||-0|0.0||-1,000,000,000,000,000.00|3"),
              QStringLiteral("2:3|7.6667|Total QPGMR|0.0||-499,999,999,999,999.25|3"),
              QStringLiteral("3:3|7.6667|Grand total|0.0||-499,999,999,999,999.25|3")};
    // The 43-character text in an 8-wide column stays whole in the cells, and one more AMT value
    // makes the average (1.5 + 1 - 1e15) / 3 = -333,333,333,333,332.50.
    QTest::newRow("and a text longer than its column")
        << QStringLiteral("K <= 7") << QStringList{
              QStringLiteral("0:Group "),
              QStringLiteral("1:ñ|-99,999,999,999.9900|abc|abc|1999-01-31|3.00|5"),
              QStringLiteral("2:1|-99,999,999,999.9900|Total |||3.00|5"),
              QStringLiteral("0:Group QPGMR"),
              QStringLiteral("1:x|7.0000|-12.50|-12.5|2026-01-01|1.50|6"),
              QStringLiteral("1:LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLEND|1.5000|7|7.0|2026-01-02|1.00|7"),
              QStringLiteral("1:ASCII|0.6667|12,5|12,5|||4"),
              QStringLiteral("1:x||-0|0.0||-1,000,000,000,000,000.00|3"),
              QStringLiteral("2:4|9.1667|Total QPGMR|7.0||-333,333,333,333,332.50|3"),
              QStringLiteral("0:Group Äpfel"),
              QStringLiteral("1:café €|12,345,678,901,234.5996|0042|42.0|2026-12-01|-7.25|1"),
              QStringLiteral("1:|-0.0001|1e3|1,000.0|2026-02-28|0.30|2"),
              QStringLiteral("2:1|12,345,678,901,234.5996|Total Äpfel|1,000.0||-3.48|1"),
              QStringLiteral("3:6|12,245,678,901,243.7754|Grand total|1,000.0||-166,666,666,666,666.91|1")};
}

// The lines of the report's pages, cell by cell, are the ones reports gave before
// their texts were read one byte a character: no value lost, moved or misread, on each
// road the rows can be read by.
void tst_ReportQuery::pagesShowWhatTheyShowed()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, lines);
    ReportDefinition definition;
    QString error;
    // The row's WHERE condition fills %1 before parsing, and ReportQuery then reads with the
    // statement the definition builds.
    QVERIFY2(ReportDefinition::parse(QString::fromUtf8(pageDefinition).arg(rows), &definition, &error),
             qPrintable(error));
    ReportData data;
    error = ReportQuery::run({dataSource, QStringLiteral("QPGMR"), QString()}, definition.statement(), 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ReportDocument document(definition, data);
    QStringList shown;
    // Each line becomes its kind's number, a colon and its cells joined with '|', the form the
    // data rows are written in.
    for (const ReportDocument::Line &line : document.lines())
        shown << QString::number(int(line.kind)) + u':' + line.cells.join(u'|');
    QCOMPARE(shown, lines);
}

void tst_ReportQuery::failuresSayWhat_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("detail");
    // The source name is not found; the message opens with the fixed text and goes on with the
    // driver's detail.
    QTest::newRow("no such data source") << QStringLiteral("NOSUCHDSN") << QStringLiteral("SELECT 1")
                                         << QStringLiteral("Cannot log on to the ODBC data source NOSUCHDSN: ")
                                         << QStringLiteral("not found");
    QTest::newRow("no such table") << dataSource << QStringLiteral("SELECT X FROM NOSUCHTABLE")
                                   << QStringLiteral("The report's query failed: ") << QStringLiteral("NOSUCHTABLE");
    // ';' separates keywords in an ODBC connection string, so a source name holding one is refused
    // with a message of its own; the empty detail matches any message.
    QTest::newRow("a character the connect text cannot take")
        << QStringLiteral("A;DRIVER=x") << QStringLiteral("SELECT 1")
        << QStringLiteral("The data source, user or password holds a character") << QString();
}

// The message starts in the system's words and goes on with the driver's.
void tst_ReportQuery::failuresSayWhat()
{
    QFETCH(QString, source);
    QFETCH(QString, statement);
    QFETCH(QString, start);
    QFETCH(QString, detail);
    ReportData data;
    const QString error = ReportQuery::run({source, QStringLiteral("QPGMR"), QString()}, statement, 0, &data);
    QVERIFY2(error.startsWith(start), qPrintable(error));
    QVERIFY2(error.contains(detail, Qt::CaseInsensitive), qPrintable(error));
    // A failed run leaves no rows in the data.
    QVERIFY(data.rows.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(tst_ReportQuery)
#include "tst_ReportQuery.moc"
