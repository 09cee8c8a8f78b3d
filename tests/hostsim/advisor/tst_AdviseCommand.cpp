// YKADVIX on the simulator, called over TCP like the advisor wizard calls it: the
// advice written for the seeded profile, the scope of files, the thresholds, the
// distinct keys counted afresh once a file changed, and the calls it refuses.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/UserStore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both profiles are given this one password in initTestCase, which lets signedOn reach either of
// them later.
const QString user = QStringLiteral("ANNA");
const QString otherUser = QStringLiteral("BERT");
const QString password = QStringLiteral("s3cret");

// Builds the command text with library and file quoted, the fixed '*ALL' and '*EITHER' values, and
// profile and session as hex literals; session X'0000001A' is read back as advice(26).
QString call(const QString &library, const QString &file, const QString &profile, const QString &session)
{
    return QStringLiteral("CALL YKADVIX PARM('%1' '%2' '*ALL' '*EITHER' X'%3' X'%4')").arg(library, file, profile, session);
}

// What the seeded profile's statements ask for, by saving.
const QStringList seeded = {
    QStringLiteral("SAMPLE/ORDERS(CUSTNO ASC, ORDERDATE DESC)/B ORDERIX001"),
    QStringLiteral("SAMPLE/ORDERS(STATUS ASC, ORDERDATE ASC)/B ORDERIX002"),
    QStringLiteral("SAMPLE/CUSTOMER(CITY ASC, NAME ASC)/B CUSTOIX001"),
    QStringLiteral("SAMPLE/ITEM(BARCODE ASC)/B ITEMIX001"),
};

} // namespace

// Each test uses one simulator on a temporary host directory and one client signed on as ANNA, and
// checks YKADVIX by querying the simulator's storage directly.
class tst_AdviseCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void seededProfileGetsItsClearRecommendations();
    void onlyTheNamedFilesAreAdvised_data();
    void onlyTheNamedFilesAreAdvised();
    void thresholdsLeaveOutSmallSavings_data();
    void thresholdsLeaveOutSmallSavings();
    void anIndexCreatedIsNoLongerAdvised();
    void distinctKeysAreCountedAfreshAfterAChange_data();
    void distinctKeysAreCountedAfreshAfterAChange();
    void refusesCallsItCannotServe_data();
    void refusesCallsItCannotServe();
    void userRefusedTheAdviceTablesWritesNoAdvice();

private:
    QString command(const QString &text);
    QStringList advice(int session);
    // The distinct keys the session's ORDERIX001 (orders by customer and date) shows,
    // and those SQLite counts now.
    qint64 shownDistinct(int session);
    qint64 distinctNow();
    void exec(const QString &library, const QString &sql);

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    HostClient m_client;
};

void tst_AdviseCommand::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    const UserStore users{HostStorage(m_dir.path())};
    for (const QString &name : {user, otherUser}) {
        QVERIFY(users.addProfile({name, false, QString(), QString()}, &error));
        QVERIFY(users.setPassword(name, password, &error));
    }
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->start());
    // This one connection serves every test; only the helpers that change or read tables bypass it
    // through m_host->query.
    QVERIFY(m_client.connectTo(m_host->port()));
    QVERIFY(m_client.signOn(user, password));
}

// Runs after every test and every data row, so each starts with no advice rows and no threshold
// row, and reused session ids such as 5 or 6 never see earlier rows.
void tst_AdviseCommand::cleanup()
{
    exec(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM YKADVIX"));
    exec(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM YKADVIXTHR"));
}

QString tst_AdviseCommand::command(const QString &text)
{
    // Server messages joined by '|'; an empty string is what the tests take for a call that ran
    // without complaint.
    return m_client.command(text).messages.join(u'|');
}

void tst_AdviseCommand::exec(const QString &library, const QString &sql)
{
    // Goes to the host storage directly, not over TCP; a failed QVERIFY2 ends only this helper,
    // and the calling test goes on.
    const QueryResult result = m_host->query(library, sql);
    QVERIFY2(result.ok, qPrintable(sql + u' ' + result.error));
}

// "LIB/FILE(keys)/type name" per advice row of the session, largest saving first.
QStringList tst_AdviseCommand::advice(int session)
{
    // The concatenation yields the same shape as the seeded strings, so whole lists compare at
    // once; ADVANID selects the session.
    const QueryResult result = m_host->query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT ADVLIB || '/' || ADVPF || '(' || ADVKEYS || ')/' || ADVTYPE || ' ' || ADVCRTNAME "
                       "FROM YKADVIX WHERE ADVANID = %1 ORDER BY ADVTIME DESC")
            .arg(session));
    QStringList rows;
    for (const QVariantList &row : result.rows)
        rows << row.value(0).toString();
    return rows;
}

void tst_AdviseCommand::seededProfileGetsItsClearRecommendations()
{
    // The seeded profile, 00000001, over every library and file as session 26; no message is
    // expected.
    QCOMPARE(command(call("*ALL", "*ALL", "00000001", "0000001A")), QString());
    QCOMPARE(advice(26), seeded);
    const QueryResult first = m_host->query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT ADVCRTLIB, ADVCOUNT, ADVSTMTS, ADVBTIME, ADVCRTIX FROM YKADVIX WHERE ADVCRTNAME = 'ORDERIX001'"));
    QCOMPARE(first.rows.size(), 1);
    // The customer's orders by date, and the join that reaches orders by customer.
    QCOMPARE(first.rows.first(), QVariantList({QStringLiteral("SAMPLE"), 180, 2, 0.0,
                                               QStringLiteral("CREATE INDEX SAMPLE/ORDERIX001 ON SAMPLE/ORDERS "
                                                              "(CUSTNO ASC, ORDERDATE DESC)")}));
    // Another call of the same session (an overlapping file) adds no second row.
    QCOMPARE(command(call("SAMPLE", "ORDERS", "FFFFFFFF", "0000001A")), QString());
    QCOMPARE(advice(26), seeded);
}

void tst_AdviseCommand::onlyTheNamedFilesAreAdvised_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("expected");
    // Each expected list is a slice of seeded: CUSTOMER keeps only its one index, ITEM only its
    // one, and QGPL holds none of the advised files.
    QTest::newRow("all collected data") << "*ALL" << "*ALL" << "FFFFFFFF" << seeded;
    QTest::newRow("a library") << "SAMPLE" << "*ALL" << "00000001" << seeded;
    QTest::newRow("a file") << "SAMPLE" << "CUSTOMER" << "00000001" << QStringList{seeded.at(2)};
    QTest::newRow("a file in every library") << "*ALL" << "ITEM" << "FFFFFFFF" << QStringList{seeded.at(3)};
    QTest::newRow("another library") << "QGPL" << "*ALL" << "00000001" << QStringList();
}

void tst_AdviseCommand::onlyTheNamedFilesAreAdvised()
{
    QFETCH(QString, library);
    QFETCH(QString, file);
    QFETCH(QString, profile);
    QFETCH(QStringList, expected);
    // Every row reuses session 5; cleanup empties YKADVIX between rows.
    QCOMPARE(command(call(library, file, profile, "00000005")), QString());
    QCOMPARE(advice(5), expected);
}

void tst_AdviseCommand::thresholdsLeaveOutSmallSavings_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("expected");
    // Going by the row names, the first value is a minimum of index builds, the second of
    // statements, the third of elapsed seconds; only ORDERIX001, with its two statements, meets a
    // minimum of 2, and -1 in every place keeps all four.
    QTest::newRow("elapsed seconds") << "0, 0, 100" << QStringList{seeded.at(0)};
    QTest::newRow("index builds") << "55, 0, 0" << QStringList{seeded.at(0), seeded.at(2), seeded.at(3)};
    QTest::newRow("statements") << "0, 2, 0" << QStringList{seeded.at(0)};
    QTest::newRow("no limits") << "-1, -1, -1" << seeded;
}

void tst_AdviseCommand::thresholdsLeaveOutSmallSavings()
{
    QFETCH(QString, values);
    QFETCH(QStringList, expected);
    // The two trailing -1 fill the table's remaining columns; cleanup deletes the row afterwards.
    exec(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKADVIXTHR VALUES (%1, -1, -1)").arg(values));
    QCOMPARE(command(call("*ALL", "*ALL", "00000001", "00000006")), QString());
    QCOMPARE(advice(6), expected);
}

void tst_AdviseCommand::anIndexCreatedIsNoLongerAdvised()
{
    // Same file and keys as the first seeded advice, under its name, so that advice is no longer
    // needed.
    exec(HostSimulator::sampleLibrary(), QStringLiteral("CREATE INDEX SAMPLE.ORDERIX001 ON ORDERS (CUSTNO, ORDERDATE DESC)"));
    QCOMPARE(command(call("*ALL", "*ALL", "00000001", "00000007")), QString());
    // Dropped right after the call so ORDERS is back to its seeded indexes for later tests; the
    // advice rows written meanwhile stay.
    exec(HostSimulator::sampleLibrary(), QStringLiteral("DROP INDEX SAMPLE.ORDERIX001"));
    // The next free name goes to the next index of the file.
    QCOMPARE(advice(7), QStringList({QStringLiteral("SAMPLE/ORDERS(STATUS ASC, ORDERDATE ASC)/B ORDERIX002"),
                                     seeded.at(2), seeded.at(3)}));
}

qint64 tst_AdviseCommand::shownDistinct(int session)
{
    // With no such row, value(0) on the empty list gives an invalid QVariant and the result is 0.
    return m_host->query(HostSimulator::dataLibrary(),
                         QStringLiteral("SELECT ADVDIST FROM YKADVIX WHERE ADVANID = %1 AND ADVCRTNAME = 'ORDERIX001'").arg(session))
        .rows.value(0).value(0).toLongLong();
}

qint64 tst_AdviseCommand::distinctNow()
{
    // Counts distinct (CUSTNO, ORDERDATE) pairs, the key of ORDERIX001, straight from the sample
    // library.
    return m_host->query(HostSimulator::sampleLibrary(),
                         QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT CUSTNO, ORDERDATE FROM ORDERS)"))
        .rows.value(0).value(0).toLongLong();
}

// The host keeps the distinct keys it counted for the next analysis, until the file
// changes: whoever changed it, the next analysis counts afresh.
void tst_AdviseCommand::distinctKeysAreCountedAfreshAfterAChange_data()
{
    QTest::addColumn<QString>("changer");
    QTest::newRow("changed by the analysing user") << user;
    QTest::newRow("changed by another user") << otherUser;
}

void tst_AdviseCommand::distinctKeysAreCountedAfreshAfterAChange()
{
    QFETCH(QString, changer);
    QCOMPARE(command(call("SAMPLE", "ORDERS", "00000001", "00000009")), QString());
    // Session 9 fixes the count the host keeps; it must match SQLite's own count before anything
    // changes.
    const qint64 before = shownDistinct(9);
    QCOMPARE(before, distinctNow());
    // A second connection, so the change comes through the host's SQL programs as the named user
    // rather than through direct storage access.
    const std::unique_ptr<HostClient> changing = HostClient::signedOn(m_host->port(), changer, password);
    QVERIFY(changing);
    // Copies every order with a new number and a date no existing order has, so each customer with
    // orders gains a key pair and the distinct count rises.
    const CallReply inserted = changing->execute(QStringLiteral(
        "INSERT INTO SAMPLE/ORDERS SELECT ORDERNO + 100000, CUSTNO, '2031-01-01', STATUS, TOTAL FROM SAMPLE/ORDERS"));
    QVERIFY2(inserted.messages.isEmpty(), qPrintable(inserted.messages.join(u'|')));
    // The insert is committed before the second analysis, session 10 (X'0000000A').
    QVERIFY(changing->execute(QStringLiteral("COMMIT")).messages.isEmpty());
    QCOMPARE(command(call("SAMPLE", "ORDERS", "00000001", "0000000A")), QString());
    QVERIFY(distinctNow() > before);
    QCOMPARE(shownDistinct(10), distinctNow());
    // Deletes the copied orders so later rows and tests see ORDERS as seeded.
    exec(HostSimulator::sampleLibrary(), QStringLiteral("DELETE FROM ORDERS WHERE ORDERNO > 100000"));
}

void tst_AdviseCommand::refusesCallsItCannotServe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Every malformed call gets the same CPF9898 text; only a well-formed call with a refused
    // session id or an unknown profile gets its own message.
    const QString notValid = QStringLiteral("CPF9898 - Parameters for program YKADVIX not valid.");
    QTest::newRow("too few parameters") << "CALL YKADVIX PARM('*ALL' '*ALL' '*ALL' '*EITHER' X'FFFFFFFF')" << notValid;
    QTest::newRow("short hex") << call("*ALL", "*ALL", "FFFF", "00000008") << notValid;
    QTest::newRow("not hex") << call("*ALL", "*ALL", "FFFFFFFF", "0000000G") << notValid;
    // The doubled quote puts a quote character inside the library name; the semicolon in the next
    // row does the same for the file name.
    QTest::newRow("library name") << call("SAM''PLE", "*ALL", "FFFFFFFF", "00000008") << notValid;
    QTest::newRow("file name") << call("SAMPLE", "ORDERS;", "FFFFFFFF", "00000008") << notValid;
    QTest::newRow("failed session id")
        << call("*ALL", "*ALL", "FFFFFFFF", "FFFFFFFF") << "CPF9898 - Analysis session id not valid.";
    // The profile is read from hex as 26, which the message names.
    QTest::newRow("unknown profile")
        << call("*ALL", "*ALL", "0000001A", "00000008") << "CPF9898 - Database profile 26 not found.";
}

void tst_AdviseCommand::refusesCallsItCannotServe()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(command(text), message);
    // Since cleanup empties YKADVIX, any row here would have come from the refused call.
    QCOMPARE(m_host->query(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKADVIX")).rows,
             QList<QVariantList>({{0}}));
}

// The program writes YKADVIX for its caller: a user the DBE privilege refuses changes
// no advice with it, another user's session included.
void tst_AdviseCommand::userRefusedTheAdviceTablesWritesNoAdvice()
{
    // ANNA's session 11 first, so there is advice another user could try to replace.
    QCOMPARE(command(call("*ALL", "*ALL", "00000001", "0000000B")), QString());
    const QStringList before = advice(11);
    QVERIFY(!before.isEmpty());
    // With ITEM's rows gone, kept differs from what a completed rerun of session 11 would write,
    // so a rerun that got through would show.
    exec(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM YKADVIX WHERE ADVANID = 11 AND ADVPF = 'ITEM'"));
    const QStringList kept = advice(11);
    // The 'NO' row for DBE is what refuses BERT in this test.
    exec(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', '%1', 'NO')").arg(otherUser));
    const std::unique_ptr<HostClient> refused = HostClient::signedOn(m_host->port(), otherUser, password);
    QVERIFY(refused);
    // BERT reruns ANNA's session and also starts a new session 12 for one library.
    const QString message = refused->command(call("*ALL", "*ALL", "00000001", "0000000B")).messages.join(u'|');
    const QString other = refused->command(call("SAMPLE", "*ALL", "FFFFFFFF", "0000000C")).messages.join(u'|');
    // The privilege row is removed before any QCOMPARE, since a failing compare returns from the
    // test and would leave BERT refused.
    exec(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM YKPRIVUSR WHERE USERID = '%1'").arg(otherUser));
    const QString refusal = QStringLiteral("CPF2189 - Not authorized to object YKADVIX in YKDATA type *FILE.");
    QCOMPARE(message, refusal);
    QCOMPARE(other, refusal);
    QCOMPARE(advice(11), kept);
    QCOMPARE(advice(12), QStringList());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_AdviseCommand)
#include "tst_AdviseCommand.moc"
