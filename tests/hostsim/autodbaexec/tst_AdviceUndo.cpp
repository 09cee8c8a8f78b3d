// Carrying out unused-index advice and undoing it, over TCP to an in-process
// simulator: the undo gives back the index that was dropped, as it was, or the
// index is not dropped at all.

#include "tests/hostsim/HostClient.h"

#include "hostsim/HostSimulator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Both users sign on with this one password; initTestCase creates them with it.
const QString password = QStringLiteral("undo-it-1");
// Builds every table and index and writes most of the advice; the user whose own runs are expected
// to drop indexes.
const QString owner = QStringLiteral("OWNER");
// A second user whose runs, and whose writes into the owner's advice, are expected to leave
// indexes in place.
const QString other = QStringLiteral("OTHER");

} // namespace

// One simulator, started once in initTestCase, serves every test row. Rows keep apart through
// their own advice IDs and table names, which are fixed in the first test's data and drawn from
// per-test static counters in the others.
class tst_AdviceUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void undoGivesBackTheDroppedIndexAsItWas_data();
    void undoGivesBackTheDroppedIndexAsItWas();
    void waitingJobActsOnlyOnAdviceStillWaitingForIt_data();
    void waitingJobActsOnlyOnAdviceStillWaitingForIt();
    void actionsRunAsTheUserWhoAsksForThem_data();
    void actionsRunAsTheUserWhoAsksForThem();
    void queuedWorkTakesNoAdviceAnotherUserWrote_data();
    void queuedWorkTakesNoAdviceAnotherUserWrote();

private:
    // Reads the advice row's ACTDONE straight from the data library, without a session. It yields
    // an empty string when no row has that ID, since QList::value gives a default for a missing
    // index.
    QString state(qint64 advId) const;
    QString indexDefinition(const QString &file, const QString &index) const;

    // Declared before m_host so it is destroyed after it, and the simulator goes while its
    // directory still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

// The host directory is initialised before a simulator is built on it, and both users are added
// before start. A failure here skips every test, as QtTest does when initTestCase fails.
void tst_AdviceUndo::initTestCase()
{
    QString error;
    QVERIFY2(HostSimulator::initHost(m_dir.path(), &error), qPrintable(error));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
    QVERIFY(m_host->addUser(owner, password));
    QVERIFY(m_host->addUser(other, password));
    QVERIFY(m_host->start());
}

// The index as SQLite compiled it: uniqueness, selection, and each key's name, order and collation.
QString tst_AdviceUndo::indexDefinition(const QString &file, const QString &index) const
{
    // Uniqueness and whether the index has a WHERE clause, for the named index of the given table
    // in schema QGPL; there is no row once the index is gone.
    const QueryResult list = m_host->query(
        QStringLiteral("QGPL"),
        QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list('%1', 'QGPL') WHERE name = '%2'").arg(file, index));
    // key = 1 keeps the declared key columns and leaves out the auxiliary rowid column SQLite
    // adds. Ordering by seqno keeps the keys in order, so swapping two keys changes the result.
    const QueryResult keys = m_host->query(
        QStringLiteral("QGPL"), QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo('%1', 'QGPL') WHERE key = 1 "
                                               "ORDER BY seqno")
                                    .arg(index));
    // Flattens both results into one space-joined string. For BYNAME in the last data row this is
    // "1 0 NAME 0 NOCASE CODE 1 BINARY". A missing index gives an empty string, which the tests
    // read as dropped.
    QStringList parts;
    for (const auto *result : {&list, &keys}) {
        for (const QVariantList &row : result->rows) {
            for (const QVariant &value : row)
                parts << value.toString();
        }
    }
    return parts.join(u' ');
}

// Each row builds its own table and index, so the fixed advice IDs 1 to 4 do not clash within the
// shared host.
void tst_AdviceUndo::undoGivesBackTheDroppedIndexAsItWas_data()
{
    QTest::addColumn<qint64>("advId");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("setUp"); // the file, its rows and the index, as the owner builds them
    // Whether ACTIONBCH is expected to drop the index; false means the advice is refused and the
    // index is left untouched.
    QTest::addColumn<bool>("carriedOut");
    // Two rows share ID 1 but only one has OPEN = 'Y', so the uniqueness holds only through the
    // WHERE clause.
    QTest::newRow("unique select/omit index over duplicate keys")
        << qint64(1) << QStringLiteral("ORDERS") << QStringLiteral("OPENORD")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.ORDERS (ID INTEGER, OPEN CHAR(1))"),
                       QStringLiteral("INSERT INTO QGPL.ORDERS VALUES (1, 'N'), (1, 'Y')"),
                       QStringLiteral("CREATE UNIQUE INDEX QGPL.OPENORD ON ORDERS (ID) WHERE OPEN = 'Y'")}
        << false;
    QTest::newRow("select/omit index")
        << qint64(2) << QStringLiteral("LINES") << QStringLiteral("OPENLINE")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.LINES (ID INTEGER, OPEN CHAR(1))"),
                       QStringLiteral("CREATE INDEX QGPL.OPENLINE ON LINES (ID) WHERE OPEN = 'Y'")}
        << false;
    // The key column's name contains a space and needs quoting.
    QTest::newRow("key with a column name undo cannot take")
        << qint64(3) << QStringLiteral("ODD") << QStringLiteral("ODDKEY")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.ODD (\"MY KEY\" INTEGER)"),
                       QStringLiteral("CREATE INDEX QGPL.ODDKEY ON ODD (\"MY KEY\")")}
        << false;
    // The one row expected to be carried out, so the undo must bring back NOCASE on NAME, DESC on
    // CODE and the uniqueness.
    QTest::newRow("keys with their own collation and order")
        << qint64(4) << QStringLiteral("NAMES") << QStringLiteral("BYNAME")
        << QStringList{QStringLiteral("CREATE TABLE QGPL.NAMES (NAME VARCHAR(20), CODE CHAR(4))"),
                       QStringLiteral("CREATE UNIQUE INDEX QGPL.BYNAME ON NAMES (NAME COLLATE NOCASE, CODE DESC)")}
        << true;
}

// Builds the setup as the owner and runs ACTIONBCH for the advice in the session. If the advice
// was carried out, the test then undoes it. In every row the index must end exactly as it started.
void tst_AdviceUndo::undoGivesBackTheDroppedIndexAsItWas()
{
    QFETCH(qint64, advId);
    QFETCH(QString, file);
    QFETCH(QString, index);
    QFETCH(QStringList, setUp);
    QFETCH(bool, carriedOut);
    auto client = HostClient::signedOn(m_host->port(), owner, password);
    QVERIFY(client);
    // The advice row goes last, so it is written after its index exists; it starts with ACTDONE
    // 'B' and names the index as OBJECT.
    setUp << QStringLiteral("INSERT INTO YKDATA.YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                            "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'QGPL', '%2', 'H', 1, 'B', '', "
                            "'', '', '')")
                 .arg(advId)
                 .arg(index);
    // Every statement runs through the SQL program YKSQLEXEC0 as the owner and must return no
    // messages.
    for (const QString &statement : setUp)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // Taken before any action; a non-empty result proves the setup built the index.
    const QString before = indexDefinition(file, index);
    QVERIFY(!before.isEmpty());

    // ACTIONBCH runs in the session right away, not through a job queue.
    const QStringList messages = client->command(QStringLiteral("ACTIONBCH ADVID(%1)").arg(advId)).messages;
    const auto state = [this, advId] {
        return m_host->query(HostSimulator::dataLibrary(),
                             QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE ADVID = %1").arg(advId))
            .rows.value(0).value(0).toString();
    };
    // Advice that was carried out says so; advice that was not says why and keeps its index.
    QCOMPARE(messages.isEmpty(), carriedOut);
    // Refused advice keeps the 'B' it was written with.
    QCOMPARE(state(), carriedOut ? QStringLiteral("Y") : QStringLiteral("B"));
    if (carriedOut) {
        // Carried-out advice must really have dropped the index before the undo is tried.
        QCOMPARE(indexDefinition(file, index), QString());
        QCOMPARE(client->command(QStringLiteral("UNDO ACTIONKEY(%1)").arg(advId)).messages, QStringList());
        QCOMPARE(state(), QStringLiteral("U"));
    }
    // This holds for both outcomes. Refused advice never dropped the index, and carried-out advice
    // got it back with the same uniqueness, selection, keys, order and collation.
    QCOMPARE(indexDefinition(file, index), before);
}

QString tst_AdviceUndo::state(qint64 advId) const
{
    return m_host->query(HostSimulator::dataLibrary(), QStringLiteral("SELECT ACTDONE FROM YKADVICE WHERE ADVID = %1").arg(advId))
        .rows.value(0)
        .value(0)
        .toString();
}

// Each step may hold %1, filled with the row's advice ID. finalState is ACTDONE after the queued
// job has run, and indexKept says whether its index survives.
void tst_AdviceUndo::waitingJobActsOnlyOnAdviceStillWaitingForIt_data()
{
    // What the user does while the job waits in the queue: statements and commands, in order.
    QTest::addColumn<QStringList>("meanwhile");
    QTest::addColumn<QString>("finalState");
    QTest::addColumn<bool>("indexKept");
    // Queues ACTIONBCH on job queue YKAUTODBA; nothing runs until the test moves the clock.
    const QString submitExecute = QStringLiteral("SBMJOB CMD(ACTIONBCH ADVID(%1)) JOB(YKAUTOBCH) JOBD(YKAUTODBA) "
                                                 "JOBQ(YKAUTODBA) RTGDTA(*JOBD)");
    const QString submitUndo = QStringLiteral("SBMJOB CMD(UNDOBCH ADVID(%1)) JOB(YKUNDOBCH) JOBD(YKAUTODBA) "
                                              "JOBQ(YKAUTODBA) RTGDTA(*JOBD)");
    // The undo comes before the job runs, so the job finds the advice no longer as it was queued.
    // The advice ends 'N' with the index kept.
    QTest::newRow("execution submitted, then undone")
        << QStringList{submitExecute, QStringLiteral("UPDATE YKDATA.YKADVICE SET ACTDONE = 'B' WHERE ADVID = %1"),
                       QStringLiteral("UNDO ACTIONKEY(%1)")}
        << QStringLiteral("N") << true;
    // Nothing intervenes, so the job carries out the advice: it ends 'Y' with the index dropped.
    QTest::newRow("execution submitted and left waiting")
        << QStringList{submitExecute, QStringLiteral("UPDATE YKDATA.YKADVICE SET ACTDONE = 'B' WHERE ADVID = %1")}
        << QStringLiteral("Y") << false;
    // An UNDOBCH is queued, then the advice is undone, reset to 'B' and carried out directly. The
    // queued undo must leave that result alone, so the advice stays 'Y' with the index gone.
    QTest::newRow("undo of a marked advice submitted, then undone and carried out")
        << QStringList{QStringLiteral("UPDATE YKDATA.YKADVICE SET ACTDONE = 'I' WHERE ADVID = %1"), submitUndo,
                       QStringLiteral("UPDATE YKDATA.YKADVICE SET PRVACTDONE = 'N', ACTDONE = '6' WHERE ADVID = %1"),
                       QStringLiteral("UNDO ACTIONKEY(%1)"),
                       QStringLiteral("UPDATE YKDATA.YKADVICE SET ACTDONE = 'B' WHERE ADVID = %1"),
                       QStringLiteral("ACTIONBCH ADVID(%1)")}
        << QStringLiteral("Y") << false;
}

void tst_AdviceUndo::waitingJobActsOnlyOnAdviceStillWaitingForIt()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, finalState);
    QFETCH(bool, indexKept);
    // Static, so each data row gets the next ID (101, 102, 103) and its own WAITF and WAITI names
    // in the shared host.
    static qint64 advId = 100;
    ++advId;
    const QString file = QStringLiteral("WAITF%1").arg(advId);
    const QString index = QStringLiteral("WAITI%1").arg(advId);
    auto client = HostClient::signedOn(m_host->port(), owner, password);
    QVERIFY(client);
    // The advice starts as 'N'; the steps in meanwhile move it on.
    const QStringList setUp = {
        QStringLiteral("CREATE TABLE QGPL.%1 (ID INTEGER)").arg(file),
        QStringLiteral("CREATE INDEX QGPL.%1 ON %2 (ID)").arg(index, file),
        QStringLiteral("INSERT INTO YKDATA.YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                       "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'QGPL', '%2', 'H', 1, 'N', '', "
                       "'', '', '')")
            .arg(advId)
            .arg(index)};
    for (const QString &statement : setUp)
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // Steps starting with UPDATE go through YKSQLEXEC0 and the rest run as commands. Any message
    // fails the row and is shown with the step's text.
    for (const QString &step : meanwhile) {
        const QString text = step.arg(advId);
        const CallReply reply = text.startsWith(QLatin1String("UPDATE"))
                                    ? client->execute(text, QStringLiteral("YKSQLEXEC0"))
                                    : client->command(text);
        QVERIFY2(reply.messages.isEmpty(), qPrintable(text + u' ' + reply.messages.join(u' ')));
    }

    // Setting the clock and moving it one second lets the queued job run. Each row submits exactly
    // one job, and exactly one entry is expected back.
    const QDateTime now(QDate(2026, 3, 2), QTime(1, 0));
    m_host->setClock(now);
    QCOMPARE(m_host->advanceClock(now.addSecs(1)).size(), 1);
    QCOMPARE(state(advId), finalState);
    QCOMPARE(!indexDefinition(file, index).isEmpty(), indexKept);
}

void tst_AdviceUndo::actionsRunAsTheUserWhoAsksForThem_data()
{
    QTest::addColumn<QString>("writer"); // writes the advice and the settings
    QTest::addColumn<QString>("runner"); // runs AUTODBA OPTION(*ACTIONS)
    // Whether the run is expected to drop the index and mark the advice 'Y'.
    QTest::addColumn<bool>("dropped");
    // The owner let the host's batch profile manage the file; another user may not,
    // nor have the owner's run carry out advice that user wrote.
    QTest::newRow("another user") << other << other << false;
    QTest::newRow("the owner") << owner << owner << true;
    QTest::newRow("the owner's run, advice another user wrote") << other << owner << false;
}

// The owner builds the file and grants the batch profile rights on it. The writer then writes the
// advice and turns on the settings, and the runner's AUTODBA run decides whether the index goes.
void tst_AdviceUndo::actionsRunAsTheUserWhoAsksForThem()
{
    QFETCH(QString, writer);
    QFETCH(QString, runner);
    QFETCH(bool, dropped);
    // Static, so the three rows use IDs 201 to 203 and names of their own.
    static qint64 advId = 200;
    ++advId;
    const QString file = QStringLiteral("GUARDF%1").arg(advId);
    const QString index = QStringLiteral("GUARDI%1").arg(advId);
    auto ownerClient = HostClient::signedOn(m_host->port(), owner, password);
    QVERIFY(ownerClient);
    for (const QString &statement : {QStringLiteral("CREATE TABLE QGPL.%1 (ID INTEGER)").arg(file),
                                     QStringLiteral("CREATE INDEX QGPL.%1 ON %2 (ID)").arg(index, file)})
        QCOMPARE(ownerClient->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    QCOMPARE(ownerClient->command(QStringLiteral("GRTOBJAUT OBJ(QGPL/%1) OBJTYPE(*FILE) USER(QPGMR) AUT(*ALL)").arg(file))
                 .messages,
             QStringList());

    auto client = HostClient::signedOn(m_host->port(), writer, password);
    QVERIFY(client);
    // Run in the writer's session: the advice row, properties 83 and 101 set to '*YES', and
    // removal of the stage 'A' exclusions for '*UNUSEDIDX'.
    for (const QString &statement :
         {QStringLiteral("INSERT INTO YKDATA.YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, ACTDONE, "
                         "ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'QGPL', '%2', 'H', 1, 'N', '', "
                         "'', '', '')")
              .arg(advId)
              .arg(index),
          QStringLiteral("UPDATE YKDATA.YKCONFIG SET CVALUE = '*YES' WHERE CPROPERTY IN (83, 101)"),
          QStringLiteral("DELETE FROM YKDATA.YKEXCLUDE WHERE ACTIONTYPE = '*UNUSEDIDX' AND STAGE = 'A'")})
        QCOMPARE(client->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // On leaving the test, even after a failed check, properties 83 and 101 go back to '*NO'
    // through a direct query, so the next row starts with them off.
    const auto shipped = qScopeGuard([this] {
        m_host->query(HostSimulator::dataLibrary(),
                      QStringLiteral("UPDATE YKCONFIG SET CVALUE = '*NO' WHERE CPROPERTY IN (83, 101)"));
    });
    auto runs = HostClient::signedOn(m_host->port(), runner, password);
    QVERIFY(runs);
    // The run reports no messages in every row; a refusal shows only in the advice state and the
    // index.
    QCOMPARE(runs->command(QStringLiteral("AUTODBA OPTION(*ACTIONS)")).messages, QStringList());
    QCOMPARE(state(advId), dropped ? QStringLiteral("Y") : QStringLiteral("N"));
    QCOMPARE(indexDefinition(file, index).isEmpty(), dropped);
}

void tst_AdviceUndo::queuedWorkTakesNoAdviceAnotherUserWrote_data()
{
    // What the owner queues, and what another user writes into the advice before it runs.
    QTest::addColumn<QString>("queued");
    QTest::addColumn<QString>("written");
    QTest::newRow("batch job, its advice turned to another index")
        << QStringLiteral("SBMJOB CMD(ACTIONBCH ADVID(%1)) JOB(YKAUTOBCH) JOBD(YKAUTODBA) JOBQ(YKAUTODBA) RTGDTA(*JOBD)")
        << QStringLiteral("UPDATE YKDATA.YKADVICE SET OBJECT = '%2' WHERE ADVID = %1");
    QTest::newRow("schedule, advice put under it")
        << QStringLiteral("ACTIONSCD SCDID(%1)") << QStringLiteral("UPDATE YKDATA.YKADVICE SET OBJECT = '%2', ACTDONE = 'S', "
                                                                  "SCDID = %1 WHERE ADVID = %1");
}

void tst_AdviceUndo::queuedWorkTakesNoAdviceAnotherUserWrote()
{
    QFETCH(QString, queued);
    QFETCH(QString, written);
    // Static, so the two rows use IDs 301 and 302 and their own KEEPF, UNUSED and KEPT names.
    static qint64 advId = 300;
    ++advId;
    const QString file = QStringLiteral("KEEPF%1").arg(advId);
    const QString unused = QStringLiteral("UNUSED%1").arg(advId);
    const QString kept = QStringLiteral("KEPT%1").arg(advId);
    auto ownerClient = HostClient::signedOn(m_host->port(), owner, password);
    QVERIFY(ownerClient);
    // The advice names the UNUSED index; the other user later points it at the KEPT one.
    for (const QString &statement : {QStringLiteral("CREATE TABLE QGPL.%1 (ID INTEGER, NAME CHAR(10))").arg(file),
                                     QStringLiteral("CREATE INDEX QGPL.%1 ON %2 (ID)").arg(unused, file),
                                     QStringLiteral("CREATE INDEX QGPL.%1 ON %2 (NAME)").arg(kept, file)})
        QCOMPARE(ownerClient->execute(statement, QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // Advice the host found about the owner's unused index; the owner submits it.
    QVERIFY(m_host->query(HostSimulator::dataLibrary(),
                          QStringLiteral("INSERT INTO YKADVICE (ADVID, MSGCAT, LIBRARY, OBJECT, ADVBENEFIT, ADVCOUNT, "
                                         "ACTDONE, ADVTEXT, ADVHELP, CRTTIME, UPDTIME) VALUES (%1, '*UNUSEDIDX', 'QGPL', "
                                         "'%2', 'H', 1, 'N', '', '', '', '')")
                              .arg(advId)
                              .arg(unused))
                .ok);
    // The batch row submits a job; the other row runs ACTIONSCD for a schedule whose ID equals the
    // advice ID.
    const bool batch = queued.startsWith(QLatin1String("SBMJOB"));
    // The owner submits the job and marks the advice 'B'; in the schedule row the advice stays 'N'
    // until the other user writes 'S'.
    if (batch) {
        QCOMPARE(ownerClient->command(queued.arg(advId)).messages, QStringList());
        QCOMPARE(ownerClient->execute(QStringLiteral("UPDATE YKDATA.YKADVICE SET ACTDONE = 'B' WHERE ADVID = %1").arg(advId),
                                      QStringLiteral("YKSQLEXEC0"))
                     .messages,
                 QStringList());
    }

    auto otherClient = HostClient::signedOn(m_host->port(), other, password);
    QVERIFY(otherClient);
    // In written, %1 takes the advice ID wherever it appears and %2 takes the KEPT index name.
    QCOMPARE(otherClient->execute(written.arg(advId).arg(kept), QStringLiteral("YKSQLEXEC0")).messages, QStringList());
    // The batch job runs when the clock moves; the schedule runs at once, and its reply is not
    // checked.
    if (batch) {
        const QDateTime now(QDate(2026, 3, 2), QTime(1, 0));
        m_host->setClock(now);
        QCOMPARE(m_host->advanceClock(now.addSecs(1)).size(), 1);
    } else {
        ownerClient->command(queued.arg(advId));
    }
    // Neither the index the other user named nor the one the owner asked about may be dropped.
    QVERIFY(!indexDefinition(file, kept).isEmpty());
    QVERIFY(!indexDefinition(file, unused).isEmpty());
    // The advice keeps the state last written into it: 'B' from the owner in the batch row, 'S'
    // from the other user in the schedule row.
    QCOMPARE(state(advId), batch ? QStringLiteral("B") : QStringLiteral("S"));
}

QTEST_GUILESS_MAIN(tst_AdviceUndo)
#include "tst_AdviceUndo.moc"
