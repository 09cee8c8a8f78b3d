/*
 * Drives the privilege editor TPrivForm against an in-process host and reads YKPRIVUSR back
 * through the host. select clicks profiles in ProfTree, with Ctrl held for every profile after the
 * first. Tests then change check states in the Interfaces list and press ShowSettings, Apply or
 * Remove. Each test starts with no YKPRIVUSR rows, an empty host log and a new BoxRecorder.
 * Triggers added with seed make the host refuse some writes and are dropped before the rows are
 * read.
 */
#include "platform/FamilyKey.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TPrivForm.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The privilege editor against an in-process host: the rows Apply and Remove leave in
// YKPRIVUSR, read back from the host's own table.
class tst_TPrivForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensWithProfilesAndPrivileges();
    void showSettings_data();
    void showSettings();
    void applyOneProfile();
    void applyTwoProfiles();
    void failureInTheMiddleKeepsTheOldRows();
    void removeDeletesTheRows();
    void failedRemoveShowsTheRowsKept();
    void oldHostLevelOpensNothing();

private:
    void select(TPrivForm &form, const QStringList &profiles);
    void seed(const QString &sql);
    QStringList rows(); // "PRIVTYPE/USERID/AUTH", sorted
    QStringList states(const TPrivForm &form) const; // one letter per item: Y ticked, N cleared, G grayed
    // Rows in YKPRIV; the Interfaces list shows one item for each.
    int privilegeCount();

    // Made once, with the special authorities the editor needs.
    std::unique_ptr<ActiveHost> m_host;
    // A new recorder is made for each test; its texts hold the boxes shown during that test.
    BoxRecorder *m_boxes = nullptr;
};

void tst_TPrivForm::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // The privilege editor is the security officer's: the host lets nobody else change YKPRIVUSR.
    QString error;
    QVERIFY2(m_host->host().setSpecialAuthorities(HostFixture::user(), {"*ALLOBJ", "*SECADM"}, &error),
             qPrintable(error));
}

void tst_TPrivForm::init()
{
    // Starting without rows makes the tests independent of one another.
    seed("DELETE FROM YKPRIVUSR");
    // Cleared so that calls() and statements() show only this test's work.
    m_host->clearLog();
    m_boxes = new BoxRecorder;
}

void tst_TPrivForm::cleanup()
{
    delete m_boxes;
    m_boxes = nullptr;
}

void tst_TPrivForm::seed(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QStringList tst_TPrivForm::rows()
{
    const QueryResult result = m_host->host().query(
        HostSimulator::dataLibrary(), "SELECT PRIVTYPE, USERID, AUTH FROM YKPRIVUSR");
    QStringList list;
    for (const QVariantList &row : result.rows)
        list << row.at(0).toString() + "/" + row.at(1).toString() + "/" + row.at(2).toString();
    list.sort();
    return list;
}

int tst_TPrivForm::privilegeCount()
{
    // With no result row, value(0) yields empty values and the count reads as 0.
    return m_host->host().query(HostSimulator::dataLibrary(), "SELECT COUNT(*) FROM YKPRIV").rows.value(0).value(0).toInt();
}

QStringList tst_TPrivForm::states(const TPrivForm &form) const
{
    QStringList list;
    for (int i = 0; i < form.Interfaces->count(); ++i) {
        const Qt::CheckState state = form.Interfaces->item(i)->checkState();
        // A partially checked state counts as grayed.
        list << (state == Qt::Checked ? "Y" : state == Qt::Unchecked ? "N" : "G");
    }
    return list;
}

// A click on the first profile, Ctrl+clicks on the others, as the user selects them.
void tst_TPrivForm::select(TPrivForm &form, const QStringList &profiles)
{
    for (int i = 0; i < profiles.size(); ++i) {
        // Found by exact text; each profile must match exactly one top-level item.
        const QList<QTreeWidgetItem *> found = form.ProfTree->findItems(profiles.at(i), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const QRect rect = form.ProfTree->visualItemRect(found.first());
        QTest::mouseClick(form.ProfTree->viewport(), Qt::LeftButton,
                          i == 0 ? Qt::NoModifier : Qt::ControlModifier, rect.center());
    }
    // SelCount must match the number of profiles clicked, so each Ctrl+click added to the
    // selection.
    QCOMPARE(form.ProfTree->SelCount(), profiles.size());
}

void tst_TPrivForm::opensWithProfilesAndPrivileges()
{
    // Profiles and privileges are read while the form is built.
    TPrivForm form(m_host->connection());
    QCOMPARE(form.windowTitle(), QString("Operation privileges"));
    QStringList profiles;
    for (int i = 0; i < form.ProfTree->topLevelItemCount(); ++i) {
        auto *node = TMSTreeView::node(form.ProfTree->topLevelItem(i));
        // Recorded as text/image index, for example "QPGMR/5".
        profiles << node->Text() + "/" + QString::number(node->ImageIndex());
    }
    QCOMPARE(profiles.first(), QString("*PUBLIC/6"));
    QVERIFY(profiles.contains("DBAGRP/6"));
    QVERIFY(profiles.contains("QPGMR/5"));
    QCOMPARE(form.Interfaces->count(), privilegeCount());
    QCOMPARE(form.Interfaces->item(0)->text(), QString("Connect to the server"));
    // Each nesting level adds four spaces of indentation in front of the item text.
    QCOMPARE(form.Interfaces->item(2)->text(), QString("    Browse database information"));
    QCOMPARE(form.Interfaces->item(5)->text(), QString("        Explain SQL statements"));
    // Before any profile's settings are shown, every item is grayed and Apply is disabled.
    QCOMPARE(states(form), QStringList(privilegeCount(), "G"));
    QVERIFY(!form.Apply->isEnabled());
    const QList<ReceivedCall> calls = m_host->host().calls();
    QCOMPARE(calls.first().program, QString("YKLSTUSR"));
    // The first host call lists users; the SUBSET value is padded, so it is trimmed before
    // comparing.
    QCOMPARE(calls.first().parameters.value("SUBSET").trimmed(), QString("*USER"));
}

void tst_TPrivForm::showSettings_data()
{
    QTest::addColumn<QString>("seeded");
    QTest::addColumn<QString>("expected"); // states of the first three items, then the rest
    QTest::newRow("no rows: all grayed") << "" << "GGG G";
    // DBE refused and CONNECT granted give "YN" for the first two items, and the other items are
    // also ticked once the profile has any row.
    QTest::newRow("refusal and grant") << "('DBE','QPGMR','NO'),('CONNECT','QPGMR','YES')" << "YNY Y";
    // Rows of another profile leave QPGMR's items all grayed.
    QTest::newRow("another profile's rows") << "('DBE','OPERGRP','NO')" << "GGG G";
}

void tst_TPrivForm::showSettings()
{
    QFETCH(QString, seeded);
    QFETCH(QString, expected);
    if (!seeded.isEmpty())
        seed("INSERT INTO YKPRIVUSR VALUES " + seeded);
    TPrivForm form(m_host->connection());
    form.show();
    select(form, {"QPGMR"});
    // ShowSettings is only enabled for a single selected profile; with two it is disabled.
    QVERIFY(form.ShowSettings->isEnabled());
    form.ShowSettings->click();
    const QStringList all = states(form);
    QCOMPARE(all.mid(0, 3).join("") + " " + all.last(), expected);
    // The host must have received exactly this statement.
    QVERIFY(m_host->host().statements().contains("SELECT * FROM YKPRIVUSR WHERE USERID = 'QPGMR'"));
}

void tst_TPrivForm::applyOneProfile()
{
    seed("INSERT INTO YKPRIVUSR VALUES ('SQL','QPGMR','NO'),('DBE','OPERGRP','NO')");
    TPrivForm form(m_host->connection());
    form.show();
    select(form, {"QPGMR"});
    // The list's Select All action ticks every item and enables Apply.
    form.Interfaces->findChild<QAction *>("SelectAll1")->trigger();
    QVERIFY(form.Apply->isEnabled());
    form.Apply->click();
    QVERIFY(!form.Apply->isEnabled());
    // Everything allowed: the delete and one row for the first privilege.
    QCOMPARE(rows(), QStringList({"CONNECT/QPGMR/YES", "DBE/OPERGRP/NO"}));

    // Clearing one item by its check box: the grayed ones become ticked.
    form.ShowSettings->click();
    // Clearing item 1 (DBE) adds a DBE NO row; CONNECT stays YES.
    form.Interfaces->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(form.Apply->isEnabled());
    form.Apply->click();
    QCOMPARE(rows(), QStringList({"CONNECT/QPGMR/YES", "DBE/OPERGRP/NO", "DBE/QPGMR/NO"}));
    QCOMPARE(m_boxes->texts, QStringList());

    // A change of selection grays the ticked items and disables Apply.
    form.Interfaces->item(3)->setCheckState(Qt::Unchecked);
    // Cleared items keep their state across a selection change, so items 1 and 3 still read N.
    select(form, {"OPERGRP"});
    QVERIFY(!form.Apply->isEnabled());
    QCOMPARE(states(form).mid(0, 4), QStringList({"G", "N", "G", "N"}));
}

void tst_TPrivForm::applyTwoProfiles()
{
    TPrivForm form(m_host->connection());
    form.show();
    select(form, {"QPGMR", "OPERGRP"});
    QVERIFY(!form.ShowSettings->isEnabled());
    // Only items 0 (CONNECT) and 4 (SQL) are cleared; the grayed items write no rows, so each
    // profile gets two NO rows.
    form.Interfaces->item(0)->setCheckState(Qt::Unchecked);
    form.Interfaces->item(4)->setCheckState(Qt::Unchecked);
    form.Apply->click();
    QCOMPARE(rows(), QStringList({"CONNECT/OPERGRP/NO", "CONNECT/QPGMR/NO", "SQL/OPERGRP/NO",
                                  "SQL/QPGMR/NO"}));
}

void tst_TPrivForm::failureInTheMiddleKeepsTheOldRows()
{
    seed("INSERT INTO YKPRIVUSR VALUES ('DBE','QPGMR','NO'),('CONNECT','QPGMR','YES')");
    // The host refuses one of the inserts, after the delete and the first insert ran.
    seed("CREATE TRIGGER YKDATA.REFUSESQL BEFORE INSERT ON YKPRIVUSR WHEN NEW.PRIVTYPE = 'SQL' "
         "AND NEW.USERID = 'QPGMR' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TPrivForm form(m_host->connection());
    form.show();
    // OPERGRP is selected first and written first, so its rows stay while QPGMR's change is rolled
    // back.
    select(form, {"OPERGRP", "QPGMR"});
    form.Interfaces->findChild<QAction *>("SelectNone1")->trigger();
    form.Apply->click();
    // Dropped at once; init only deletes rows, so the trigger would otherwise stay for later
    // tests.
    seed("DROP TRIGGER YKDATA.REFUSESQL");

    const QStringList after = rows();
    QCOMPARE(after.filter("/QPGMR/"), QStringList({"CONNECT/QPGMR/YES", "DBE/QPGMR/NO"}));
    // SelectNone gave OPERGRP one NO row per privilege.
    QCOMPARE(after.filter("/OPERGRP/NO").size(), privilegeCount());
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().startsWith("The privileges of QPGMR could not be changed and stay as they were."),
             qPrintable(m_boxes->texts.first()));
    QVERIFY(m_host->host().statements().contains("ROLLBACK"));
    QVERIFY(form.Apply->isEnabled()); // what was not written can be applied again
}

void tst_TPrivForm::removeDeletesTheRows()
{
    seed("INSERT INTO YKPRIVUSR VALUES ('DBE','QPGMR','NO'),('DBE','OPERGRP','NO'),('DBE','DBAGRP','NO')");
    TPrivForm form(m_host->connection());
    form.show();
    select(form, {"QPGMR", "OPERGRP"});
    // Only the selected profiles' rows go; DBAGRP's row stays, the list goes back to grayed and
    // Apply is disabled.
    form.Remove->click();
    QCOMPARE(rows(), QStringList{"DBE/DBAGRP/NO"});
    QCOMPARE(states(form), QStringList(privilegeCount(), "G"));
    QVERIFY(!form.Apply->isEnabled());
}

void tst_TPrivForm::failedRemoveShowsTheRowsKept()
{
    seed("INSERT INTO YKPRIVUSR VALUES ('DBE','QPGMR','NO'),('CONNECT','QPGMR','YES')");
    // Every delete on YKPRIVUSR is refused.
    seed("CREATE TRIGGER YKDATA.KEEPROWS BEFORE DELETE ON YKPRIVUSR BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TPrivForm form(m_host->connection());
    form.show();
    select(form, {"QPGMR"});
    form.ShowSettings->click();
    // Captured after ShowSettings so the refused Remove can be checked against it.
    const QStringList shown = states(form);
    form.Remove->click();
    seed("DROP TRIGGER YKDATA.KEEPROWS");
    QCOMPARE(rows(), QStringList({"CONNECT/QPGMR/YES", "DBE/QPGMR/NO"}));
    QCOMPARE(m_boxes->texts.size(), 1);
    // The list still shows the rows that were kept.
    QCOMPARE(states(form), shown);
}

void tst_TPrivForm::oldHostLevelOpensNothing()
{
    // Not signed on: the host level is the oldest, which grants every privilege.
    Registry family;
    // The family key is created so the main form starts without stored settings.
    QVERIFY(family.openKey(FamilyKey::path(), true));
    TMainForm main;
    // Stopped so no timer tick runs while the test uses the main form.
    main.MainTimer->stop();
    TPrivForm::open(&main);
    // No system is signed on, so the system name in the message is empty.
    QCOMPARE(m_boxes->texts, QStringList{"The version of Pilvaro installed on  does not support privileges."});
}

QTEST_MAIN(tst_TPrivForm)
#include "tst_TPrivForm.moc"
