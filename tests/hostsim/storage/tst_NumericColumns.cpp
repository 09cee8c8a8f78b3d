/*
 * Checks, through a real session, that writing text into a numeric column of a sample table or of
 * a product table is refused with SQL0408 and writes no rows, while a number written as text is
 * accepted. A second pair of slots calls NumericColumns::checked on scripts directly, without the
 * host. It expects a CHECK constraint appended to each CREATE TABLE for every numeric column, with
 * quoted text and comments left as they are. initTestCase starts the host once, with a user given
 * *ALLOBJ and *SECADM.
 */
#include "hostsim/HostSimulator.h"
#include "hostsim/storage/NumericColumns.h"
#include "tests/hostsim/HostClient.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one user added in initTestCase, which each row signs on with.
const QString user = QStringLiteral("TYPIST");
const QString password = QStringLiteral("Typist-pass1");

} // namespace

// Numeric columns of the simulator's tables refuse text as the host does, through a
// real session; numbers written as text still convert.
class tst_NumericColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textInANumericColumnIsRefused_data();
    void textInANumericColumnIsRefused();
    void scriptsGetAChecksPerNumericColumn_data();
    void scriptsGetAChecksPerNumericColumn();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_NumericColumns::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(user, password));
    // The product's privilege list is the security officer's to change.
    QVERIFY(m_host->setSpecialAuthorities(user, {QStringLiteral("*ALLOBJ"), QStringLiteral("*SECADM")}));
    QVERIFY(m_host->start());
}

void tst_NumericColumns::textInANumericColumnIsRefused_data()
{
    QTest::addColumn<QString>("statement");
    // An empty message means the statement must succeed; otherwise it is the only message expected
    // back.
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("check");   // counts the rows the statement wrote
    // %1 fills the fifth value, which the messages below show to be the CREDIT column.
    const QString customer = "INSERT INTO SAMPLE/CUSTOMER VALUES (9001, 'ANNA', 'OSLO', 'NO', %1, '2020-01-01')";
    const QString customers = "SELECT COUNT(*) FROM SAMPLE/CUSTOMER WHERE CUSTNO = 9001";
    QTest::newRow("sample DECIMAL NOT NULL, text")
        << customer.arg("'plenty'") << "SQL0408 - Value for column or variable CREDIT not compatible." << customers;
    // Empty text is refused just like a word, rather than being read as zero.
    QTest::newRow("sample DECIMAL NOT NULL, empty text")
        << customer.arg("''") << "SQL0408 - Value for column or variable CREDIT not compatible." << customers;
    QTest::newRow("sample DECIMAL NOT NULL, a number as text") << customer.arg("'1500.50'") << QString() << customers;
    // The check counts ITEM rows left holding text in ONHAND, which must be zero: the update
    // changes no row.
    QTest::newRow("sample update of a number to text")
        << "UPDATE SAMPLE/ITEM SET ONHAND = 'many'"
        << "SQL0408 - Value for column or variable ONHAND not compatible."
        << "SELECT COUNT(*) FROM SAMPLE/ITEM WHERE typeof(ONHAND) = 'text'";
    // IDENT is given 'one'; the check counts any row written under the new privilege name.
    QTest::newRow("product INTEGER NOT NULL, text")
        << "INSERT INTO YKDATA/YKPRIV VALUES ('NEWPRIV', 'one', 'A new privilege')"
        << "SQL0408 - Value for column or variable IDENT not compatible."
        << "SELECT COUNT(*) FROM YKDATA/YKPRIV WHERE PRIVTYPE = 'NEWPRIV'";
}

void tst_NumericColumns::textInANumericColumnIsRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    QFETCH(QString, check);
    // Each row signs on a fresh client, so no session state carries over from one row to the next.
    HostClient client;
    QVERIFY(client.connectTo(m_host->port()));
    QVERIFY(client.signOn(user, password));
    const CallReply reply = client.execute(statement);
    // complete means the whole reply arrived, so an empty message list really means no messages.
    QVERIFY(reply.complete);
    if (message.isEmpty()) {
        QCOMPARE(reply.messages, QStringList());
        QCOMPARE(client.select(check).column(0), QStringList{"1"});
        // Deletes the accepted customer so that SAMPLE/CUSTOMER is left as it was found for the
        // following rows and slots.
        QVERIFY(client.execute("DELETE FROM SAMPLE/CUSTOMER WHERE CUSTNO = 9001").messages.isEmpty());
    } else {
        QCOMPARE(reply.messages, QStringList{message});
        QCOMPARE(client.select(check).column(0), QStringList{"0"});
    }
}

void tst_NumericColumns::scriptsGetAChecksPerNumericColumn_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("checked");
    // The check allows only SQLite's integer or real storage classes, or NULL; NOT NULL stays the
    // column's own rule.
    const QString check = ", CONSTRAINT \"NUMERIC %1\" CHECK (typeof(\"%1\") = 'integer' OR typeof(\"%1\") = 'real' "
                          "OR \"%1\" IS NULL)";
    // Every numeric kind, whatever its case, gets one check: A, C, D and E, but not CHAR column B.
    // The checks come after the table constraint and inside the closing parenthesis, and the
    // trailing semicolon is kept.
    QTest::newRow("numeric kinds, others and a table constraint")
        << "CREATE TABLE T (A DECIMAL(9, 2) NOT NULL, B CHAR(10), C integer, D REAL, E SMALLINT, PRIMARY KEY (A));"
        << "CREATE TABLE T (A DECIMAL(9, 2) NOT NULL, B CHAR(10), C integer, D REAL, E SMALLINT, PRIMARY KEY (A)"
               + check.arg("A") + check.arg("C") + check.arg("D") + check.arg("E") + ");";
    // Inner doubled quotes are kept as written, so the check quotes the name as "Odd ""n""" as
    // well.
    QTest::newRow("quoted column name")
        << "create table T (\"Odd \"\"n\"\"\" BIGINT, X DATE)"
        << "create table T (\"Odd \"\"n\"\"\" BIGINT, X DATE" + check.arg("Odd \"\"n\"\"") + ")";
    // CREATE TABLE inside a string literal and after a line comment is left alone, and Z has no
    // numeric column, so the script comes back unchanged.
    QTest::newRow("text in quotes and comments stays")
        << "INSERT INTO S VALUES ('CREATE TABLE X (N DECIMAL(5,0))'); -- CREATE TABLE Y (M INTEGER)\n"
           "CREATE TABLE Z (K CHAR(1));"
        << "INSERT INTO S VALUES ('CREATE TABLE X (N DECIMAL(5,0))'); -- CREATE TABLE Y (M INTEGER)\n"
           "CREATE TABLE Z (K CHAR(1));";
}

void tst_NumericColumns::scriptsGetAChecksPerNumericColumn()
{
    QFETCH(QString, script);
    QFETCH(QString, checked);
    // A pure text rewrite, compared whole against the expected script.
    QCOMPARE(NumericColumns::checked(script), checked);
}

QTEST_MAIN(tst_NumericColumns)
#include "tst_NumericColumns.moc"
