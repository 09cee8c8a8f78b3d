// A settled layout encodes rows where SQLite holds them, into a record buffer used row
// after row; the bytes must be those the values and the call's own encoding give, and
// unusual values must take that way.

#include "hostsim/handlers/RecordLayout.h"
#include "hostsim/sql/SqlRow.h"

#include "hostaccess/wire/ReplyBuilder.h"

#include <QtTest>

#include <sqlite3.h>

// Data-driven test of RecordLayout::encode: each row gives a column type, an SQL literal for its
// value and whether encode should report writing the row in place.
class tst_RecordLayout : public QObject
{
    Q_OBJECT

private slots:
    void encodesAsTheValuesDo_data();
    void encodesAsTheValuesDo();
};

// Each value is spliced unquoted into an INSERT, so text cases carry their own quotes and NULL is
// the SQL null; inPlace is what both encode calls below must return.
void tst_RecordLayout::encodesAsTheValuesDo_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("integer") << "INTEGER" << "-42" << true;
    QTest::newRow("null integer") << "INTEGER" << "NULL" << true;
    // 3000000000 is above 2147483647 and so needs more than 32 bits; this row expects encode to
    // return false.
    QTest::newRow("integer past a Long") << "INTEGER" << "3000000000" << false;
    QTest::newRow("text in an integer column") << "INTEGER" << "'abc'" << false;
    QTest::newRow("real in an integer column") << "INTEGER" << "3.7" << false;
    QTest::newRow("smallest bigint") << "BIGINT" << "-9223372036854775808" << true;
    // 0.125 at scale 2 lies exactly between 0.12 and 0.13, and -0.375 between -0.37 and -0.38; the
    // in-place bytes must round as ReplyBuilder::record does.
    QTest::newRow("decimal tie") << "DECIMAL(9, 2)" << "0.125" << true;
    QTest::newRow("negative decimal tie") << "DECIMAL(9, 2)" << "-0.375" << true;
    QTest::newRow("decimal tie, scale 0") << "DECIMAL(9, 0)" << "2.5" << true;
    // 2.675 cannot be held exactly as a double, so this row catches in-place rounding that differs
    // from ReplyBuilder::record on such a value.
    QTest::newRow("decimal just below a tie") << "DECIMAL(9, 2)" << "2.675" << true;
    QTest::newRow("decimal rounded up") << "DECIMAL(9, 3)" << "1.0005" << true;
    QTest::newRow("decimal of many digits") << "DECIMAL(31, 2)" << "123456789012345678901.37" << true;
    QTest::newRow("decimal beyond its digits") << "DECIMAL(9, 2)" << "1e300" << true;
    QTest::newRow("negative zero") << "DECIMAL(9, 2)" << "-0.001" << true;
    QTest::newRow("integer decimal") << "DECIMAL(9, 2)" << "12" << true;
    QTest::newRow("null decimal") << "DECIMAL(9, 2)" << "NULL" << true;
    QTest::newRow("text in a decimal column") << "DECIMAL(9, 2)" << "'x'" << false;
    QTest::newRow("real") << "REAL" << "1.5" << false;
    QTest::newRow("integer in a real column") << "DOUBLE" << "7" << false;
    QTest::newRow("text") << "CHAR(5)" << "'ab'" << true;
    QTest::newRow("text cut to its field") << "CHAR(5)" << "'abcdefgh'" << true;
    // The non-ASCII character sits at the start here, in a later word and after the last whole
    // word in the two rows below; each must leave the in-place path.
    QTest::newRow("text beyond ASCII") << "CHAR(5)" << "'h\u00e9\u20acllo'" << false;
    QTest::newRow("ASCII text of several words") << "CHAR(20)" << "'abcdefghijklmnopq~'" << true;
    QTest::newRow("beyond ASCII in a later word") << "CHAR(20)" << "'abcdefghij\u00e9klmn'" << false;
    QTest::newRow("beyond ASCII after the last word") << "CHAR(20)" << "'abcdefghijklmnop\u00e9'" << false;
    QTest::newRow("number as text") << "VARCHAR(8)" << "12" << true;
    QTest::newRow("integer cast into a text column") << "CHAR(8)" << "CAST(12 AS INTEGER)" << true;
    QTest::newRow("null text") << "CHAR(5)" << "NULL" << true;
    QTest::newRow("date") << "DATE" << "'2026-01-02'" << true;
}

// Into a fresh buffer and into one that held a row of longer values before, whose
// bytes must not show through.
void tst_RecordLayout::encodesAsTheValuesDo()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(bool, inPlace);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    // DATE is grouped with the text columns because its value is a quoted string.
    const bool textColumn = type.contains(QLatin1String("CHAR")) || type == QLatin1String("DATE");
    // The filler value is thirty z characters for text columns and seven digits otherwise, so
    // bytes left behind by a careless encode would show in reused.
    const QString longer = textColumn ? QStringLiteral("'%1'").arg(QString(30, QLatin1Char('z'))) : QStringLiteral("-9999999");
    const QByteArray setup =
        QStringLiteral("CREATE TABLE T (ID INTEGER, V %1); INSERT INTO T VALUES (-123456789, %2), (1, %3);")
            .arg(type, longer, value)
            .toUtf8();
    QCOMPARE(sqlite3_exec(db, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *select = nullptr;
    // ORDER BY ID steps the filler row (ID -123456789) first and the case's row (ID 1) second.
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT ID, V FROM T ORDER BY ID", -1, &select, nullptr), SQLITE_OK);

    const auto layout = RecordLayout::fromColumns({{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                                                   {QStringLiteral("V"), type}});
    QVERIFY(layout && !layout->refusal());
    // SqlRow reads its two columns from whatever row select currently sits on, so each use of row
    // below sees the row of the latest sqlite3_step.
    const SqlRow row(select, 2);
    RecordBuffer reused(layout->fields());
    QCOMPARE(sqlite3_step(select), SQLITE_ROW);
    // Result ignored: this call only fills reused with the filler row's bytes.
    layout->encode(row, reused);
    QCOMPARE(sqlite3_step(select), SQLITE_ROW);
    RecordBuffer fresh(layout->fields());
    // The same row goes into a new buffer and into the dirtied one; both flags must equal inPlace.
    const bool encodedInPlace = layout->encode(row, fresh);
    const bool reusedInPlace = layout->encode(row, reused);
    // Built before sqlite3_finalize, while row can still read the case's values.
    const auto expected = ReplyBuilder::record(layout->fields(), layout->values(row.values()));
    sqlite3_finalize(select);
    sqlite3_close(db);

    QCOMPARE(encodedInPlace, inPlace);
    QCOMPARE(reusedInPlace, inPlace);
    // Bytes are compared only for in-place rows; for the others only the returned flag is checked,
    // and hex with spaces shows a difference at its byte.
    if (inPlace) {
        QCOMPARE(fresh.bytes().toHex(' '), expected.value().toHex(' '));
        QCOMPARE(reused.bytes().toHex(' '), expected.value().toHex(' '));
    }
}

QTEST_GUILESS_MAIN(tst_RecordLayout)
#include "tst_RecordLayout.moc"
