// Authority between the host's users, over TCP to an in-process simulator: who may
// read, change, drop and grant on a user's library, a product table and the privilege
// table, and what the refusals leave of the host's data.

#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/WireConstants.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"

#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Every user added in initTestCase signs on with this one password.
const QString password = QStringLiteral("their-own-1");
const QString owner = QStringLiteral("OWNER");
const QString other = QStringLiteral("OTHER");
const QString granted = QStringLiteral("GRANTED");
// Given *ALLOBJ and *SECADM in initTestCase; PRIV gets *ALLOBJ alone.
const QString officer = QStringLiteral("SECOFR");
const QString privileged = QStringLiteral("PRIV");
const QString keeper = QStringLiteral("KEEPER"); // holds the product's privileges as shipped

// The SQL refusal text, with the object in %1 and the library in %2. Command refusals use the same
// wording under CPF2189, except where a test shows otherwise.
const QString refusedObject = QStringLiteral("SQL0551 - Not authorized to object %1 in %2 type *FILE.");

// The order matches the four booleans in each whoMayDoWhat_data row: read, write, drop, grant.
enum class Operation { Read, Write, Drop, Grant };

// How later work on the owner's table is handed to the host.
enum class Handing { Scheduled, Queued };

} // namespace

// Lets Handing be a QTest data column fetched with QFETCH.
Q_DECLARE_METATYPE(Handing)

namespace {

} // namespace

// One host serves all tests, with no init() reset. OWNLIB.LEDGER (rows 1 and 2, owned by OWNER,
// *CHANGE to GRANTED) and the DBE privilege rows come from initTestCase, so tests that change
// grants or rows restore them.
class tst_Authority : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void whoMayDoWhat_data();
    void whoMayDoWhat();
    void ownerGrantsAndRevokes();
    void newObjectsBelongToTheirMaker();
    void nobodyGrantsThemselvesPrivileges();
    void commandLogIsTheOfficersToRead();
    void commandsMeetTheSameAuthority();
    void laterWorkRunsAsWhoeverHandedItIn_data();
    void laterWorkRunsAsWhoeverHandedItIn();
    void groupGrantsCountAfterTheUsersOwn_data();
    void groupGrantsCountAfterTheUsersOwn();
    void groupPrivilegesHoldForMembersWithoutRows_data();
    void groupPrivilegesHoldForMembersWithoutRows();
    void privilegeChangesHoldHoweverWritten_data();
    void privilegeChangesHoldHoweverWritten();
    void renamedTableKeepsItsOwnerAndGrants();
    void anObjectThatIsThereIsNotMadeAgain_data();
    void anObjectThatIsThereIsNotMadeAgain();
    void anObjectMadeWhileTheDefinitionWaitsIsNotTaken();
    void monitorFileNeedsTheAuthorityToMakeIt_data();
    void monitorFileNeedsTheAuthorityToMakeIt();
    void monitorFileIsNoOtherUsersView();
    void monitorFileIsNotTheJobsOwnRecordRows();

private:
    // Opens a fresh session on each call; null when the sign-on fails.
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    // One signed-on session per user, kept for the tests that need no fresh job; null
    // when it could not sign on.
    HostClient *session(const QString &user);
    QStringList messagesOf(const QString &user, Operation operation, const QString &library,
                           const QString &table) const;
    // Reads the first column of the first row as an int. It gives 0 when the query returns no
    // rows, since the value() calls fall back to defaults.
    int count(const QString &library, const QString &sql) const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
    // Keyed by user and kept for the whole run, so a user's job persists across test functions and
    // data rows.
    std::map<QString, std::unique_ptr<HostClient>> m_sessions;
};

void tst_Authority::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const QString &user :
         {owner, other, granted, officer, privileged, keeper, QStringLiteral("BYSTANDER"), QStringLiteral("MEMBER")})
        QVERIFY(m_host->addUser(user, password));
    // MEMBER belongs to DBAGRP, which the group tests grant to.
    QVERIFY2(m_host->setGroup(QStringLiteral("MEMBER"), QStringLiteral("DBAGRP"), &error), qPrintable(error));
    QVERIFY2(m_host->setSpecialAuthorities(officer, {QStringLiteral("*ALLOBJ"), QStringLiteral("*SECADM")}, &error),
             qPrintable(error));
    QVERIFY(m_host->setSpecialAuthorities(privileged, {QStringLiteral("*ALLOBJ")}));
    // An unknown special authority must be rejected; this checks the refusal, not a setup step.
    QVERIFY(!m_host->setSpecialAuthorities(other, {QStringLiteral("*WHATEVER")}, &error));
    // The product privilege of the data library's tables: refused to the users, held by
    // the privileged profile.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'OWNER', 'NO'), ('DBE', 'OTHER', 'NO'), "
                                         "('DBE', 'GRANTED', 'NO'), ('DBE', 'PRIV', 'YES')"))
                .ok);
    // The host starts only after users, authorities and privilege rows have been written directly.
    QVERIFY(m_host->start());

    // OWNER makes OWNLIB and LEDGER and so owns both; every later test about another user's
    // library relies on this.
    auto maker = signedOn(owner);
    QVERIFY(maker);
    QCOMPARE(maker->command(QStringLiteral("CRTLIB LIB(OWNLIB)")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE OWNLIB.LEDGER (AMOUNT INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // The two rows 1 and 2 that later direct counts expect to remain.
    QCOMPARE(maker->execute(QStringLiteral("INSERT INTO OWNLIB.LEDGER VALUES (1), (2)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // GRANTED's *CHANGE is why whoMayDoWhat expects it to read and write LEDGER but not drop or
    // grant.
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(GRANTED) AUT(*CHANGE)"))
                 .messages,
             QStringList());
    // A grant on a product table gives nothing: the product privilege decides.
    auto security = signedOn(officer);
    QVERIFY(security);
    // The grant is accepted without a message, yet whoMayDoWhat still expects GRANTED refused any
    // change to YKOBJCAT.
    QCOMPARE(security->command(QStringLiteral("GRTOBJAUT OBJ(YKDATA/YKOBJCAT) OBJTYPE(*FILE) USER(GRANTED) AUT(*ALL)"))
                 .messages,
             QStringList());
}

std::unique_ptr<HostClient> tst_Authority::signedOn(const QString &user) const
{
    return HostClient::signedOn(m_host->port(), user, password);
}

HostClient *tst_Authority::session(const QString &user)
{
    // operator[] inserts an empty entry on the first call. A failed sign-on leaves it null, so the
    // next call tries again.
    std::unique_ptr<HostClient> &kept = m_sessions[user];
    if (!kept)
        kept = signedOn(user);
    return kept.get();
}

int tst_Authority::count(const QString &library, const QString &sql) const
{
    // An empty result, or a failed query, counts as 0.
    return m_host->query(library, sql).rows.value(0).value(0).toInt();
}

// What the host answered; a drop runs in a transaction that is rolled back, so that
// every case finds the objects in place.
QStringList tst_Authority::messagesOf(const QString &user, Operation operation, const QString &library,
                                      const QString &table) const
{
    // A fresh session each time, so the rolled-back drop leaves nothing behind in a kept session.
    auto client = signedOn(user);
    if (!client)
        return {QStringLiteral("no sign-on")};
    // SQL uses the dotted name; the grant command below uses library/table.
    const QString qualified = library + u'.' + table;
    switch (operation) {
    case Operation::Read:
        return client->select(QStringLiteral("SELECT COUNT(*) FROM ") + qualified).messages;
    case Operation::Write: {
        // Each update sets a column to itself, so write authority is checked while the rows stay
        // as they were. A table missing from the hash would give an empty column name.
        const QHash<QString, QString> columns = {{QStringLiteral("LEDGER"), QStringLiteral("AMOUNT")},
                                                 {QStringLiteral("YKOBJCAT"), QStringLiteral("TEXT")},
                                                 {QStringLiteral("YKPRIVUSR"), QStringLiteral("AUTH")}};
        return client->execute(QStringLiteral("UPDATE %1 SET %2 = %2").arg(qualified, columns.value(table)),
                               QStringLiteral("YKSQLEXEC0"))
            .messages;
    }
    case Operation::Drop: {
        // No program is named, so the drop runs in a transaction; the ROLLBACK then runs whatever
        // the drop answered.
        const QStringList messages = client->execute(QStringLiteral("DROP TABLE ") + qualified).messages;
        client->execute(QStringLiteral("ROLLBACK"));
        return messages;
    }
    case Operation::Grant:
        // A successful grant gives BYSTANDER only *USE, which no case in whoMayDoWhat reads back.
        return client->command(QStringLiteral("GRTOBJAUT OBJ(%1/%2) OBJTYPE(*FILE) USER(BYSTANDER) AUT(*USE)")
                                   .arg(library, table))
            .messages;
    }
    // Reached only for a value outside the four enumerators; it keeps every path returning.
    return {};
}

void tst_Authority::whoMayDoWhat_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("table");
    // read, write, drop, grant: allowed?
    QTest::addColumn<QList<bool>>("allowed");

    // One list of four booleans per actor, in Operation order.
    struct Target
    {
        const char *name;
        QString library;
        QString table;
        QList<bool> owner, other, granted, officer, privileged;
    };
    // For example, GRANTED on LEDGER is {true, true, false, false}: *CHANGE allows read and write
    // but not drop or grant. PRIV on YKOBJCAT reads and writes through its DBE privilege, but only
    // the officer may drop or grant there.
    const Target targets[] = {
        {"user library", QStringLiteral("OWNLIB"), QStringLiteral("LEDGER"),
         {true, true, true, true}, {false, false, false, false}, {true, true, false, false},
         {true, true, true, true}, {true, true, true, true}},
        {"product library", QStringLiteral("YKDATA"), QStringLiteral("YKOBJCAT"),
         {true, false, false, false}, {true, false, false, false}, {true, false, false, false},
         {true, true, true, true}, {true, true, false, false}},
        {"privileges", QStringLiteral("YKDATA"), QStringLiteral("YKPRIVUSR"),
         {true, false, false, false}, {true, false, false, false}, {true, false, false, false},
         {true, true, true, true}, {true, false, false, false}},
    };
    for (const Target &target : targets) {
        const QList<std::pair<QString, QList<bool>>> actors = {{owner, target.owner},
                                                               {other, target.other},
                                                               {granted, target.granted},
                                                               {officer, target.officer},
                                                               {privileged, target.privileged}};
        // Row names read like "user library, OWNER".
        for (const auto &[user, allowed] : actors)
            QTest::addRow("%s, %s", target.name, qPrintable(user)) << user << target.library << target.table << allowed;
    }
}

void tst_Authority::whoMayDoWhat()
{
    QFETCH(QString, user);
    QFETCH(QString, library);
    QFETCH(QString, table);
    QFETCH(QList<bool>, allowed);
    // Counted directly, without authority, for the comparison after all four attempts.
    const int rowsBefore = count(library, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const QString refusedSql = refusedObject.arg(table, library);
    // Commands are refused with CPF2189, unlike the SQL0551 of statements.
    const QString refusedCommand = QStringLiteral("CPF2189 - Not authorized to object %1 in %2 type *FILE.").arg(table, library);
    const Operation operations[] = {Operation::Read, Operation::Write, Operation::Drop, Operation::Grant};
    // Each operation runs in its own session opened by messagesOf.
    for (int i = 0; i < 4; ++i) {
        const QStringList messages = messagesOf(user, operations[i], library, table);
        const QString refusal = operations[i] == Operation::Grant ? refusedCommand : refusedSql;
        QCOMPARE(messages, allowed.at(i) ? QStringList() : QStringList{refusal});
    }
    // Nothing refused, and nothing dropped and rolled back, lost a row.
    QCOMPARE(count(library, QStringLiteral("SELECT COUNT(*) FROM ") + table), rowsBefore);
}

void tst_Authority::ownerGrantsAndRevokes()
{
    auto maker = signedOn(owner);
    auto reader = signedOn(other);
    QVERIFY(maker && reader);
    const QString refused = refusedObject.arg(QStringLiteral("LEDGER"), QStringLiteral("OWNLIB"));
    // Another user cannot grant itself what the owner did not.
    QCOMPARE(reader->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(OTHER) AUT(*ALL)")).messages,
             QStringList{QStringLiteral("CPF2189 - Not authorized to object LEDGER in OWNLIB type *FILE.")});
    QCOMPARE(reader->select(QStringLiteral("SELECT * FROM OWNLIB.LEDGER")).messages, QStringList{refused});

    // *USE from the owner lets OTHER read LEDGER but not delete from it (598).
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(OTHER) AUT(*USE)")).messages,
             QStringList());
    const CallReply read = reader->select(QStringLiteral("SELECT AMOUNT FROM OWNLIB.LEDGER ORDER BY AMOUNT"));
    QCOMPARE(read.messages, QStringList());
    // The rows 1 and 2 inserted in initTestCase, in ascending order.
    QCOMPARE(read.column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(reader->execute(QStringLiteral("DELETE FROM OWNLIB.LEDGER"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refused});
    // Every table a statement reads is asked about, after any number of columns of another.
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE OWNLIB.PRIVATE (AMOUNT INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // LEDGER is readable by now but PRIVATE is not. The refusal must name PRIVATE even though two
    // LEDGER columns come first in the select list.
    QCOMPARE(reader->select(QStringLiteral("SELECT L.AMOUNT, L.AMOUNT + 1 FROM OWNLIB.LEDGER L JOIN OWNLIB.PRIVATE P "
                                           "ON P.AMOUNT = L.AMOUNT"))
                 .messages,
             QStringList{refusedObject.arg(QStringLiteral("PRIVATE"), QStringLiteral("OWNLIB"))});

    // After the revoke, OTHER is back to no authority; 612 shows the refused DELETE removed
    // nothing.
    QCOMPARE(maker->command(QStringLiteral("RVKOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(OTHER)")).messages,
             QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT * FROM OWNLIB.LEDGER")).messages, QStringList{refused});
    QCOMPARE(count(QStringLiteral("OWNLIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER")), 2);

    // A grant on the library covers what is in it; a bad authority is named.
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER) AUT(*BOGUS)")).messages,
             QStringList{QStringLiteral("CPD0084 - Value *BOGUS for parameter AUT not a valid name.")});
    // A *USE grant on the library itself lets OTHER read the file inside it until it is revoked at
    // 620.
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER) AUT(*USE)")).messages,
             QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT COUNT(*) FROM OWNLIB.LEDGER")).messages, QStringList());
    QCOMPARE(maker->command(QStringLiteral("RVKOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER)")).messages, QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT COUNT(*) FROM OWNLIB.LEDGER")).messages, QStringList{refused});
}

void tst_Authority::newObjectsBelongToTheirMaker()
{
    // OTHER makes the table and GRANTED plays the stranger.
    auto maker = signedOn(other);
    auto stranger = signedOn(granted);
    QVERIFY(maker && stranger);
    // In the general library, which no user owns, the maker's table is its own...
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.DIARY (LINE VARCHAR(40))")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("INSERT INTO QGPL.DIARY VALUES ('dear diary')")).messages, QStringList());
    // Statements sent without a program run in a transaction, so the commit is what keeps the
    // table and its row.
    QCOMPARE(maker->execute(QStringLiteral("COMMIT")).messages, QStringList());
    const QString refused = refusedObject.arg(QStringLiteral("DIARY"), QStringLiteral("QGPL"));
    QCOMPARE(stranger->select(QStringLiteral("SELECT * FROM QGPL.DIARY")).messages, QStringList{refused});
    // Both commands are refused with the SQL0551 text, not CPF2189.
    QCOMPARE(stranger->command(QStringLiteral("CLRPFM FILE(QGPL/DIARY)")).messages, QStringList{refused});
    QCOMPARE(stranger->command(QStringLiteral("DLTF FILE(QGPL/DIARY)")).messages, QStringList{refused});
    // The direct count shows the refused clear left the single row in place.
    QCOMPARE(count(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM DIARY")), 1);
    // ... while what no user made stays public.
    QCOMPARE(stranger->select(QStringLiteral("SELECT COUNT(*) FROM SAMPLE.CUSTOMER")).messages, QStringList());
    // Making in another user's library needs the owner's grant.
    QCOMPARE(stranger->execute(QStringLiteral("CREATE TABLE OWNLIB.INTRUDER (A INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList{refusedObject.arg(QStringLiteral("INTRUDER"), QStringLiteral("OWNLIB"))});

    // A table made and dropped is gone with its owner: whoever makes the name again owns it.
    QCOMPARE(maker->execute(QStringLiteral("DROP TABLE QGPL.DIARY"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    // The name is free again after the drop. GRANTED now makes and owns DIARY, so OTHER is refused
    // at 651.
    QCOMPARE(stranger->execute(QStringLiteral("CREATE TABLE QGPL.DIARY (LINE VARCHAR(40))"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(maker->select(QStringLiteral("SELECT * FROM QGPL.DIARY")).messages, QStringList{refused});
    // A table made in a transaction rolled back is nobody's.
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.DRAFT (A INTEGER)")).messages, QStringList());
    // The rollback undoes the create, so GRANTED can make DRAFT at 655 and own it.
    QCOMPARE(maker->execute(QStringLiteral("ROLLBACK")).messages, QStringList());
    QCOMPARE(stranger->execute(QStringLiteral("CREATE TABLE QGPL.DRAFT (A INTEGER)"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList());
    QCOMPARE(maker->select(QStringLiteral("SELECT * FROM QGPL.DRAFT")).messages,
             QStringList{refusedObject.arg(QStringLiteral("DRAFT"), QStringLiteral("QGPL"))});
}

void tst_Authority::nobodyGrantsThemselvesPrivileges()
{
    auto client = signedOn(other);
    QVERIFY(client);
    const QString refused = refusedObject.arg(QStringLiteral("YKPRIVUSR"), QStringLiteral("YKDATA"));
    // The same table named unqualified, with a slash and with a dot; each must be refused.
    const QStringList attempts = {
        QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'OTHER', 'YES')"),
        QStringLiteral("DELETE FROM YKDATA/YKPRIVUSR WHERE USERID = 'OTHER'"),
        QStringLiteral("UPDATE YKDATA.YKPRIVUSR SET AUTH = 'YES'"),
    };
    for (const QString &statement : attempts)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList{refused});
    // OTHER's single NO row is untouched by all three attempts.
    QCOMPARE(count(QStringLiteral("YKDATA"), QStringLiteral("SELECT COUNT(*) FROM YKPRIVUSR WHERE USERID = 'OTHER' "
                                                            "AND AUTH = 'NO'")),
             1);
    // Still refused the data library's tables it may not change.
    QCOMPARE(client->execute(QStringLiteral("DELETE FROM YKDATA.YKOBJCAT"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refusedObject.arg(QStringLiteral("YKOBJCAT"), QStringLiteral("YKDATA"))});

    // The security officer changes the privileges, and they hold at once.
    auto security = signedOn(officer);
    QVERIFY(security);
    // With the YES row set by the officer, OTHER's next update on YKOBJCAT in its existing session
    // succeeds.
    QCOMPARE(security->execute(QStringLiteral("UPDATE YKPRIVUSR SET AUTH = 'YES' WHERE USERID = 'OTHER'"),
                               QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("UPDATE YKDATA.YKOBJCAT SET TEXT = TEXT"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    // Setting OTHER back to NO restores the rows that whoMayDoWhat and later tests expect.
    QCOMPARE(security->execute(QStringLiteral("UPDATE YKPRIVUSR SET AUTH = 'NO' WHERE USERID = 'OTHER'"),
                               QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
}

void tst_Authority::commandLogIsTheOfficersToRead()
{
    auto client = signedOn(owner);
    QVERIFY(client);
    // The command is recorded in YKCMDLOG under OWNER's session.
    QCOMPARE(client->command(QStringLiteral("SNDPGMMSG MSG('private note')")).messages, QStringList());
    auto snoop = signedOn(other);
    QVERIFY(snoop);
    QCOMPARE(snoop->select(QStringLiteral("SELECT COMMAND FROM YKDATA.YKCMDLOG")).messages,
             QStringList{refusedObject.arg(QStringLiteral("YKCMDLOG"), QStringLiteral("YKDATA"))});
    // A refused select yields no records.
    QCOMPARE(snoop->select(QStringLiteral("SELECT * FROM YKDATA.YKCMDLOG")).records.size(), 0);
    auto security = signedOn(officer);
    QVERIFY(security);
    const CallReply read = security->select(QStringLiteral("SELECT COMMAND FROM YKDATA.YKCMDLOG"));
    QCOMPARE(read.messages, QStringList());
    // Only the officer's read finds OWNER's command in the log.
    QVERIFY(read.column(0).contains(QStringLiteral("SNDPGMMSG MSG('private note')")));
}

void tst_Authority::commandsMeetTheSameAuthority()
{
    auto client = signedOn(other);
    QVERIFY(client);
    const QStringList refusedCommands = {
        QStringLiteral("CLRPFM FILE(OWNLIB/LEDGER)"),
        QStringLiteral("DLTF FILE(OWNLIB/LEDGER)"),
        QStringLiteral("CALL QCMDEXC('CLRPFM FILE(OWNLIB/LEDGER)', 26)"),
    };
    // Clearing the whole library is refused at its first file, and the message names LEDGER.
    QCOMPARE(client->command(QStringLiteral("CLRLIB LIB(OWNLIB)")).messages,
             QStringList{QStringLiteral("CPF2189 - Not authorized to object LEDGER in OWNLIB type *FILE.")});
    for (const QString &command : refusedCommands) {
        // The CALL goes as SQL through YKSQLEXEC0, the rest as commands. The 26 passed to QCMDEXC
        // is the length of "CLRPFM FILE(OWNLIB/LEDGER)": 6 + 1 + 5 + 13 + 1.
        const CallReply reply = command.startsWith(QLatin1String("CALL"))
            ? client->execute(command, QStringLiteral("YKSQLEXEC0"))
            : client->command(command);
        QCOMPARE(reply.messages, QStringList{refusedObject.arg(QStringLiteral("LEDGER"), QStringLiteral("OWNLIB"))});
    }
    // All three refusals left LEDGER's two rows.
    QCOMPARE(count(QStringLiteral("OWNLIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER")), 2);
}

// The product's batch profile may clear the keeper's tally; a user who may not must not
// get its rights (or anyone else's) by scheduling or queueing the work.
void tst_Authority::laterWorkRunsAsWhoeverHandedItIn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<Handing>("handing");
    // SCDUSER, the profile the scheduled run is to use; "*CURRENT" stands for whoever wrote the
    // entry.
    QTest::addColumn<QString>("runAs"); // the schedule entry's SCDUSER
    QTest::addColumn<QString>("message"); // of the run; empty when it completed
    QTest::addColumn<QString>("jobUser");

    const QString refused = refusedObject.arg(QStringLiteral("TALLY"), QStringLiteral("QGPL"));
    const QString bystander = QStringLiteral("BYSTANDER");
    const QString current = QStringLiteral("*CURRENT");
    // BYSTANDER has no authority to TALLY, so its run is refused whichever way it is handed in.
    // Naming QPGMR is refused before any job runs, so no job user is compared.
    QTest::newRow("stranger's entry") << bystander << Handing::Scheduled << current << refused << bystander;
    QTest::newRow("stranger's queued job") << bystander << Handing::Queued << current << refused << bystander;
    QTest::newRow("stranger's entry naming the batch profile")
        << bystander << Handing::Scheduled << QStringLiteral("QPGMR")
        << QStringLiteral("CPF2217 - Not authorized to user profile QPGMR.") << QString();
    // KEEPER owns TALLY, so its runs clear it. The officer may name KEEPER, and the run is done as
    // KEEPER.
    QTest::newRow("keeper's entry") << keeper << Handing::Scheduled << current << QString() << keeper;
    QTest::newRow("keeper's queued job") << keeper << Handing::Queued << current << QString() << keeper;
    QTest::newRow("officer's entry naming the keeper") << officer << Handing::Scheduled << keeper << QString() << keeper;
}

void tst_Authority::laterWorkRunsAsWhoeverHandedItIn()
{
    QFETCH(QString, user);
    QFETCH(Handing, handing);
    QFETCH(QString, runAs);
    QFETCH(QString, message);
    QFETCH(QString, jobUser);
    // KEEPER's kept session makes TALLY. The CREATE's messages are not checked because the table
    // already exists after the first row. The DELETE and INSERT restore three rows each time.
    HostClient *maker = session(keeper);
    QVERIFY(maker);
    for (const QString &statement : {QStringLiteral("CREATE TABLE QGPL.TALLY (N INTEGER)"),
                                     QStringLiteral("DELETE FROM QGPL.TALLY"),
                                     QStringLiteral("INSERT INTO QGPL.TALLY VALUES (1), (2), (3)")})
        maker->execute(statement, QStringLiteral("YKSQLEXEC0"));
    // Grants QPGMR *ALL on TALLY, so a run as QPGMR itself would be allowed; only handing it in is
    // refused.
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/TALLY) OBJTYPE(*FILE) USER(QPGMR) AUT(*ALL)")).messages,
             QStringList());
    // Clears earlier schedule entries and job history, so this row's run is the only one found.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM YKSCD")).ok);
    QVERIFY(m_host->query(QStringLiteral("QSYS"), QStringLiteral("DELETE FROM HSJOBHST")).ok);

    HostClient *client = session(user);
    QVERIFY(client);
    const QString work = QStringLiteral("CLRPFM FILE(QGPL/TALLY)");
    // The run-as profile fills the SCDUSER slot (%1) and the clear command the command slot (%2);
    // the other values of the row are passed as they stand.
    const QStringList handed = handing == Handing::Scheduled
        ? client->execute(QStringLiteral("INSERT INTO YKSCD VALUES(7, 'YKAUTODBA', 'TALLYCLR', '*ONCE', '', '*CURRENT', "
                                         "'''*CURRENT''', '', 'YKTCP', 'YKPGM', '*JOBD', '', '%1', 'clear','%2', '')")
                              .arg(runAs, work),
                          QStringLiteral("YKSQLEXEC0"))
              .messages
        : client->command(QStringLiteral("SBMJOB CMD(%1) JOB(TALLYCLR) JOBQ(YKAUTODBA)").arg(work)).messages;
    QCOMPARE(handed, QStringList());

    const QDateTime now(QDate(2027, 3, 1), QTime(9, 0));
    m_host->setClock(now);
    // advanceClock returns the runs started within the minute; exactly one is expected.
    const QList<ScheduledRun> runs = m_host->advanceClock(now.addSecs(60));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().message, message);
    // A run counts as completed exactly when no message is expected.
    QCOMPARE(runs.first().completed, message.isEmpty());
    if (!jobUser.isEmpty())
        QCOMPARE(runs.first().job.section(u'/', 1, 1), jobUser);
    // A completed clear leaves 0 rows, a refused one the 3 inserted above.
    QCOMPARE(count(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM TALLY")), message.isEmpty() ? 0 : 3);
    const QString status = message.isEmpty() ? QStringLiteral("COMPLETED") : QStringLiteral("FAILED");
    // The job history must hold one row for this job with the matching status.
    QCOMPARE(count(QStringLiteral("QSYS"),
                   QStringLiteral("SELECT COUNT(*) FROM HSJOBHST WHERE JOB = '%1' AND STATUS = '%2'").arg(runs.first().job, status)),
             1);
}

// A user's own private authority to an object counts first, else its group profile's;
// a grant to a group reaches only its members.
void tst_Authority::groupGrantsCountAfterTheUsersOwn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("toUser");     // GRTOBJAUT OBJ(OWNLIB/LEDGER) to the user, none when empty
    QTest::addColumn<QString>("toGroup");    // the same to DBAGRP
    // An entry containing '/' is granted as a *FILE, anything else as a *LIB.
    QTest::addColumn<QString>("groupOn");    // the object DBAGRP's grant names: LEDGER or the library
    QTest::addColumn<bool>("reads");
    QTest::addColumn<bool>("changes");

    const QString member = QStringLiteral("MEMBER");
    const QString ledger = QStringLiteral("OWNLIB/LEDGER");
    const QString library = QStringLiteral("OWNLIB");
    QTest::newRow("nothing granted") << member << QString() << QString() << ledger << false << false;
    QTest::newRow("group may read") << member << QString() << QStringLiteral("*USE") << ledger << true << false;
    QTest::newRow("group may change") << member << QString() << QStringLiteral("*CHANGE") << ledger << true << true;
    // The group's *CHANGE on OWNLIB instead of on LEDGER gives the member the same read and
    // change.
    QTest::newRow("group may change the library")
        << member << QString() << QStringLiteral("*CHANGE") << library << true << true;
    // The user's own *USE wins over the group's *ALL, so the member reads but cannot change.
    QTest::newRow("own grant before the group's")
        << member << QStringLiteral("*USE") << QStringLiteral("*ALL") << ledger << true << false;
    QTest::newRow("own grant above the group's")
        << member << QStringLiteral("*CHANGE") << QStringLiteral("*USE") << ledger << true << true;
    // BYSTANDER is not in DBAGRP, so the group's *ALL gives it nothing.
    QTest::newRow("not a member") << QStringLiteral("BYSTANDER") << QString() << QStringLiteral("*ALL") << ledger
                                  << false << false;
}

void tst_Authority::groupGrantsCountAfterTheUsersOwn()
{
    QFETCH(QString, user);
    QFETCH(QString, toUser);
    QFETCH(QString, toGroup);
    QFETCH(QString, groupOn);
    QFETCH(bool, reads);
    QFETCH(bool, changes);
    HostClient *maker = session(owner);
    QVERIFY(maker);
    // An empty authority turns the call into a revoke. That covers the rows with no grant and the
    // cleanup at 856–857, which keeps kept sessions and later rows clean.
    const auto grant = [&](const QString &object, const QString &profile, const QString &authority) {
        const QString type = object.contains(u'/') ? QStringLiteral("*FILE") : QStringLiteral("*LIB");
        const QString command = authority.isEmpty()
            ? QStringLiteral("RVKOBJAUT OBJ(%1) OBJTYPE(%2) USER(%3)").arg(object, type, profile)
            : QStringLiteral("GRTOBJAUT OBJ(%1) OBJTYPE(%2) USER(%3) AUT(%4)").arg(object, type, profile, authority);
        return maker->command(command).messages;
    };
    // With toUser empty this is a revoke of nothing, which must still answer without messages.
    QCOMPARE(grant(QStringLiteral("OWNLIB/LEDGER"), user, toUser), QStringList());
    QCOMPARE(grant(groupOn, QStringLiteral("DBAGRP"), toGroup), QStringList());

    HostClient *client = session(user);
    QVERIFY(client);
    const QString refused = refusedObject.arg(QStringLiteral("LEDGER"), QStringLiteral("OWNLIB"));
    QCOMPARE(client->select(QStringLiteral("SELECT COUNT(*) FROM OWNLIB.LEDGER")).messages,
             reads ? QStringList() : QStringList{refused});
    QCOMPARE(client->execute(QStringLiteral("UPDATE OWNLIB.LEDGER SET AMOUNT = AMOUNT"), QStringLiteral("YKSQLEXEC0")).messages,
             changes ? QStringList() : QStringList{refused});

    QCOMPARE(grant(QStringLiteral("OWNLIB/LEDGER"), user, QString()), QStringList());
    QCOMPARE(grant(groupOn, QStringLiteral("DBAGRP"), QString()), QStringList());
}

// A member without privilege rows of its own has its group's, as the level exchange
// names the group for the client's gate: plain SQL gets no more than the tools.
void tst_Authority::groupPrivilegesHoldForMembersWithoutRows_data()
{
    QTest::addColumn<QString>("groupRows");  // VALUES of DBAGRP's rows
    QTest::addColumn<QString>("memberRows"); // VALUES of MEMBER's rows, none when empty
    QTest::addColumn<bool>("changes");

    // With no rows for MEMBER or DBAGRP the change is allowed, as for BYSTANDER in
    // privilegeChangesHoldHoweverWritten.
    QTest::newRow("no rows at all") << QString() << QString() << true;
    QTest::newRow("group refused") << QStringLiteral("('DBE', 'DBAGRP', 'NO')") << QString() << false;
    QTest::newRow("group allowed") << QStringLiteral("('DBE', 'DBAGRP', 'YES')") << QString() << true;
    QTest::newRow("own allowance before the group's refusal")
        << QStringLiteral("('DBE', 'DBAGRP', 'NO')") << QStringLiteral("('DBE', 'MEMBER', 'YES')") << true;
    // Any row of MEMBER's own, even for another privilege, means the group's rows are not
    // consulted.
    QTest::newRow("own rows on other privileges before the group's refusal")
        << QStringLiteral("('DBE', 'DBAGRP', 'NO')") << QStringLiteral("('CONNECT', 'MEMBER', 'YES')") << true;
}

void tst_Authority::groupPrivilegesHoldForMembersWithoutRows()
{
    QFETCH(QString, groupRows);
    QFETCH(QString, memberRows);
    QFETCH(bool, changes);
    HostClient *security = session(officer);
    QVERIFY(security);
    // Deletes all of a profile's rows and inserts the given ones, through the officer's session;
    // the messages of both steps are gathered.
    const auto setRows = [security](const QString &profile, const QString &rows) {
        QStringList messages = security->execute(QStringLiteral("DELETE FROM YKDATA.YKPRIVUSR WHERE USERID = '%1'")
                                                     .arg(profile),
                                                 QStringLiteral("YKSQLEXEC0"))
                                   .messages;
        if (!rows.isEmpty())
            messages += security->execute(QStringLiteral("INSERT INTO YKDATA.YKPRIVUSR VALUES ") + rows,
                                          QStringLiteral("YKSQLEXEC0"))
                            .messages;
        return messages;
    };
    QCOMPARE(setRows(QStringLiteral("DBAGRP"), groupRows), QStringList());
    QCOMPARE(setRows(QStringLiteral("MEMBER"), memberRows), QStringList());

    HostClient *member = session(QStringLiteral("MEMBER"));
    QVERIFY(member);
    QCOMPARE(member->execute(QStringLiteral("UPDATE YKDATA.YKOBJCAT SET TEXT = TEXT"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             changes ? QStringList() : QStringList{refusedObject.arg(QStringLiteral("YKOBJCAT"), QStringLiteral("YKDATA"))});

    // Removes both profiles' rows so that later tests see neither.
    QCOMPARE(setRows(QStringLiteral("DBAGRP"), QString()), QStringList());
    QCOMPARE(setRows(QStringLiteral("MEMBER"), QString()), QStringList());
}

// The officer takes a privilege back by a statement that does not start with a
// change word: the host must judge the holder by the rows as they now stand, in
// autocommit and once a transaction commits.
void tst_Authority::privilegeChangesHoldHoweverWritten_data()
{
    QTest::addColumn<QString>("program");
    // YKSQLEXEC0 commits each statement; YKSQLEXEC leaves it in a transaction that the COMMIT at
    // 937 ends.
    QTest::newRow("autocommit") << QStringLiteral("YKSQLEXEC0");
    QTest::newRow("committed transaction") << QStringLiteral("YKSQLEXEC");
}

void tst_Authority::privilegeChangesHoldHoweverWritten()
{
    QFETCH(QString, program);
    HostClient *security = session(officer);
    HostClient *holder = session(QStringLiteral("BYSTANDER"));
    QVERIFY(security && holder);
    const auto run = [](HostClient &client, const QString &statement,
                        const QString &through = QStringLiteral("YKSQLEXEC0")) {
        return client.execute(statement, through).messages;
    };
    const QString change = QStringLiteral("UPDATE YKDATA.YKOBJCAT SET TEXT = TEXT");
    // No row of its own: the privilege is held, and the host has read so.
    QCOMPARE(run(*holder, change), QStringList());

    // The WITH form writes a row through a statement that does not begin with INSERT.
    QCOMPARE(run(*security,
                 QStringLiteral("WITH R(U) AS (VALUES ('BYSTANDER')) INSERT INTO YKDATA.YKPRIVUSR SELECT 'DBE', U, 'NO' "
                                "FROM R"),
                 program),
             QStringList());
    QCOMPARE(run(*security, QStringLiteral("COMMIT"), program), QStringList());
    // The NO row now refuses the change it allowed before.
    QCOMPARE(run(*holder, change), QStringList{refusedObject.arg(QStringLiteral("YKOBJCAT"), QStringLiteral("YKDATA"))});
    // (Read after: the simulator's own query makes the host read the privileges again.)
    QCOMPARE(count(QStringLiteral("YKDATA"),
                   QStringLiteral("SELECT COUNT(*) FROM YKPRIVUSR WHERE USERID = 'BYSTANDER' AND AUTH = 'NO'")),
             1);

    // Deleting BYSTANDER's row returns it to holding the privilege, checked at 945.
    QCOMPARE(run(*security, QStringLiteral("DELETE FROM YKDATA.YKPRIVUSR WHERE USERID = 'BYSTANDER'")), QStringList());
    QCOMPARE(run(*holder, change), QStringList());
}

// An owner's table renamed is still its own, with the grants it gave.
void tst_Authority::renamedTableKeepsItsOwnerAndGrants()
{
    HostClient *maker = session(owner);
    HostClient *reader = session(granted);
    HostClient *stranger = session(other);
    QVERIFY(maker && reader && stranger);
    const auto run = [](HostClient &client, const QString &statement) {
        return client.execute(statement, QStringLiteral("YKSQLEXEC0")).messages;
    };
    QCOMPARE(run(*maker, QStringLiteral("CREATE TABLE QGPL.OLDNAME (A INTEGER)")), QStringList());
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/OLDNAME) OBJTYPE(*FILE) USER(GRANTED) AUT(*USE)")).messages,
             QStringList());
    // Renamed in autocommit; 962–965 show the owner and GRANTED's *USE moved to the new name, and
    // *USE does not allow a drop.
    QCOMPARE(run(*maker, QStringLiteral("ALTER TABLE QGPL.OLDNAME RENAME TO NEWNAME")), QStringList());
    QCOMPARE(stranger->select(QStringLiteral("SELECT * FROM QGPL.NEWNAME")).messages,
             QStringList{refusedObject.arg(QStringLiteral("NEWNAME"), QStringLiteral("QGPL"))});
    QCOMPARE(reader->select(QStringLiteral("SELECT * FROM QGPL.NEWNAME")).messages, QStringList());
    QCOMPARE(run(*reader, QStringLiteral("DROP TABLE QGPL.NEWNAME")),
             QStringList{refusedObject.arg(QStringLiteral("NEWNAME"), QStringLiteral("QGPL"))});

    // Renamed in a transaction, the owner's table is its own once committed; made and
    // renamed in one, it is made under its new name.
    QCOMPARE(maker->execute(QStringLiteral("ALTER TABLE QGPL.NEWNAME RENAME TO LATEST")).messages, QStringList());
    // The rename, the create and the second rename share one transaction, made durable only by the
    // commit at 973.
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.SCRATCH (A INTEGER)")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("ALTER TABLE QGPL.SCRATCH RENAME TO KEPT")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("COMMIT")).messages, QStringList());
    for (const QString &table : {QStringLiteral("LATEST"), QStringLiteral("KEPT")})
        QCOMPARE(stranger->select(QStringLiteral("SELECT * FROM QGPL.") + table).messages,
                 QStringList{refusedObject.arg(table, QStringLiteral("QGPL"))});
    // GRANTED's grant, given under OLDNAME, still holds after two renames.
    QCOMPARE(reader->select(QStringLiteral("SELECT * FROM QGPL.LATEST")).messages, QStringList());
}

// A definition that finds its object already there (IF NOT EXISTS) makes nothing, so
// that it takes nobody's object and nobody's grants on it.
void tst_Authority::anObjectThatIsThereIsNotMadeAgain_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("statement");
    // Written so that the current library is not put before IF.
    QTest::newRow("another user's table, as a table")
        << other << QStringLiteral("QGPL") << QStringLiteral("KEEPSAKE")
        << QStringLiteral("CREATE TABLE/* again */IF NOT EXISTS QGPL.KEEPSAKE (A INTEGER)");
    QTest::newRow("another user's table, as a view")
        << other << QStringLiteral("QGPL") << QStringLiteral("MEMENTO")
        << QStringLiteral("CREATE VIEW/* again */IF NOT EXISTS QGPL.MEMENTO AS SELECT 1 AS A");
    // KEEPER against a product table that exists from the host's setup, so no maker step runs for
    // this row.
    QTest::newRow("a product table") << keeper << QStringLiteral("YKDATA") << QStringLiteral("YKOBJCAT")
                                     << QStringLiteral("CREATE TABLE/* again */IF NOT EXISTS YKDATA.YKOBJCAT (A INTEGER)");
}

void tst_Authority::anObjectThatIsThereIsNotMadeAgain()
{
    QFETCH(QString, user);
    QFETCH(QString, library);
    QFETCH(QString, table);
    QFETCH(QString, statement);
    HostClient *maker = session(owner);
    HostClient *taker = session(user);
    HostClient *reader = session(granted);
    QVERIFY(maker && taker && reader);
    const auto run = [](HostClient &client, const QString &sql) {
        return client.execute(sql, QStringLiteral("YKSQLEXEC0")).messages;
    };
    // For QGPL rows OWNER first makes a table of the name and grants GRANTED *USE. A view
    // definition then finds that table already there.
    const bool owned = library == QLatin1String("QGPL");
    if (owned) {
        QCOMPARE(run(*maker, QStringLiteral("CREATE TABLE QGPL.%1 (A INTEGER)").arg(table)), QStringList());
        QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/%1) OBJTYPE(*FILE) USER(GRANTED) AUT(*USE)").arg(table))
                     .messages,
                 QStringList());
    }

    // The definition finds the object and answers without error.
    QCOMPARE(run(*taker, statement), QStringList());
    const QStringList refused{refusedObject.arg(table, library)};
    // The taker still cannot drop the object, so the definition did not make it the taker's.
    QCOMPARE(messagesOf(user, Operation::Drop, library, table), refused);
    if (owned) {
        QCOMPARE(taker->select(QStringLiteral("SELECT * FROM QGPL.") + table).messages, refused);
        QCOMPARE(reader->select(QStringLiteral("SELECT * FROM QGPL.") + table).messages, QStringList());
    }
    // Exactly one object of the name stays in the library's catalog, where the library is the
    // schema name.
    QCOMPARE(count(library, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE name = '%2'").arg(library, table)), 1);
}

// The object is not there when the definition is compiled, but another job makes it
// while the definition waits for its turn at the library: it finds it there then.
void tst_Authority::anObjectMadeWhileTheDefinitionWaitsIsNotTaken()
{
    auto maker = signedOn(owner);
    auto taker = signedOn(other);
    QVERIFY(maker && taker);
    // Sent without a program, the create stays uncommitted in OWNER's open transaction until 1051.
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.LATECOMER (A INTEGER)")).messages, QStringList());
    const QString statement = QStringLiteral("CREATE TABLE/* again */IF NOT EXISTS QGPL.LATECOMER (A INTEGER)");
    // The statement length goes as a short, and the text as a variable-length field of up to 20000
    // characters.
    const QList<CallParm> parms = {{QStringLiteral("SQLLEN"), Wire::RemoteShort, 2, qint64(statement.size())},
                                   {QStringLiteral("SQL"), Wire::RemoteVChar, 20000, statement}};
    const QString program = QStringLiteral("YKSQLEXEC0");
    // send returns without waiting for the reply, so the test can watch OTHER's job block.
    QVERIFY(taker->send(program, parms));
    // Waits up to 30 seconds for a job of OTHER to be blocked in "LCKW", which shows the
    // definition is waiting for its turn.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<std::shared_ptr<Job>> jobs = m_host->jobs().list();
            return std::any_of(jobs.cbegin(), jobs.cend(), [](const std::shared_ptr<Job> &job) {
                return job->status().currentUser == other && job->status().blockedIn == QLatin1String("LCKW");
            });
        },
        30000));
    // The commit lets the waiting definition go on; it then finds the table there and must answer
    // with no message.
    QCOMPARE(maker->execute(QStringLiteral("COMMIT")).messages, QStringList());
    QCOMPARE(taker->receive(program, parms).messages, QStringList());

    const QStringList refused{refusedObject.arg(QStringLiteral("LATECOMER"), QStringLiteral("QGPL"))};
    // OTHER did not take the table, and OWNER still reads it.
    QCOMPARE(taker->select(QStringLiteral("SELECT * FROM QGPL.LATECOMER")).messages, refused);
    QCOMPARE(maker->select(QStringLiteral("SELECT * FROM QGPL.LATECOMER")).messages, QStringList());
}

// The database monitor's output file is made, replaced or added to only by a user who
// may do that to it.
void tst_Authority::monitorFileNeedsTheAuthorityToMakeIt_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("outfile");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("allowed");

    // OTHER may not make a file in OWNLIB, nor replace or add to LEDGER. A public library and its
    // own QTEMP are allowed, and OWNER may use its own library.
    QTest::newRow("in a library of another user") << other << QStringLiteral("OWNLIB/MONOUT") << false << false;
    QTest::newRow("replacing another user's table") << other << QStringLiteral("OWNLIB/LEDGER") << true << false;
    QTest::newRow("adding to another user's table") << other << QStringLiteral("OWNLIB/LEDGER") << false << false;
    QTest::newRow("in a public library") << other << QStringLiteral("QGPL/OTHERMON") << true << true;
    QTest::newRow("in its own library") << owner << QStringLiteral("OWNLIB/MONOUT") << true << true;
    QTest::newRow("in the job's QTEMP") << other << QStringLiteral("QTEMP/MONOUT") << true << true;
}

void tst_Authority::monitorFileNeedsTheAuthorityToMakeIt()
{
    QFETCH(QString, user);
    QFETCH(QString, outfile);
    QFETCH(bool, replace);
    QFETCH(bool, allowed);
    // Splits for example "OWNLIB/MONOUT" into library OWNLIB and file MONOUT.
    const auto [library, file] = std::pair(outfile.section(u'/', 0, 0), outfile.section(u'/', 1));
    // A QTEMP file counts as present, since it belongs to the job and is not looked up in a
    // library file.
    const auto exists = [&] {
        return library == QLatin1String("QTEMP")
            || count(library, QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE name = '%2'").arg(library, file)) == 1;
    };
    const bool existed = exists();
    auto client = signedOn(user);
    QVERIFY(client);
    // OUTMBR is "*FIRST" or "*FIRST *REPLACE".
    const QString command = QStringLiteral("STRDBMON OUTFILE(%1) OUTMBR(*FIRST%2)")
                                .arg(outfile, replace ? QStringLiteral(" *REPLACE") : QString());
    QCOMPARE(client->command(command).messages,
             allowed ? QStringList()
                     : QStringList{QStringLiteral("CPF2189 - Not authorized to object %1 in %2 type *FILE.").arg(file, library)});
    // After the command the file exists if it was allowed or was already there.
    QCOMPARE(exists(), allowed || existed);
    // Neither a refused replacement nor a refused addition changed LEDGER's two rows.
    QCOMPARE(count(QStringLiteral("OWNLIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER")), 2);
    // A file it made is its own.
    if (allowed && !existed && library != QLatin1String("QTEMP")) {
        // GRANTED has no grant on the new file, so its refused read shows the file belongs to its
        // maker.
        HostClient *outsider = session(granted);
        QVERIFY(outsider);
        QCOMPARE(outsider->select(QStringLiteral("SELECT * FROM %1.%2").arg(library, file)).messages,
                 QStringList{refusedObject.arg(file, library)});
    }
}

// A view of the name is no file the monitor makes: starting a monitor over another user's
// view gave the starter that view as its own, to drop, while its maker lost it.
void tst_Authority::monitorFileIsNoOtherUsersView()
{
    HostClient *maker = session(granted);
    HostClient *starter = session(other);
    QVERIFY(maker && starter);
    // GRANTED makes a base table and a view over it in QGPL, and so owns both.
    for (const char *statement :
         {"CREATE TABLE QGPL.KEPTBASE (A INTEGER)", "CREATE VIEW QGPL.KEPTVIEW AS SELECT * FROM QGPL.KEPTBASE"})
        QCOMPARE(maker->execute(QString::fromLatin1(statement), QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // The view is rejected as an OUTFILE value, not as an authority matter.
    QCOMPARE(starter->command(QStringLiteral("STRDBMON OUTFILE(QGPL/KEPTVIEW) OUTMBR(*FIRST)")).messages,
             QStringList{QStringLiteral("CPD0084 - Value 'QGPL/KEPTVIEW' for parameter OUTFILE not valid.")});
    // The refused drop and the maker's read show the view stays GRANTED's.
    QCOMPARE(starter->execute(QStringLiteral("DROP VIEW QGPL.KEPTVIEW"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refusedObject.arg(QStringLiteral("KEPTVIEW"), QStringLiteral("QGPL"))});
    QCOMPARE(maker->select(QStringLiteral("SELECT * FROM QGPL.KEPTVIEW")).messages, QStringList());
}

// A job's QTEMP table of a record's own rows is the simulator's: a monitor replacing it
// let the user drop what took its place and read every user's rows of the record.
void tst_Authority::monitorFileIsNotTheJobsOwnRecordRows()
{
    HostClient *starter = session(other);
    QVERIFY(starter);
    // Counts YKSQLLOG rows visible to OTHER's kept session, named without a library.
    const auto rows = [&] { return starter->select(QStringLiteral("SELECT COUNT(*) AS N FROM YKSQLLOG")).column(0); };
    const QStringList own = rows();
    QCOMPARE(starter->command(QStringLiteral("STRDBMON OUTFILE(QTEMP/YKSQLLOG) OUTMBR(*FIRST *REPLACE)")).messages,
             QStringList{QStringLiteral("CPD0084 - Value 'QTEMP/YKSQLLOG' for parameter OUTFILE not valid.")});
    // The drop's answer is not compared; the check is that the count below equals the count from
    // before.
    starter->execute(QStringLiteral("DROP TABLE QTEMP.YKSQLLOG"), QStringLiteral("YKSQLEXEC0"));
    QCOMPARE(rows(), own);
}

// QTEST_GUILESS_MAIN builds a non-GUI application and runs every private slot.
QTEST_GUILESS_MAIN(tst_Authority)
#include "tst_Authority.moc"
