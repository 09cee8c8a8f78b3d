/*
 * Tests PolicyStore against a simulated host reached through ActiveHost, checking reads, the
 * effect of each change and refused changes. KeptTables is created only after QPGMR's three edit
 * privileges are seeded, and init calls restore() before every test. Each test gets a fresh store
 * and a cleared host log, and reads lists and frames before changing anything. Three things are
 * checked: the rows left in the host's tables, the refresh calls the host logged, and what the
 * store holds afterwards, read through held().
 */
#include "resources/store/PolicyStore.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/HostRows.h"
#include "tests/resources/fixtures/KeptTables.h"
#include "tests/resources/fixtures/PolicyRefreshes.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QtTest>

#include <memory>

namespace {

// The policy rows a change may touch.
const QString policyRows = "SELECT 'SEC', TEMPLNAME, EXITTYPE FROM YKTEMPLSEC UNION ALL "
                           "SELECT 'AUD', TEMPLNAME, EXITTYPE FROM YKTEMPLAUD UNION ALL "
                           "SELECT 'ACT', TEMPLNAME, ACTION FROM YKTEMPLACT UNION ALL "
                           "SELECT 'RES', PROFILE, TEMPLNAME || '/' || TIMEID FROM YKMONRES UNION ALL "
                           "SELECT 'MAUD', PROFILE, TEMPLNAME || '/' || TIMEID FROM YKMONAUD UNION ALL "
                           "SELECT 'MSEC', PROFILE, TEMPLNAME || '/' || TIMEID FROM YKMONSEC ORDER BY 1, 2, 3";

// One value per store change that make() can perform. It is a data column, hence its metatype
// declaration below.
enum class Change { Assign, WriteTemplate, DeleteTemplate, RemoveAssignment, ApplyTable };

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Dialogs::Button)

// The policy store against a host over its own connection: what it reads, what its
// changes leave in the host's tables and refresh calls, and that a refused change leaves
// the host and the store as they were.
class tst_PolicyStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void readsTheHostsPolicies();
    void readsTwelveAssignableFramesByStart();
    void changesReachTheHost_data();
    void changesReachTheHost();
    void refusedChangeLeavesEverything_data();
    void refusedChangeLeavesEverything();
    void assignmentsAreTheHostsWhateverTheirCase_data();
    void assignmentsAreTheHostsWhateverTheirCase();

private:
    void seed(const QString &sql);
    QStringList rows(const QString &sql) const;
    QStringList refreshed() const;
    // What the store holds: the Run Query templates and QPGMR's assignments.
    QStringList held() const;
    bool make(Change change);

    // The host lives for the whole test case; the tables built on it and the store are per-test
    // state.
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<KeptTables> m_tables;
    std::unique_ptr<PolicyStore> m_store;
};

void tst_PolicyStore::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // Grants QPGMR the privileges the changes need; the refused-change rows that need an
    // unprivileged QPGMR delete them for that test only.
    for (const char *privilege : {"EDITUASEC", "EDITUAAUD", "EDITUARES"})
        seed(QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('%1', 'QPGMR', 'YES')").arg(QLatin1String(privilege)));
    m_tables = std::make_unique<KeptTables>(m_host->host());
}

void tst_PolicyStore::init()
{
    m_tables->restore();
    // The store receives a factory rather than a connection. The raw host pointer stays valid
    // because cleanup drops the store after each test, while the host lives until cleanupTestCase.
    m_store = std::make_unique<PolicyStore>([host = m_host.get()] { return host->connection(); });
    // Clearing the log after the restore means only refreshes the test itself causes are seen.
    m_host->clearLog();
}

void tst_PolicyStore::cleanup()
{
    m_store.reset();
}

void tst_PolicyStore::cleanupTestCase()
{
    // The tables were built from the host's tables, so they are released before the host.
    m_tables.reset();
    m_host.reset();
}

void tst_PolicyStore::seed(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    // A failing QVERIFY2 returns only from seed, but the failure is still recorded, with the
    // offending SQL.
    QVERIFY2(result.ok, qPrintable(result.error + " in " + sql));
}

QStringList tst_PolicyStore::rows(const QString &sql) const
{
    // Rows come back trimmed with their columns joined by '|', the form the data rows expect, e.g.
    // "RES|DAYTIME|1".
    return HostRows::select(m_host->host(), HostSimulator::dataLibrary(), sql, HostRows::trimmed);
}

QStringList tst_PolicyStore::refreshed() const
{
    return policyRefreshes(m_host->host());
}

// Returns two strings: the RUNQRY template names, and QPGMR's assignments as template/frame in
// sorted order. For example, after assigning BATCHLIMIT at frame 2 it returns "BATCHLIMIT" and
// "BATCHLIMIT/2, DAYTIME/1".
QStringList tst_PolicyStore::held() const
{
    QStringList assigned;
    for (const Assignment &assignment : m_store->assignments()) {
        if (assignment.profile == "QPGMR")
            assigned << assignment.templateName + '/' + QString::number(assignment.timeId);
    }
    assigned.sort();
    return {m_store->templates().value("RUNQRY").join(", "), assigned.join(", ")};
}

void tst_PolicyStore::readsTheHostsPolicies()
{
    BoxRecorder boxes;
    QVERIFY(m_store->readLists());
    // Reading the lists does not mark frames as read; only readFrames does.
    QVERIFY(!m_store->framesRead());
    QVERIFY(m_store->readFrames());
    QVERIFY(m_store->framesRead());
    const QList<EditorModel::ProfileNode> profiles = m_store->readProfiles();

    const AssignmentTable::Templates templates = m_store->templates();
    QCOMPARE(templates.value("RUNQRY"), QStringList{"BATCHLIMIT"});
    QCOMPARE(templates.value("IBMCA"), QStringList{"SQLGOVERN"});
    QCOMPARE(templates.value("RUNSQLSTM"), QStringList{"SCRIPTS"});
    QVERIFY(m_store->assignments().contains(Assignment{"QPGMR", 1, "DAYTIME", "OPNQRYF"}));
    QVERIFY(m_store->assignments().contains(Assignment{"*PUBLIC", 2, "NOSTRSQL", "STRSQL"}));
    QStringList frames;
    for (const TimeFrame &frame : m_store->frames())
        frames << QString::number(frame.id) + ' ' + frame.name;
    QCOMPARE(frames, (QStringList{"1 Workday", "2 Night"}));
    QCOMPARE(profiles.value(0), (EditorModel::ProfileNode{"*PUBLIC", 6}));
    QVERIFY(profiles.contains(EditorModel::ProfileNode{"QPGMR", 5}));
    // None of the reads may raise a message box.
    QCOMPARE(boxes.texts, QStringList());
}

void tst_PolicyStore::readsTwelveAssignableFramesByStart()
{
    seed("DELETE FROM YKTIME");
    // Fourteen frames, inserted latest first.
    for (int hour = 13; hour >= 0; --hour)
        seed(QString("INSERT INTO YKTIME VALUES (%1, 'H%1', ' ', '%2:00:00', '%2:30:00')")
                 .arg(hour + 1)
                 .arg(hour, 2, 10, QChar('0')));
    QVERIFY(m_store->readFrames());
    // Although H14 was inserted first, the assignable frames are the earliest twelve by start, H1
    // through H12.
    QCOMPARE(m_store->assignable().size(), PolicyStore::assignableFrames);
    QCOMPARE(m_store->assignable().first().name, "H1");
    QCOMPARE(m_store->assignable().last().name, "H12");
    // Every frame is still read, so that an assignment to a later one is named.
    QCOMPARE(m_store->frames().size(), 14);
    QCOMPARE(m_store->frames().last().name, "H14");
}

bool tst_PolicyStore::make(Change change)
{
    // Each case performs one change on fixed sample data and returns the store's own success flag.
    switch (change) {
    case Change::Assign:
        return m_store->assign("QPGMR", "BATCHLIMIT", 2, "RUNQRY");
    case Change::WriteTemplate:
        return m_store->writeTemplate(SampleTemplate::everyAction(), false, {});
    case Change::DeleteTemplate:
        return m_store->deleteTemplate("BATCHLIMIT", "RUNQRY");
    case Change::RemoveAssignment:
        return m_store->removeAssignment({"QPGMR", 1, "DAYTIME", "OPNQRYF"});
    case Change::ApplyTable: {
        // QPGMR's table, with Run Query's BATCHLIMIT at night, for QPGMR and OPERGRP.
        AssignmentTable table(m_store->frames());
        // Starts from QPGMR's current assignments and changes only frame 2's RUNQRY choice;
        // DAYTIME at frame 1 is kept.
        table.load("QPGMR", m_store->assignments());
        table.choose(2, "RUNQRY", "BATCHLIMIT");
        return m_store->applyTable(table, {"QPGMR", "OPERGRP"});
    }
    }
    // Reached only by a value outside the enum.
    return false;
}

void tst_PolicyStore::changesReachTheHost_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("refreshes");
    QTest::addColumn<QStringList>("held");

    // QPGMR's assignments to frames; the rows of the security program (frame 0) stay.
    const QString qpgmr = "SELECT 'RES', TEMPLNAME, TIMEID FROM YKMONRES WHERE PROFILE = 'QPGMR' UNION ALL "
                          "SELECT 'AUD', TEMPLNAME, TIMEID FROM YKMONAUD WHERE PROFILE = 'QPGMR' AND TIMEID > 0 "
                          "UNION ALL SELECT 'SEC', TEMPLNAME, TIMEID FROM YKMONSEC WHERE PROFILE = 'QPGMR' AND "
                          "TIMEID > 0 ORDER BY 1, 2";
    const QString runQuery = "SELECT TEMPLNAME FROM YKTEMPLSEC WHERE EXITTYPE = 'RUNQRY' ORDER BY 1";
    const QString all = "*ALL *ALL";

    // Assigning BATCHLIMIT at frame 2 writes it to all three monitor tables. It leaves DAYTIME/1
    // in place and logs one refresh for QPGMR.
    QTest::newRow("assignment") << Change::Assign << qpgmr
                                << QStringList{"AUD|BATCHLIMIT|2", "RES|BATCHLIMIT|2", "RES|DAYTIME|1",
                                               "SEC|BATCHLIMIT|2"}
                                << QStringList{"QPGMR *ALL"} << QStringList{"BATCHLIMIT", "BATCHLIMIT/2, DAYTIME/1"};
    // Saving the sample template adds "Bob's Limit" beside BATCHLIMIT for RUNQRY and is expected
    // to log these six refreshes in this order.
    QTest::newRow("template written") << Change::WriteTemplate << runQuery << QStringList{"BATCHLIMIT", "Bob's Limit"}
                                      << QStringList{"*ALL RESOURCES", "*ALL SECURITY", all, "*ALL RESOURCES",
                                                     "*ALL MONITOR", all}
                                      << QStringList{"BATCHLIMIT, Bob's Limit", "DAYTIME/1"};
    // Deleting the template removes both its definition and every profile's assignment of it, so
    // no rows remain and RUNQRY has no templates left.
    QTest::newRow("template deleted") << Change::DeleteTemplate
                                      << "SELECT 'SEC', TEMPLNAME FROM YKTEMPLSEC WHERE TEMPLNAME = 'BATCHLIMIT' "
                                         "UNION ALL SELECT 'RES', PROFILE FROM YKMONRES WHERE TEMPLNAME = 'BATCHLIMIT'"
                                      << QStringList() << QStringList{all} << QStringList{"", "DAYTIME/1"};
    QTest::newRow("assignment removed") << Change::RemoveAssignment << qpgmr << QStringList() << QStringList{"QPGMR *ALL"}
                                        << QStringList{"BATCHLIMIT", ""};
    // Applying the table gives both profiles the same two rows, one refresh each.
    QTest::newRow("assignment pages applied")
        << Change::ApplyTable
        << "SELECT PROFILE, TEMPLNAME, TIMEID FROM YKMONRES WHERE PROFILE IN ('QPGMR', 'OPERGRP') ORDER BY 1, 2"
        << QStringList{"OPERGRP|BATCHLIMIT|2", "OPERGRP|DAYTIME|1", "QPGMR|BATCHLIMIT|2", "QPGMR|DAYTIME|1"}
        << QStringList{"OPERGRP *ALL", "QPGMR *ALL"} << QStringList{"BATCHLIMIT", "BATCHLIMIT/2, DAYTIME/1"};
}

void tst_PolicyStore::changesReachTheHost()
{
    QFETCH(Change, change);
    QFETCH(QString, sql);
    QVERIFY(m_store->readLists());
    QVERIFY(m_store->readFrames());
    // Clearing after the reads means only the change's own refresh calls are compared.
    m_host->clearLog();
    // Every confirmation is answered Yes; if the change fails, the box texts become the failure
    // message.
    BoxRecorder boxes(Dialogs::Yes);
    QVERIFY2(make(change), qPrintable(boxes.texts.join(" | ")));
    QTEST(rows(sql), "written");
    QTEST(refreshed(), "refreshes");
    // The store read the host's lists again.
    QTEST(held(), "held");
}

void tst_PolicyStore::refusedChangeLeavesEverything_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("privileged");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Dialogs::Button>("answer");
    QTest::addColumn<QString>("box");

    QTest::newRow("assignment the host refuses")
        << Change::Assign << false << QString() << Dialogs::Ok << "The policy BATCHLIMIT was not assigned to QPGMR.";
    QTest::newRow("template the host refuses") << Change::WriteTemplate << false << QString() << Dialogs::Ok
                                               << "The policy Bob's Limit was not saved";
    QTest::newRow("template deleted, answered No")
        << Change::DeleteTemplate << true << QString() << Dialogs::No << "Delete the policy BATCHLIMIT";
    // Frame 1 is deleted before the store reads, so removing QPGMR's DAYTIME assignment at frame 1
    // has no frame to name.
    QTest::newRow("assignment of a frame gone")
        << Change::RemoveAssignment << true << "DELETE FROM YKTIME WHERE TIMEID = 1" << Dialogs::Ok
        << "The time frame of the policy DAYTIME for QPGMR was not found";
    QTest::newRow("other profiles replaced, answered No")
        << Change::ApplyTable << true << QString() << Dialogs::No << "Apply gives every profile the policies";
    // BATCHLIMIT is gone from the host before the store reads its lists, yet the table chooses it
    // for frame 2.
    QTest::newRow("template no longer on the host")
        << Change::ApplyTable << true << "DELETE FROM YKTEMPLSEC WHERE TEMPLNAME = 'BATCHLIMIT'" << Dialogs::Ok
        << "There is no policy BATCHLIMIT for Run Query (RUNQRY) (time period Night).";
}

void tst_PolicyStore::refusedChangeLeavesEverything()
{
    QFETCH(Change, change);
    QFETCH(bool, privileged);
    QFETCH(QString, setup);
    QFETCH(Dialogs::Button, answer);
    QFETCH(QString, box);
    // Without its grants, QPGMR's change is refused by the host rather than by a confirmation.
    if (!privileged)
        seed("DELETE FROM YKPRIVUSR WHERE USERID = 'QPGMR'");
    if (!setup.isEmpty())
        seed(setup);
    QVERIFY(m_store->readLists());
    QVERIFY(m_store->readFrames());
    // Snapshots of the host's policy rows and of what the store holds, to be matched after the
    // refusal.
    const QStringList before = rows(policyRows);
    const QStringList heldBefore = held();
    m_host->clearLog();
    BoxRecorder boxes(answer);
    QVERIFY(!make(change));
    // Each refusal must raise exactly one box, and the box must start with the row's text.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().startsWith(box), qPrintable(boxes.texts.first()));
    QCOMPARE(rows(policyRows), before);
    // A refused change must log no refresh at all.
    QCOMPARE(refreshed(), QStringList());
    QCOMPARE(held(), heldBefore);
}

void tst_PolicyStore::assignmentsAreTheHostsWhateverTheirCase_data()
{
    QTest::addColumn<QString>("profile"); // as the rows name them
    QTest::addColumn<QString>("command");
    QTest::newRow("profile in lower case") << "qpgmr" << "RUNQRY";
    QTest::newRow("command in lower case") << "QPGMR" << "runqry";
}

// The governor applies a row written "qpgmr" or "runqry" to QPGMR's Run Query: the store
// shows it so, and assigning or removing QPGMR's policy for that frame replaces it.
void tst_PolicyStore::assignmentsAreTheHostsWhateverTheirCase()
{
    QFETCH(QString, profile);
    QFETCH(QString, command);
    // The same assignment is written to the RES and AUD tables with the row's lower-case profile
    // or command.
    const QString written = QString("VALUES ('BATCHLIMIT', 2, '%1', '%2')").arg(profile, command);
    for (const char *table : {"YKMONRES", "YKMONAUD"})
        seed(QStringLiteral("INSERT INTO %1 (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) ").arg(QLatin1String(table)) + written);
    // YKMONSEC is seeded separately because its insert also lists the STARTTIME and ENDTIME
    // columns.
    seed(QString("INSERT INTO YKMONSEC (TEMPLNAME, TIMEID, PROFILE, EXITTYPE, STARTTIME, ENDTIME) VALUES ('BATCHLIMIT', "
                 "2, '%1', '%2', '00:00:00', '00:00:00')")
             .arg(profile, command));
    QVERIFY(m_store->readLists());
    QVERIFY(m_store->readFrames());
    const Assignment night{"QPGMR", 2, "BATCHLIMIT", "RUNQRY"};
    // The store reports the lower-case row as QPGMR's RUNQRY assignment at frame 2.
    QVERIFY(m_store->assignments().contains(night));
    // UPPER(EXITTYPE) catches rows in either case, so a leftover lower-case row would show up
    // beside the new one.
    const QString nightRows =
        "SELECT 'RES', PROFILE, EXITTYPE FROM YKMONRES WHERE TIMEID = 2 AND UPPER(EXITTYPE) = 'RUNQRY' UNION ALL "
        "SELECT 'AUD', PROFILE, EXITTYPE FROM YKMONAUD WHERE TIMEID = 2 AND UPPER(EXITTYPE) = 'RUNQRY' UNION ALL "
        "SELECT 'SEC', PROFILE, EXITTYPE FROM YKMONSEC WHERE TIMEID = 2 AND UPPER(EXITTYPE) = 'RUNQRY' ORDER BY 1";
    BoxRecorder boxes(Dialogs::Yes);
    QVERIFY(m_store->assign("QPGMR", "BATCHLIMIT", 2, "RUNQRY"));
    // Exactly one upper-case row per table shows the assignment replaced the lower-case rows
    // instead of adding to them.
    QCOMPARE(rows(nightRows), QStringList({"AUD|QPGMR|RUNQRY", "RES|QPGMR|RUNQRY", "SEC|QPGMR|RUNQRY"}));
    // Writes the RES and AUD rows back in the row's case, then rereads, so the removal below meets
    // them.
    for (const char *table : {"YKMONRES", "YKMONAUD"})
        seed(QStringLiteral("UPDATE %1 SET PROFILE = '%2', EXITTYPE = '%3' WHERE TIMEID = 2 AND EXITTYPE = 'RUNQRY'")
                 .arg(QLatin1String(table), profile, command));
    QVERIFY(m_store->readLists());
    QVERIFY(m_store->removeAssignment(night));
    QCOMPARE(rows(nightRows), QStringList());
    // Neither the assignment nor the removal may raise a box.
    QCOMPARE(boxes.texts, QStringList());
}

QTEST_MAIN(tst_PolicyStore)
#include "tst_PolicyStore.moc"
