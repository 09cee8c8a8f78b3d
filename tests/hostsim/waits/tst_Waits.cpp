// Jobs waiting on one another over real TCP: object locks, mutexes and semaphore sets
// block the asking session (never the others) until the holder lets go, the limit
// passes or the waiting job ends; the wait lists name waiter and holder; posts and
// deletes of semaphore sets come as big-endian record lists and change all or nothing.

#include "tests/hostsim/workmanagement/JobSessions.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/jobs/ObjectLocks.h"

#include <QDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

const QString officer = QStringLiteral("QSECOFR");
const QString worker = QStringLiteral("WORKER");
const QString stranger = QStringLiteral("STRANGER");

const QString exclusive = QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *EXCL)) WAIT(0)");
const QString shared = QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *SHRRD)) WAIT(60)");

// Wraps one command string as the CMD parameter of a YKCMD call, in a variable text field of up to
// 2000 characters.
QList<CallParm> commandParms(const QString &text)
{
    return {{QStringLiteral("CMD"), Wire::RemoteVChar, 2000, text}};
}

// Writes each integer as four big-endian bytes, so records({10}) gives the bytes 00 00 00 0A. A
// post record is three integers (set, number, value) and a delete record is one (set).
QByteArray records(const QList<qint32> &integers)
{
    QByteArray bytes;
    for (const qint32 value : integers) {
        char field[4];
        qToBigEndian(value, field);
        bytes.append(field, 4);
    }
    return bytes;
}

// A count given as text goes as the host reads a number in a text field.
QList<CallParm> semaphoreAction(qint32 option, const QVariant &count, const QByteArray &list)
{
    // A text count lets a number too large for the four-byte field reach the host.
    const CallParm counted = count.typeId() == QMetaType::QString
        ? CallParm{QStringLiteral("LISTCOUNT"), Wire::RemoteVChar, 24, count}
        : CallParm{QStringLiteral("LISTCOUNT"), Wire::RemoteLong, 4, count};
    // OPTION picks the action. Option 1 lists waiters and option 2 lists sets, as the helpers
    // below use them, and the tests use 3 with one-integer records and 4 with three-integer
    // records.
    return {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, option},
            counted,
            {QStringLiteral("LIST"), Wire::RemoteByte, qint16(qMax<qsizetype>(1, list.size())), list}};
}

// A session that has sent a request and not yet read its reply.
struct Waiting
{
    // Null when the sign-on failed, and then the request was never sent.
    std::unique_ptr<HostClient> client;
    QString job;
    QString command;

    // Reads the reply to the request that startWaiting sent. It names the same program and
    // parameters.
    CallReply reply() { return client->receive(QStringLiteral("YKCMD"), commandParms(command)); }
};

} // namespace

// Every test runs its extra sessions beside m_lister, the officer's session, which lists waits and
// ends or holds jobs. cleanup waits until only that session's job remains and no lock waits are
// listed, so each test starts with no locks held.
class tst_Waits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void lockWaiterGoesOnWhenTheHolderLetsGo_data();
    void lockWaiterGoesOnWhenTheHolderLetsGo();
    void heldWaiterTakesTheLockOnlyOnceReleased();
    void endedWaiterEndsItsSession();
    void everyWaitHasALimit_data();
    void everyWaitHasALimit();
    void lockWaitsCountInTheJobList();
    void mutexPassesToTheWaiterWhenItsHolderEnds();
    void postWakesTheWaitersItsValuesAllowInOrder();
    void deleteEndsTheWaitsWithTheHostsError();
    void badListsChangeNothing_data();
    void badListsChangeNothing();

private:
    std::unique_ptr<HostClient> signedOn(const QString &user = worker) const;
    // Signs on and sends `command`, which is to wait.
    Waiting startWaiting(const QString &command) const;
    // The rows of a wait list, trimmed.
    QList<QStringList> listed(const QString &program, const QList<CallParm> &parms) const;
    QList<QStringList> lockWaits() const;
    // The values of one set's semaphores, blank separated; empty when it is gone.
    QString semaphoreValues(qint32 id) const;

    JobSessions m_sessions;
    std::unique_ptr<HostClient> m_lister;
};

void tst_Waits::initTestCase()
{
    // Sets up the three profiles, and makes table QGPL.WORK before the host starts, so that ALCOBJ
    // has a file to lock.
    QVERIFY(m_sessions.create({officer, worker, stranger}));
    QVERIFY(HostSimulator(m_sessions.path()).query(QStringLiteral("QGPL"), QStringLiteral("CREATE TABLE WORK (N INTEGER)")).ok);
    QVERIFY(m_sessions.start({}));
    m_lister = signedOn(officer);
    QVERIFY(m_lister);
    // Mutex LIMITED is made once here, by the officer, for the limit tests.
    QCOMPARE(m_lister->command(QStringLiteral("CRTMTX MTX(LIMITED)")).messages, QStringList());
    // The worker's, for the waits that run out and the lists that must change nothing.
    QCOMPARE(signedOn()->command(QStringLiteral("CRTSEMSET SSID(20) VALUE(0)")).messages, QStringList());
}

void tst_Waits::cleanup()
{
    // Every test's jobs are gone with their locks before the next begins.
    QTRY_COMPARE(m_sessions.host().jobs().list().size(), 1);
    QCOMPARE(lockWaits(), QList<QStringList>());
}

std::unique_ptr<HostClient> tst_Waits::signedOn(const QString &user) const
{
    return m_sessions.signedOn(user);
}

Waiting tst_Waits::startWaiting(const QString &command) const
{
    // The job is read from the host's last call right after sign-on, before the command is sent or
    // any other session calls, so that it is this session's job.
    Waiting waiting{signedOn(), {}, command};
    if (waiting.client) {
        waiting.job = m_sessions.host().calls().last().job;
        waiting.client->send(QStringLiteral("YKCMD"), commandParms(command));
    }
    return waiting;
}

QList<QStringList> tst_Waits::listed(const QString &program, const QList<CallParm> &parms) const
{
    const CallReply reply = m_lister->call(program, parms);
    QList<QStringList> rows;
    // Trims every field so that padded text fields compare with plain strings.
    for (const QStringList &record : reply.records) {
        QStringList row;
        for (const QString &value : record)
            row << value.trimmed();
        rows << row;
    }
    return rows;
}

QList<QStringList> tst_Waits::lockWaits() const
{
    // The job name, user and number all go as 11 blanks. The tests and cleanup read the rows as
    // every lock wait in the host.
    const QString blank(11, u' ');
    return listed(QStringLiteral("YKLOCKCF"), {{QStringLiteral("JOBNAME"), Wire::RemoteChar, 11, blank},
                                               {QStringLiteral("JOBUSER"), Wire::RemoteChar, 11, blank},
                                               {QStringLiteral("JOBNUM"), Wire::RemoteChar, 11, blank}});
}

QString tst_Waits::semaphoreValues(qint32 id) const
{
    // Option 2 lists the sets. The first column is the set's id and the fourth holds its values.
    for (const QStringList &row : listed(QStringLiteral("YKSEMWAIT"), {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 2}})) {
        if (row.value(0) == QString::number(id))
            return row.value(3);
    }
    return {};
}

void tst_Waits::lockWaiterGoesOnWhenTheHolderLetsGo_data()
{
    QTest::addColumn<QString>("letGo");
    // Three ways for the holder to let go: deallocate, have its job ended by the lister, or drop
    // its client.
    QTest::newRow("the holder deallocates") << QStringLiteral("DLCOBJ");
    QTest::newRow("the holder's job is ended") << QStringLiteral("ENDJOB");
    QTest::newRow("the holder's client leaves") << QStringLiteral("leave");
}

void tst_Waits::lockWaiterGoesOnWhenTheHolderLetsGo()
{
    QFETCH(QString, letGo);
    auto holder = signedOn();
    QVERIFY(holder);
    const QString holderJob = m_sessions.host().calls().last().job;
    // The holder takes an exclusive lock with no wait, so the waiter's shared request with a
    // 60-second limit must wait.
    QCOMPARE(holder->command(exclusive).messages, QStringList());
    Waiting waiter = startWaiting(shared);
    QVERIFY(waiter.client);

    // Retried until the waiter's request has reached the host and is listed.
    QTRY_COMPARE(lockWaits().size(), 1);
    const QStringList row = lockWaits().first();
    const QStringList waiterParts = waiter.job.split(u'/');
    const QStringList holderParts = holderJob.split(u'/');
    // Beside each job (number/QUSER/RIZEDIVI for a session) the profile it works for.
    QCOMPARE(row, (QStringList{waiterParts[0], waiterParts[1], waiterParts[2], "LCKW", worker, "QGPL/WORK", "",
                               "*SHRRD", holderParts[0], holderParts[1], holderParts[2], "SELW", worker, "*EXCL",
                               row.last()}));
    // Other sessions are served meanwhile: the lister just was.
    if (letGo == QLatin1String("DLCOBJ"))
        QCOMPARE(holder->command(QStringLiteral("DLCOBJ OBJ((QGPL/WORK *FILE *EXCL))")).messages, QStringList());
    else if (letGo == QLatin1String("ENDJOB"))
        QCOMPARE(m_lister->command("ENDJOB JOB(" + holderJob + ") OPTION(*IMMED)").messages, QStringList());
    else
        holder.reset();

    // Whichever way the holder let go, the waiter's reply comes complete with no messages.
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    const ObjectLocks locks(QDir(m_sessions.path()).absolutePath());
    // The waiter now holds exactly one lock.
    QCOMPARE(locks.heldBy(waiter.job).size(), 1);
    QCOMPARE(lockWaits(), QList<QStringList>());
}

void tst_Waits::heldWaiterTakesTheLockOnlyOnceReleased()
{
    auto holder = signedOn();
    QVERIFY(holder);
    QCOMPARE(holder->command(exclusive).messages, QStringList());
    Waiting waiter = startWaiting(shared);
    QTRY_COMPARE(lockWaits().size(), 1);

    // The waiter's job is held while it is still waiting, and its status column then reads HLD.
    QCOMPARE(m_lister->command("HLDJOB JOB(" + waiter.job + ")").messages, QStringList());
    QCOMPARE(lockWaits().first().value(3), QStringLiteral("HLD"));
    QCOMPARE(holder->command(QStringLiteral("DLCOBJ OBJ((QGPL/WORK *FILE *EXCL))")).messages, QStringList());
    // Held, it takes nothing: the holder's lock went, the waiter has none yet.
    const ObjectLocks locks(QDir(m_sessions.path()).absolutePath());
    // Releasing the lock while the waiter is held gives the waiter nothing.
    QCOMPARE(locks.heldBy(waiter.job).size(), 0);

    QCOMPARE(m_lister->command("RLSJOB JOB(" + waiter.job + ")").messages, QStringList());
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    // Only after RLSJOB does the waiter take the lock and get its reply.
    QCOMPARE(locks.heldBy(waiter.job).size(), 1);
}

void tst_Waits::endedWaiterEndsItsSession()
{
    auto holder = signedOn();
    QVERIFY(holder);
    QCOMPARE(holder->command(exclusive).messages, QStringList());
    Waiting waiter = startWaiting(shared);
    QTRY_COMPARE(lockWaits().size(), 1);

    // Ending the waiting job immediately closes its connection from the host side, without the
    // waiter ever getting a reply.
    QCOMPARE(m_lister->command("ENDJOB JOB(" + waiter.job + ") OPTION(*IMMED)").messages, QStringList());
    QVERIFY(waiter.client->closedByHost());
    QTRY_VERIFY(!m_sessions.host().jobs().find(waiter.job));
    QCOMPARE(lockWaits(), QList<QStringList>());
    // The holder keeps its lock.
    QCOMPARE(ObjectLocks(QDir(m_sessions.path()).absolutePath()).heldBy(m_sessions.host().jobs().list().last()->qualifiedName()).size(), 1);
}

void tst_Waits::everyWaitHasALimit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // Each row must fail after WAIT(1) because the holder keeps the object and the mutex, or set
    // 20 stays at 0. Other rows fail at once on a bad WAIT value or an unknown object.
    QTest::newRow("lock") << QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *SHRRD)) WAIT(1)")
                          << QStringLiteral("Cannot allocate object WORK in library QGPL.");
    QTest::newRow("mutex") << QStringLiteral("LCKMTX MTX(LIMITED) WAIT(1)")
                           << QStringLiteral("Mutex LIMITED not locked within the wait time.");
    QTest::newRow("semaphore") << QStringLiteral("WAITSEM SSID(20) SEMNUM(0) VALUE(1) WAIT(1)")
                               << QStringLiteral("Semaphore 0 of set 20 not posted within the wait time.");
    QTest::newRow("a wait that is no number") << QStringLiteral("LCKMTX MTX(LIMITED) WAIT(SOON)")
                                              << QStringLiteral("Value 'SOON' for parameter WAIT not valid.");
    QTest::newRow("an unknown mutex") << QStringLiteral("LCKMTX MTX(NOSUCH) WAIT(1)")
                                      << QStringLiteral("Object NOSUCH of type *MUTEX not found.");
    QTest::newRow("an unknown semaphore") << QStringLiteral("WAITSEM SSID(20) SEMNUM(1) VALUE(1) WAIT(1)")
                                          << QStringLiteral("Semaphore 1 of set 20 not found.");
}

void tst_Waits::everyWaitHasALimit()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    auto holder = signedOn();
    QVERIFY(holder);
    QCOMPARE(holder->command(exclusive).messages, QStringList());
    // The holder also locks mutex LIMITED, so the mutex row cannot get it.
    QCOMPARE(holder->command(QStringLiteral("LCKMTX MTX(LIMITED) WAIT(0)")).messages, QStringList());

    auto waiter = signedOn();
    QVERIFY(waiter);
    const QStringList messages = waiter->command(command).messages;
    QCOMPARE(messages.size(), 1);
    // Only the end of the message is compared, so any message id in front of it passes.
    QVERIFY2(messages.first().endsWith(message), qPrintable(messages.first()));
    // The wait is over: nothing lists it.
    const QList<CallParm> waitersOption = {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 1}};
    // No semaphore wait remains listed once the command has returned.
    QCOMPARE(listed(QStringLiteral("YKSEMWAIT"), waitersOption), QList<QStringList>());
}

// A job's waits for object locks reach the list of active jobs, their time near the
// wait's limit; what the host does not measure is not listed at all.
void tst_Waits::lockWaitsCountInTheJobList()
{
    auto holder = signedOn();
    QVERIFY(holder);
    const QString holderJob = m_sessions.host().calls().last().job;
    QCOMPARE(holder->command(exclusive).messages, QStringList());
    auto waiter = signedOn();
    QVERIFY(waiter);
    const QString waiterJob = m_sessions.host().calls().last().job;
    // Two waits of one second each, both of which run out with one message.
    for (int wait = 0; wait < 2; ++wait)
        QCOMPARE(waiter->command(QStringLiteral("ALCOBJ OBJ((QGPL/WORK *FILE *SHRRD)) WAIT(1)")).messages.size(), 1);

    const CallReply reply =
        m_lister->call(QStringLiteral("YKACTODBC"), {{QStringLiteral("JOBTYPE"), Wire::RemoteChar, 1, QStringLiteral("A")}});
    QVERIFY(reply.complete);
    QStringList columns;
    for (const FieldDescription &field : reply.fields)
        columns << field.trimmedName();
    // None of these columns may be present, because the host does not measure those waits.
    for (const char *unmeasured : {"ROQ", "DIFFROQ", "INTMCHLKWT", "TIMEINTMCH", "NONDBLCKWT", "TIMENONDB"})
        QVERIFY2(!columns.contains(QLatin1String(unmeasured)), unmeasured);
    // Keyed by the qualified job name in QUALJOB.
    QMap<QString, QPair<qint64, qint64>> waits; // job -> count, milliseconds
    for (const QMap<QString, QString> &row : reply.namedRecords())
        waits.insert(row.value("QUALJOB").trimmed(),
                     {row.value("DBLOCKWAIT").trimmed().toLongLong(), row.value("TIMEDBLKWT").trimmed().toLongLong()});
    QVERIFY(waits.contains(holderJob) && waits.contains(waiterJob));
    // The holder never waited: count 0 and 0 ms.
    QCOMPARE(waits.value(holderJob), (QPair<qint64, qint64>(0, 0)));
    QCOMPARE(waits.value(waiterJob).first, 2);
    // Two timed-out waits must add up to at least one second, given as milliseconds.
    QVERIFY2(waits.value(waiterJob).second >= 1000, qPrintable(QString::number(waits.value(waiterJob).second)));
}

void tst_Waits::mutexPassesToTheWaiterWhenItsHolderEnds()
{
    auto holder = signedOn();
    QVERIFY(holder);
    const QString holderJob = m_sessions.host().calls().last().job;
    QCOMPARE(holder->command(QStringLiteral("CRTMTX MTX(PASSED)")).messages, QStringList());
    QCOMPARE(holder->command(QStringLiteral("LCKMTX MTX(PASSED)")).messages, QStringList());
    Waiting waiter = startWaiting(QStringLiteral("LCKMTX MTX(PASSED) WAIT(60)"));
    const QList<CallParm> option = {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 1}};
    QTRY_COMPARE(listed(QStringLiteral("YKMTXWAIT"), option).size(), 1);
    const QStringList row = listed(QStringLiteral("YKMTXWAIT"), option).first();
    // Columns 0 to 5 are the waiter's job parts, MTXW, the profile and the mutex name. Columns 6
    // to 10 are the holder's job parts, SELW and the profile.
    QCOMPARE(row.mid(0, 6), waiter.job.split(u'/') + QStringList({"MTXW", worker, "PASSED"}));
    QCOMPARE(row.mid(6, 5), holderJob.split(u'/') + QStringList({"SELW", worker}));

    // Dropping the holder's client ends its job, and the mutex passes to the waiter.
    holder.reset();
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages, QStringList());
    QCOMPARE(listed(QStringLiteral("YKMTXWAIT"), option), QList<QStringList>());
    // Its holder now, the waiter unlocks it; the list takes no other option.
    QCOMPARE(waiter.client->command(QStringLiteral("UNLCKMTX MTX(PASSED)")).messages, QStringList());
    const QList<CallParm> otherOption = {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 2}};
    QCOMPARE(m_lister->call(QStringLiteral("YKMTXWAIT"), otherOption).messages,
             QStringList{QStringLiteral("CPD0084 - Value '2' for parameter OPTION not valid.")});
}

void tst_Waits::postWakesTheWaitersItsValuesAllowInOrder()
{
    auto owner = signedOn();
    QVERIFY(owner);
    // Set 10 has two semaphores, both at 0.
    QCOMPARE(owner->command(QStringLiteral("CRTSEMSET SSID(10) NBRSEM(2) VALUE(0)")).messages, QStringList());
    std::vector<Waiting> waiters;
    const QList<CallParm> option = {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 1}};
    for (int i = 0; i < 5; ++i) {
        waiters.push_back(startWaiting(QStringLiteral("WAITSEM SSID(10) SEMNUM(1) VALUE(2) WAIT(60)")));
        // Each waiter is listed before the next starts, so the list follows arrival order.
        QTRY_COMPARE(listed(QStringLiteral("YKSEMWAIT"), option).size(), i + 1);
    }
    const QStringList first = listed(QStringLiteral("YKSEMWAIT"), option).first();
    // The first row shows the first waiter's job, SEMW, the profile, set 10, semaphore 1, the
    // wanted value 2 and a 0.
    QCOMPARE(first.mid(0, 9), waiters.front().job.split(u'/') + QStringList({"SEMW", worker, "10", "1", "2", "0"}));

    // Three records of set 10, semaphore 1, value 2: the first three waiters go on.
    const QByteArray list = records(QList<qint32>{10, 1, 2, 10, 1, 2, 10, 1, 2});
    QCOMPARE(owner->call(QStringLiteral("YKSEMWAIT"), semaphoreAction(4, 3, list)).messages, QStringList());
    for (int i = 0; i < 3; ++i) {
        const CallReply reply = waiters[i].reply();
        QVERIFY(reply.complete);
        QCOMPARE(reply.messages, QStringList());
    }
    QStringList stillWaiting;
    for (const QStringList &row : listed(QStringLiteral("YKSEMWAIT"), option))
        stillWaiting << row.mid(0, 3).join(u'/');
    // The last two waiters, still in arrival order, remain waiting.
    QCOMPARE(stillWaiting, (QStringList{waiters[3].job, waiters[4].job}));
    QCOMPARE(semaphoreValues(10), QStringLiteral("0 0"));

    // Deleting set 10 ends the last two waits. Their replies are read so that their sessions can
    // end before cleanup.
    QCOMPARE(owner->call(QStringLiteral("YKSEMWAIT"), semaphoreAction(3, 1, records({10}))).messages, QStringList());
    for (int i = 3; i < 5; ++i)
        waiters[i].reply();
}

void tst_Waits::deleteEndsTheWaitsWithTheHostsError()
{
    auto owner = signedOn();
    QVERIFY(owner);
    QCOMPARE(owner->command(QStringLiteral("CRTSEMSET SSID(11) VALUE(0)")).messages, QStringList());
    QCOMPARE(owner->command(QStringLiteral("CRTSEMSET SSID(12) VALUE(5)")).messages, QStringList());
    Waiting waiter = startWaiting(QStringLiteral("WAITSEM SSID(11) VALUE(1) WAIT(60)"));
    QTRY_COMPARE(listed(QStringLiteral("YKSEMWAIT"), {{QStringLiteral("OPTION"), Wire::RemoteLong, 4, 1}}).size(), 1);

    const QByteArray both = records({11, 12});
    // One delete call removes both sets. Set 11's waiter gets the deletion error, and set 12 had
    // no waiter.
    QCOMPARE(owner->call(QStringLiteral("YKSEMWAIT"), semaphoreAction(3, 2, both)).messages, QStringList());
    const CallReply reply = waiter.reply();
    QVERIFY(reply.complete);
    QCOMPARE(reply.messages,
             QStringList{QStringLiteral("CPF9898 - Semaphore set 11 was deleted while the job waited on it.")});
    // Both sets are gone from option 2's list.
    QCOMPARE(semaphoreValues(11), QString());
    QCOMPARE(semaphoreValues(12), QString());
}

void tst_Waits::badListsChangeNothing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<qint32>("option");
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("message");
    // One post record that adds 1 to semaphore 0 of set 20, which is valid on its own.
    const QByteArray good = records({20, 0, 1});
    // A count of 2 with a list that holds one post record is refused.
    QTest::newRow("count beyond the list") << worker << 4 << QVariant(2) << good << QStringLiteral("CPD0084 - Value '2' for parameter LISTCOUNT not valid.");
    QTest::newRow("negative count") << worker << 3 << QVariant(-1) << records({20}) << QStringLiteral("CPD0084 - Value '-1' for parameter LISTCOUNT not valid.");
    // The good first record must not be applied when the second names an unknown set, so set 20
    // stays at 0.
    QTest::newRow("an unknown set after a good one") << worker << 4 << QVariant(2) << good + records({99, 0, 1})
                                                     << QStringLiteral("CPF9801 - Semaphore set 99 not found.");
    QTest::newRow("a number beyond the set") << worker << 4 << QVariant(2) << good + records({20, 1, 1})
                                             << QStringLiteral("CPF9801 - Semaphore 1 of set 20 not found.");
    QTest::newRow("a value below 1") << worker << 4 << QVariant(2) << good + records({20, 0, 0})
                                     << QStringLiteral("CPD0084 - Value '0' for parameter VALUE not valid.");
    // The first record lifts semaphore 0 of set 20 to 1. Adding 2147483647 would make 2147483648,
    // past the largest 32-bit int, so the second value is named as not valid.
    QTest::newRow("a sum beyond 32 bits") << worker << 4 << QVariant(2) << good + records({20, 0, 2147483647})
                                          << QStringLiteral("CPD0084 - Value '2147483647' for parameter VALUE not valid.");
    // Set 20 was made by the worker, so the stranger may not delete it.
    QTest::newRow("another user's set") << stranger << 3 << QVariant(1) << records({20}) << QStringLiteral("CPF9802 - Not authorized to semaphore set 20.");
    // Counts whose records' length passes 64 bits and wraps to what the list holds.
    QTest::newRow("a delete count past 64 bits") << worker << 3 << QVariant(QStringLiteral("4611686018427387904"))
                                                << records({20})
                                                << QStringLiteral("CPD0084 - Value '4611686018427387904' for parameter LISTCOUNT not valid.");
    QTest::newRow("a post count past 64 bits") << worker << 4 << QVariant(QStringLiteral("1537228672809129302")) << good
                                              << QStringLiteral("CPD0084 - Value '1537228672809129302' for parameter LISTCOUNT not valid.");
    // An empty list goes with the unknown option, and the option itself is named as not valid.
    QTest::newRow("an unknown option") << worker << 5 << QVariant(0) << QByteArray() << QStringLiteral("CPD0084 - Value '5' for parameter OPTION not valid.");
}

void tst_Waits::badListsChangeNothing()
{
    QFETCH(QString, user);
    QFETCH(qint32, option);
    QFETCH(QVariant, count);
    QFETCH(QByteArray, list);
    QFETCH(QString, message);
    auto caller = signedOn(user);
    QVERIFY(caller);
    QCOMPARE(caller->call(QStringLiteral("YKSEMWAIT"), semaphoreAction(option, count, list)).messages, QStringList{message});
    // Whatever the row, set 20's one semaphore is still 0.
    QCOMPARE(semaphoreValues(20), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(tst_Waits)
#include "tst_Waits.moc"
