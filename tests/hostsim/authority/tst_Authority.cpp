// Authority between the host's users, over TCP to an in-process simulator: who may
// read, change, drop and grant on a user's library, a product table and the privilege
// table, and what the refusals leave of the host's data.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("their-own-1");
const QString owner = QStringLiteral("OWNER");
const QString other = QStringLiteral("OTHER");
const QString granted = QStringLiteral("GRANTED");
const QString officer = QStringLiteral("SECOFR");
const QString privileged = QStringLiteral("PRIV");

const QString refusedObject = QStringLiteral("SQL0551 - Not authorized to object %1 in %2 type *FILE.");

enum class Operation { Read, Write, Drop, Grant };

} // namespace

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

private:
    std::unique_ptr<HostClient> signedOn(const QString &user) const;
    QStringList messagesOf(const QString &user, Operation operation, const QString &library,
                           const QString &table) const;
    int count(const QString &library, const QString &sql) const;

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_Authority::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    for (const QString &user : {owner, other, granted, officer, privileged, QStringLiteral("BYSTANDER")})
        QVERIFY(m_host->addUser(user, password));
    QVERIFY2(m_host->setSpecialAuthorities(officer, {QStringLiteral("*ALLOBJ"), QStringLiteral("*SECADM")}, &error),
             qPrintable(error));
    QVERIFY(m_host->setSpecialAuthorities(privileged, {QStringLiteral("*ALLOBJ")}));
    QVERIFY(!m_host->setSpecialAuthorities(other, {QStringLiteral("*WHATEVER")}, &error));
    // The product privilege of the data library's tables: refused to the users, held by
    // the privileged profile.
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'OWNER', 'NO'), ('DBE', 'OTHER', 'NO'), "
                                         "('DBE', 'GRANTED', 'NO'), ('DBE', 'PRIV', 'YES')"))
                .ok);
    QVERIFY(m_host->start());

    auto maker = signedOn(owner);
    QVERIFY(maker);
    QCOMPARE(maker->command(QStringLiteral("CRTLIB LIB(OWNLIB)")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE OWNLIB.LEDGER (AMOUNT INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(maker->execute(QStringLiteral("INSERT INTO OWNLIB.LEDGER VALUES (1), (2)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(GRANTED) AUT(*CHANGE)"))
                 .messages,
             QStringList());
    // A grant on a product table gives nothing: the product privilege decides.
    auto security = signedOn(officer);
    QVERIFY(security);
    QCOMPARE(security->command(QStringLiteral("GRTOBJAUT OBJ(YKDATA/YKOBJCAT) OBJTYPE(*FILE) USER(GRANTED) AUT(*ALL)"))
                 .messages,
             QStringList());
}

std::unique_ptr<HostClient> tst_Authority::signedOn(const QString &user) const
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port()) || !client->signOn(user, password))
        return nullptr;
    return client;
}

int tst_Authority::count(const QString &library, const QString &sql) const
{
    return m_host->query(library, sql).rows.value(0).value(0).toInt();
}

// What the host answered; a drop runs in a transaction that is rolled back, so that
// every case finds the objects in place.
QStringList tst_Authority::messagesOf(const QString &user, Operation operation, const QString &library,
                                      const QString &table) const
{
    auto client = signedOn(user);
    if (!client)
        return {QStringLiteral("no sign-on")};
    const QString qualified = library + u'.' + table;
    switch (operation) {
    case Operation::Read:
        return client->select(QStringLiteral("SELECT COUNT(*) FROM ") + qualified).messages;
    case Operation::Write: {
        const QHash<QString, QString> columns = {{QStringLiteral("LEDGER"), QStringLiteral("AMOUNT")},
                                                 {QStringLiteral("YKOBJCAT"), QStringLiteral("TEXT")},
                                                 {QStringLiteral("YKPRIVUSR"), QStringLiteral("AUTH")}};
        return client->execute(QStringLiteral("UPDATE %1 SET %2 = %2").arg(qualified, columns.value(table)),
                               QStringLiteral("YKSQLEXEC0"))
            .messages;
    }
    case Operation::Drop: {
        const QStringList messages = client->execute(QStringLiteral("DROP TABLE ") + qualified).messages;
        client->execute(QStringLiteral("ROLLBACK"));
        return messages;
    }
    case Operation::Grant:
        return client->command(QStringLiteral("GRTOBJAUT OBJ(%1/%2) OBJTYPE(*FILE) USER(BYSTANDER) AUT(*USE)")
                                   .arg(library, table))
            .messages;
    }
    return {};
}

void tst_Authority::whoMayDoWhat_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("table");
    // read, write, drop, grant: allowed?
    QTest::addColumn<QList<bool>>("allowed");

    struct Target
    {
        const char *name;
        QString library;
        QString table;
        QList<bool> owner, other, granted, officer, privileged;
    };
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
    const int rowsBefore = count(library, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const QString refusedSql = refusedObject.arg(table, library);
    const QString refusedCommand = QStringLiteral("CPF2189 - Not authorized to object %1 in %2 type *FILE.").arg(table, library);
    const Operation operations[] = {Operation::Read, Operation::Write, Operation::Drop, Operation::Grant};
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

    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(OTHER) AUT(*USE)")).messages,
             QStringList());
    const CallReply read = reader->select(QStringLiteral("SELECT AMOUNT FROM OWNLIB.LEDGER ORDER BY AMOUNT"));
    QCOMPARE(read.messages, QStringList());
    QCOMPARE(read.column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(reader->execute(QStringLiteral("DELETE FROM OWNLIB.LEDGER"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refused});

    QCOMPARE(maker->command(QStringLiteral("RVKOBJAUT OBJ(OWNLIB/LEDGER) OBJTYPE(*FILE) USER(OTHER)")).messages,
             QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT * FROM OWNLIB.LEDGER")).messages, QStringList{refused});
    QCOMPARE(count(QStringLiteral("OWNLIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER")), 2);

    // A grant on the library covers what is in it; a bad authority is named.
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER) AUT(*BOGUS)")).messages,
             QStringList{QStringLiteral("CPD0084 - Value *BOGUS for parameter AUT not a valid name.")});
    QCOMPARE(maker->command(QStringLiteral("GRTOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER) AUT(*USE)")).messages,
             QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT COUNT(*) FROM OWNLIB.LEDGER")).messages, QStringList());
    QCOMPARE(maker->command(QStringLiteral("RVKOBJAUT OBJ(OWNLIB) OBJTYPE(*LIB) USER(OTHER)")).messages, QStringList());
    QCOMPARE(reader->select(QStringLiteral("SELECT COUNT(*) FROM OWNLIB.LEDGER")).messages, QStringList{refused});
}

void tst_Authority::newObjectsBelongToTheirMaker()
{
    auto maker = signedOn(other);
    auto stranger = signedOn(granted);
    QVERIFY(maker && stranger);
    // In the general library, which no user owns, the maker's table is its own...
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.DIARY (LINE VARCHAR(40))")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("INSERT INTO QGPL.DIARY VALUES ('dear diary')")).messages, QStringList());
    QCOMPARE(maker->execute(QStringLiteral("COMMIT")).messages, QStringList());
    const QString refused = refusedObject.arg(QStringLiteral("DIARY"), QStringLiteral("QGPL"));
    QCOMPARE(stranger->select(QStringLiteral("SELECT * FROM QGPL.DIARY")).messages, QStringList{refused});
    QCOMPARE(stranger->command(QStringLiteral("CLRPFM FILE(QGPL/DIARY)")).messages, QStringList{refused});
    QCOMPARE(stranger->command(QStringLiteral("DLTF FILE(QGPL/DIARY)")).messages, QStringList{refused});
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
    QCOMPARE(stranger->execute(QStringLiteral("CREATE TABLE QGPL.DIARY (LINE VARCHAR(40))"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(maker->select(QStringLiteral("SELECT * FROM QGPL.DIARY")).messages, QStringList{refused});
    // A table made in a transaction rolled back is nobody's.
    QCOMPARE(maker->execute(QStringLiteral("CREATE TABLE QGPL.DRAFT (A INTEGER)")).messages, QStringList());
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
    const QStringList attempts = {
        QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', 'OTHER', 'YES')"),
        QStringLiteral("DELETE FROM YKDATA/YKPRIVUSR WHERE USERID = 'OTHER'"),
        QStringLiteral("UPDATE YKDATA.YKPRIVUSR SET AUTH = 'YES'"),
    };
    for (const QString &statement : attempts)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList{refused});
    QCOMPARE(count(QStringLiteral("YKDATA"), QStringLiteral("SELECT COUNT(*) FROM YKPRIVUSR WHERE USERID = 'OTHER' "
                                                            "AND AUTH = 'NO'")),
             1);
    // Still refused the data library's tables it may not change.
    QCOMPARE(client->execute(QStringLiteral("DELETE FROM YKDATA.YKOBJCAT"), QStringLiteral("YKSQLEXEC0")).messages,
             QStringList{refusedObject.arg(QStringLiteral("YKOBJCAT"), QStringLiteral("YKDATA"))});

    // The security officer changes the privileges, and they hold at once.
    auto security = signedOn(officer);
    QVERIFY(security);
    QCOMPARE(security->execute(QStringLiteral("UPDATE YKPRIVUSR SET AUTH = 'YES' WHERE USERID = 'OTHER'"),
                               QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(client->execute(QStringLiteral("UPDATE YKDATA.YKOBJCAT SET TEXT = TEXT"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    QCOMPARE(security->execute(QStringLiteral("UPDATE YKPRIVUSR SET AUTH = 'NO' WHERE USERID = 'OTHER'"),
                               QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
}

void tst_Authority::commandLogIsTheOfficersToRead()
{
    auto client = signedOn(owner);
    QVERIFY(client);
    QCOMPARE(client->command(QStringLiteral("SNDPGMMSG MSG('private note')")).messages, QStringList());
    auto snoop = signedOn(other);
    QVERIFY(snoop);
    QCOMPARE(snoop->select(QStringLiteral("SELECT COMMAND FROM YKDATA.YKCMDLOG")).messages,
             QStringList{refusedObject.arg(QStringLiteral("YKCMDLOG"), QStringLiteral("YKDATA"))});
    QCOMPARE(snoop->select(QStringLiteral("SELECT * FROM YKDATA.YKCMDLOG")).records.size(), 0);
    auto security = signedOn(officer);
    QVERIFY(security);
    const CallReply read = security->select(QStringLiteral("SELECT COMMAND FROM YKDATA.YKCMDLOG"));
    QCOMPARE(read.messages, QStringList());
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
    QCOMPARE(client->command(QStringLiteral("CLRLIB LIB(OWNLIB)")).messages,
             QStringList{QStringLiteral("CPF2189 - Not authorized to object LEDGER in OWNLIB type *FILE.")});
    for (const QString &command : refusedCommands) {
        const CallReply reply = command.startsWith(QLatin1String("CALL"))
            ? client->execute(command, QStringLiteral("YKSQLEXEC0"))
            : client->command(command);
        QCOMPARE(reply.messages, QStringList{refusedObject.arg(QStringLiteral("LEDGER"), QStringLiteral("OWNLIB"))});
    }
    QCOMPARE(count(QStringLiteral("OWNLIB"), QStringLiteral("SELECT COUNT(*) FROM LEDGER")), 2);
}

QTEST_GUILESS_MAIN(tst_Authority)
#include "tst_Authority.moc"
