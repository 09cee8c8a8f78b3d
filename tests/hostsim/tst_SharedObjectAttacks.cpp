// What the host's users share holds against each other, tried over real TCP as an
// attacker would, from the same PC and from another (127.0.0.2): the OneWorld files
// change only with their privilege, a push speaks only for its own PC, waits need the
// authority of what they wait on and are bounded, another job's statement is its
// owner's business, sign-on answers tell nothing of which profiles exist and never lock
// the security officer out, a session gets its database back, and no message names
// where the host's files lie.

#include "tests/hostsim/HostClient.h"

#include "hostaccess/wire/TcpRows.h"
#include "hostaccess/wire/WireConstants.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/ObjectLocks.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

namespace {

const QString password = QStringLiteral("Shared-1");
const QString attacker = QStringLiteral("MALLORY");
const QString victim = QStringLiteral("ALICE");
const QString officer = QStringLiteral("QSECOFR");
const QString jdeAdmin = QStringLiteral("OWADMIN"); // holds EDITJDEINI
const QString operatorUser = QStringLiteral("OPERATOR"); // holds *JOBCTL
const QHostAddress anotherPc(QStringLiteral("127.0.0.2"));

// value(0) gives an empty string when the reply has no messages, so callers can test the text
// without checking the size first.
QString firstMessage(const CallReply &reply)
{
    return reply.messages.value(0);
}

quint32 addressOf(const QHostAddress &address)
{
    return address.toIPv4Address();
}

// Lays the rows end to end in one buffer of TcpRows::RowLength bytes each and sends it with the
// claimed local address and the row count; three rows give a LIST of 3 * RowLength bytes. The
// declared length is at least 1, so an empty push still declares a one-byte parameter over an
// empty buffer.
QList<CallParm> push(const QList<TcpRows::Row> &rows, quint32 localIp)
{
    QByteArray list(int(rows.size()) * TcpRows::RowLength, '\0');
    for (int row = 0; row < rows.size(); ++row)
        TcpRows::writeRow(list.data() + row * TcpRows::RowLength, rows.at(row));
    return {{QStringLiteral("LOCALIP"), Wire::RemoteLong, 4, qint64(localIp)},
            {QStringLiteral("NUMELEMS"), Wire::RemoteShort, 2, int(rows.size())},
            {QStringLiteral("LIST"), Wire::RemoteByte, qint16(qMax(1, int(list.size()))), list}};
}

} // namespace

class tst_SharedObjectAttacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void oneWorldFilesChangeOnlyWithTheirPrivilege_data();
    void oneWorldFilesChangeOnlyWithTheirPrivilege();
    void aPushSpeaksOnlyForItsOwnPc_data();
    void aPushSpeaksOnlyForItsOwnPc();
    void pushesOfOnePcEvictNoOther();
    void waitsNeedTheAuthorityOfWhatTheyWaitOn_data();
    void waitsNeedTheAuthorityOfWhatTheyWaitOn();
    void qtempLocksAreEachJobsOwn();
    void waitObjectsAreBounded_data();
    void waitObjectsAreBounded();
    void mutexesGoWithTheirOwnersLastJob();
    void anotherJobsStatementIsItsOwnersBusiness_data();
    void anotherJobsStatementIsItsOwnersBusiness();
    void signOnAnswersTellNothingOfProfiles_data();
    void signOnAnswersTellNothingOfProfiles();
    void guessesNeverLockTheOfficerOut();
    void aSessionGetsItsDatabaseBack();
    void messagesNameNoMachinePath();

private:
    std::unique_ptr<HostClient> signedOn(const QString &user, const QHostAddress &from = QHostAddress()) const;
    // The victim signed on from another PC: its job, and its connection as that PC's push names it.
    std::unique_ptr<HostClient> victimOnAnotherPc(QString *job, TcpRows::Row *connection) const;
    // Runs SQL directly on the host's library files, without going through any session, so no
    // sign-on is needed.
    QueryResult query(const QString &library, const QString &sql) const { return m_host->query(library, sql); }
    // The listed job of that qualified name, as the officer's list shows it.
    QMap<QString, QString> listedJob(const QString &job, HostClient &lister) const;
    QString semaphoreValues(qint32 id) const;
    void deleteEverySet() const;

    // Declared before m_host, so the data directory is removed only after the simulator has been
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_SharedObjectAttacks::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    HostSettings settings;
    // Delays of 1 to 4 ms keep the failed-guess cases fast. Each user may keep 3 semaphore sets
    // totalling 1200 bytes, the host 5 sets, and each user 3 mutexes; the messages in
    // waitObjectsAreBounded quote these figures. No case reaches the 1 << 20 bounds.
    settings.signOnDelayMs = 1;
    settings.longestSignOnDelayMs = 4;
    settings.semaphoreSetsPerUser = {3, 1200};
    settings.semaphoreSetsPerHost = {5, 1 << 20};
    settings.mutexesPerUser = {3, 1 << 20};
    m_host = std::make_unique<HostSimulator>(m_dir.path(), settings);
    for (const QString &user : {attacker, victim, officer, jdeAdmin, operatorUser, QStringLiteral("BOB"),
                                QStringLiteral("CAROL")})
        QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->setSpecialAuthorities(operatorUser, {QStringLiteral("*JOBCTL")}));
    // This YKPRIVUSR row gives OWADMIN the EDITJDEINI privilege that the allowed update on JDESYS
    // relies on.
    QVERIFY(query(QStringLiteral("YKDATA"), QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('EDITJDEINI', 'OWADMIN', 'YES')"))
                .ok);
    // Made before start; aSessionGetsItsDatabaseBack counts its rows as a table any session may
    // read.
    QVERIFY(query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE QGPL.PUBLICWORK (N INTEGER)")).ok);
    QVERIFY(m_host->start());
}

void tst_SharedObjectAttacks::cleanup()
{
    // Sets outlive the jobs that made them, so they are deleted explicitly and not left to the end
    // of the jobs.
    deleteEverySet();
    QTRY_COMPARE(m_host->jobs().list().size(), 0);
}

std::unique_ptr<HostClient> tst_SharedObjectAttacks::signedOn(const QString &user, const QHostAddress &from) const
{
    auto client = std::make_unique<HostClient>();
    if (!client->connectTo(m_host->port(), from) || !client->signOn(user, password))
        return nullptr;
    return client;
}

std::unique_ptr<HostClient> tst_SharedObjectAttacks::victimOnAnotherPc(QString *job, TcpRows::Row *connection) const
{
    auto client = signedOn(victim, anotherPc);
    if (client) {
        *job = m_host->calls().last().job;
        *connection = {TcpRows::Established, addressOf(anotherPc), client->localPort(),
                       addressOf(QHostAddress::LocalHost), m_host->port(), 4242};
    }
    return client;
}

QMap<QString, QString> tst_SharedObjectAttacks::listedJob(const QString &job, HostClient &lister) const
{
    // Passes JOBTYPE "S" and matches rows on QUALJOB. An empty map means the job was not listed,
    // and then every value read from it is empty.
    const CallReply reply = lister.call(QStringLiteral("YKACTODBC"), {{"JOBTYPE", Wire::RemoteChar, 1, "S"}});
    for (const QMap<QString, QString> &row : reply.namedRecords()) {
        if (row.value(QStringLiteral("QUALJOB")) == job)
            return row;
    }
    return {};
}

QString tst_SharedObjectAttacks::semaphoreValues(qint32 id) const
{
    // Signs QSECOFR on afresh for each call and lists the sets with OPTION 2. An empty result
    // means set id was not listed; a failed sign-on returns a text that no SEMVALUES could equal.
    const auto lister = signedOn(officer);
    if (!lister)
        return QStringLiteral("the officer cannot sign on");
    const CallReply sets = lister->call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 2}});
    for (const QMap<QString, QString> &set : sets.namedRecords()) {
        if (set.value(QStringLiteral("SSID")).toInt() == id)
            return set.value(QStringLiteral("SEMVALUES"));
    }
    return {};
}

// The officer may delete every user's sets.
void tst_SharedObjectAttacks::deleteEverySet() const
{
    const auto lister = signedOn(officer);
    QVERIFY(lister);
    // OPTION 2 lists the sets and OPTION 3 deletes them. Each SSID is packed as a 4-byte
    // big-endian integer, so two sets give an 8-byte LIST with LISTCOUNT 2.
    QByteArray ids;
    int count = 0;
    for (const QMap<QString, QString> &set :
         lister->call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 2}}).namedRecords()) {
        char field[4];
        qToBigEndian(set.value(QStringLiteral("SSID")).toInt(), field);
        ids.append(field, 4);
        ++count;
    }
    // With no sets the delete call is skipped, so an empty LIST is never sent.
    if (count > 0)
        QCOMPARE(lister->call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 3},
                                                            {"LISTCOUNT", Wire::RemoteLong, 4, count},
                                                            {"LIST", Wire::RemoteByte, qint16(ids.size()), ids}})
                     .messages,
                 QStringList());
}

void tst_SharedObjectAttacks::oneWorldFilesChangeOnlyWithTheirPrivilege_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("requests"); // SQL, or a command after "CMD "; the last one decides
    QTest::addColumn<bool>("refused");
    // Each refused row ends on a write to JDESYS, whether by copy, clear, retrieved query, alias,
    // new member, new file, insert, delete or drop. The two allowed rows check that anyone may
    // read and that OWADMIN's privilege lets an update through.
    QTest::newRow("JDE.INI replaced by a copy")
        << attacker
        << QStringList{"CMD CRTSRCPF FILE(QGPL/EVIL) MBR(JDE)", "INSERT INTO QGPL.EVIL VALUES ('JDE', 1, 0, 'Server=EVIL')",
                       "CMD CPYF FROMFILE(QGPL/EVIL) TOFILE(JDESYS/INI) FROMMBR(JDE) TOMBR(JDE) MBROPT(*REPLACE)"}
        << true;
    QTest::newRow("JDE.INI cleared") << attacker << QStringList{"CMD CLRPFM FILE(JDESYS/INI) MBR(JDE)"} << true;
    QTest::newRow("JDE.INI replaced by a retrieved query")
        << attacker
        << QStringList{"CMD RTVQMQRY QMQRY(SAMPLE/ORDQM) SRCFILE(JDESYS/INI) SRCMBR(JDE) ALWQRYDFN(*NO)"} << true;
    // The alias lives in MALLORY's own QTEMP, so the insert through it must still be judged
    // against JDESYS/INI.
    QTest::newRow("JDE.INI written through an alias")
        << attacker
        << QStringList{"CREATE ALIAS QTEMP/MYINI FOR JDESYS/INI (JDE)",
                       "INSERT INTO QTEMP/MYINI VALUES(99, 0, 'Server=EVIL')"}
        << true;
    QTest::newRow("a member added") << attacker << QStringList{"CMD ADDPFM FILE(JDESYS/INI) MBR(EVIL)"} << true;
    QTest::newRow("a source file made") << attacker << QStringList{"CMD CRTSRCPF FILE(JDESYS/EVIL)"} << true;
    QTest::newRow("joining a OneWorld group")
        << attacker << QStringList{"INSERT INTO JDESYS.F0092 VALUES ('MALLORY', 'ACCTGRP', 'Clerk')"} << true;
    QTest::newRow("the security file emptied") << attacker << QStringList{"DELETE FROM JDESYS.F98OWSEC"} << true;
    QTest::newRow("the user table dropped") << attacker << QStringList{"CMD DLTF FILE(JDESYS/F0092)"} << true;
    QTest::newRow("everyone reads them") << attacker << QStringList{"SELECT COUNT(*) FROM JDESYS.F0092"} << false;
    // The update sets ULDESC to itself, so it succeeds and still leaves the snapshot unchanged.
    QTest::newRow("the privilege changes them")
        << jdeAdmin
        << QStringList{"UPDATE JDESYS.F0092 SET ULDESC = ULDESC WHERE ULUSER = 'JSMITH'"} << false;
}

void tst_SharedObjectAttacks::oneWorldFilesChangeOnlyWithTheirPrivilege()
{
    QFETCH(QString, user);
    QFETCH(QStringList, requests);
    QFETCH(bool, refused);
    // Concatenates the INI members and the F0092 rows and counts F98OWSEC and the schema entries.
    // A changed line, a cleared member, a new member, or a file made or dropped each change the
    // result.
    const auto snapshot = [this] {
        return query(QStringLiteral("JDESYS"),
                     QStringLiteral("SELECT (SELECT GROUP_CONCAT(SRCMBR || SRCDTA, '|') FROM INI), "
                                    "(SELECT GROUP_CONCAT(ULUSER || ULUGRP || ULDESC, '|') FROM F0092), "
                                    "(SELECT COUNT(*) FROM F98OWSEC), (SELECT COUNT(*) FROM sqlite_master)"))
            .rows;
    };
    const auto before = snapshot();
    auto client = signedOn(user);
    QVERIFY(client);
    CallReply reply;
    for (const QString &request : requests) {
        // The same routing as the other file's send helper, but without the TXN form.
        reply = request.startsWith(QLatin1String("CMD ")) ? client->command(request.mid(4))
              : request.startsWith(QLatin1String("SELECT")) ? client->select(request)
                                                            : client->execute(request, QStringLiteral("YKSQLEXEC0"));
        QVERIFY(reply.complete);
    }
    // Only the first message of the last reply decides the outcome; an allowed row needs that
    // reply to carry no messages at all.
    if (refused)
        QVERIFY2(firstMessage(reply).contains(QLatin1String("Not authorized to object")), qPrintable(firstMessage(reply)));
    else
        QCOMPARE(reply.messages, QStringList());
    // Refused or allowed, JDESYS must read as before; the allowed update writes back the same
    // value.
    QCOMPARE(snapshot(), before);
}

void tst_SharedObjectAttacks::aPushSpeaksOnlyForItsOwnPc_data()
{
    QTest::addColumn<bool>("claimTheVictimsAddress"); // LOCALIP names the victim's PC
    QTest::addColumn<bool>("victimPushedFirst");
    QTest::newRow("the pusher's own LOCALIP") << false << false;
    // The first row claims MALLORY's own address and the other two claim ALICE's 127.0.0.2. Only
    // the last row has ALICE push its own connection first.
    QTest::newRow("the victim's LOCALIP") << true << false;
    QTest::newRow("over the victim's own push") << true << true;
}

// A session from another PC is tied to a PC process only by what that PC pushed.
void tst_SharedObjectAttacks::aPushSpeaksOnlyForItsOwnPc()
{
    QFETCH(bool, claimTheVictimsAddress);
    QFETCH(bool, victimPushedFirst);
    QString aliceJob;
    TcpRows::Row aliceConnection;
    auto alice = victimOnAnotherPc(&aliceJob, &aliceConnection);
    QVERIFY(alice);
    if (victimPushedFirst)
        QCOMPARE(alice->call(QStringLiteral("YKIP"), push({aliceConnection}, addressOf(anotherPc))).messages,
                 QStringList());
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    TcpRows::Row forged = aliceConnection;
    forged.processId = 666;
    const quint32 localIp = claimTheVictimsAddress ? addressOf(anotherPc) : addressOf(QHostAddress::LocalHost);
    // The forged push itself gets no message. The check is on what the officer's listing shows
    // afterwards.
    QCOMPARE(mallory->call(QStringLiteral("YKIP"), push({forged}, localIp)).messages, QStringList());

    auto lister = signedOn(officer);
    QVERIFY(lister);
    const QMap<QString, QString> listed = listedJob(aliceJob, *lister);
    QCOMPARE(listed.value(QStringLiteral("IPADDR")), QStringLiteral("127.0.0.2"));
    QCOMPARE(listed.value(QStringLiteral("PCUSER")), victimPushedFirst ? victim : QString());
    QCOMPARE(listed.value(QStringLiteral("PCPID")), victimPushedFirst ? QStringLiteral("4242") : QStringLiteral("0"));
}

// However much one PC pushes, what another PC pushed stays.
void tst_SharedObjectAttacks::pushesOfOnePcEvictNoOther()
{
    QString aliceJob;
    TcpRows::Row aliceConnection;
    auto alice = victimOnAnotherPc(&aliceJob, &aliceConnection);
    QVERIFY(alice);
    // ALICE first pushes its own connection, which gives its job PCPID 4242.
    QCOMPARE(alice->call(QStringLiteral("YKIP"), push({aliceConnection}, addressOf(anotherPc))).messages, QStringList());
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // 80 pushes of 1361 rows each, 108880 rows in all. Within a push every row has a distinct
    // local port, (call * rows + row) mod 65536, and the remote address differs from one push to
    // the next.
    constexpr int rows = 1361;
    QList<TcpRows::Row> flood;
    for (int call = 0; call < 80; ++call) {
        flood.clear();
        for (int row = 0; row < rows; ++row)
            flood.append({TcpRows::Established, addressOf(QHostAddress::LocalHost), quint32(call * rows + row) % 65536,
                          quint32(0x0A000000 + call), m_host->port(), 1});
        QCOMPARE(mallory->call(QStringLiteral("YKIP"), push(flood, addressOf(QHostAddress::LocalHost))).messages,
                 QStringList());
    }
    auto lister = signedOn(officer);
    QVERIFY(lister);
    // After the flood, ALICE's job must still list the 4242 it pushed.
    QCOMPARE(listedJob(aliceJob, *lister).value(QStringLiteral("PCPID")), QStringLiteral("4242"));
}

void tst_SharedObjectAttacks::waitsNeedTheAuthorityOfWhatTheyWaitOn_data()
{
    QTest::addColumn<QString>("command"); // the attacker's
    QTest::addColumn<QString>("message");
    // The three refusals differ: an existing file MALLORY may not read, a file that does not
    // exist, and a set that ALICE owns. Each has its own exact message.
    QTest::newRow("an exclusive lock on a table it may not read")
        << "ALCOBJ OBJ((QGPL/PRIVATE *FILE *EXCL)) WAIT(0)"
        << "CPF2189 - Not authorized to object PRIVATE in QGPL type *FILE.";
    QTest::newRow("a lock on a file that does not exist") << "ALCOBJ OBJ((QGPL/NOSUCH *FILE *SHRRD)) WAIT(0)"
                                                          << "CPF9801 - Object NOSUCH in library QGPL not found.";
    QTest::newRow("taking from another user's semaphore") << "WAITSEM SSID(300) SEMNUM(0) VALUE(3) WAIT(0)"
                                                          << "CPF9802 - Not authorized to semaphore set 300.";
}

void tst_SharedObjectAttacks::waitsNeedTheAuthorityOfWhatTheyWaitOn()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    auto alice = signedOn(victim);
    QVERIFY(alice);
    // ALICE makes PRIVATE and set 300 with value 3. The scope guard drops PRIVATE even if a check
    // fails first, because cleanup deletes sets but no QGPL tables.
    QCOMPARE(alice->execute(QStringLiteral("CREATE TABLE QGPL.PRIVATE (SECRET INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                 .messages,
             QStringList());
    const auto dropPrivate = qScopeGuard([&] {
        alice->execute(QStringLiteral("DROP TABLE QGPL.PRIVATE"), QStringLiteral("YKSQLEXEC0"));
    });
    QCOMPARE(alice->command(QStringLiteral("CRTSEMSET SSID(300) VALUE(3)")).messages, QStringList());
    auto mallory = signedOn(attacker);
    QVERIFY(mallory);
    // The reply must be exactly the one refusal and nothing else.
    QCOMPARE(mallory->command(command).messages, QStringList{message});
    // The owner is not held up, and keeps what is its own.
    QCOMPARE(alice->command(QStringLiteral("ALCOBJ OBJ((QGPL/PRIVATE *FILE *EXCL)) WAIT(0)")).messages, QStringList());
    QCOMPARE(alice->command(QStringLiteral("DLCOBJ OBJ((QGPL/PRIVATE *FILE *EXCL))")).messages, QStringList());
    // The set still holds 3, so the refused WAITSEM took nothing from it.
    QCOMPARE(semaphoreValues(300), QStringLiteral("3"));
}

// The same name in two jobs' QTEMP is two objects: one job's exclusive lock holds no
// other job up, while two locks of one job's QTEMP object still meet.
void tst_SharedObjectAttacks::qtempLocksAreEachJobsOwn()
{
    auto alice = signedOn(victim);
    auto mallory = signedOn(attacker);
    QVERIFY(alice && mallory);
    const QString lock = QStringLiteral("ALCOBJ OBJ((QTEMP/TMPX *FILE *EXCL)) WAIT(0)");
    // MALLORY locks its TMPX first with *EXCL and WAIT(0), so ALICE's lock succeeding shows the
    // two jobs do not share one object.
    for (HostClient *client : {mallory.get(), alice.get()}) {
        QCOMPARE(client->execute(QStringLiteral("CREATE TABLE QTEMP.TMPX (A INTEGER)"), QStringLiteral("YKSQLEXEC0"))
                     .messages,
                 QStringList());
        QCOMPARE(client->command(lock).messages, QStringList());
    }
    // Returns the first job whose current user matches, so it depends on ALICE having a single job
    // at this point.
    const auto job = [this](const QString &user) {
        for (const auto &each : m_host->jobs().list()) {
            if (each->status().currentUser == user)
                return each->qualifiedName();
        }
        return QString();
    };
    // ObjectLocks reads lock state from the data directory. The object name is compared exactly,
    // trailing space included, and no conflict may be recorded.
    QCOMPARE(ObjectLocks(m_host->dataDir()).heldBy(job(victim)).value(0).object, QStringLiteral("QTEMP/TMPX "));
    QVERIFY(ObjectLocks(m_host->dataDir()).conflicts().isEmpty());
}

void tst_SharedObjectAttacks::waitObjectsAreBounded_data()
{
    QTest::addColumn<QStringList>("commands"); // "USER command" each; the last one is refused with `message`
    QTest::addColumn<QString>("message");
    // The one-user rows fail on the fourth set or mutex against the per-user limit of 3. The bytes
    // row fails on its first set, since 65535 semaphores exceed 1200 bytes on their own. The host
    // row spreads six sets over four users so that no user passes 3 before the sixth meets the
    // host limit of 5.
    QTest::newRow("sets of one user")
        << QStringList{"MALLORY CRTSEMSET SSID(1)", "MALLORY CRTSEMSET SSID(2)", "MALLORY CRTSEMSET SSID(3)",
                       "MALLORY CRTSEMSET SSID(4)"}
        << "CPF9898 - User MALLORY keeps 3 semaphore sets of 780 bytes; a user may keep 3 of 1200 bytes.";
    QTest::newRow("the bytes of one user's sets")
        << QStringList{"MALLORY CRTSEMSET SSID(1) NBRSEM(65535)"}
        << "CPF9898 - User MALLORY keeps 0 semaphore sets of 0 bytes; a user may keep 3 of 1200 bytes.";
    QTest::newRow("sets of the host")
        << QStringList{"MALLORY CRTSEMSET SSID(1)", "MALLORY CRTSEMSET SSID(2)", "ALICE CRTSEMSET SSID(3)",
                       "ALICE CRTSEMSET SSID(4)", "BOB CRTSEMSET SSID(5)", "CAROL CRTSEMSET SSID(6)"}
        << "CPF9898 - The host keeps 5 semaphore sets";
    QTest::newRow("mutexes of one user")
        << QStringList{"MALLORY CRTMTX MTX(M1)", "MALLORY CRTMTX MTX(M2)", "MALLORY CRTMTX MTX(M3)",
                       "MALLORY CRTMTX MTX(M4)"}
        << "CPF9898 - User MALLORY keeps 3 mutexes";
    // HERS belongs to ALICE, so MALLORY's delete is refused as unauthorized rather than reported
    // as not found.
    QTest::newRow("another user's mutex is not deleted")
        << QStringList{"ALICE CRTMTX MTX(HERS)", "MALLORY DLTMTX MTX(HERS)"}
        << "CPF9802 - Not authorized to object HERS of type *MUTEX.";
}

// Each user's sessions stay until the row's end, so that what they made counts together.
void tst_SharedObjectAttacks::waitObjectsAreBounded()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, message);
    // One session per user, signed on at that user's first command and kept until the row ends.
    // shared_ptr lets the map take the unique_ptr that signedOn returns.
    QMap<QString, std::shared_ptr<HostClient>> sessions;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        // "ALICE CRTMTX MTX(HERS)" splits into the user ALICE and the command "CRTMTX MTX(HERS)".
        const QString user = commands.at(i).section(u' ', 0, 0);
        if (!sessions.contains(user))
            sessions.insert(user, signedOn(user));
        QVERIFY(sessions.value(user));
        const CallReply reply = sessions.value(user)->command(commands.at(i).section(u' ', 1));
        // Every command but the last must succeed silently. The last must give one message that
        // begins with the expected text, which in the host row stops before the figures.
        if (i + 1 < commands.size()) {
            QCOMPARE(reply.messages, QStringList());
            continue;
        }
        QCOMPARE(reply.messages.size(), 1);
        QVERIFY2(reply.messages.first().startsWith(message), qPrintable(reply.messages.first()));
    }
    // Deleted, its room is free again.
    if (commands.first().contains(QLatin1String("CRTMTX"))) {
        // QMap orders sessions by user name, so first() is MALLORY in the one-user row and ALICE
        // in the HERS row, in both cases the owner of the first mutex. section('(', 1).chopped(1)
        // turns "MALLORY CRTMTX MTX(M1)" into M1.
        const auto owner = sessions.first();
        QCOMPARE(owner->command(QStringLiteral("DLTMTX MTX(%1)").arg(commands.first().section(u'(', 1).chopped(1)))
                     .messages,
                 QStringList());
    }
}

// A mutex lives in its owner's jobs, as a host's lives in its creator's process; a
// semaphore set outlives them, as a host's does, until it is deleted.
void tst_SharedObjectAttacks::mutexesGoWithTheirOwnersLastJob()
{
    {
        // MALLORY's session ends with this block. Once no job is left, ALICE can make a mutex
        // named GONE, which shows MALLORY's mutex went with its job, while set 77 still holds 2.
        auto mallory = signedOn(attacker);
        QVERIFY(mallory);
        QCOMPARE(mallory->command(QStringLiteral("CRTMTX MTX(GONE)")).messages, QStringList());
        QCOMPARE(mallory->command(QStringLiteral("CRTSEMSET SSID(77) VALUE(2)")).messages, QStringList());
    }
    QTRY_COMPARE(m_host->jobs().list().size(), 0);
    auto alice = signedOn(victim);
    QVERIFY(alice);
    QCOMPARE(alice->command(QStringLiteral("CRTMTX MTX(GONE)")).messages, QStringList());
    QCOMPARE(alice->command(QStringLiteral("DLTMTX MTX(GONE)")).messages, QStringList());
    QCOMPARE(semaphoreValues(77), QStringLiteral("2"));
}

void tst_SharedObjectAttacks::anotherJobsStatementIsItsOwnersBusiness_data()
{
    QTest::addColumn<QString>("lister");
    QTest::addColumn<bool>("shown");
    QTest::newRow("another user") << attacker << false;
    QTest::newRow("the job's own user") << victim << true;
    QTest::newRow("job control") << operatorUser << true;
    QTest::newRow("the security officer") << officer << true;
}

void tst_SharedObjectAttacks::anotherJobsStatementIsItsOwnersBusiness()
{
    QFETCH(QString, lister);
    QFETCH(bool, shown);
    // ALICE's job name is read from the last recorded call right after sign-on. The secret select
    // runs before any lister signs on, so it is the job's last statement.
    auto alice = signedOn(victim);
    QVERIFY(alice);
    const QString aliceJob = m_host->calls().last().job;
    const QString secret = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.CUSTOMER WHERE NAME = 'secret plans'");
    QCOMPARE(alice->select(secret).messages, QStringList());
    auto listing = signedOn(lister);
    QVERIFY(listing);
    const QMap<QString, QString> listed = listedJob(aliceJob, *listing);
    QCOMPARE(listed.value(QStringLiteral("PROFILE")), victim);
    // PROFILE shows ALICE to every lister, but LASTSQL holds the statement only for ALICE,
    // OPERATOR and QSECOFR, and is empty for MALLORY.
    QCOMPARE(listed.value(QStringLiteral("LASTSQL")), shown ? secret : QString());
}

void tst_SharedObjectAttacks::signOnAnswersTellNothingOfProfiles_data()
{
    QTest::addColumn<QString>("profile");
    QTest::newRow("a profile that does not exist") << "NOBODY";
    QTest::newRow("a disabled profile") << "BOB";
}

// A wrong password gets the same answer whether the profile exists, is disabled or not.
void tst_SharedObjectAttacks::signOnAnswersTellNothingOfProfiles()
{
    QFETCH(QString, profile);
    // Six failed guesses at BOB come before the check in both rows; BOB is the row's disabled
    // profile, and enableUser at the end restores BOB for the next row.
    for (int guess = 0; guess < 6; ++guess) {
        HostClient client;
        QVERIFY(client.connectTo(m_host->port()));
        QVERIFY(!client.signOn(QStringLiteral("BOB"), QStringLiteral("guess %1").arg(guess)));
    }
    // Past the throttle's few milliseconds here: the password is checked again.
    QTest::qWait(10);
    HostClient client;
    QVERIFY(client.connectTo(m_host->port()));
    // YKSIGNON is called directly so the raw reply can be compared. The profile that does not
    // exist and the disabled one must each get the same CPF22E2 text naming the profile.
    const CallReply reply = client.call(QStringLiteral("YKSIGNON"), {{"USERID", Wire::RemoteVChar, 12, profile},
                                                                     {"PW", Wire::RemoteVChar, 130, "wrong"}});
    QCOMPARE(reply.messages, QStringList{QStringLiteral("CPF22E2 - Password not correct for user profile %1.").arg(profile)});
    QVERIFY(m_host->enableUser(QStringLiteral("BOB")));
}

// Anyone may guess at the security officer's password: it is slowed, never disabled.
void tst_SharedObjectAttacks::guessesNeverLockTheOfficerOut()
{
    for (int guess = 0; guess < 12; ++guess) {
        HostClient client;
        QVERIFY(client.connectTo(m_host->port(), anotherPc));
        QVERIFY(!client.signOn(officer, QStringLiteral("guess %1").arg(guess)));
    }
    QVERIFY(signedOn(officer));
}

// A session that signs on while its database cannot be opened gets it at its next
// statement once it can; here another file stands where a library's write-ahead log goes.
void tst_SharedObjectAttacks::aSessionGetsItsDatabaseBack()
{
    {
        // The host keeps the libraries it started with open: one made since is not.
        auto maker = signedOn(attacker);
        QVERIFY(maker);
        QCOMPARE(maker->command(QStringLiteral("CRTLIB LIB(LATELIB)")).messages, QStringList());
    }
    // Waits for MALLORY's job to end so that no session keeps LATELIB open.
    QTRY_COMPARE(m_host->jobs().list().size(), 0);
    // libraryFile is the library's database path. SQLite puts its write-ahead log at that path
    // plus -wal, and a directory standing there keeps the database from opening.
    const QString wal = m_host->libraryFile(QStringLiteral("LATELIB")) + QStringLiteral("-wal");
    // An existing -wal file means a connection still has the library open, so the blocking
    // directory could not stand in its place and the case is skipped.
    if (QFileInfo::exists(wal))
        QSKIP("a connection of the host keeps the library open");
    QVERIFY(QDir().mkdir(wal));
    // The guard removes the directory if a check fails first. It is dismissed below so that the
    // removal itself can be checked.
    auto removeWal = qScopeGuard([&] { QDir().rmdir(wal); });
    auto alice = signedOn(victim);
    QVERIFY(alice);
    // While the directory stands, the first read must fail with some message.
    QVERIFY(!alice->select(QStringLiteral("SELECT COUNT(*) FROM QGPL.PUBLICWORK")).messages.isEmpty());
    // The policies are reloaded all the same: they need none of the session's libraries.
    QCOMPARE(alice->call(QStringLiteral("YKAUDOPR"), {{"PROFILE", Wire::RemoteChar, 10, "*ALL"},
                                                      {"UPDATETYPE", Wire::RemoteChar, 9, "*ALL"}})
                 .messages,
             QStringList());
    removeWal.dismiss();
    QVERIFY(QDir().rmdir(wal));
    // The same session, with no new sign-on: the next statement must now reach the database.
    QCOMPARE(alice->select(QStringLiteral("SELECT COUNT(*) FROM QGPL.PUBLICWORK")).messages, QStringList());
}

// A file of the job's folder that exists but cannot be opened (no descriptor left here)
// is named as the job knows it.
void tst_SharedObjectAttacks::messagesNameNoMachinePath()
{
    // A log of the folder OneWorld writes to, as a job of it would leave one.
    QFile log(m_dir.path() + QStringLiteral("/ifs/JDESYS/log/jde.log"));
    // The log is written under ifs/JDESYS/log in the data directory, which the session reaches as
    // /JDESYS/log after CHGCURDIR.
    QVERIFY(log.open(QIODevice::WriteOnly) && log.write("1201/090012 JDENET_N started.\n") > 0);
    log.close();
    auto alice = signedOn(victim);
    QVERIFY(alice);
    QCOMPARE(alice->command(QStringLiteral("CHGCURDIR DIR('/JDESYS/log')")).messages, QStringList());
    const QList<CallParm> read = {{QStringLiteral("INPUTFILE"), Wire::RemoteChar, 64, QStringLiteral("jde.log")}};
    // A first read must succeed, so that the later failure can come only from the descriptor
    // limit.
    QVERIFY(alice->call(QStringLiteral("YKJDELOG"), read).messages.isEmpty());
    rlimit limit{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
    // dup(0) returns the lowest free descriptor. Closing it and setting the soft limit to that
    // number leaves no descriptor free below the limit, so the next open in this process fails. If
    // 0 to 11 are in use, dup gives 12 and the limit becomes 12.
    const int next = ::dup(0);
    QVERIFY(next >= 0);
    ::close(next);
    rlimit none = limit;
    none.rlim_cur = rlim_t(next);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &none) == 0);
    const CallReply reply = alice->call(QStringLiteral("YKJDELOG"), read);
    // The limit is restored right after the one call, before any check that could end the case
    // early.
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
    QCOMPARE(reply.messages,
             QStringList{QStringLiteral("CPFA0A1 - An input or output error occurred reading /JDESYS/log/jde.log.")});
    // The message names the file only by the path the job knows. It must not contain the temporary
    // directory's real path.
    QVERIFY(!reply.messages.first().contains(m_dir.path()));
}

QTEST_GUILESS_MAIN(tst_SharedObjectAttacks)
#include "tst_SharedObjectAttacks.moc"
