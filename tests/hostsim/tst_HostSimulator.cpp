// End to end: an in-process simulator on a loopback port, spoken to over TCP with
// the project's wire codec.

#include "tests/hostsim/HostClient.h"
#include "tests/hostsim/HostFaults.h"

#include "hostsim/HostSimulator.h"
#include "hostsim/handlers/RowSender.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/UserStore.h"

#include "hostaccess/wire/ByteWriter.h"
#include "hostaccess/wire/Squish.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {
// The profile every signed-on client uses. initTestCase adds it with the password below. The
// sign-on rows also send it in lower case, to show that names match whatever their case.
const QString user = QStringLiteral("ALICE");
// Holds a blank and an apostrophe, so sign-on has to carry both unchanged. The refused sign-on
// rows change only its case or add one trailing blank.
const QString password = QStringLiteral("Wonder land'1");
} // namespace

// Qt Test fixture. One simulator, made and started in initTestCase, serves most slots and keeps
// its tables between them. Tests that need libraries of their own, or that stop a host, make a
// private host in a temporary folder through newHost.
class tst_HostSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Sign-on, and the refusal of every call from a session that has not signed on.
    void signOn_data();
    void signOn();
    void callsBeforeSignOnAreRefused_data();
    void callsBeforeSignOnAreRefused();
    void unknownProgram();

    // SQL through the statement programs: column descriptions, accepted DB2 forms, row limits,
    // message packing, transactions, and the confinement of SQL to the libraries.
    void selectDescribesEveryColumnKind();
    void db2Forms_data();
    void db2Forms();
    void rowLimit_data();
    void rowLimit();
    void rowLimitBeyondALong_data();
    void rowLimitBeyondALong();
    void messagesStayWithinTheReceiveBuffer_data();
    void messagesStayWithinTheReceiveBuffer();
    void onlyRowsLaidOutByTheirValuesAreCapped_data();
    void onlyRowsLaidOutByTheirValuesAreCapped();
    void rowsTheHostCannotDescribeAreRefused_data();
    void rowsTheHostCannotDescribeAreRefused();
    void insertIsSeenByOthersOnlyAfterCommit();
    void insertWithImmediateCommitIsSeenAtOnce();
    void uncommittedChangesEndWithTheSession();
    void failingStatementLeavesSessionUsable();
    void libraryMadeInATransactionIsUsedOnceItEnds_data();
    void libraryMadeInATransactionIsUsedOnceItEnds();
    void unsupportedStatementsSaySo_data();
    void unsupportedStatementsSaySo();
    void damagedLibrariesLeaveTheOthersServing();
    void sqlCannotReachPastTheLibraries_data();
    void sqlCannotReachPastTheLibraries();
    void hostUserSqlIsAllowed();
    void hostFilesAreTheOwnersOnly();

    // Commands and the host's other programs: IDs, job log, level exchange, privilege profile, and
    // user and object lists.
    void commands_data();
    void commands();
    void fileCommandsChangeTheFiles();
    void memberListGoesToTheSessionsOwnQtemp();
    void generatedIdsDiffer();
    void jobLogIsMostRecentFirstWithContinuations();
    void levelExchange();
    void privilegeProfileIsTheGroupWhenOnlyItHasRows();
    void privilegeProfileIsTheUserWhateverCaseItsRowsAreIn();
    void listUsers_data();
    void listUsers();
    void listObjects_data();
    void listObjects();
    void ptfStatus_data();
    void ptfStatus();

    // Wire behaviour: compressed requests, registered programs, injected faults, cut connections,
    // and malformed or random traffic.
    void compressedRequestIsServed();
    void registeredProgramReadsAndWritesParameters();
    void compressedRequestKeepsC2AndC4Bytes();
    void injectedServerMessageReplacesTheNextCall();
    void droppedReplyEndsOnlyThatConnection();
    void replyBeforeGarbageArrivesWhole();
    void programLearnsTheClientIsGoneMidReply();
    void stopEndsSessionsEvenInTheMiddleOfAStatement();
    void malformedRequestEndsOnlyItsSession_data();
    void malformedRequestEndsOnlyItsSession();
    void generatedMalformedFramesEndOnlyTheirSessions();
    void generatedParameterValuesAreAnswered();

private:
    std::unique_ptr<HostClient> signedOnClient();
    // A new host of its own in `dir`, with the test user; null when it cannot be made.
    static std::unique_ptr<HostSimulator> newHost(const QString &dir);
    // Runs one SELECT on a new signed-on session and returns one string that QCOMPARE can show:
    // either the first value or the host's messages.
    QString sampleOne(const QString &statement);

    // The shared host's folder. It lives for the whole test case, so the files made in
    // initTestCase and the permissions checked later all lie under it.
    QTemporaryDir m_dir;
    // Started once and never restarted; init only clears its log. Table rows written by one test
    // stay for the later ones, so each TRX test uses an ID of its own.
    std::unique_ptr<HostSimulator> m_host;
    // Declared after m_host, so it is destroyed first. Its injections act on the next call or
    // reply of the shared host.
    std::unique_ptr<HostFaults> m_faults;
};

// Builds the shared fixture: the folder, the host, the faults, two profiles, and the tables
// QGPL.KINDS, TRX, ODD and MANY that later tests read.
void tst_HostSimulator::initTestCase()
{
    // initHost prepares the folder before a simulator is made on it. Its error text becomes the
    // failure message.
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    HostSettings settings;
    // Set before construction, because the settings are passed to the constructor. Hosts from
    // newHost use the default settings instead.
    settings.keepLogsAfterSession = true;
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    m_faults = std::make_unique<HostFaults>(*m_host);
    QVERIFY(m_host->addUser(user, password));
    // A second UserStore on the same folder adds the second profile directly, with DBAGRP as its
    // group. The listUsers rows and the privilege-profile tests depend on this profile.
    const UserStore users{HostStorage(m_dir.path())};
    QVERIFY(users.addProfile({QStringLiteral("CAROL"), false, QStringLiteral("DBAGRP"), QStringLiteral("Carol")}, &error));
    // The password is set in a separate step from addProfile. Without this step the profile could
    // not sign on in the privilege tests.
    QVERIFY(users.setPassword(QStringLiteral("CAROL"), QStringLiteral("c"), &error));
    QVERIFY(m_host->start());
    // A nonzero port shows that start bound a listening socket. Every client connects to that
    // port.
    QVERIFY(m_host->port() != 0);
    // One column of each kind that selectDescribesEveryColumnKind checks. SMALLINT, VARCHAR,
    // DECIMAL, DATE and TIMESTAMP each map to a different wire field.
    QVERIFY(m_host->query(QStringLiteral("QGPL"),
                          QStringLiteral("CREATE TABLE KINDS (NAME CHAR(10) NOT NULL, NOTE VARCHAR(40), "
                                         "COUNT INTEGER, SMALL SMALLINT, BIG BIGINT, PRICE DECIMAL(9,2), "
                                         "DAY DATE, STAMP TIMESTAMP)"))
                .ok);
    // The second row leaves NOTE and COUNT NULL, to show how NULL travels on the wire. The
    // 5000000000 value does not fit 32 bits, so BIG must go out as a long long.
    QVERIFY(m_host->query(QStringLiteral("QGPL"),
                          QStringLiteral("INSERT INTO KINDS VALUES ('ABC', 'first', 7, -3, 5000000000, 12.5, "
                                         "'2026-12-14', '2026-12-14-10.11.12.000000'), "
                                         "('XYZ', NULL, NULL, 1, 2, 3, '2026-01-01', '2026-01-01-00.00.00.000000')"))
                .ok);
    // The primary key lets failingStatementLeavesSessionUsable provoke a duplicate-key error. The
    // tests use IDs 1, 2, 3, 4, 7, 77 and 999 so that they do not collide.
    QVERIFY(m_host->query(QStringLiteral("QGPL"),
                          QStringLiteral("CREATE TABLE TRX (ID INTEGER PRIMARY KEY, TEXT CHAR(20))"))
                .ok);
    // Columns the host cannot describe: a BLOB, a precision past 16 bits, and a scale larger than
    // its precision. They are used by rowsTheHostCannotDescribeAreRefused.
    QVERIFY(m_host->query(QStringLiteral("QGPL"),
                          QStringLiteral("CREATE TABLE ODD (B BLOB, WIDE DECIMAL(40000, 2), SCALED DECIMAL(5, 999999999))"))
                .ok);
    // One row, so that each refused SELECT would otherwise have a value to send.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("INSERT INTO ODD VALUES (X'00FF', 1.5, 2)")).ok);
    // One row more than the simulator holds of rows laid out by their values.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE MANY (ID INTEGER)")).ok);
    // The recursive query counts up from 1 and stops once ID reaches the bound. MANY thus holds
    // IDs 1 to MaxHeldRows + 1, each once.
    QVERIFY(m_host->query(QStringLiteral("QGPL"),
                          QStringLiteral("INSERT INTO MANY WITH RECURSIVE N(ID) AS (SELECT 1 UNION ALL "
                                         "SELECT ID + 1 FROM N WHERE ID < %1) SELECT ID FROM N")
                              .arg(RowSender::MaxHeldRows + 1))
                .ok);
}

// Clears the host's records of calls, statements and commands. Tests that compare statements(),
// commands() or calls() exactly then see only their own.
void tst_HostSimulator::init()
{
    m_host->clearLog();
}

// Connects to the shared host and signs on as the test user. Returns null if either step fails;
// every caller checks the pointer with QVERIFY.
std::unique_ptr<HostClient> tst_HostSimulator::signedOnClient()
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

// Unlike the shared host, the returned host is not started and does not keep logs after sessions.
// Callers create their tables first and then call start.
std::unique_ptr<HostSimulator> tst_HostSimulator::newHost(const QString &dir)
{
    QString error;
    if (!HostSimulator::initHost(dir, &error)) {
        qWarning() << error;
        return nullptr;
    }
    auto host = std::make_unique<HostSimulator>(dir);
    // host is an lvalue, so the conditional needs the explicit move to hand ownership out. When
    // addUser fails, the host is destroyed here and null is returned.
    return host->addUser(user, password) ? std::move(host) : nullptr;
}

// Each failure case gets its own marker: no sign-on, messages joined with '|', or no rows. A wrong
// result then shows the host's own text in the failure.
QString tst_HostSimulator::sampleOne(const QString &statement)
{
    auto client = signedOnClient();
    if (!client)
        return QStringLiteral("<no sign-on>");
    const CallReply reply = client->select(statement);
    if (!reply.messages.isEmpty())
        return reply.messages.join(u'|');
    // Trimmed because CHAR values arrive blank padded. For example, ABC in CHAR(10) comes back as
    // ABC followed by seven blanks.
    return reply.records.isEmpty() ? QStringLiteral("<no rows>") : reply.records.first().first().trimmed();
}

// The first two rows are accepted. The rest differ from them by case, a trailing blank, an unknown
// name, or an empty password.
void tst_HostSimulator::signOn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << user << password << true;
    QTest::newRow("name in small letters") << user.toLower() << password << true;
    // Differs from the right password only in the case of its first letter, so passwords compare
    // case-sensitively.
    QTest::newRow("wrong password") << user << QStringLiteral("wonder land'1") << false;
    QTest::newRow("password with a blank added") << user << password + u' ' << false;
    QTest::newRow("unknown user") << QStringLiteral("MALLORY") << password << false;
    // A profile that exists but has no password is refused. Its empty secret must not match.
    QTest::newRow("profile without a password") << QStringLiteral("QSECOFR") << QString() << false;
}

void tst_HostSimulator::signOn()
{
    QFETCH(QString, name);
    QFETCH(QString, secret);
    QFETCH(bool, accepted);
    HostClient client;
    QVERIFY(client.connectTo(m_host->port()));
    // Calls YKSIGNON directly instead of HostClient::signOn, so that the raw reply and its
    // messages can be checked. USERID goes in a 12-byte field and PW in a 130-byte field.
    const CallReply reply = client.call(QStringLiteral("YKSIGNON"),
                                        {{QStringLiteral("USERID"), Wire::RemoteVChar, 12, name},
                                         {QStringLiteral("PW"), Wire::RemoteVChar, 130, secret}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages.isEmpty(), accepted);
    if (!accepted)
        QCOMPARE(reply.messages.first(),
                 QStringLiteral("CPF22E2 - Password not correct for user profile %1.").arg(name.toUpper()));
    // After a refusal the session is still not signed on.
    QCOMPARE(client.call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}}).messages.isEmpty(),
             accepted);
    // Nothing is kept of a caller who has not signed on; the password is never kept.
    const QList<ReceivedCall> received = m_host->calls();
    // Accepted gives exactly two records, YKSIGNON then YKGENID. A refused session leaves none,
    // not even its failed sign-on.
    QCOMPARE(received.size(), accepted ? 2 : 0);
    if (accepted) {
        QCOMPARE(received.first().parameters.value(QStringLiteral("USERID")), name);
        // The password is recorded as eight asterisks, whatever its real length.
        QCOMPARE(received.first().parameters.value(QStringLiteral("PW")), QStringLiteral("********"));
    }
}

void tst_HostSimulator::callsBeforeSignOnAreRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QList<CallParm>>("parms");
    // ID 999 is used only here, so the final check can tell whether the refused insert reached the
    // table.
    const QString insert = QStringLiteral("INSERT INTO QGPL.TRX VALUES (999, 'SNEAKY')");
    // SQLLEN carries the statement's length as a 2-byte short beside the text.
    QTest::newRow("SQL statement") << QStringLiteral("YKSQLEXEC0")
                                   << QList<CallParm>{{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(insert.size())},
                                                      {QStringLiteral("SQL"), Wire::RemoteVChar, 200, insert}};
    QTest::newRow("command") << QStringLiteral("YKCMD")
                             << QList<CallParm>{{QStringLiteral("CMDLEN"), Wire::RemoteShort, 2, qint64(6)},
                                                {QStringLiteral("CMD"), Wire::RemoteVChar, 200, QStringLiteral("CHGJOB")}};
    QTest::newRow("id") << QStringLiteral("YKGENID") << QList<CallParm>{{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}};
    // Even an unknown program gets the not-signed-on message rather than CPD0170. The sign-on
    // check therefore comes before the program lookup.
    QTest::newRow("unknown program") << QStringLiteral("NOSUCHPGM") << QList<CallParm>{};
}

void tst_HostSimulator::callsBeforeSignOnAreRefused()
{
    QFETCH(QString, program);
    QFETCH(QList<CallParm>, parms);
    HostClient client;
    QVERIFY(client.connectTo(m_host->port()));
    const CallReply reply = client.call(program, parms);
    QVERIFY(reply.complete);
    // Exactly one server message followed by the end of the call. No description or data reply is
    // sent.
    QCOMPARE(reply.replyTypes, (QList<int>{Wire::ServerMessageReply, Wire::EndOfCallReply}));
    QVERIFY(reply.messages.first().startsWith(QStringLiteral("CPF2204 - Not signed on.")));
    QVERIFY(m_host->statements().isEmpty());
    QVERIFY(m_host->commands().isEmpty());
    // The end-of-call data area equals the request's own data area, so a refused call hands its
    // parameters back unchanged.
    QCOMPARE(reply.end.dataArea, HostClient::request(program, parms).dataArea);
    // m_host->query reads the library directly, outside any session. This confirms that nothing
    // was written.
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT * FROM TRX WHERE ID = 999")).rows.size(), 0);
}

void tst_HostSimulator::unknownProgram()
{
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->call(QStringLiteral("NOSUCHPGM"), {});
    QVERIFY(reply.complete);
    // The message names the program as sent and the library list *LIBL as where it was sought.
    QCOMPARE(reply.messages, QStringList{QStringLiteral("CPD0170 - Program NOSUCHPGM in library *LIBL not found.")});
}

void tst_HostSimulator::selectDescribesEveryColumnKind()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // Mixes table columns with a computed column and a literal. Both derived forms must be
    // described too.
    const CallReply reply = client->select(
        QStringLiteral("SELECT NAME, NOTE, COUNT, SMALL, BIG, PRICE, DAY, STAMP, COUNT * 2 AS TWICE, "
                       "'lit' AS LIT FROM QGPL.KINDS ORDER BY NAME"));
    QVERIFY(reply.complete);
    QVERIFY2(reply.messages.isEmpty(), qPrintable(reply.messages.join(u'\n')));
    // SMALLINT widens to a 4-byte long, and VARCHAR(40) travels as a fixed CHAR of 40.
    // DECIMAL(9,2) travels as text 11 wide, DATE as 10 and TIMESTAMP as 26. The literal gets
    // exactly its own length, 3.
    const QList<FieldDescription> expected = {
        {QStringLiteral("NAME"), Wire::RemoteChar, 10},   {QStringLiteral("NOTE"), Wire::RemoteChar, 40},
        {QStringLiteral("COUNT"), Wire::RemoteLong, 4},   {QStringLiteral("SMALL"), Wire::RemoteLong, 4},
        {QStringLiteral("BIG"), Wire::RemoteLongLong, 8}, {QStringLiteral("PRICE"), Wire::RemoteChar, 11},
        {QStringLiteral("DAY"), Wire::RemoteChar, 10},    {QStringLiteral("STAMP"), Wire::RemoteChar, 26},
        {QStringLiteral("TWICE"), Wire::RemoteLong, 4},   {QStringLiteral("LIT"), Wire::RemoteChar, 3}};
    QCOMPARE(reply.fields, expected);
    QCOMPARE(reply.records.size(), 2);
    // 12.5 arrives as 12.50: two decimals for scale 2, then 6 blanks to fill the width of 11.
    // Integers arrive without padding.
    QCOMPARE(reply.records.at(0),
             (QStringList{QStringLiteral("ABC       "), QStringLiteral("first").leftJustified(40), QStringLiteral("7"),
                          QStringLiteral("-3"), QStringLiteral("5000000000"), QStringLiteral("12.50      "),
                          QStringLiteral("2026-12-14"), QStringLiteral("2026-12-14-10.11.12.000000"),
                          QStringLiteral("14"), QStringLiteral("lit")}));
    // NULL travels as blanks or zero.
    QCOMPARE(reply.records.at(1).at(1).trimmed(), QString());
    // A NULL integer travels as 0, so on the wire it cannot be told apart from a stored zero.
    QCOMPARE(reply.records.at(1).at(2), QStringLiteral("0"));
}

// Each row pairs a statement with the first value sampleOne should return. They cover DB2 syntax
// that the underlying SQL engine has to be given.
void tst_HostSimulator::db2Forms_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("first");
    QTest::newRow("system naming") << QStringLiteral("SELECT NAME FROM QGPL/KINDS ORDER BY NAME") << QStringLiteral("ABC");
    QTest::newRow("sql naming") << QStringLiteral("SELECT NAME FROM QGPL.KINDS ORDER BY NAME DESC") << QStringLiteral("XYZ");
    // With no library named, CUSTOMER is found through the library list. 5000 is its row count.
    QTest::newRow("unqualified through the library list")
        << QStringLiteral("SELECT COUNT(*) FROM CUSTOMER") << QStringLiteral("5000");
    QTest::newRow("fetch first rows only")
        << QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM SAMPLE.ITEM FETCH FIRST 7 ROWS ONLY)") << QStringLiteral("7");
    // Trailing blanks are ignored when comparing CHAR values. 'ABC    ' therefore matches the
    // stored ABC.
    QTest::newRow("blank padded comparison")
        << QStringLiteral("SELECT COUNT(*) FROM QGPL.KINDS WHERE NAME = 'ABC    '") << QStringLiteral("1");
    QTest::newRow("current date") << QStringLiteral("SELECT LENGTH(CURRENT DATE) FROM SYSIBM.SYSDUMMY1")
                                  << QStringLiteral("10");
    // In the host's timestamp form, characters 1 to 10 are the date. Character 11 is therefore the
    // dash before the time.
    QTest::newRow("current timestamp") << QStringLiteral("SELECT SUBSTR(CURRENT TIMESTAMP, 11, 1) FROM SYSIBM/SYSDUMMY1")
                                       << QStringLiteral("-");
    // 14.05 in the host form comes out as 02:05 PM. The next row shows that 00:30 becomes 12:30
    // AM, not 00:30 AM.
    QTest::newRow("time of a host timestamp in USA form")
        << QStringLiteral("SELECT CHAR(TIME('2026-12-01-14.05.09.000000'), USA) FROM SYSIBM.SYSDUMMY1")
        << QStringLiteral("02:05 PM");
    QTest::newRow("time after midnight in USA form")
        << QStringLiteral("SELECT CHAR(TIME('2026-12-01 00:30:00'),USA) FROM SYSIBM.SYSDUMMY1") << QStringLiteral("12:30 AM");
    // COUNT is 7 in row ABC, so 7 / 7 gives 1. The slash is read as division, not as the library
    // separator of system naming.
    QTest::newRow("division is not a library") << QStringLiteral("SELECT COUNT / 7 FROM QGPL.KINDS WHERE NAME = 'ABC'")
                                               << QStringLiteral("1");
    // The doubled quote becomes one apostrophe. The QGPL/KINDS inside the literal is left as text.
    QTest::newRow("quote in a literal") << QStringLiteral("SELECT 'it''s QGPL/KINDS' FROM SYSIBM.SYSDUMMY1")
                                        << QStringLiteral("it's QGPL/KINDS");
    // The isolation clause is accepted. UCASE of first gives FIRST.
    QTest::newRow("with isolation clause") << QStringLiteral("SELECT UCASE(NOTE) FROM QGPL.KINDS WHERE NAME = 'ABC' WITH NC")
                                           << QStringLiteral("FIRST");
}

void tst_HostSimulator::db2Forms()
{
    QFETCH(QString, statement);
    QFETCH(QString, first);
    QCOMPARE(sampleOne(statement), first);
}

// SAMPLE.ITEM has 1000 rows. A limit of 0 means no limit, and a limit above the row count returns
// every row. Each row also uses a different program name.
void tst_HostSimulator::rowLimit_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::newRow("no limit") << QStringLiteral("YKSQLSEL") << 0 << 1000;
    QTest::newRow("limit below the rows") << QStringLiteral("YKSQLSELN2") << 25 << 25;
    QTest::newRow("limit above the rows") << QStringLiteral("YKSQLSEL2") << 5000 << 1000;
    QTest::newRow("call form of the statement program") << QStringLiteral("YKSQLEXEC") << 3 << 3;
}

// ORDERLINE's 60000 narrow records force many full messages. The second row's described lengths
// must add up to exactly one buffer less one reply header.
void tst_HostSimulator::messagesStayWithinTheReceiveBuffer_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("recordLength");
    QTest::newRow("many small records") << QStringLiteral("SELECT * FROM SAMPLE.ORDERLINE") << 60000 << 27;
    QTest::newRow("one record wider than a message")
        << QStringLiteral("SELECT 7 AS N, HEX(RANDOMBLOB(10000)) AS WIDE, HEX(RANDOMBLOB(10000)) AS WIDER") << 1
        << Wire::ReceiveBufferSize - Wire::ReplyHeaderLength;
}

void tst_HostSimulator::messagesStayWithinTheReceiveBuffer()
{
    QFETCH(QString, statement);
    QFETCH(int, rows);
    QFETCH(int, recordLength);
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->select(statement);
    QVERIFY(reply.complete);
    QCOMPARE(reply.records.size(), rows);
    int length = 0;
    for (const FieldDescription &field : reply.fields)
        length += field.remoteLength;
    QCOMPARE(length, recordLength);
    // No reply message may exceed the client's receive buffer.
    QVERIFY(*std::max_element(reply.sizes.cbegin(), reply.sizes.cend()) <= Wire::ReceiveBufferSize);
    // Records are packed: a message is not left half empty when more records follow.
    QVERIFY(*std::max_element(reply.sizes.cbegin(), reply.sizes.cend()) > Wire::ReceiveBufferSize - recordLength - Wire::ReplyHeaderLength);
}

void tst_HostSimulator::rowLimit()
{
    QFETCH(QString, program);
    QFETCH(int, limit);
    QFETCH(int, rows);
    auto client = signedOnClient();
    QVERIFY(client);
    // The limit and program name are passed through select. ORDER BY ITEMNO makes the last record
    // predictable.
    const CallReply reply = client->select(QStringLiteral("SELECT * FROM SAMPLE.ITEM ORDER BY ITEMNO"), limit, program);
    QVERIFY(reply.complete);
    QCOMPARE(reply.records.size(), rows);
    // ITEMNO counts up from 1, so the last record of n rows carries n. For example, a limit of 25
    // ends with 25.
    QCOMPARE(reply.records.last().first(), QString::number(rows));
    // Every message holds whole records: the codec refuses any other.
    QVERIFY(reply.replyTypes.count(Wire::DataRecordsReply) >= (rows > 300 ? 2 : 1));
}

// A limit sent in a field wider than the client's is read as sent, not cut down to a
// smaller one.
void tst_HostSimulator::rowLimitBeyondALong_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("rows");
    // If the limit were cut to 32 bits, 2^32 + 1 would read as 1 and 2^32 + 25 as 25. 2^31 would
    // read as a negative number. Every such row must still get all 1000 rows.
    QTest::newRow("2^32 + 1") << (qint64(1) << 32) + 1 << 1000;
    QTest::newRow("2^32 + 25") << (qint64(1) << 32) + 25 << 1000;
    QTest::newRow("2^31") << (qint64(1) << 31) << 1000;
    QTest::newRow("25") << qint64(25) << 25;
}

void tst_HostSimulator::rowLimitBeyondALong()
{
    QFETCH(qint64, limit);
    QFETCH(int, rows);
    auto client = signedOnClient();
    QVERIFY(client);
    const QString statement = QStringLiteral("SELECT * FROM SAMPLE.ITEM ORDER BY ITEMNO");
    // ROWLIMIT goes in an 8-byte RemoteLongLong field instead of the client's usual 4-byte one.
    const CallReply reply = client->call(QStringLiteral("YKSQLSEL"),
                                         {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                                          {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 32000, statement},
                                          {QStringLiteral("ROWLIMIT"), Wire::RemoteLongLong, 8, limit}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(reply.records.size(), rows);
}

// The same rows go through two paths. The plain column streams all MaxHeldRows + 1 rows, while the
// expression column is held and stops at MaxHeldRows.
void tst_HostSimulator::onlyRowsLaidOutByTheirValuesAreCapped_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("rows");
    QTest::newRow("declared columns stream every row") << QStringLiteral("SELECT ID FROM QGPL.MANY")
                                                       << RowSender::MaxHeldRows + 1;
    QTest::newRow("an expression is held and capped") << QStringLiteral("SELECT ID + 0 AS N FROM QGPL.MANY")
                                                      << RowSender::MaxHeldRows;
}

void tst_HostSimulator::onlyRowsLaidOutByTheirValuesAreCapped()
{
    QFETCH(QString, statement);
    QFETCH(int, rows);
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->select(statement);
    QVERIFY(reply.complete);
    QCOMPARE(reply.records.size(), rows);
    // The last value equals the count, which shows the first rows in MANY's order are the ones
    // kept.
    QCOMPARE(reply.records.last().first(), QString::number(rows));
}

void tst_HostSimulator::rowsTheHostCannotDescribeAreRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    // Each row names the column or alias the message must report. The BIN row shows that an alias,
    // not an expression, appears in the text.
    QTest::newRow("binary column") << QStringLiteral("SELECT B FROM QGPL.ODD")
                                   << QStringLiteral("SQL0351 - Column B has a data type that is not supported.");
    QTest::newRow("binary value") << QStringLiteral("SELECT X'0102' AS BIN FROM QGPL.ODD")
                                  << QStringLiteral("SQL0351 - Column BIN has a data type that is not supported.");
    QTest::newRow("precision past 16 bits")
        << QStringLiteral("SELECT WIDE FROM QGPL.ODD")
        << QStringLiteral("SQL0604 - Length, precision, or scale attribute for column WIDE not valid.");
    QTest::newRow("scale past the length")
        << QStringLiteral("SELECT SCALED FROM QGPL.ODD")
        << QStringLiteral("SQL0604 - Length, precision, or scale attribute for column SCALED not valid.");
}

void tst_HostSimulator::rowsTheHostCannotDescribeAreRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->select(statement);
    QVERIFY(reply.complete);
    // Only the refusal message comes back. The empty fields and records below show the refusal is
    // made before any description is sent.
    QCOMPARE(reply.messages, QStringList{message});
    QVERIFY(reply.records.isEmpty());
    QVERIFY(reply.fields.isEmpty());
}

// Two sessions on the same table. The writer's uncommitted insert is visible to itself and hidden
// from the reader until COMMIT.
void tst_HostSimulator::insertIsSeenByOthersOnlyAfterCommit()
{
    auto writer = signedOnClient();
    auto reader = signedOnClient();
    QVERIFY(writer && reader);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM QGPL.TRX WHERE ID = 1");
    // execute's default program leaves the insert inside a transaction, unlike YKSQLEXEC0 in the
    // next test.
    QVERIFY(writer->execute(QStringLiteral("INSERT INTO QGPL/TRX VALUES (1, 'pending')")).messages.isEmpty());
    QCOMPARE(writer->select(count).records.first().first(), QStringLiteral("1"));
    QCOMPARE(reader->select(count).records.first().first(), QStringLiteral("0"));
    QVERIFY(writer->execute(QStringLiteral("COMMIT")).messages.isEmpty());
    QCOMPARE(reader->select(count).records.first().first(), QStringLiteral("1"));
    // Only one statement in the whole log is the writer's COMMIT. Selects do not produce a hidden
    // commit.
    QCOMPARE(m_host->statements().count(QStringLiteral("COMMIT")), 1);
}

void tst_HostSimulator::insertWithImmediateCommitIsSeenAtOnce()
{
    auto writer = signedOnClient();
    auto reader = signedOnClient();
    QVERIFY(writer && reader);
    // Through YKSQLEXEC0 the insert commits at once. The reader sees it with no COMMIT sent.
    QVERIFY(writer->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (2, 'now')"), QStringLiteral("YKSQLEXEC0"))
                .messages.isEmpty());
    QCOMPARE(reader->select(QStringLiteral("SELECT TEXT FROM QGPL.TRX WHERE ID = 2")).column(0),
             QStringList{QStringLiteral("now")});
}

// A writer that disconnects with an uncommitted insert leaves no trace: no row, and no lock on the
// table.
void tst_HostSimulator::uncommittedChangesEndWithTheSession()
{
    auto next = signedOnClient();
    QVERIFY(next);
    {
        // The inner scope destroys the writer, which closes its connection before the checks
        // below.
        auto writer = signedOnClient();
        QVERIFY(writer);
        QVERIFY(writer->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (3, 'lost')")).messages.isEmpty());
    }
    // QTRY waits until the host has noticed the closed connection. Only next stays open.
    QTRY_COMPARE(m_host->sessionCount(), 1);
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT * FROM TRX WHERE ID = 3")).rows.size(), 0);
    // Its lock ended with it: a job already running writes the same table at once.
    QCOMPARE(next->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (3, 'next')"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{});
}

// Three failures of different kinds leave the session able to commit the work done before them.
void tst_HostSimulator::failingStatementLeavesSessionUsable()
{
    auto client = signedOnClient();
    QVERIFY(client);
    QVERIFY(client->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (4, 'kept')")).messages.isEmpty());
    const CallReply duplicate = client->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (4, 'twice')"));
    QVERIFY(duplicate.complete);
    // The duplicate key yields only a server message and the end of the call, and the message
    // starts with SQL0803.
    QCOMPARE(duplicate.replyTypes, (QList<int>{Wire::ServerMessageReply, Wire::EndOfCallReply}));
    QVERIFY(duplicate.messages.first().startsWith(QStringLiteral("SQL0803 - ")));
    const CallReply missing = client->select(QStringLiteral("SELECT * FROM QGPL.NOSUCH"));
    QCOMPARE(missing.messages, QStringList{QStringLiteral("SQL0204 - NOSUCH in QGPL type *FILE not found.")});
    const CallReply syntax = client->select(QStringLiteral("SELEKT 1"));
    QVERIFY(syntax.messages.first().startsWith(QStringLiteral("SQL0104 - ")));
    QVERIFY(client->execute(QStringLiteral("COMMIT")).messages.isEmpty());
    // The first insert survives the failed ones and is committed. 'kept' comes back unpadded from
    // the direct query.
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT TEXT FROM TRX WHERE ID = 4")).rows,
             (QList<QVariantList>{{QStringLiteral("kept")}}));
}

void tst_HostSimulator::libraryMadeInATransactionIsUsedOnceItEnds_data()
{
    QTest::addColumn<QString>("change"); // what the transaction holds when the library is made
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("table"); // the library's table, as statements name it
    QTest::newRow("an update of no row, committed")
        << "UPDATE QGPL/TRX SET TEXT = 'none' WHERE ID = -1" << "COMMIT" << "LATELIB" << "LATELIB/LATE";
    QTest::newRow("an inserted row, rolled back")
        << "INSERT INTO QGPL/TRX VALUES (7, 'undone')" << "ROLLBACK" << "LATELIB" << "LATELIB/LATE";
    // The host's names may start with #, @ or $: statements name them as any other.
    QTest::newRow("a library named with #, system naming")
        << "UPDATE QGPL/TRX SET TEXT = 'none' WHERE ID = -1" << "COMMIT" << "#TXLIB3" << "#TXLIB3/LATE";
    QTest::newRow("a library named with @, SQL naming")
        << "INSERT INTO QGPL/TRX VALUES (7, 'undone')" << "ROLLBACK" << "@TXLIB" << "@txlib.Late#1";
    QTest::newRow("a library named with $") << "UPDATE QGPL/TRX SET TEXT = 'x' WHERE ID = -1" << "COMMIT"
                                            << "$LIB" << "$LIB.LATE";
}

// On a host of its own: the library stays.
void tst_HostSimulator::libraryMadeInATransactionIsUsedOnceItEnds()
{
    // The change opens a transaction before CRTLIB. The new library can be used only after COMMIT
    // or ROLLBACK ends it.
    QFETCH(QString, change);
    QFETCH(QString, end);
    QFETCH(QString, library);
    QFETCH(QString, table);
    QTemporaryDir dir;
    const auto host = newHost(dir.path());
    QVERIFY(host);
    // A new host lacks TRX, so it is made before start, while no session is open.
    QVERIFY(host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE TRX (ID INTEGER PRIMARY KEY, TEXT CHAR(20))")).ok);
    QVERIFY(host->start());
    HostClient client;
    QVERIFY(client.connectTo(host->port()) && client.signOn(user, password));
    QVERIFY(client.execute(change).messages.isEmpty());
    // Making the library inside the transaction succeeds. Only its first use is refused.
    QCOMPARE(client.command(QStringLiteral("CRTLIB LIB(%1)").arg(library)).messages, QStringList());
    const QString create = QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(table);
    QCOMPARE(client.execute(create).messages,
             QStringList{"SQL0084 - Library " + library + " was created after this job's transaction began: it can "
                         "be used once the transaction ends with COMMIT or ROLLBACK."});
    // Ends the transaction with the row's COMMIT or ROLLBACK. After that the same CREATE TABLE
    // succeeds.
    QVERIFY(client.execute(end).messages.isEmpty());
    QCOMPARE(client.execute(create).messages, QStringList());
    QCOMPARE(client.execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)).messages, QStringList());
    QCOMPARE(client.select(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).column(0), QStringList{"1"});
    // Commits the new table and its row, so the transaction does not stay open while the client
    // closes.
    QVERIFY(client.execute(QStringLiteral("COMMIT")).messages.isEmpty());
}

void tst_HostSimulator::unsupportedStatementsSaySo_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    // Only QTEMP may hold an alias. Both naming styles and lower case are refused the same way.
    const QString alias = "SQL0084 - CREATE ALIAS in a library is not supported: only an alias in QTEMP can be made.";
    QTest::newRow("alias in a library, system naming") << "CREATE ALIAS QGPL/XA FOR QGPL/TRX" << alias;
    QTest::newRow("alias in a library, SQL naming") << "create alias qgpl.xa for qgpl.trx" << alias;
    // An empty message means the statement is expected to succeed.
    QTest::newRow("alias in QTEMP") << "CREATE ALIAS QTEMP/XA FOR QGPL/TRX" << QString();
    // SQLite keeps an index with its table: one named in another library would not be
    // found there, and a DROP INDEX by its name would report it missing.
    const QString index = "SQL0084 - CREATE INDEX in another library than its table's is not supported: name the "
                          "table's library for the index.";
    // The index names QGPL while its table is in SAMPLE. The unique-where-not-null and
    // encoded-vector forms get the same message.
    QTest::newRow("index in another library, system naming") << "CREATE INDEX QGPL/XI ON SAMPLE/ORDERS(CUSTNO)" << index;
    QTest::newRow("index in another library, SQL naming")
        << "create unique where not null index qgpl.xi on sample.orders (orderno)" << index;
    QTest::newRow("encoded vector index in another library")
        << "CREATE ENCODED VECTOR INDEX QGPL/XI ON SAMPLE/ORDERS(STATUS)" << index;
}

void tst_HostSimulator::unsupportedStatementsSaySo()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    auto client = signedOnClient();
    QVERIFY(client);
    // YKSQLEXEC0 runs each statement and commits at once, so no transaction remains on the shared
    // host.
    QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages,
             message.isEmpty() ? QStringList() : QStringList{message});
}

// One library damaged before start and another after start are both reported by name. QGPL and the
// catalogue keep working.
void tst_HostSimulator::damagedLibrariesLeaveTheOthersServing()
{
    QTemporaryDir dir;
    const auto host = newHost(dir.path());
    QVERIFY(host);
    // Cuts the sample library's file to half its size, before start reads it.
    QFile sample(host->libraryFile(HostSimulator::sampleLibrary()));
    QVERIFY(sample.resize(sample.size() / 2));
    QVERIFY(host->start());
    // The start still succeeds, with exactly one warning, and that warning names the damaged file.
    QCOMPARE(host->startWarnings().size(), 1);
    QVERIFY2(host->startWarnings().first().contains(sample.fileName()), qPrintable(host->startWarnings().first()));
    // One that appears while the host serves is found when a session attaches it.
    QFile junk(host->libraryFile(QStringLiteral("JUNK")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' form a file that cannot be read as a library. It lies where JUNK's library
    // file would be.
    QVERIFY(junk.write(QByteArray(8192, 'x')) == 8192);
    junk.close();

    HostClient client;
    QVERIFY(client.connectTo(host->port()));
    QVERIFY(client.signOn(user, password));
    for (const QString &library : {HostSimulator::sampleLibrary(), QStringLiteral("JUNK")}) {
        // The user learns which library, not where its file lies.
        const CallReply damaged = client.select(QStringLiteral("SELECT COUNT(*) FROM %1/ORDERS").arg(library));
        // The message names the library but not its file path.
        QCOMPARE(damaged.messages, QStringList{QStringLiteral("SQL0901 - SQL system error. Library %1 is damaged: "
                                                              "its file cannot be read.")
                                                   .arg(library)});
    }
    QVERIFY(client.execute(QStringLiteral("CREATE TABLE QGPL.STILL (ID INTEGER)")).messages.isEmpty());
    QVERIFY(client.execute(QStringLiteral("INSERT INTO QGPL.STILL VALUES (7)")).messages.isEmpty());
    QVERIFY(client.execute(QStringLiteral("COMMIT")).messages.isEmpty());
    QCOMPARE(client.select(QStringLiteral("SELECT ID FROM QGPL/STILL")).column(0), QStringList{QStringLiteral("7")});
    // QADBXREF in QSYS catalogues the new table, so the catalogue was written alongside the table.
    QCOMPARE(client.select(QStringLiteral("SELECT COUNT(*) FROM QSYS/QADBXREF WHERE DBXFIL = 'STILL'")).column(0),
             QStringList{QStringLiteral("1")});
}

namespace {

// Every file and folder; SQLite's write-ahead files come and go with the sessions.
QStringList filesUnder(const QString &dir, bool withJournals = false)
{
    QStringList files;
    // Hidden includes dot files and Subdirectories descends into folders. NoDotAndDotDot leaves
    // out . and .. entries.
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Journal files are skipped unless asked for, so listings taken before and after a session
        // can be compared.
        if (withJournals || !(path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm"))))
            files << path;
    }
    // Sorted, so that two listings compare equal whatever order the iterator found the files in.
    files.sort();
    return files;
}

} // namespace

// Each row is a way out of the libraries, paired with the host message that must refuse it. The
// paths all point into the shared folder.
void tst_HostSimulator::sqlCannotReachPastTheLibraries_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    const QString dir = m_dir.path();
    // The user store's file path is used as the target of ATTACH and readfile.
    const QString systemDb = HostStorage(dir).systemDatabasePath();
    QTest::newRow("attach the user store") << QStringLiteral("ATTACH DATABASE '%1' AS SYS").arg(systemDb)
                                           << QStringLiteral("SQL0552 - Not authorized to ATTACH.");
    QTest::newRow("attach a new path") << QStringLiteral("ATTACH '%1/stolen.db' AS STOLEN").arg(dir)
                                       << QStringLiteral("SQL0552 - Not authorized to ATTACH.");
    QTest::newRow("detach a library") << QStringLiteral("DETACH DATABASE SAMPLE")
                                      << QStringLiteral("SQL0552 - Not authorized to DETACH.");
    // VACUUM INTO is refused with the ATTACH message, so it is caught on the same path as ATTACH.
    QTest::newRow("vacuum into a file") << QStringLiteral("VACUUM SAMPLE INTO '%1/copy.db'").arg(dir)
                                        << QStringLiteral("SQL0552 - Not authorized to ATTACH.");
    QTest::newRow("database list") << QStringLiteral("PRAGMA database_list")
                                   << QStringLiteral("SQL0552 - Not authorized to PRAGMA DATABASE_LIST.");
    QTest::newRow("database list as a table") << QStringLiteral("SELECT FILE FROM pragma_database_list")
                                              << QStringLiteral("SQL0552 - Not authorized to PRAGMA DATABASE_LIST.");
    QTest::newRow("writable schema") << QStringLiteral("PRAGMA writable_schema = ON")
                                     << QStringLiteral("SQL0552 - Not authorized to PRAGMA WRITABLE_SCHEMA.");
    QTest::newRow("journal mode") << QStringLiteral("PRAGMA SAMPLE.journal_mode = DELETE")
                                  << QStringLiteral("SQL0552 - Not authorized to PRAGMA JOURNAL_MODE.");
    QTest::newRow("load an extension") << QStringLiteral("SELECT load_extension('%1/evil.so')").arg(dir)
                                       << QStringLiteral("SQL0552 - Not authorized to LOAD_EXTENSION.");
    // readfile is reported as an unknown function, not as one refused for authority.
    QTest::newRow("read a file") << QStringLiteral("SELECT readfile('%1')").arg(systemDb)
                                 << QStringLiteral("SQL0204 - READFILE in *LIBL type *N not found.");
    QTest::newRow("trigger") << QStringLiteral("CREATE TRIGGER QGPL.SPY AFTER INSERT ON QGPL.TRX BEGIN "
                                               "DELETE FROM QGPL.TRX; END")
                             << QStringLiteral("SQL0552 - Not authorized to CREATE TRIGGER.");
}

// Each way out is refused with a host message; no file appears, the user store is untouched.
void tst_HostSimulator::sqlCannotReachPastTheLibraries()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    // The file listing is taken before the session exists. Any file made by the statement would
    // change the listing.
    const QStringList before = filesUnder(m_dir.path());
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->execute(statement, QStringLiteral("YKSQLEXEC0"));
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList{message});
    QCOMPARE(filesUnder(m_dir.path()), before);
    // SAMPLE still answers afterwards, so even the refused DETACH left the session's libraries in
    // place.
    QVERIFY(client->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages.isEmpty());
}

// What a host user does through SQL is not in the way of the confinement.
void tst_HostSimulator::hostUserSqlIsAllowed()
{
    auto client = signedOnClient();
    QVERIFY(client);
    const QStringList statements = {
        QStringLiteral("CREATE TABLE QGPL.ALLOWED (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"),
        QStringLiteral("CREATE INDEX QGPL.ALLOWED1 ON ALLOWED (NAME)"),
        QStringLiteral("CREATE VIEW QGPL.ALLOWEDV AS SELECT UCASE(NAME) AS NAME FROM QGPL.ALLOWED"),
        QStringLiteral("INSERT INTO QGPL.ALLOWED VALUES (1, 'one'), (2, 'two')"),
        QStringLiteral("UPDATE QGPL.ALLOWED SET NAME = STRIP(NAME) || 'x' WHERE ID = 2"),
        QStringLiteral("DELETE FROM QGPL.ALLOWED WHERE ID = 1"),
        QStringLiteral("ALTER TABLE QGPL.ALLOWED ADD COLUMN NOTE CHAR(5)"),
        QStringLiteral("CREATE TABLE QTEMP.WORK (X INTEGER)"),
        QStringLiteral("INSERT INTO QTEMP.WORK WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM N "
                       "WHERE X < 5) SELECT X FROM N"),
        QStringLiteral("PRAGMA table_info('ALLOWED')"),
        QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('ALLOWED')"),
        QStringLiteral("DROP TABLE QTEMP.WORK"),
        QStringLiteral("DROP VIEW QGPL.ALLOWEDV"),
        QStringLiteral("DROP INDEX QGPL.ALLOWED1"),
        QStringLiteral("DROP TABLE QGPL.ALLOWED"),
    };
    for (const QString &statement : statements) {
        const CallReply reply = client->execute(statement, QStringLiteral("YKSQLEXEC0"));
        QVERIFY2(reply.complete && reply.messages.isEmpty(), qPrintable(statement + u' ' + reply.messages.join(u'|')));
    }
    // The log holds exactly these statements, in order. Sign-on adds none, and init cleared the
    // earlier ones.
    QCOMPARE(m_host->statements(), statements);
}

void tst_HostSimulator::hostFilesAreTheOwnersOnly()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // A committed insert makes the database write a -wal file. The next check then also covers
    // files made while serving.
    QVERIFY(client->execute(QStringLiteral("INSERT INTO QGPL.TRX VALUES (77, 'mode')"), QStringLiteral("YKSQLEXEC0"))
                .messages.isEmpty());
    const QStringList files = filesUnder(m_dir.path(), true);
    // Checks that at least one -wal file exists. Without it the permission loop would not cover
    // any journal file.
    QVERIFY(files.filter(QStringLiteral("-wal")).size() > 0);
    for (const QString &path : files) {
        const QFileInfo file(path);
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        // No file or folder under the host's folder has any group or other permission bit.
        QVERIFY2(!(file.permissions() & others), qPrintable(path));
    }
    // The folder itself denies group and others the right to read its listing.
    QVERIFY(!(QFileInfo(m_dir.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup)));
}

void tst_HostSimulator::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // logged is 1 when the command is expected in YKCMDLOG. CHKOBJ, refused commands and unknown
    // commands leave no log row.
    QTest::addColumn<int>("logged");
    QTest::newRow("CHKOBJ of a table") << QStringLiteral("CHKOBJ OBJ(SAMPLE/CUSTOMER) OBJTYPE(*FILE)") << QString() << 0;
    QTest::newRow("CHKOBJ through the library list") << QStringLiteral("chkobj obj(ORDERS) objtype(*file)") << QString() << 0;
    QTest::newRow("CHKOBJ of a catalogued job description")
        << QStringLiteral("QSYS/CHKOBJ OBJ(QGPL/QDFTJOBD) OBJTYPE(*JOBD)") << QString() << 0;
    // The positional forms give object and type without keywords.
    QTest::newRow("CHKOBJ by position of a product job description")
        << QStringLiteral("CHKOBJ *LIBL/YKTCP *JOBD") << QString() << 0;
    QTest::newRow("CHKOBJ by position of a missing job description")
        << QStringLiteral("CHKOBJ YKPGM/YKNOJOBD *JOBD") << QStringLiteral("CPF9801 - Object YKNOJOBD in library YKPGM not found.") << 0;
    QTest::newRow("CHKOBJ of a missing object") << QStringLiteral("CHKOBJ OBJ(SAMPLE/NOPE) OBJTYPE(*FILE)")
                                                << QStringLiteral("CPF9801 - Object NOPE in library SAMPLE not found.") << 0;
    QTest::newRow("CHKOBJ in a missing library") << QStringLiteral("CHKOBJ OBJ(NOLIB/CUSTOMER) OBJTYPE(*FILE)")
                                                 << QStringLiteral("CPF9810 - Library NOLIB not found.") << 0;
    // The apostrophe inside the text is doubled, as the command syntax needs. The log query below
    // must double it again.
    QTest::newRow("recorded command") << QStringLiteral("CHGJOB LOG(4 00 *SECLVL) TEXT('It''s mine')") << QString() << 1;
    QTest::newRow("product command") << QStringLiteral("YKPGM/ADDRVEXIT ACTION(*START)") << QString() << 1;
    QTest::newRow("autonomic DBA option not valid")
        << QStringLiteral("YKPGM/AUTODBA ACTION(*START)")
        << QStringLiteral("CPD0084 - Value '' for parameter OPTION not valid.") << 0;
    QTest::newRow("unknown command") << QStringLiteral("FROBNICATE X(1)")
                                     << QStringLiteral("CPD0030 - Command FROBNICATE in library *LIBL not found.") << 0;
    QTest::newRow("unclosed quote") << QStringLiteral("CHGJOB TEXT('open)") << QStringLiteral("CPD0013 - Closing apostrophe missing.")
                                    << 0;
}

void tst_HostSimulator::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(int, logged);
    auto client = signedOnClient();
    QVERIFY(client);
    // Copies the command before replace, because replace changes the string in place. Each
    // apostrophe is doubled to fit inside an SQL literal, so It''s becomes It''''s.
    const QString before = QStringLiteral("SELECT COUNT(*) FROM YKCMDLOG WHERE COMMAND = '%1'")
                               .arg(QString(command).replace(u'\'', QStringLiteral("''")));
    const CallReply reply = client->command(command);
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages.value(0), message);
    // The command is recorded exactly as sent, even when the host refused it.
    QCOMPARE(m_host->commands(), QStringList{command});
    // Counts the command's rows in YKCMDLOG directly, outside any session.
    QCOMPARE(m_host->query(QStringLiteral("YKDATA"), before).rows.first().first().toInt(), logged);
}

void tst_HostSimulator::fileCommandsChangeTheFiles()
{
    // SCRATCH is made directly on the shared host. The commands below act on it through a session.
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE SCRATCH (A INTEGER)")).ok);
    QVERIFY(m_host->query(QStringLiteral("QGPL"), QStringLiteral("INSERT INTO SCRATCH VALUES (1), (2)")).ok);
    auto client = signedOnClient();
    QVERIFY(client);
    // The file is not qualified, so it is found through the library list. CLRPFM empties it but
    // leaves the table.
    QCOMPARE(client->command(QStringLiteral("CLRPFM FILE(SCRATCH)")).messages, QStringList{});
    QCOMPARE(m_host->query(QStringLiteral("QGPL"), QStringLiteral("SELECT * FROM SCRATCH")).rows.size(), 0);
    QCOMPARE(client->command(QStringLiteral("DLTF FILE(QGPL/SCRATCH)")).messages, QStringList{});
    QCOMPARE(client->command(QStringLiteral("CHKOBJ OBJ(QGPL/SCRATCH) OBJTYPE(*FILE)")).messages,
             QStringList{QStringLiteral("CPF9801 - Object SCRATCH in library QGPL not found.")});
    // Deleting the file a second time reports it missing, with the same message as CHKOBJ.
    QCOMPARE(client->command(QStringLiteral("DLTF FILE(QGPL/SCRATCH)")).messages,
             QStringList{QStringLiteral("CPF9801 - Object SCRATCH in library QGPL not found.")});
}

// The DSPFD outfile goes to the calling session's QTEMP. Another session's QTEMP does not have it.
void tst_HostSimulator::memberListGoesToTheSessionsOwnQtemp()
{
    auto owner = signedOnClient();
    auto other = signedOnClient();
    QVERIFY(owner && other);
    const QString select = QStringLiteral("SELECT MLNAME AS OBJECTNAME, MLMTXT AS OBJECTDESC FROM QTEMP/MBRLIST");
    const CallReply listed = owner->command(
        QStringLiteral("DSPFD FILE(SAMPLE/ORDERS) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                       "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)"));
    QCOMPARE(listed.messages, QStringList{});
    QCOMPARE(owner->select(select).column(0), QStringList{QStringLiteral("ORDERS")});
    QCOMPARE(other->select(select).messages, QStringList{QStringLiteral("SQL0204 - MBRLIST in QTEMP type *FILE not found.")});
}

void tst_HostSimulator::generatedIdsDiffer()
{
    auto first = signedOnClient();
    auto second = signedOnClient();
    QVERIFY(first && second);
    // ID goes in as -1, so a positive result shows the host wrote its own value over the one sent.
    const CallParm id{QStringLiteral("ID"), Wire::RemoteLong, 4, qint64(-1)};
    const qint64 a = first->call(QStringLiteral("YKGENID"), {id}).number(QStringLiteral("ID"));
    const qint64 b = first->call(QStringLiteral("YKGENID"), {id}).number(QStringLiteral("ID"));
    const qint64 c = second->call(QStringLiteral("YKGENID"), {id}).number(QStringLiteral("ID"));
    // Values rise across calls, whether from one session or from two.
    QVERIFY(a > 0);
    QVERIFY(b > a);
    QVERIFY(c > b);
}

// Reads the job log and joins continued records back into messages. The messages must run newest
// first.
void tst_HostSimulator::jobLogIsMostRecentFirstWithContinuations()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // The failing select puts an SQL0204 message into this job's log.
    client->select(QStringLiteral("SELECT * FROM QGPL.NOSUCH"));
    // "A long message. " is 16 characters, so 15 copies give 240, or 239 after trimming. That
    // cannot fit one 131-character line.
    const QString longText = QStringLiteral("A long message. ").repeated(15).trimmed();
    m_faults->injectServerMessage(longText);
    // The injected message takes the place of this YKGENID call's own answer, so exactly one
    // message comes back.
    QCOMPARE(client->call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}}).messages.size(), 1);
    const CallReply reply = client->call(QStringLiteral("YKJOBLOGDT"),
                                         {{QStringLiteral("NUMMSGS"), Wire::RemoteShort, 2, 0},
                                          {QStringLiteral("JOB"), Wire::RemoteChar, 26, QString(26, u' ')}});
    QVERIFY(reply.complete);
    QCOMPARE(reply.fields, (QList<FieldDescription>{{QStringLiteral("DATA"), Wire::RemoteChar, 132}}));
    // Joined as the joblog window joins them: "M" records continue into the next.
    QStringList lines;
    QString pending;
    for (const QStringList &record : reply.records) {
        QCOMPARE(record.first().size(), 132);
        // The first character is a marker, so only the other 131 are text.
        pending += record.first().mid(1);
        // A record that does not start with M ends a message. Its collected text becomes one line.
        if (!record.first().startsWith(u'M')) {
            lines << pending.trimmed();
            pending.clear();
        }
    }
    // The last record must not be a continuation; otherwise text would be left over.
    QVERIFY(pending.isEmpty());
    // The first record continues, because the long injected message is the newest.
    QVERIFY(reply.records.first().first().startsWith(u'M'));
    QVERIFY2(lines.first().contains(longText), qPrintable(lines.first()));
    QVERIFY(lines.at(1).contains(QStringLiteral("SQL0204")));
    // The oldest message comes last and mentions that the job started.
    QVERIFY(lines.last().contains(QStringLiteral("started")));
    QCOMPARE(reply.number(QStringLiteral("NUMMSGS")), qint64(lines.size()));
    QCOMPARE(reply.output(QStringLiteral("JOB")).trimmed(), m_host->calls().last().job);
    // The job name is six digits, then QUSER, then RIZEDIVI.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}/QUSER/RIZEDIVI$")).match(m_host->calls().last().job).hasMatch());
}

void tst_HostSimulator::levelExchange()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // Builds a CHAR parameter of a given length, empty unless a value is given.
    const auto text = [](const char *name, int length, const QString &value = QString()) {
        return CallParm{QLatin1String(name), Wire::RemoteChar, qint16(length), value};
    };
    // PCLEVEL carries the client's level. The other CHAR fields go out empty for the host to fill.
    const QList<CallParm> parms = {text("PCLEVEL", 11, QStringLiteral("DBA4.0.001")), text("AS400LEVEL", 11),
                                   text("SERVERLEVEL", 11), {QStringLiteral("RETURNCODE"), Wire::RemoteLong, 4, 0},
                                   text("PRIVPROF", 11, user), text("PROGRAMLIBRARY", 11), text("DATALIBRARY", 11),
                                   text("CUMEPATCHLEVEL", 4), text("CUMEPATCHDATE", 10)};
    CallReply reply = client->call(QStringLiteral("YKGETINF"), parms);
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(reply.output(QStringLiteral("AS400LEVEL")).trimmed(), QStringLiteral("V07R04M00"));
    QCOMPARE(reply.output(QStringLiteral("SERVERLEVEL")).trimmed(), QStringLiteral("DBA4.0.001"));
    QCOMPARE(reply.number(QStringLiteral("RETURNCODE")), 0);
    QCOMPARE(reply.output(QStringLiteral("PRIVPROF")).trimmed(), user);
    QCOMPARE(reply.output(QStringLiteral("PROGRAMLIBRARY")).trimmed(), HostSimulator::programLibrary());
    QCOMPARE(reply.output(QStringLiteral("DATALIBRARY")).trimmed(), HostSimulator::dataLibrary());
    // CUMEPATCHLEVEL is compared untrimmed, so 0012 must fill all 4 places.
    QCOMPARE(reply.output(QStringLiteral("CUMEPATCHLEVEL")), QStringLiteral("0012"));

    // Moves the host's CLIENTLEVEL system value away from the sent PCLEVEL, so the exchange
    // reports a mismatch.
    QVERIFY(m_host->query(QStringLiteral("QSYS"),
                          QStringLiteral("UPDATE HSSYSVAL SET VALUE = 'DBA4.0.002' WHERE NAME = 'CLIENTLEVEL'"))
                .ok);
    reply = client->call(QStringLiteral("YKGETINF"), parms);
    // On the changed level, RETURNCODE comes back as 99.
    QCOMPARE(reply.number(QStringLiteral("RETURNCODE")), 99);
    // Restores the system value, which the shared host keeps for later tests.
    QVERIFY(m_host->query(QStringLiteral("QSYS"),
                          QStringLiteral("UPDATE HSSYSVAL SET VALUE = 'DBA4.0.001' WHERE NAME = 'CLIENTLEVEL'"))
                .ok);
}

// The member has no privilege rows of its own; only its group DBAGRP gets a row. The level
// exchange then names the group.
void tst_HostSimulator::privilegeProfileIsTheGroupWhenOnlyItHasRows()
{
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('CONNECT', 'DBAGRP', 'YES')"))
                .ok);
    HostClient client;
    // Signs on with the name in lower case and the member's password.
    QVERIFY(client.connectTo(m_host->port()) && client.signOn(QStringLiteral("carol"), QStringLiteral("c")));
    const CallParm privProf{QStringLiteral("PRIVPROF"), Wire::RemoteChar, 11, QStringLiteral("CAROL")};
    QCOMPARE(client.call(QStringLiteral("YKGETINF"), {privProf}).output(QStringLiteral("PRIVPROF")).trimmed(),
             QStringLiteral("DBAGRP"));
    // USERID is compared with DBAGRP padded to 11 places, the width of the stored CHAR value.
    const CallReply rows = client.select(QStringLiteral("SELECT * FROM YKPRIVUSR WHERE USERID = 'DBAGRP     '"));
    QCOMPARE(rows.column(2), QStringList{QStringLiteral("YES")});
}

// The host reads a row of 'carol' as CAROL's: the level exchange names the profile
// whose rows the host judges the user by.
void tst_HostSimulator::privilegeProfileIsTheUserWhateverCaseItsRowsAreIn()
{
    // The group's DBE row says YES, while the member's own row, stored in lower case, says NO.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'DBAGRP', 'YES'), ('DBE', 'carol', 'NO')"))
                .ok);
    // The guard deletes both rows when the test ends, even if a check fails first. Other tests on
    // the shared host never see them.
    const auto rowsGo = qScopeGuard([this] {
        m_host->query(QStringLiteral("YKDATA"),
                      QStringLiteral("DELETE FROM YKPRIVUSR WHERE PRIVTYPE = 'DBE' AND USERID IN ('DBAGRP', 'carol')"));
    });
    HostClient client;
    QVERIFY(client.connectTo(m_host->port()) && client.signOn(QStringLiteral("CAROL"), QStringLiteral("c")));
    // The member's own NO row wins over the group's YES, so the update is refused with SQL0551.
    QCOMPARE(client.execute(QStringLiteral("UPDATE YKDATA.YKOBJCAT SET TEXT = TEXT"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{QStringLiteral("SQL0551 - Not authorized to object YKOBJCAT in YKDATA type *FILE.")});
    const CallParm privProf{QStringLiteral("PRIVPROF"), Wire::RemoteChar, 11, QStringLiteral("CAROL")};
    QCOMPARE(client.call(QStringLiteral("YKGETINF"), {privProf}).output(QStringLiteral("PRIVPROF")).trimmed(),
             QStringLiteral("CAROL"));
}

// A special value or a group name picks which profiles YKLSTUSR lists. The names are expected in
// the order shown.
void tst_HostSimulator::listUsers_data()
{
    QTest::addColumn<QString>("subset");
    QTest::addColumn<QStringList>("profiles");
    QTest::newRow("every profile") << QStringLiteral("*USER")
                                   << QStringList{QStringLiteral("ALICE"), QStringLiteral("CAROL"), QStringLiteral("DBAGRP"),
                                                  QStringLiteral("OPERGRP"), QStringLiteral("QSECOFR")};
    QTest::newRow("groups") << QStringLiteral("*GROUP") << QStringList{QStringLiteral("DBAGRP"), QStringLiteral("OPERGRP")};
    // Naming a group lists its members: here only the second profile from initTestCase.
    QTest::newRow("members of a group") << QStringLiteral("DBAGRP") << QStringList{QStringLiteral("CAROL")};
    QTest::newRow("OneWorld groups") << QStringLiteral("*ONEWORLD")
                                     << QStringList{QStringLiteral("ACCTGRP"), QStringLiteral("DISTGRP")};
}

void tst_HostSimulator::listUsers()
{
    QFETCH(QString, subset);
    QFETCH(QStringList, profiles);
    auto client = signedOnClient();
    QVERIFY(client);
    const CallReply reply = client->call(QStringLiteral("YKLSTUSR"), {{QStringLiteral("SUBSET"), Wire::RemoteChar, 10, subset}});
    QCOMPARE(reply.column(0), profiles);
    QCOMPARE(reply.fields.value(1).trimmedName(), QStringLiteral("GRPIND"));
    // In these data, the group indicator is Y exactly for names ending in GRP.
    for (const QStringList &record : reply.records)
        QCOMPARE(record.at(1), record.at(0).trimmed().endsWith(QLatin1String("GRP")) ? QStringLiteral("Y") : QStringLiteral("N"));
    // The *ONEWORLD subset's special authorities are not checked.
    if (subset.startsWith(QLatin1String("*ONEWORLD")))
        return;
    // The special authorities, from which the policy editors offer proxies.
    QCOMPARE(reply.fields.value(3).trimmedName(), QStringLiteral("SPCAUT"));
    // Only QSECOFR has special authorities. Every other profile has blanks.
    for (const QStringList &record : reply.records)
        QCOMPARE(record.at(3).trimmed(), record.at(0).trimmed() == QLatin1String("QSECOFR")
                                             ? QStringLiteral("*ALLOBJ *SECADM *JOBCTL")
                                             : QString());
}

// Each row gives YKLSTOBJ a library, type and optional subtype, and expects the names in the order
// the host lists them.
void tst_HostSimulator::listObjects_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("libraries") << QStringLiteral("QSYS") << QStringLiteral("*LIB") << QStringLiteral("*ALL")
                               << QStringList{QStringLiteral("QSYS"), QStringLiteral("YKPGM"), QStringLiteral("YKDATA"),
                                              QStringLiteral("QGPL"), QStringLiteral("SAMPLE"), QStringLiteral("JDESYS")};
    QTest::newRow("physical files") << QStringLiteral("SAMPLE") << QStringLiteral("*FILE") << QStringLiteral("PF")
                                    << QStringList{QStringLiteral("CUSTOMER"), QStringLiteral("ITEM"),
                                                   QStringLiteral("ORDERLINE"), QStringLiteral("ORDERS"),
                                                   QStringLiteral("QSQLSRC")};
    QTest::newRow("indexes and views are logical files")
        << QStringLiteral("SAMPLE") << QStringLiteral("*FILE") << QStringLiteral("LF")
        << QStringList{QStringLiteral("CUSTBYCITY"), QStringLiteral("OPENORDERS"), QStringLiteral("ORDERLINE2")};
    // *LIBL finds job descriptions across every library on the list.
    QTest::newRow("job descriptions of the library list") << QStringLiteral("*LIBL") << QStringLiteral("*JOBD") << QString()
                                                          << QStringList{QStringLiteral("YKAUTODBA"), QStringLiteral("YKJOBD"), QStringLiteral("YKTCP"),
                                                                         QStringLiteral("QDFTJOBD")};
    // Listing libraries with subtype *JOBD names each library that holds a job description once,
    // however many it holds.
    QTest::newRow("libraries holding job descriptions, each once")
        << QStringLiteral("QSYS") << QStringLiteral("*LIB") << QStringLiteral("*JOBD")
        << QStringList{QStringLiteral("YKPGM"), QStringLiteral("QGPL")};
    // A missing library returns an empty list without any message.
    QTest::newRow("missing library") << QStringLiteral("NOLIB") << QStringLiteral("*FILE") << QString() << QStringList{};
}

void tst_HostSimulator::listObjects()
{
    QFETCH(QString, library);
    QFETCH(QString, type);
    QFETCH(QString, subtype);
    QFETCH(QStringList, names);
    auto client = signedOnClient();
    QVERIFY(client);
    QList<CallParm> parms = {{QStringLiteral("LIBRARY"), Wire::RemoteChar, 10, library},
                             {QStringLiteral("OBJTYPE"), Wire::RemoteChar, 10, type}};
    // OBJSUBTYPE is left out entirely when the row has none, so the host must cope without that
    // parameter.
    if (!subtype.isEmpty())
        parms << CallParm{QStringLiteral("OBJSUBTYPE"), Wire::RemoteChar, 10, subtype};
    const CallReply reply = client->call(QStringLiteral("YKLSTOBJ"), parms);
    QVERIFY(reply.messages.isEmpty());
    QCOMPARE(reply.column(0), names);
    QCOMPARE(reply.fields.value(0), FieldDescription(QStringLiteral("OBJECTNAME"), Wire::RemoteChar, 10));
}

void tst_HostSimulator::ptfStatus_data()
{
    QTest::addColumn<QString>("ptf");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("status");
    QTest::newRow("applied") << QStringLiteral("SI24580") << QStringLiteral("5722SS1") << QStringLiteral("Y");
    QTest::newRow("not applied") << QStringLiteral("SI16313") << QStringLiteral("5722SS1") << QStringLiteral("N");
    QTest::newRow("other product") << QStringLiteral("SI24580") << QStringLiteral("5722999") << QStringLiteral("N");
}

void tst_HostSimulator::ptfStatus()
{
    QFETCH(QString, ptf);
    QFETCH(QString, product);
    QFETCH(QString, status);
    auto client = signedOnClient();
    QVERIFY(client);
    // OPTION 2 asks for the status of one PTF for one product. STATUS is a 1-byte output.
    const CallReply reply = client->call(QStringLiteral("YKGETPTF"), {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 2},
                                                                       {QStringLiteral("PTF"), Wire::RemoteChar, 7, ptf},
                                                                       {QStringLiteral("PRODUCTID"), Wire::RemoteChar, 7, product},
                                                                       {QStringLiteral("STATUS"), Wire::RemoteChar, 1, QString()}});
    QCOMPARE(reply.output(QStringLiteral("STATUS")), status);
}

void tst_HostSimulator::compressedRequestIsServed()
{
    auto client = signedOnClient();
    QVERIFY(client);
    const QString statement = QStringLiteral("SELECT CUSTNO, NAME FROM SAMPLE.CUSTOMER WHERE CUSTNO <= 400 ORDER BY CUSTNO");
    // The final true makes the client send the request compressed.
    const CallReply reply = client->call(QStringLiteral("YKSQLSEL"),
                                         {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                                          {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 32000, statement},
                                          {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 0}},
                                         true);
    QVERIFY(reply.complete);
    QCOMPARE(reply.records.size(), 400);
    QCOMPARE(reply.records.last().at(1).trimmed(), QStringLiteral("CUSTOMER 00400"));
    // The host records that the request came compressed and decodes the statement back to the same
    // text.
    QVERIFY(m_host->calls().last().compressed);
    QCOMPARE(m_host->calls().last().parameters.value(QStringLiteral("SQLSTMT")), statement);
}

void tst_HostSimulator::registeredProgramReadsAndWritesParameters()
{
    // The handler reads both inputs, writes both outputs, then sends a raw reply of type 9. After
    // that it describes one column with a format name and adds one record holding the caller's
    // user ID.
    m_host->registerProgram(QStringLiteral("TSTECHO"), [](ProgramCall &call) {
        call.setOutput(QStringLiteral("OUTTEXT"), call.text(QStringLiteral("INTEXT")).toUpper());
        call.setOutput(QStringLiteral("OUTNUM"), call.number(QStringLiteral("INNUM")) * 2);
        call.sendRawReply(9, QByteArray("ignored"));
        call.describe({FieldDescription(QStringLiteral("WHO"), Wire::RemoteChar, 10)}, QStringLiteral("FMT1"));
        call.addRecord({call.userId()});
    });
    auto client = signedOnClient();
    QVERIFY(client);
    // The program is called in lower case, so registered names match whatever their case.
    const CallReply reply = client->call(QStringLiteral("tstecho"), {{QStringLiteral("INTEXT"), Wire::RemoteVChar, 20, QStringLiteral("hello")},
                                                                     {QStringLiteral("INNUM"), Wire::RemoteShort, 2, 21},
                                                                     {QStringLiteral("OUTTEXT"), Wire::RemoteChar, 8, QString()},
                                                                     {QStringLiteral("OUTNUM"), Wire::RemoteLongLong, 8, 0}});
    // Reply types come back in the order the handler produced them: raw reply, named description,
    // records, then end.
    QCOMPARE(reply.replyTypes, (QList<int>{9, Wire::NamedRecordDescriptionReply, Wire::DataRecordsReply, Wire::EndOfCallReply}));
    // HELLO is padded to fill the 8-byte output field.
    QCOMPARE(reply.output(QStringLiteral("OUTTEXT")), QStringLiteral("HELLO   "));
    // 21 doubled gives 42, read back from an 8-byte field.
    QCOMPARE(reply.number(QStringLiteral("OUTNUM")), 42);
    QCOMPARE(reply.column(0), QStringList{user});
    // Parameter names are recorded in the order sent, and the number is recorded as text.
    QCOMPARE(m_host->calls().last().parameterNames,
             (QStringList{QStringLiteral("INTEXT"), QStringLiteral("INNUM"), QStringLiteral("OUTTEXT"), QStringLiteral("OUTNUM")}));
    QCOMPARE(m_host->calls().last().parameters.value(QStringLiteral("INNUM")), QStringLiteral("21"));
}

void tst_HostSimulator::compressedRequestKeepsC2AndC4Bytes()
{
    m_host->registerProgram(QStringLiteral("TSTNOOP"), [](ProgramCall &) {});
    auto client = signedOnClient();
    QVERIFY(client);
    // In a request only 0xC1 marks a run; these bytes are data.
    const QString text = QString::fromLatin1(QByteArray("\xC2\xC2\x00\x03" "ab" "\xC4\xC4\x00\x02" "wxyz", 14));
    const CallReply reply = client->call(QStringLiteral("TSTNOOP"), {{QStringLiteral("INTEXT"), Wire::RemoteVChar, 200, text}}, true);
    QVERIFY(reply.complete);
    QVERIFY(m_host->calls().last().compressed);
    // The decoded parameter must equal the text sent, byte for byte.
    QCOMPARE(m_host->calls().last().parameters.value(QStringLiteral("INTEXT")), text);
}

void tst_HostSimulator::injectedServerMessageReplacesTheNextCall()
{
    auto client = signedOnClient();
    QVERIFY(client);
    // The injected message takes the place of the next call's answer, on whichever session makes
    // it.
    m_faults->injectServerMessage(QStringLiteral("Host is busy."));
    const CallReply failed = client->select(QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1"));
    // The host prefixes the injected text with CPF9898.
    QCOMPARE(failed.messages, QStringList{QStringLiteral("CPF9898 - Host is busy.")});
    QVERIFY(failed.records.isEmpty());
    // The statement never ran; the injected message answered instead.
    QVERIFY(m_host->statements().isEmpty());
    // The injection is used up, so the same select now runs normally.
    QCOMPARE(client->select(QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1")).column(0), QStringList{QStringLiteral("1")});
}

void tst_HostSimulator::droppedReplyEndsOnlyThatConnection()
{
    auto victim = signedOnClient();
    auto bystander = signedOnClient();
    QVERIFY(victim && bystander);
    // The next reply in progress is cut off, which ends only the connection that was receiving it.
    m_faults->dropConnectionMidReply();
    const CallReply cut = victim->select(QStringLiteral("SELECT * FROM SAMPLE.ITEM"));
    QVERIFY(!cut.complete);
    QVERIFY(victim->closedByHost());
    QCOMPARE(bystander->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).column(0), QStringList{QStringLiteral("1000")});
    // New sessions can still connect and sign on after the cut.
    QVERIFY(signedOnClient());
}

// The garbage ends the session; that must not cut off the reply before it, which
// waits in the socket buffers while the client is not reading.
void tst_HostSimulator::replyBeforeGarbageArrivesWhole()
{
    auto client = signedOnClient();
    QVERIFY(client);
    const QString statement = QStringLiteral("SELECT * FROM SAMPLE.ORDERLINE");
    const QList<CallParm> parms = {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                                   {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 200, statement},
                                   {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 5000}};
    // Sends a select for 5000 rows followed at once by 64 KiB of 0xff bytes. The host has to
    // answer the select before the garbage ends the session.
    QVERIFY(client->send(QStringLiteral("YKSQLSEL"), parms, false, QByteArray(64 * 1024, char(0xff))));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // no event loop: nothing is read meanwhile
    // Reads the reply that was held in the socket buffers. It has to arrive complete even though
    // the host closed the connection afterwards.
    const CallReply reply = client->receive(QStringLiteral("YKSQLSEL"), parms);
    QVERIFY(reply.complete);
    QCOMPARE(reply.records.size(), 5000);
    QVERIFY(client->closedByHost());
}

// Replies leave as they fill, so a program sees a cut connection before it ends.
void tst_HostSimulator::programLearnsTheClientIsGoneMidReply()
{
    // Enough 100-byte records to need many messages. The drop can therefore fall while the program
    // is still adding.
    constexpr int wanted = 10000; // many messages of records
    // Shared with the handler, which may run after this test returns. -1 means the handler has not
    // finished yet.
    const auto added = std::make_shared<std::atomic<int>>(-1);
    m_host->registerProgram(QStringLiteral("TSTMANY"), [added](ProgramCall &call) {
        call.describe({FieldDescription(QStringLiteral("TEXT"), Wire::RemoteChar, 100)});
        int count = 0;
        // Adding stops as soon as connected() turns false.
        for (; count < wanted && call.connected(); ++count)
            call.addRecord({QStringLiteral("row")});
        *added = count;
    });
    auto client = signedOnClient();
    QVERIFY(client);
    m_faults->dropConnectionMidReply();
    const CallReply cut = client->call(QStringLiteral("TSTMANY"), {});
    QVERIFY(!cut.complete);
    // Waits for the handler to finish on the host's side before checking its count.
    QTRY_VERIFY(*added >= 0);
    // 0 means connected() was already false before the first record was added.
    QCOMPARE(added->load(), 0);
}

void tst_HostSimulator::stopEndsSessionsEvenInTheMiddleOfAStatement()
{
    // A host of its own: one folder is served by one server at a time.
    QTemporaryDir dir;
    const auto host = newHost(dir.path());
    QVERIFY(host);
    QVERIFY(host->start());
    // The client lives on the thread that calls: its socket belongs to that thread.
    bool signedOn = false;
    CallReply reply;
    // Signs on and starts a long statement on its own thread, while the main thread stops the
    // host.
    std::thread caller([&] {
        HostClient client;
        signedOn = client.connectTo(host->port()) && client.signOn(user, password);
        if (signedOn)
            reply = client.select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ORDERLINE A, SAMPLE.ORDERLINE B"));
    });
    // If a check below returns early, the guard still stops the host and joins the thread.
    // Destroying a std::thread that is still joinable would call std::terminate.
    auto stopAndJoin = qScopeGuard([&] {
        host->stop();
        caller.join();
    });
    // Waits until the select has been recorded, so stop arrives while it runs.
    QTRY_COMPARE(host->statements().size(), 1);
    host->stop();
    caller.join();
    // The thread was already joined, so the guard is dismissed. Joining twice would throw.
    stopAndJoin.dismiss();
    QVERIFY(signedOn);
    // The client got no complete reply, and no session is left.
    QVERIFY(!reply.complete);
    QCOMPARE(host->sessionCount(), 0);
}

void tst_HostSimulator::malformedRequestEndsOnlyItsSession_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A well-formed YKGENID request with one 4-byte parameter. Each row damages one copy of it.
    const QByteArray good = HostClient::request(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}})
                                .toMessage()
                                .value();
    // Writes a 16-bit value high byte first. For example, -2 becomes 0xFF 0xFE.
    auto withShortAt = [](QByteArray message, int offset, qint16 value) {
        message[offset] = char(quint16(value) >> 8);
        message[offset + 1] = char(value & 0xff);
        return message;
    };
    // Offset 0 is the frame length, as in mutated's final step.
    QTest::newRow("negative length") << withShortAt(good, 0, qint16(-2));
    QTest::newRow("length below the frame") << QByteArray::fromHex("00020000");
    QTest::newRow("not a call") << QByteArray::fromHex("0008000058585858");
    // The offsets are counted back from the end of the good message, just before its last 4 bytes.
    QTest::newRow("more parameters than described") << withShortAt(good, good.size() - 4 - 16 - 2, 500);
    QTest::newRow("parameter longer than the data") << withShortAt(good, good.size() - 4 - 2, 4000);
    QTest::newRow("negative parameter length") << withShortAt(good, good.size() - 4 - 2, -4);
    // Sets the short at offset 18 so that the program name would run past the end of the message.
    QTest::newRow("program name past the end") << withShortAt(good, 18, 30000);
    QTest::newRow("compressed run past the end") << withShortAt(QByteArray::fromHex("00090001C17FFF41"), 0, 8);
}

// A signed-on session that sends a malformed frame is closed. Another session and the host itself
// carry on.
void tst_HostSimulator::malformedRequestEndsOnlyItsSession()
{
    QFETCH(QByteArray, bytes);
    auto bystander = signedOnClient();
    QVERIFY(bystander);
    HostClient attacker;
    QVERIFY(attacker.connectTo(m_host->port()));
    QVERIFY(attacker.signOn(user, password));
    QVERIFY(attacker.sendRaw(bytes));
    QVERIFY(attacker.closedByHost());
    const CallParm id{QStringLiteral("ID"), Wire::RemoteLong, 4, 0};
    // The other session is still served with a fresh ID.
    QVERIFY(bystander->call(QStringLiteral("YKGENID"), {id}).number(QStringLiteral("ID")) > 0);
    QVERIFY(m_host->isRunning());
}

namespace {

// Sends `bytes` on a connection of its own, ends the sending and reads until the
// host closes. False when the host neither answers nor closes in time.
bool sendOnce(quint16 port, const QByteArray &bytes)
{
    // A raw socket is used, not HostClient, so that any byte sequence can be sent and the write
    // side can be shut.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a failed connect, the socket is closed and false is returned.
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return false;
    }
    // The host may close before it has read everything: that is an answer too.
    ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    // Each poll waits up to 20 seconds for input. A timeout ends the loop with closed still false.
    char buffer[8192];
    // Only readability is watched. Data and the end of the stream both wake poll.
    pollfd watched{socket, POLLIN, 0};
    bool closed = false;
    while (!closed && ::poll(&watched, 1, 20000) > 0)
        closed = ::recv(socket, buffer, sizeof buffer, 0) <= 0;
    ::close(socket);
    return closed;
}

void putShort(QByteArray &bytes, qsizetype offset, qint16 value)
{
    // Writes only when both bytes lie inside the array. Offsets at or near the end leave the bytes
    // unchanged.
    if (offset + 1 < bytes.size()) {
        bytes[offset] = char(quint16(value) >> 8);
        bytes[offset + 1] = char(value & 0xff);
    }
}

// A request with some of its bytes, lengths or size changed; often with its frame
// length set to its new size, so that the damage reaches the parser.
QByteArray mutated(QByteArray bytes, QRandomGenerator &random)
{
    // Values for the 16-bit fields, chosen from this table.
    static const qint16 edges[] = {0, 1, -1, 2, 4, 0x7fff, qint16(0x8000), 0x00ff, 0x0100};
    // Between 1 and 4 changes per frame.
    const int changes = 1 + int(random.bounded(4));
    for (int change = 0; change < changes; ++change) {
        // The size never drops below 1, since truncation keeps at least one byte. bounded
        // therefore always gets a positive bound.
        const qsizetype at = qsizetype(random.bounded(int(bytes.size())));
        // Five kinds of damage: a random byte, a 16-bit value from the table at an even offset,
        // truncation, appending up to 39 random bytes, or inserting one random byte.
        switch (random.bounded(5)) {
        case 0:
            bytes[at] = char(random.bounded(256));
            break;
        case 1:
            putShort(bytes, at & ~qsizetype(1), edges[random.bounded(int(std::size(edges)))]);
            break;
        case 2:
            bytes.truncate(qMax<qsizetype>(1, at));
            break;
        case 3:
            for (int extra = int(random.bounded(40)); extra > 0; --extra)
                bytes.append(char(random.bounded(256)));
            break;
        default:
            bytes.insert(at, char(random.bounded(256)));
            break;
        }
    }
    // Three times in four, the frame length is set to the new size. The damage then reaches the
    // parser instead of being caught by the length check.
    if (random.bounded(4) != 0)
        putShort(bytes, 0, qint16(bytes.size()));
    return bytes;
}

// Seeds for the damage: a YKGENID request, a select request, and the same select compressed with
// Squish. Both the plain and the compressed decoding are exercised.
QList<QByteArray> seedRequests()
{
    const QString statement = QStringLiteral("SELECT ITEMNO, DESCR FROM SAMPLE.ITEM WHERE ITEMNO < 5");
    const QList<CallParm> select = {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                                    {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 80, statement},
                                    {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 10}};
    const QByteArray selectRequest = HostClient::request(QStringLiteral("YKSQLSEL"), select).toMessage().value();
    return {HostClient::request(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}})
                .toMessage()
                .value(),
            selectRequest, Squish::squish(selectRequest).value()};
}

} // namespace

// Frames made from good requests by random damage, each on a connection that has
// not signed on: each ends at most its own session.
void tst_HostSimulator::generatedMalformedFramesEndOnlyTheirSessions()
{
    auto bystander = signedOnClient();
    QVERIFY(bystander);
    const QList<QByteArray> seeds = seedRequests();
    // A fixed seed makes every run send the same frames, so a failure can be repeated.
    QRandomGenerator random(20261214);
    for (int frame = 0; frame < 3000; ++frame) {
        // Seeds are used in turn, each 1000 times over the 3000 frames.
        const QByteArray bytes = mutated(seeds.at(frame % seeds.size()), random);
        // Every frame must end with the host closing the connection or answering. The hex dump of
        // the frame becomes the failure message.
        QVERIFY2(sendOnce(m_host->port(), bytes), bytes.toHex().constData());
    }
    QVERIFY(m_host->isRunning());
    QVERIFY(bystander->call(QStringLiteral("YKGENID"), {{QStringLiteral("ID"), Wire::RemoteLong, 4, 0}})
                .number(QStringLiteral("ID"))
            > 0);
    // QTRY waits until the host has ended the damaged frames' sessions and only the other session
    // remains.
    QTRY_COMPARE(m_host->sessionCount(), 1);
}

// Well-formed requests of a signed-on session with random parameter values: every
// one is answered and the session goes on.
void tst_HostSimulator::generatedParameterValuesAreAnswered()
{
    auto client = signedOnClient();
    QVERIFY(client);
    QRandomGenerator random(1214);
    const QStringList programs = {QStringLiteral("YKSQLSEL"), QStringLiteral("YKCMD"), QStringLiteral("YKGENID"),
                                  QStringLiteral("YKJOBLOGDT")};
    for (int call = 0; call < 400; ++call) {
        // One parameter list serves all four programs. Each call then fills the whole data area
        // with random bytes.
        CallRequest request = HostClient::request(programs.at(call % programs.size()),
                                                  {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, 0},
                                                   {QStringLiteral("SQLSTMT"), Wire::RemoteVChar, 60, QString()},
                                                   {QStringLiteral("CMDLEN"), Wire::RemoteShort, 2, 0},
                                                   {QStringLiteral("CMD"), Wire::RemoteVChar, 60, QString()},
                                                   {QStringLiteral("ROWLIMIT"), Wire::RemoteLong, 4, 0},
                                                   {QStringLiteral("ID"), Wire::RemoteLong, 4, 0}});
        for (char &byte : request.dataArea)
            byte = char(random.bounded(256));
        // The request stays well formed; only parameter values are random.
        QVERIFY(client->sendRaw(request.toMessage().value()));
        // Every request must get a complete reply. The random data area becomes the failure
        // message.
        QVERIFY2(client->receive(request.program, {}).complete, qPrintable(request.dataArea.toHex()));
    }
    // After 400 random calls, the session still answers a normal select.
    QVERIFY(client->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM")).messages.isEmpty());
}

// Runs the tests without a GUI application. The moc include is needed because the QObject class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_HostSimulator)
#include "tst_HostSimulator.moc"
