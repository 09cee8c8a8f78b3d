/*
 * Checks the policy refresh call and the policy options against an in-process host that is started
 * once for the whole run. initTestCase registers a YKAUDOPR handler that appends each call's
 * PROFILE and UPDATETYPE fields to the shared Received record, and answers the profile REFUSED
 * with a host message. init clears the host log and that record, and gives each test a new
 * BoxRecorder, so every test compares only its own calls and boxes. The refresh tests go through
 * TAuditOperation::UpdatePolicies. The options tests first check the PolicyOptions helpers on data
 * rows, then do a store-and-read round trip through the host's YKRVOPT table.
 */
#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/TAuditOperation.h"
#include "hostaccess/wire/WireConstants.h"
#include "tests/fixtures/ActiveHost.h"

#include <QMutex>
#include <QtTest>

#include <memory>

namespace {

// What reached the host's YKAUDOPR: each field's kind, length and text as sent.
struct Received
{
    // The host handler appends to fields and init clears them, both while holding this lock.
    QMutex lock;
    // Each entry is one call: the PROFILE text followed by the UPDATETYPE text, both as formatted
    // by field().
    QStringList fields;
};

// Formats a parameter as "kind length [text]". The brackets keep trailing blanks visible, so QPGMR
// sent in a ten-character field reads "<kind> 10 [QPGMR     ]".
QString field(const ProgramCall &call, const QString &name)
{
    return QStringLiteral("%1 %2 [%3]").arg(call.remoteType(name)).arg(call.remoteLength(name)).arg(call.text(name));
}

} // namespace

// The policy refresh call and the policy managers' options against an in-process host.
class tst_PolicyHostCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refreshSendsPaddedFields_data();
    void refreshSendsPaddedFields();
    void failedRefreshShowsTwoBoxesAndTheBatchGoesOn();
    void refreshWithoutConnection();
    void storeStatements_data();
    void storeStatements();
    void readRow_data();
    void readRow();
    void optionsRoundTrip();

private:
    void seed(const QString &sql);
    QStringList stored(); // "RVCLNHRS RVRESET" per row

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
    // A shared pointer, so the handler lambda captured in initTestCase and this test object both
    // hold the same record.
    std::shared_ptr<Received> m_received = std::make_shared<Received>();
};

void tst_PolicyHostCalls::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // If the host failed to start, its error text becomes the failure message.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The host program takes the call; a profile named REFUSED gets the host's message.
    m_host->host().registerProgram("YKAUDOPR", [received = m_received](ProgramCall &call) {
        {
            // The lock is confined to this inner scope, so it is released before any server
            // message is sent.
            const QMutexLocker locked(&received->lock);
            received->fields << field(call, "PROFILE") + " " + field(call, "UPDATETYPE");
        }
        // The profile arrives padded to ten characters, so it is trimmed before the comparison.
        if (call.text("PROFILE").trimmed() == "REFUSED")
            call.sendServerMessage("CPF2204", "User profile REFUSED not found.");
    });
    // The host lets only holders of the privilege change the options.
    seed("INSERT INTO YKPRIVUSR VALUES ('EDITUASEC', 'QPGMR', 'YES')");
}

void tst_PolicyHostCalls::init()
{
    m_host->clearLog();
    const QMutexLocker locked(&m_received->lock);
    m_received->fields.clear();
    // A new recorder for each test means texts starts out empty.
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_PolicyHostCalls::cleanup()
{
    m_boxes.reset();
}

void tst_PolicyHostCalls::seed(const QString &sql)
{
    // Statements run in the host's data library. Because QVERIFY2 sits inside a helper, a failure
    // records the error and returns from seed only, not from the calling test.
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QStringList tst_PolicyHostCalls::stored()
{
    QStringList rows;
    // Builds one "hours minutes" string per row, for example "30 10".
    for (const QVariantList &row :
         m_host->host().query(HostSimulator::dataLibrary(), "SELECT RVCLNHRS, RVRESET FROM YKRVOPT").rows)
        rows << row.value(0).toString() + ' ' + row.value(1).toString();
    return rows;
}

void tst_PolicyHostCalls::refreshSendsPaddedFields_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("received");
    const QString charKind = QString::number(Wire::RemoteChar);
    // Both fields are expected as character data padded to a fixed width: the profile to 10 and
    // the type to 9. For example, "*ALL" is sent followed by six blanks.
    QTest::newRow("ten characters, nine characters")
        << "ABCDEFGHIJ" << TAuditOperation::resources() << charKind + " 10 [ABCDEFGHIJ] " + charKind + " 9 [RESOURCES]";
    QTest::newRow("*ALL and SECURITY")
        << "*ALL" << TAuditOperation::security() << charKind + " 10 [*ALL      ] " + charKind + " 9 [SECURITY ]";
    QTest::newRow("a profile and MONITOR")
        << "QPGMR" << TAuditOperation::monitor() << charKind + " 10 [QPGMR     ] " + charKind + " 9 [MONITOR  ]";
}

void tst_PolicyHostCalls::refreshSendsPaddedFields()
{
    QFETCH(QString, profile);
    QFETCH(QString, type);
    QFETCH(QString, received);
    TAuditOperation refresh(m_host->connection());
    QVERIFY(refresh.UpdatePolicies(profile, type));
    QCOMPARE(m_received->fields, QStringList{received});
    // The program is expected to be called through the library list rather than a named library.
    QCOMPARE(m_host->host().calls().last().library, QString("*LIBL"));
    QCOMPARE(m_boxes->texts, QStringList());
    QVERIFY(refresh.errorText().isEmpty());
}

void tst_PolicyHostCalls::failedRefreshShowsTwoBoxesAndTheBatchGoesOn()
{
    TAuditOperation refresh(m_host->connection());
    QList<bool> results;
    // The REFUSED call fails, but the loop goes on, so the third call still reaches the host and
    // succeeds.
    for (const QString profile : {"ALICE", "REFUSED", "QPGMR"})
        results << refresh.UpdatePolicies(profile, TAuditOperation::security());
    QCOMPARE(results, QList<bool>({true, false, true}));
    QCOMPARE(m_received->fields.size(), 3);
    // A host refusal is expected to produce two boxes: first the host's own message, then the
    // generic text for the failed call.
    QCOMPARE(m_boxes->texts, QStringList({"CPF2204 - User profile REFUSED not found.",
                                          "Error invoking AS/400 server program YKAUDOPR to update audit policies."}));
}

void tst_PolicyHostCalls::refreshWithoutConnection()
{
    // With no connection, the call fails before reaching the host. It still shows the generic box,
    // and no host call is logged.
    TAuditOperation refresh(nullptr);
    QVERIFY(!refresh.UpdatePolicies("QPGMR", TAuditOperation::all()));
    QCOMPARE(m_boxes->texts,
             QStringList{"Error invoking AS/400 server program YKAUDOPR to update audit policies."});
    QCOMPARE(m_host->host().calls().size(), 0);
}

void tst_PolicyHostCalls::storeStatements_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("insertOrError");
    // Hours are computed as days times 24 plus hours: 1 day gives 24, and " 2 " days with 1 hour
    // gives 49. The minutes are stored trimmed, so " 5" becomes 5.
    QTest::newRow("one day") << "1" << "0" << "10" << "INSERT INTO YKRVOPT (RVCLNHRS,RVRESET) VALUES( 24, 10)";
    QTest::newRow("thirty hours") << "0" << "30" << "10" << "INSERT INTO YKRVOPT (RVCLNHRS,RVRESET) VALUES( 30, 10)";
    QTest::newRow("blanks around") << " 2 " << "1" << " 5" << "INSERT INTO YKRVOPT (RVCLNHRS,RVRESET) VALUES( 49, 5)";
    QTest::newRow("days not a number")
        << "x" << "0" << "10" << "'x' is not a valid number of days. Enter a whole number of 0 or more.";
    QTest::newRow("empty hours") << "1" << "" << "10"
                                 << "'' is not a valid number of hours. Enter a whole number of 0 or more.";
    QTest::newRow("negative days")
        << "-1" << "0" << "10" << "'-1' is not a valid number of days. Enter a whole number of 0 or more.";
    // Minutes that carry a second SQL statement are refused as not a number, so no statement is
    // built.
    QTest::newRow("statement in the minutes")
        << "1" << "0" << "10); DELETE FROM YKMONSEC --"
        << "'10); DELETE FROM YKMONSEC --' is not a valid number of minutes. Enter a whole number of 0 or more.";
    // A day count that parses but is too large gets its own message, which names both the days and
    // the hours.
    QTest::newRow("too many days") << "99999999" << "0" << "10"
                                   << "99999999 days and 0 hours is too long a time to keep tracking information.";
}

void tst_PolicyHostCalls::storeStatements()
{
    QFETCH(QString, days);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, insertOrError);
    QString error;
    const QStringList statements = PolicyOptions::storeStatements(days, hours, minutes, &error);
    if (insertOrError.startsWith("INSERT")) {
        // Valid input yields a delete followed by one insert, which leaves YKRVOPT with a single
        // row.
        QCOMPARE(statements, QStringList({"DELETE FROM YKRVOPT", insertOrError}));
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(statements, QStringList());
        QCOMPARE(error, insertOrError);
    }
}

void tst_PolicyHostCalls::readRow_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    // An hours value of -1 marks a row that fromRow must refuse.
    QTest::addColumn<int>("hours"); // -1: refused
    QTest::addColumn<QString>("error");
    const QStringList columns{"RVCLNHRS", "RVRESET"};
    QTest::newRow("one row") << columns << QList<QStringList>{{"30", "10"}} << 30 << "";
    // Columns are matched by name, not by position, so 168 is read from the second column.
    QTest::newRow("columns in another order")
        << QStringList{"RVRESET", "RVCLNHRS"} << QList<QStringList>{{"10", "168"}} << 168 << "";
    // fromRow accepts only exactly one row that contains both columns. No rows, two rows and a
    // missing column all get the same message.
    QTest::newRow("no row") << columns << QList<QStringList>() << -1 << "Bad result set result from YKRVOPT";
    QTest::newRow("two rows") << columns << QList<QStringList>{{"1", "1"}, {"2", "2"}} << -1
                              << "Bad result set result from YKRVOPT";
    QTest::newRow("a column missing") << QStringList{"RVCLNHRS"} << QList<QStringList>{{"1"}} << -1
                                      << "Bad result set result from YKRVOPT";
    QTest::newRow("not a number") << columns << QList<QStringList>{{"lots", "10"}} << -1
                                  << "'lots' is not a valid number of clean-up hours. Enter a whole number of 0 or more.";
}

void tst_PolicyHostCalls::readRow()
{
    QFETCH(QStringList, columns);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, hours);
    QFETCH(QString, error);
    QString reason;
    const auto settings = PolicyOptions::fromRow(columns, rows, &reason);
    // A result is expected exactly when hours is 0 or more.
    QCOMPARE(settings.has_value(), hours >= 0);
    QCOMPARE(reason, error);
    if (settings)
        QCOMPARE(settings->cleanupHours, hours);
}

// 30 hours stored are shown next time as 1 day and 6 hours.
void tst_PolicyHostCalls::optionsRoundTrip()
{
    seed("DELETE FROM YKRVOPT");
    // The test starts from one different row, so the check below also proves the old row was
    // replaced.
    seed("INSERT INTO YKRVOPT VALUES (168, 15)");
    QString error;
    QVERIFY2(PolicyOptions::StoreSettings(m_host->connection(), "0", "30", "10", &error), qPrintable(error));
    QCOMPARE(stored(), QStringList{"30 10"});
    const auto settings = PolicyOptions::GetSettings(m_host->connection(), &error);
    QVERIFY2(settings, qPrintable(error));
    // The 30 stored hours are split as 30 / 24 = 1 day with 30 % 24 = 6 hours left over.
    QCOMPARE(settings->days(), 1);
    QCOMPARE(settings->hours(), 6);
    QCOMPARE(settings->resetMinutes, 10);

    // A bad value writes nothing.
    QVERIFY(!PolicyOptions::StoreSettings(m_host->connection(), "one", "0", "10", &error));
    QCOMPARE(stored(), QStringList{"30 10"});
    QCOMPARE(m_boxes->texts, QStringList());
}

QTEST_MAIN(tst_PolicyHostCalls)
#include "tst_PolicyHostCalls.moc"
