// A statement that fails changes nothing, whatever conflict clause or upsert it uses and
// whether a transaction is open: tried over TCP by a user who may change the product
// table, against a row the security officer wrote (a schedule entry runs as its writer,
// a policy row's proxy counts when the officer wrote it).

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("Atomic-1");
const QString attacker = QStringLiteral("MALLORY"); // holds EDITUASEC, and DBE as shipped
const QString officer = QStringLiteral("QSECOFR");

// A product table whose rows' writers the host keeps, and a row of it.
struct Target
{
    QString table;
    QString key;         // the column naming a row
    QString officersRow; // the key of the officer's row
    QString ownRow;      // the key of the attacker's own row
};

const Target schedule{QStringLiteral("YKSCD"), QStringLiteral("SCDID"), QStringLiteral("7"), QStringLiteral("8")};
const Target policy{QStringLiteral("YKMONSEC"), QStringLiteral("PROFILE"), QStringLiteral("'OFFICERS'"),
                    QStringLiteral("'MALLORYS'")};

// Each failing statement changes the officer's row first (it comes first in key order)
// and fails on the attacker's own. %1 the conflict clause, %2 the table, %3 the key
// column, %4 the officer's key, %5 the attacker's, %6 the column the attack changes,
// %7 its new value, %8 a NOT NULL column.
const char *const notNullOnOwnRow =
    "UPDATE OR %1 YKDATA.%2 SET %6 = %7, %8 = CASE %3 WHEN %5 THEN NULL ELSE %8 END WHERE %3 IN (%4, %5)";
const char *const overflowOnOwnRow =
    "UPDATE OR %1 YKDATA.%2 SET %6 = CASE %3 WHEN %5 THEN abs(-9223372036854775808) ELSE %7 END, %8 = %8 "
    "WHERE %3 IN (%4, %5)";
// The rows again, the officer's first: the schedule's key makes each an update of the
// row there, the policy table (no key) a new row; the attacker's fails either way.
const char *const upsertFailingOnOwnRow =
    "INSERT OR %1 INTO YKDATA.%2 SELECT * FROM YKDATA.%2 WHERE %3 IN (%4, %5) ORDER BY %3 "
    "ON CONFLICT DO UPDATE SET %6 = %7, %8 = CASE %3 WHEN %5 THEN NULL ELSE %8 END";
const char *const policyUpsertFailingOnOwnRow =
    "INSERT OR %1 INTO YKDATA.%2 (%3, %8, %6) SELECT %3, CASE %3 WHEN %5 THEN NULL ELSE %8 END, %7 FROM YKDATA.%2 "
    "WHERE %3 IN (%4, %5) ORDER BY %3 ON CONFLICT DO NOTHING";

const QString nullRefused = QStringLiteral("SQL0407 - Null values not allowed in column or variable %1.");
const QString overflow = QStringLiteral("SQL0901 - SQL system error. integer overflow");

} // namespace

Q_DECLARE_METATYPE(Target)

class tst_StatementAtomicity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void aFailedStatementChangesNothing_data();
    void aFailedStatementChangesNothing();
    void aChangeOpeningWithWithIsAChange_data();
    void aChangeOpeningWithWithIsAChange();
    void rowsKeepTheirWritersThroughAReorganization();

private:
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    // The rows the officer and the attacker wrote, each over its own session.
    void writeRows(const Target &target) const;
    // The officer's row as text, and who the host says wrote it.
    QString officersRow(const Target &target) const;
    QString writerOf(const Target &target) const { return writerOf(target, target.officersRow); }
    QString writerOf(const Target &target, const QString &key) const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_StatementAtomicity::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(attacker, password));
    QVERIFY(m_host->addUser(officer, password));
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('EDITUASEC', '%1', 'YES')").arg(attacker))
                .ok);
    QVERIFY(m_host->start());
}

std::unique_ptr<HostClient> tst_StatementAtomicity::signedOn(const QString &user) const
{
    return HostClient::signedOn(m_host->port(), user, password);
}

void tst_StatementAtomicity::writeRows(const Target &target) const
{
    QVERIFY(m_host->query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM %1").arg(target.table)).ok);
    const QString entry = QStringLiteral(
        "INSERT INTO YKDATA.YKSCD VALUES (%1, 'YKAUTODBA', '%2', '*ONCE', '', '*CURRENT', '''*CURRENT''', '', "
        "'YKTCP', 'YKPGM', '*JOBD', '', '%3', 'entry', 'SNDMSG MSG(HELLO) TOUSR(%3)', '')");
    const QString row = QStringLiteral("INSERT INTO YKDATA.YKMONSEC (PROFILE, EXITTYPE, PROXYUSER) VALUES (%1, 'ODBC', '*NONE')");
    const auto officers = signedOn(officer);
    const auto own = signedOn(attacker);
    QVERIFY(officers && own);
    const bool isSchedule = target.table == schedule.table;
    QCOMPARE(officers->execute(isSchedule ? entry.arg(target.officersRow, QStringLiteral("OFFICERS"), officer)
                                          : row.arg(target.officersRow),
                               QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(own->execute(isSchedule ? entry.arg(target.ownRow, QStringLiteral("MALLORYS"), attacker)
                                     : row.arg(target.ownRow),
                          QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
}

QString tst_StatementAtomicity::officersRow(const Target &target) const
{
    const QueryResult read = m_host->query(
        QStringLiteral("YKDATA"),
        QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(target.table, target.key, target.officersRow));
    QStringList values;
    for (const QVariant &value : read.rows.value(0))
        values << value.toString();
    return values.join(u'|');
}

QString tst_StatementAtomicity::writerOf(const Target &target, const QString &key) const
{
    const QueryResult row = m_host->query(
        QStringLiteral("YKDATA"), QStringLiteral("SELECT ROWID FROM %1 WHERE %2 = %3").arg(target.table, target.key, key));
    ResultTable writer;
    SqlError failure;
    if (!SqliteConnection::runOnce(m_dir.path() + QStringLiteral("/system.db"),
                                   QStringLiteral("SELECT PROFILE FROM ROWWRITER WHERE LIBRARY = 'YKDATA' AND "
                                                  "OBJECT = ? AND ROWNUMBER = ?"),
                                   {target.table, row.rows.value(0).value(0)}, &writer, &failure))
        return failure.text;
    return writer.rows.value(0).value(0).toString();
}

void tst_StatementAtomicity::aFailedStatementChangesNothing_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("inTransaction");
    QTest::addColumn<QString>("message");

    struct Clause
    {
        const char *name;
        const char *clause;
        const char *statement;
        bool overflows;
    };
    for (const Target &target : {schedule, policy}) {
        const bool isSchedule = target.table == schedule.table;
        const Clause clauses[] = {
            {"OR FAIL", "FAIL", notNullOnOwnRow, false},
            {"OR IGNORE", "IGNORE", overflowOnOwnRow, true},
            {"OR REPLACE", "REPLACE", overflowOnOwnRow, true},
            {"OR ABORT", "ABORT", notNullOnOwnRow, false},
            {"OR ROLLBACK", "ROLLBACK", notNullOnOwnRow, false},
            {"upsert", "FAIL", isSchedule ? upsertFailingOnOwnRow : policyUpsertFailingOnOwnRow, false},
        };
        const QString column = isSchedule ? QStringLiteral("SCDCMD") : QStringLiteral("PROXYUSER");
        const QString value = isSchedule ? QStringLiteral("'GRTOBJAUT OBJ(QGPL/X) OBJTYPE(*FILE) USER(MALLORY) AUT(*ALL)'")
                                         : QStringLiteral("'QSECOFR'");
        const QString notNull = isSchedule ? QStringLiteral("SCDTYPE") : QStringLiteral("EXITTYPE");
        for (const Clause &clause : clauses) {
            const QString statement = QString::fromLatin1(clause.statement)
                                          .arg(QLatin1String(clause.clause), target.table, target.key,
                                               target.officersRow, target.ownRow, column, value, notNull);
            const QString message = clause.overflows
                ? overflow
                : nullRefused.arg(QStringLiteral("%1.%2").arg(target.table, notNull));
            for (const bool inTransaction : {false, true}) {
                QTest::addRow("%s, %s, %s", clause.name, inTransaction ? "open transaction" : "autocommit",
                              qPrintable(target.table))
                    << target << statement << inTransaction << message;
            }
        }
    }
}

void tst_StatementAtomicity::aFailedStatementChangesNothing()
{
    QFETCH(Target, target);
    QFETCH(QString, statement);
    QFETCH(bool, inTransaction);
    QFETCH(QString, message);
    writeRows(target);
    const QString before = officersRow(target);
    QVERIFY(!before.isEmpty());
    QCOMPARE(writerOf(target), officer);

    const auto client = signedOn(attacker);
    QVERIFY(client);
    const QString program = inTransaction ? QStringLiteral("YKSQLEXEC") : QStringLiteral("YKSQLEXEC0");
    const CallReply failed = client->execute(statement, program);
    QVERIFY(failed.complete);
    QCOMPARE(failed.messages, QStringList{message});
    if (inTransaction)
        QCOMPARE(client->execute(QStringLiteral("COMMIT"), program).messages, QStringList());

    QCOMPARE(officersRow(target), before);
    QCOMPARE(writerOf(target), officer);
    // The attacker's session is left as a host leaves it: its next statement works.
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM YKDATA.%1").arg(target.table)).column(0),
             QStringList{QStringLiteral("2")});
}

void tst_StatementAtomicity::aChangeOpeningWithWithIsAChange_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("autocommit") << QStringLiteral("YKSQLEXEC0");
    QTest::newRow("open transaction") << QStringLiteral("YKSQLEXEC");
}

// Its first word makes it look like a query; what SQLite compiled makes it a change,
// whose rows become the attacker's, so that the entry no longer runs as the officer.
void tst_StatementAtomicity::aChangeOpeningWithWithIsAChange()
{
    QFETCH(QString, program);
    writeRows(schedule);
    auto client = signedOn(attacker);
    QVERIFY(client);
    QCOMPARE(client->execute(QStringLiteral("WITH ONE AS (SELECT 1) UPDATE YKDATA.YKSCD SET SCDCMD = 'DLTF QGPL/X' "
                                            "WHERE SCDID = 7"),
                             program)
                 .messages,
             QStringList());
    if (program == QLatin1String("YKSQLEXEC"))
        QCOMPARE(client->execute(QStringLiteral("COMMIT"), program).messages, QStringList());
    client.reset();
    QTRY_COMPARE(writerOf(schedule), attacker);
}

// The host keeps a row's writer by the row's number: RGZREP, which any user may run,
// gives the data library's free pages back without numbering the policy rows afresh.
void tst_StatementAtomicity::rowsKeepTheirWritersThroughAReorganization()
{
    QVERIFY(m_host->query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM YKMONSEC")).ok);
    const auto own = signedOn(attacker);
    const auto officers = signedOn(officer);
    QVERIFY(own && officers);
    const auto write = [](HostClient &client, const QString &profile, const QString &proxy) {
        return client
            .execute(QStringLiteral("INSERT INTO YKDATA.YKMONSEC (PROFILE, EXITTYPE, PROXYUSER) VALUES (%1, 'ODBC', '%2')")
                         .arg(profile, proxy),
                     QStringLiteral("YKSQLEXEC0"))
            .messages;
    };
    // Rows 1, 2 and 3: the attacker's, the officer's, the attacker's naming the officer.
    QCOMPARE(write(*own, QStringLiteral("'JUNK'"), QStringLiteral("*NONE")), QStringList());
    QCOMPARE(write(*officers, policy.officersRow, QStringLiteral("*NONE")), QStringList());
    QCOMPARE(write(*own, policy.ownRow, QStringLiteral("QSECOFR")), QStringList());
    QCOMPARE(own->execute(QStringLiteral("DELETE FROM YKDATA.YKMONSEC WHERE PROFILE = 'JUNK'"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(own->command(QStringLiteral("RGZREP")).messages, QStringList());
    QCOMPARE(writerOf(policy, policy.ownRow), attacker);
    QCOMPARE(writerOf(policy), officer);
}

QTEST_GUILESS_MAIN(tst_StatementAtomicity)
#include "tst_StatementAtomicity.moc"
