// The profile window offscreen against an in-process host: what it lists and what
// its commands leave on the host.

#include "tests/fixtures/ActiveHost.h"
#include "tests/usage/profiles/UsageHost.h"

#include "platform/FamilyKey.h"
#include "clientshell/MdiPlacement.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostsim/HostSimulator.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "platform/Registry.h"
#include "usage/profiles/ProfileCommands.h"
#include "usage/profiles/ProfileTexts.h"
#include "usage/profiles/StartStopPlan.h"
#include "usage/profiles/TDelDbCol.h"
#include "usage/profiles/TDelDbProf.h"
#include "usage/profiles/TMaxSize.h"
#include "usage/profiles/TProfileForm.h"

#include <QLabel>

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

// Test class for the profile window. Every slot runs against the one ActiveHost made in
// initTestCase. Before each test, init clears profiles, the host log, the refused privileges, the
// recorded dialogs and the box recorder, so no test depends on another having run first.
class tst_TProfileForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void startStopPlan_data();
    void startStopPlan();
    void commandsDoubleQuotesInNames();

    void refreshKeepsTheSelectedProfile();
    void emptyListClearsTheHistory();
    void startAndStopDriveTheCollection();
    void scheduledProfilesAreLeftToTheirSchedule_data();
    void scheduledProfilesAreLeftToTheirSchedule();
    void deleteListsOnlyInactiveProfiles();
    void deleteKeepsWhatTheHostRefused();
    void renameSendsTheNameWithItsQuote();
    void deleteCollectionRemovesTheSelectedRun();
    void deleteAllDataKeepsTheProfiles();
    void maximumSizeTakesOnlyAPositiveNumber();
    void maximumSizeTheHostRefusesKeepsTheDialogOpen();
    void refusedPrivilegesChangeNothing_data();
    void refusedPrivilegesChangeNothing();
    void fixedTypesCannotBeEditedOrStarted();
    void failedLoadIsToldAndReadAgainOnReturn();

private:
    std::unique_ptr<TProfileForm> openForm();
    QTreeWidgetItem *itemNamed(TProfileForm &form, const QString &name);
    void selectOnly(TProfileForm &form, const QStringList &names);

    // Host fixture made once for the whole run. Its connection feeds the environment of every form
    // this class opens.
    std::unique_ptr<ActiveHost> m_host;
    // Helper on the host's simulator that creates profiles, sends host commands and reads the data
    // tables directly, outside any form.
    std::unique_ptr<UsageHost> m_usage;
    // Collects the text of each message box. init makes a new one and cleanup drops it, so each
    // test sees only its own boxes.
    std::unique_ptr<BoxRecorder> m_boxes;
    // Privilege codes that the checkPriv hook set in openForm denies. When empty, every privilege
    // is granted.
    QSet<QString> m_refused;
    // Decides the result of the next modal dialog. When null, the hook answers every dialog with
    // Rejected.
    std::function<int(QDialog *)> m_onDialog;
    // Class names of every modal dialog the hook saw, in order, whether or not m_onDialog handled
    // it.
    QStringList m_dialogs;
};

void tst_TProfileForm::initTestCase()
{
    // Keeps the application running when a test's window closes, since many tests open and close
    // forms and dialogs.
    qApp->setQuitOnLastWindowClosed(false);
    m_host = std::make_unique<ActiveHost>();
    // Ends the run with the fixture's own error text if the host could not be set up, before any
    // test uses it.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
}

void tst_TProfileForm::init()
{
    Registry family;
    // The second argument creates the family key when it is missing, so the writes below also work
    // on a fresh registry.
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // Sets DLOPATH to the LAYOUTDIR path compiled into the test build.
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR)));
    // Removes STATXPOS so that startAndStopDriveTheCollection can tell whether a status box stored
    // its position during that test.
    family.deleteValue(QStringLiteral("STATXPOS"));
    m_usage->removeProfiles();
    m_host->clearLog();
    m_refused.clear();
    m_dialogs.clear();
    m_onDialog = nullptr;
    m_boxes = std::make_unique<BoxRecorder>();
    // Every modal dialog goes through this hook. Its class name is logged first, then m_onDialog
    // chooses the result. With no handler, the dialog is answered Rejected, so a test that sets no
    // handler never waits on a dialog.
    Dialogs::setModalHook([this](QDialog *dialog) {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return m_onDialog ? m_onDialog(dialog) : int(QDialog::Rejected);
    });
}

void tst_TProfileForm::cleanup()
{
    // Drops the recorder after each test so boxes from one test never reach the next.
    m_boxes.reset();
}

std::unique_ptr<TProfileForm> tst_TProfileForm::openForm()
{
    ToolContext environment = UsageHost::environment(m_host->connection());
    // A privilege is granted unless its code is in m_refused. The lambda reads m_refused each time
    // it is called, so codes added after the form opens still count
    // (refusedPrivilegesChangeNothing relies on this).
    environment.checkPriv = [this](const QString &code) { return !m_refused.contains(code); };
    auto form = std::make_unique<TProfileForm>(environment);
    // The unique_ptr owns the form, so Qt must not also delete it when it closes.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // FormActivate loads the profile list as activating the window would, so callers can read
    // Profiles right away.
    form->FormActivate();
    return form;
}

QTreeWidgetItem *tst_TProfileForm::itemNamed(TProfileForm &form, const QString &name)
{
    // Matches the name column exactly and returns the first hit. Returns null when no row matches,
    // which tests use to check that a profile is gone.
    const auto found = form.Profiles->findItems(name, Qt::MatchExactly, TProfileForm::NameColumn);
    return found.isEmpty() ? nullptr : found.first();
}

void tst_TProfileForm::selectOnly(TProfileForm &form, const QStringList &names)
{
    // Starts from an empty selection so that only the given names end up selected.
    form.Profiles->clearSelection();
    for (const QString &name : names) {
        QTreeWidgetItem *item = itemNamed(form, name);
        // If a name is missing, this fails the test with that name and returns from selectOnly
        // only, leaving the caller to continue.
        QVERIFY2(item, qPrintable(name));
        item->setSelected(true);
        // Also moves the current item, so the last name given becomes current, as a click on it
        // would.
        form.Profiles->setCurrentItem(item, 0, QItemSelectionModel::Select);
    }
    // The form reacts to the new selection (history, enabled actions) only through
    // ProfilesMouseUp, which is called here as a mouse release in the list would.
    form.ProfilesMouseUp();
}

void tst_TProfileForm::texts_data()
{
    // Each row gives a type code, the expected status and type texts, and whether the code counts
    // as active and as fixed.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("fixed");

    QTest::newRow("A, inactive") << "A" << "Not active" << "All database activity" << false << false;
    QTest::newRow("J") << "J" << "Active" << "Job-based activity" << true << false;
    QTest::newRow("I") << "I" << "Active" << "Imported data" << true << true;
    QTest::newRow("O") << "O" << "Active" << "Interactive job start" << true << true;
    QTest::newRow("other") << "X" << "Active" << "Unknown Source" << false << false;
}

void tst_TProfileForm::texts()
{
    QFETCH(QString, code);
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(bool, active);
    QFETCH(bool, fixed);
    // The status code of each row: "0" for the first, "1" for the known types, "2" else.
    const QString dbStatus = status == QLatin1String("Not active") ? "0" : (active ? "1" : "2");
    QCOMPARE(ProfileTexts::statusText(dbStatus), status);
    QCOMPARE(ProfileTexts::typeText(code), type);
    QCOMPARE(ProfileTexts::isActive(dbStatus), active);
    QCOMPARE(ProfileTexts::isFixedType(code), fixed);
}

void tst_TProfileForm::startStopPlan_data()
{
    QTest::addColumn<QString>("profiles"); // id:status:selected:scheduled, blank-separated
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("activeAfterwards");

    // The commands the plan must produce for library LIB. %1 takes the profile id.
    const QString start = QStringLiteral("CALL PGM(LIB/YKPRFSTR) PARM('%1' '-1')");
    const QString stop = QStringLiteral("CALL PGM(LIB/YKPRFEnd) PARM('%1' '-1')");
    // Profile 1 is active and selected, so it stops. Profile 2 is inactive and selected, so it
    // starts. Profile 3 is unselected and ignored. Only profile 2 is active afterwards, giving 1.
    QTest::newRow("mixed selection") << "1:1:y:n 2:0:y:n 3:0:n:n" << QStringList{stop.arg(1), start.arg(2)} << 1;
    QTest::newRow("stop the last one") << "1:1:y:n 2:0:n:n" << QStringList{stop.arg(1)} << 0;
    // Profile 2 is active and unselected, so it still counts after profile 1 stops, giving 1.
    QTest::newRow("unselected active counts") << "1:1:y:n 2:1:n:n" << QStringList{stop.arg(1)} << 1;
    // A selected profile with status 2 still gets a stop command. An unselected one with status 2
    // is not counted as active, giving 0.
    QTest::newRow("other status stops, not counted when unselected")
        << "1:2:y:n 2:2:n:n" << QStringList{stop.arg(1)} << 0;
    // Both profiles are selected but scheduled, so there are no commands and nothing is counted as
    // active.
    QTest::newRow("scheduled profiles are left out") << "1:0:y:y 2:1:y:y" << QStringList{} << 0;
}

void tst_TProfileForm::startStopPlan()
{
    QFETCH(QString, profiles);
    QFETCH(QStringList, commands);
    QFETCH(int, activeAfterwards);

    QList<StartStopPlan::Profile> list;
    QSet<qint64> scheduled;
    // An entry such as "1:1:y:n" becomes id 1, status "1" and selected. A "y" in the fourth field
    // also puts the id in the scheduled set that the lambda below checks.
    for (const QString &entry : profiles.split(u' ')) {
        const QStringList parts = entry.split(u':');
        list.append({parts[0].toLongLong(), parts[1], parts[2] == QLatin1String("y")});
        if (parts[3] == QLatin1String("y"))
            scheduled << parts[0].toLongLong();
    }
    const StartStopPlan plan = StartStopPlan::make(list, ProfileCommands(QStringLiteral("LIB")),
                                                   [&](qint64 id) { return scheduled.contains(id); });
    QCOMPARE(plan.commands, commands);
    QCOMPARE(plan.activeAfterwards, activeAfterwards);
    // preparesData must hold exactly when no profile stays active.
    QCOMPARE(plan.preparesData(), activeAfterwards == 0);
}

void tst_TProfileForm::commandsDoubleQuotesInNames()
{
    // YKPGM is the library for the program commands and YKDATA the library for the size update.
    const ProfileCommands commands(QStringLiteral("YKPGM"), QStringLiteral("YKDATA"));
    QCOMPARE(commands.deleteProfile(QStringLiteral("O'Neil")), QStringLiteral("YKPGM/DLTPRF PRF('O''Neil')"));
    QCOMPARE(commands.deleteCollection(QStringLiteral("O'Neil"), 12),
             QStringLiteral("YKPGM/DLTPRF PRF('O''Neil') COLLECTION('12')"));
    // Every single quote is doubled, so "c''d" is sent as 'c''''d'.
    QCOMPARE(commands.rename(QStringLiteral("a'b"), QStringLiteral("c''d")),
             QStringLiteral("YKPGM/RNMPRF OLDPRF('a''b') NEWPRF('c''''d')"));
    // There is no blank between = and 750. The text is compared exactly as it is built.
    QCOMPARE(commands.setMaximumSize(750), QStringLiteral("UPDATE YKDATA/YKRREPCFG SET REPMAXMEG =750"));
    // history is static and takes only the profile id. The text must match character for
    // character, including the two blanks before FROM.
    QCOMPARE(ProfileCommands::history(7),
             QStringLiteral("SELECT DBID,DBBADRUN,TIME(DBSCDSTRT) AS STARTTIME,DATE(DBSCDSTRT) AS STARTDATE,"
                            "TIME(DBACTSTRT) AS ACTSTARTTIME,DATE(DBSCDEND) AS ENDDATE,TIME(DBACTEND) AS ACTENDTIME,"
                            "DATE(DBACTEND) AS ACTENDDATE,DATE(DBACTSTRT) AS ACTSTARTDATE, TIME(DBSCDEND) AS ENDTIME, "
                            "DBRUNID  FROM YKDBRUNS WHERE DBID = 7 ORDER BY ENDDATE DESC, ENDTIME DESC"));
}

void tst_TProfileForm::refreshKeepsTheSelectedProfile()
{
    m_usage->createProfile(QStringLiteral("FIRST"), QStringLiteral("*ALL"));
    const qint64 second = m_usage->createProfile(QStringLiteral("SECOND"), QStringLiteral("*JOBATR"));
    // One collection run gives SECOND a history with one row.
    m_usage->collectOnce(second);
    auto form = openForm();
    QCOMPARE(form->Profiles->topLevelItemCount(), 2);
    QCOMPARE(itemNamed(*form, QStringLiteral("SECOND"))->text(TProfileForm::TypeColumn),
             QStringLiteral("Job-based activity"));
    selectOnly(*form, {QStringLiteral("SECOND")});
    // Selecting a profile loads its runs into HistoryLog.
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 1);

    // Refresh reloads the list and keeps the selection by name, along with its history.
    form->RefreshClick();
    QCOMPARE(form->Profiles->selectedItems().size(), 1);
    QCOMPARE(form->Profiles->selectedItems().first()->text(TProfileForm::NameColumn), QStringLiteral("SECOND"));
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 1);

    // SECOND is deleted on the host behind the form's back. The next refresh falls back to FIRST
    // and its empty history.
    m_usage->command(QStringLiteral("YKPGM/DLTPRF PRF('SECOND')"));
    form->RefreshClick();
    QCOMPARE(form->Profiles->selectedItems().first()->text(TProfileForm::NameColumn), QStringLiteral("FIRST"));
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 0);
    // Neither refresh shows a box.
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_TProfileForm::emptyListClearsTheHistory()
{
    const qint64 id = m_usage->createProfile(QStringLiteral("ONLY"), QStringLiteral("*ALL"));
    m_usage->collectOnce(id);
    auto form = openForm();
    // No selectOnly here: the history shows the single profile's run as soon as the form is shown.
    form->show();
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 1);
    m_usage->command(QStringLiteral("YKPGM/DLTPRF PRF('ONLY')"));

    // Once the only profile is gone, refresh must empty the history as well and tell the user in
    // one box.
    form->RefreshClick();

    QCOMPARE(form->Profiles->topLevelItemCount(), 0);
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 0);
    QCOMPARE(m_boxes->texts,
             QStringList{QStringLiteral("There are no profiles that satisfy the selection criteria at this time.")});
}

void tst_TProfileForm::startAndStopDriveTheCollection()
{
    const qint64 running = m_usage->createProfile(QStringLiteral("RUNNING"), QStringLiteral("*ALL"));
    m_usage->createProfile(QStringLiteral("IDLE"), QStringLiteral("*ALL"));
    // RUNNING is started on the host before the form opens, so it is listed as active.
    m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).start(running));
    auto form = openForm();
    selectOnly(*form, {QStringLiteral("RUNNING"), QStringLiteral("IDLE")});
    // Clears the log so that only the commands sent by the form are compared.
    m_host->clearLog();

    form->ListButtonxClick();

    // One click stops the selected active profile and starts the selected inactive one, stop
    // first. The test takes IDLE's id to be running + 1.
    QCOMPARE(m_host->host().commands(),
             (QStringList{QStringLiteral("CALL PGM(YKPGM/YKPRFEnd) PARM('%1' '-1')").arg(running),
                          QStringLiteral("CALL PGM(YKPGM/YKPRFSTR) PARM('%1' '-1')").arg(running + 1)}));
    // The host's own status flags confirm the switch: RUNNING is 0 and IDLE is 1.
    QCOMPARE(m_usage->value(QStringLiteral("SELECT GROUP_CONCAT(DBNAME || DBSTATUS, ' ') FROM YKDBPROF")).toString(),
             QStringLiteral("RUNNING0 IDLE1"));
    QCOMPARE(itemNamed(*form, QStringLiteral("IDLE"))->text(TProfileForm::StatusColumn), QStringLiteral("Active"));
    // One profile stays active: no status box was shown (it keeps its place when freed).
    Registry family;
    QVERIFY(family.openKeyReadOnly(FamilyKey::path()));
    QVERIFY(!family.valueExists(QStringLiteral("STATXPOS")));

    // Stopping IDLE leaves no profile active. On that path the status box is shown and its
    // position is stored under STATXPOS.
    selectOnly(*form, {QStringLiteral("IDLE")});
    form->ListButtonxClick();
    QCOMPARE(itemNamed(*form, QStringLiteral("IDLE"))->text(TProfileForm::StatusColumn), QStringLiteral("Not active"));
    QVERIFY(family.openKeyReadOnly(FamilyKey::path()));
    QVERIFY(family.valueExists(QStringLiteral("STATXPOS")));
}

void tst_TProfileForm::scheduledProfilesAreLeftToTheirSchedule_data()
{
    // Each row gives whether NIGHTLY is started before the form opens, whether its schedule sample
    // has an end entry, and the one box text expected.
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("message");

    QTest::newRow("active with its end entry")
        << true << true
        << "Use CHGJOBSCDE JOB(YKCOLLECT) ENTRYNBR(000008) green-screen command to alter the scheduled end of the "
           "active database profile collection NIGHTLY.";
    QTest::newRow("active without an end entry")
        << true << false
        << "Use WRKJOBSCDE green-screen command to alter the scheduled end of the database profile collection "
           "\"NIGHTLY\".";
    QTest::newRow("inactive") << false << false
                              << "You have scheduled profile \"NIGHTLY\" in the past. You cannot start it "
                                 "interactively and should instead schedule it again.";
}

void tst_TProfileForm::scheduledProfilesAreLeftToTheirSchedule()
{
    QFETCH(bool, active);
    QFETCH(bool, entry);
    QFETCH(QString, message);

    const qint64 id = m_usage->createProfile(QStringLiteral("NIGHTLY"), QStringLiteral("*ALL"));
    if (active)
        m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).start(id));
    // The sample makes NIGHTLY a scheduled profile, with an end entry only when entry is true.
    m_usage->addScheduleSample(id, entry);
    auto form = openForm();
    selectOnly(*form, {QStringLiteral("NIGHTLY")});
    m_host->clearLog();

    form->ListButtonxClick();

    QCOMPARE(m_boxes->texts, QStringList{message});
    // A scheduled profile gets neither a start nor a stop command, only the box.
    QCOMPARE(m_host->host().commands(), QStringList());
    // Removes the schedule sample so that later tests see no scheduled profile.
    m_usage->removeScheduleSamples();
}

void tst_TProfileForm::deleteListsOnlyInactiveProfiles()
{
    const qint64 active = m_usage->createProfile(QStringLiteral("ACTIVE"), QStringLiteral("*ALL"));
    m_usage->createProfile(QStringLiteral("O'Neil"), QStringLiteral("*ALL"));
    m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).start(active));
    auto form = openForm();

    // With only the active profile selected, the form refuses with one box and opens no dialog.
    selectOnly(*form, {QStringLiteral("ACTIVE")});
    form->SpeedButton2Click();
    QCOMPARE(m_boxes->texts, QStringList{QStringLiteral(
                                 "Deleting active profile is not allowed.  Please stop active profile prior to deletion.")});
    QCOMPARE(m_dialogs, QStringList());

    QStringList listed;
    // Records every name the delete dialog lists, confirms the deletion and returns the dialog's
    // own result.
    m_onDialog = [&listed](QDialog *dialog) {
        auto *confirm = qobject_cast<TDelDbProf *>(dialog);
        for (int i = 0; confirm && i < confirm->list()->topLevelItemCount(); ++i)
            listed << confirm->list()->topLevelItem(i)->text(0);
        confirm->DeleteClick();
        return confirm->result();
    };
    // With both profiles selected, the dialog must list only the inactive O'Neil, and the host
    // must receive the name with its quote doubled.
    selectOnly(*form, {QStringLiteral("ACTIVE"), QStringLiteral("O'Neil")});
    m_host->clearLog();
    form->SpeedButton2Click();

    QCOMPARE(listed, QStringList{QStringLiteral("O'Neil")});
    QCOMPARE(m_host->host().commands(), QStringList{QStringLiteral("YKPGM/DLTPRF PRF('O''Neil')")});
    QCOMPARE(form->Profiles->topLevelItemCount(), 1);
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF")).toInt(), 1);
}

void tst_TProfileForm::deleteKeepsWhatTheHostRefused()
{
    m_usage->createProfile(QStringLiteral("GONE"), QStringLiteral("*ALL"));
    auto form = openForm();
    // The dialog is built directly with the form as parent, so its list holds only the two names
    // added below.
    TDelDbProf dialog(m_host->connection(), ProfileCommands(QStringLiteral("YKPGM")), form.get());
    // NOSUCH does not exist on the host, so its delete fails while the delete of GONE succeeds.
    dialog.addProfile(QStringLiteral("NOSUCH"));
    dialog.addProfile(QStringLiteral("GONE"));

    dialog.DeleteClick();

    // The dialog is not accepted because one delete failed. The refused name stays listed, and one
    // TShowException reports the failure.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.list()->topLevelItemCount(), 1);
    QCOMPARE(dialog.list()->topLevelItem(0)->text(0), QStringLiteral("NOSUCH"));
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF")).toInt(), 0);
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TShowException")});
}

void tst_TProfileForm::renameSendsTheNameWithItsQuote()
{
    m_usage->createProfile(QStringLiteral("OLD"), QStringLiteral("*ALL"));
    m_usage->createProfile(QStringLiteral("TAKEN"), QStringLiteral("*ALL"));
    auto form = openForm();
    selectOnly(*form, {QStringLiteral("OLD")});
    // Delete1 is checked while a name is being edited.
    auto *deleteAction = form->findChild<QAction *>(QStringLiteral("Delete1"));

    // N5Click starts editing the selected name. While the edit lasts, Delete1 has no shortcut.
    form->N5Click();
    QCOMPARE(deleteAction->shortcut(), QKeySequence());
    // Changing the item's text ends the edit as typing would, and the form sends RNMPRF with the
    // new name's quote doubled.
    itemNamed(*form, QStringLiteral("OLD"))->setText(TProfileForm::NameColumn, QStringLiteral("Bob's"));
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF WHERE DBNAME = 'Bob''s'")).toInt(), 1);
    QVERIFY(m_host->host().commands().contains(QStringLiteral("YKPGM/RNMPRF OLDPRF('OLD') NEWPRF('Bob''s')")));

    // A name the host refuses: the list shows the stored name again.
    form->N5Click();
    itemNamed(*form, QStringLiteral("Bob's"))->setText(TProfileForm::NameColumn, QStringLiteral("TAKEN"));
    // The form handles the refused rename through a queued call. Sending the posted meta-call
    // events runs it before the checks below.
    QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
    // Exactly one row reads TAKEN, the real profile, because the edited row went back to Bob's.
    QCOMPARE(form->Profiles->findItems(QStringLiteral("TAKEN"), Qt::MatchExactly).size(), 1);
    QVERIFY(itemNamed(*form, QStringLiteral("Bob's")));
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("TShowException")});

    // A name typed with blanks around it is stored without them, and the list shows
    // it so: deleting it then reaches the renamed profile.
    form->N5Click();
    QTreeWidgetItem *renamed = itemNamed(*form, QStringLiteral("Bob's"));
    renamed->setText(TProfileForm::NameColumn, QStringLiteral("  NEW "));
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF WHERE DBNAME = 'NEW'")).toInt(), 1);
    form->Profiles->clearSelection();
    renamed->setSelected(true);
    // Confirms any TDelDbProf. Any other dialog returns its current result.
    m_onDialog = [](QDialog *dialog) {
        if (auto *confirm = qobject_cast<TDelDbProf *>(dialog))
            confirm->DeleteClick();
        return dialog->result();
    };
    // The delete must reach the host under the trimmed name NEW, or the profile would stay.
    form->SpeedButton2Click();
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF WHERE DBNAME = 'NEW'")).toInt(), 0);
    QVERIFY(!itemNamed(*form, QStringLiteral("NEW")));
}

void tst_TProfileForm::deleteCollectionRemovesTheSelectedRun()
{
    const qint64 id = m_usage->createProfile(QStringLiteral("It's"), QStringLiteral("*ALL"));
    // Two runs are collected. kept is the larger run id, which the test expects to survive.
    m_usage->collectOnce(id);
    m_usage->collectOnce(id);
    const qint64 kept = m_usage->value(QStringLiteral("SELECT MAX(DBRUNID) FROM YKDBRUNS")).toLongLong();
    auto form = openForm();
    selectOnly(*form, {QStringLiteral("It's")});
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 2);
    // Marks the run that is not kept. If result-set row 0 holds kept, grid row 2 is marked,
    // otherwise grid row 1. SetRowState counts rows from 1, while GetValue counts them from 0.
    const int row = form->HistoryLog->ResultSet()->GetValue(QStringLiteral("DBRUNID"), 0).toLongLong() == kept ? 2 : 1;
    form->HistoryLog->SetRowState(row, true);
    QStringList shown;
    // Reads columns 1 to 7 of the dialog's first row, then confirms the deletion.
    m_onDialog = [&shown](QDialog *dialog) {
        auto *confirm = qobject_cast<TDelDbCol *>(dialog);
        const QTreeWidgetItem *item = confirm->list()->topLevelItem(0);
        for (int column = 1; column < 8; ++column)
            shown << item->text(column);
        confirm->DeleteClick();
        return confirm->result();
    };
    m_host->clearLog();

    form->ColDelClick();

    QCOMPARE(shown.size(), 7);
    // The first four columns must be filled. shown[4] is the run id, and shown[5] and shown[6] are
    // the profile id and name.
    QVERIFY(!shown[0].isEmpty() && !shown[1].isEmpty() && !shown[2].isEmpty() && !shown[3].isEmpty());
    QCOMPARE(shown.mid(5), (QStringList{QString::number(id), QStringLiteral("It's")}));
    // The command carries the run id shown in the dialog, and the profile name with its quote
    // doubled.
    QCOMPARE(m_host->host().commands(),
             QStringList{QStringLiteral("YKPGM/DLTPRF PRF('It''s') COLLECTION('%1')").arg(shown[4])});
    // Only the kept run is left on the host, and the history shows one row.
    QCOMPARE(m_usage->value(QStringLiteral("SELECT GROUP_CONCAT(DBRUNID) FROM YKDBRUNS")).toString(),
             QString::number(kept));
    QCOMPARE(form->HistoryLog->ResultSet()->rowCount(), 1);
}

void tst_TProfileForm::deleteAllDataKeepsTheProfiles()
{
    const qint64 active = m_usage->createProfile(QStringLiteral("ACTIVE"), QStringLiteral("*ALL"));
    const qint64 done = m_usage->createProfile(QStringLiteral("DONE"), QStringLiteral("*ALL"));
    m_usage->collectOnce(done);
    m_usage->command(ProfileCommands(QStringLiteral("YKPGM")).start(active));
    auto form = openForm();
    // Accepts the TConfirmForm and answers 0 to any other dialog.
    m_onDialog = [](QDialog *dialog) { return qobject_cast<TConfirmForm *>(dialog) ? int(QDialog::Accepted) : 0; };
    m_host->clearLog();

    // clrClick ends every profile, then clears the repository. Both profiles remain, both with
    // status 0, and no runs are left.
    form->clrClick();

    QCOMPARE(m_host->host().commands(), (QStringList{QStringLiteral("YKPGM/ENDPRF PROFILE(*ALL)"),
                                                     QStringLiteral("YKPGM/CLRREP")}));
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF WHERE DBSTATUS = '0'")).toInt(), 2);
    QCOMPARE(m_usage->value(QStringLiteral("SELECT COUNT(*) FROM YKDBRUNS")).toInt(), 0);
    QCOMPARE(form->Profiles->topLevelItemCount(), 2);
}

void tst_TProfileForm::maximumSizeTakesOnlyAPositiveNumber()
{
    auto form = openForm();
    // The entries are tried in turn. "12a" is not a number and "0" is not positive, so each gives
    // one box. "750" is accepted.
    QStringList entries = {QStringLiteral("12a"), QStringLiteral("0"), QStringLiteral("750")};
    QString shown;
    m_onDialog = [&](QDialog *dialog) {
        auto *size = qobject_cast<TMaxSize *>(dialog);
        // The dialog opens showing the current REPMAXMEG of 500.
        shown = size->eMaxMeg->text();
        for (const QString &entry : std::as_const(entries)) {
            size->eMaxMeg->setText(entry);
            size->bOKClick();
        }
        return size->result();
    };

    form->maxsizeButtonClick();

    QCOMPARE(shown, QStringLiteral("500"));
    QCOMPARE(m_boxes->texts.size(), 2);
    QCOMPARE(m_usage->value(QStringLiteral("SELECT REPMAXMEG FROM YKRREPCFG")).toInt(), 750);
    // The update goes to the YKDATA library, as built by setMaximumSize.
    QVERIFY(m_host->host().statements().contains(QStringLiteral("UPDATE YKDATA/YKRREPCFG SET REPMAXMEG =750")));
    // Sets REPMAXMEG back to 500, the value that both size tests expect the dialog to show when it
    // opens.
    m_usage->value(QStringLiteral("UPDATE YKRREPCFG SET REPMAXMEG = 500"));
}

void tst_TProfileForm::maximumSizeTheHostRefusesKeepsTheDialogOpen()
{
    auto form = openForm();
    // Drops any dialog logged while the form opened, so only those of the size command are
    // compared.
    m_dialogs.clear();
    // The host refuses the new size: its table takes no update.
    const auto onDataFile = [this](const QString &sql) {
        ResultTable ignored;
        SqlError error;
        return SqliteConnection::runOnce(m_host->host().libraryFile(HostSimulator::dataLibrary()), sql, {}, &ignored,
                                         &error);
    };
    // The trigger aborts every update of YKRREPCFG, so the first OK must fail.
    QVERIFY(onDataFile(QStringLiteral("CREATE TRIGGER NOCAP BEFORE UPDATE ON YKRREPCFG BEGIN SELECT RAISE(ABORT, 'no'); END")));
    bool keptOpen = false;
    // For TMaxSize, this tries 800 while the trigger stands, notes that the dialog was not
    // accepted, drops the trigger and presses OK again. The error window raised by the first
    // failure calls this hook again from inside and is rejected.
    m_onDialog = [&](QDialog *dialog) {
        auto *size = qobject_cast<TMaxSize *>(dialog);
        if (!size)
            return int(QDialog::Rejected); // the host's error window
        size->eMaxMeg->setText(QStringLiteral("800"));
        size->bOKClick();
        keptOpen = size->result() != QDialog::Accepted;
        onDataFile(QStringLiteral("DROP TRIGGER NOCAP"));
        size->bOKClick();
        return size->result();
    };

    form->maxsizeButtonClick();

    QVERIFY(keptOpen);
    // The TShowException comes after TMaxSize because it opens while the size dialog is still
    // open.
    QCOMPARE(m_dialogs, (QStringList{QStringLiteral("TMaxSize"), QStringLiteral("TShowException")}));
    QCOMPARE(m_usage->value(QStringLiteral("SELECT REPMAXMEG FROM YKRREPCFG")).toInt(), 800);
    m_usage->value(QStringLiteral("UPDATE YKRREPCFG SET REPMAXMEG = 500"));
}

void tst_TProfileForm::refusedPrivilegesChangeNothing_data()
{
    // Each row gives the privilege that is refused, the form slot to call and the one box text
    // expected.
    QTest::addColumn<QString>("privilege");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("message");

    const QString create = QStringLiteral(
        "You are not authorized to create new database profiles.  Contact your administrator for authorization.");
    const QString remove = QStringLiteral(
        "You are not authorized to delete database profiles.  Contact your administrator for authorization.");
    QTest::newRow("start/stop") << "STRDBPROF" << "ListButtonxClick"
                                << "You are not authorized to control collection for database profiles.  Contact "
                                   "your administrator for authorization.";
    QTest::newRow("delete") << "DLTDBPROF" << "SpeedButton2Click" << remove;
    QTest::newRow("delete all data") << "DLTDBPROF" << "clrClick" << remove;
    QTest::newRow("compress") << "DLTDBPROF" << "crunchClick" << remove;
    QTest::newRow("maximum size") << "CRTDBPROF" << "maxsizeButtonClick" << create;
    QTest::newRow("edit") << "CRTDBPROF" << "editProfileButtonClick" << create;
    QTest::newRow("delete collection") << "DLTDBPROF" << "ColDelClick"
                                       << "You are not authorized to delete database collection.  Contact your "
                                          "administrator for authorization.";
}

void tst_TProfileForm::refusedPrivilegesChangeNothing()
{
    QFETCH(QString, privilege);
    QFETCH(QString, handler);
    QFETCH(QString, message);

    const qint64 id = m_usage->createProfile(QStringLiteral("GUARDED"), QStringLiteral("*ALL"));
    m_usage->collectOnce(id);
    auto form = openForm();
    selectOnly(*form, {QStringLiteral("GUARDED")});
    // Marks the one run so that ColDelClick would have something to delete if it were allowed.
    form->HistoryLog->SetRowState(1, true);
    // The privilege is refused only after the form has opened, because checkPriv reads m_refused
    // each time it is called.
    m_refused << privilege;
    m_host->clearLog();

    // Maps the row's handler name to the form slot, so each row runs the slot it names.
    const QHash<QString, void (TProfileForm::*)()> handlers = {
        {"ListButtonxClick", &TProfileForm::ListButtonxClick}, {"SpeedButton2Click", &TProfileForm::SpeedButton2Click},
        {"clrClick", &TProfileForm::clrClick},                 {"crunchClick", &TProfileForm::crunchClick},
        {"maxsizeButtonClick", &TProfileForm::maxsizeButtonClick},
        {"editProfileButtonClick", &TProfileForm::editProfileButtonClick},
        {"ColDelClick", &TProfileForm::ColDelClick},
    };
    (form.get()->*handlers.value(handler))();

    // A refused privilege gives exactly one box, opens no dialog and sends nothing to the host.
    QCOMPARE(m_boxes->texts, QStringList{message});
    QCOMPARE(m_dialogs, QStringList());
    QCOMPARE(m_host->host().commands(), QStringList());
    QCOMPARE(m_host->host().statements(), QStringList());
}

void tst_TProfileForm::fixedTypesCannotBeEditedOrStarted()
{
    // JOBS is created with type *JOBSLCT, which the form must treat as a fixed type.
    m_usage->createProfile(QStringLiteral("JOBS"), QStringLiteral("*JOBSLCT"));
    m_usage->createProfile(QStringLiteral("ALL"), QStringLiteral("*ALL"));
    auto form = openForm();
    auto *edit = form->findChild<QAction *>(QStringLiteral("editProfileButton"));
    auto *start = form->findChild<QAction *>(QStringLiteral("SpeedButton8"));
    auto *popupStart = form->findChild<QAction *>(QStringLiteral("Start1"));

    // The toolbar edit, the toolbar start and the popup start all follow the type of the selected
    // profile.
    selectOnly(*form, {QStringLiteral("JOBS")});
    QVERIFY(!edit->isEnabled() && !start->isEnabled() && !popupStart->isEnabled());
    selectOnly(*form, {QStringLiteral("ALL")});
    QVERIFY(edit->isEnabled() && start->isEnabled() && popupStart->isEnabled());
}

// The connection drops while the list loads, as when the host has stopped: one box,
// no list that looks empty, no new-profile dialog; back in the window, with the host
// answering again, the list is there.
void tst_TProfileForm::failedLoadIsToldAndReadAgainOnReturn()
{
    m_usage->createProfile(QStringLiteral("KEPT"), QStringLiteral("*ALL"));
    // A real, shown MDI area, so that switching between sub-windows can be driven.
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    // A second sub-window to switch to and back from.
    QMdiSubWindow *other = MdiPlacement::show(&area, new QWidget, QStringLiteral("OTHER"));
    auto *form = new TProfileForm(UsageHost::environment(m_host->connection()));
    m_host->clearLog();
    // The fault is set after the form is built and before it is shown, so the load that showing
    // starts runs into it.
    m_host->faults().dropConnectionMidReply();
    QMdiSubWindow *frame = MdiPlacement::show(&area, form, QStringLiteral("DATACOL"));
    // Waits on the event loop, since the failed load and its report may arrive there.
    QTRY_VERIFY(form->LoadFailed->isVisible());
    // Exactly one report is made, either a box or a dialog.
    QCOMPARE(m_boxes->texts.size() + m_dialogs.size(), 1);
    // The failed load must not be reported as an empty list.
    QVERIFY(!m_boxes->texts.contains(QStringLiteral("There are no profiles that satisfy the selection criteria at this time.")));
    QCOMPARE(form->Profiles->topLevelItemCount(), 0);
    QVERIFY(!form->Profiles->isEnabled());
    // The box of the failed load is no return to the window.
    QCoreApplication::processEvents();
    // Only one read of YKDBPROF happened, so closing the box did not reload the list.
    QCOMPARE(m_host->host().statements().filter(QStringLiteral("YKDBPROF")).size(), 1);

    // Leaving the window and coming back activates the form again. With the host answering, it
    // reads the list anew.
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(frame);
    QTRY_VERIFY(itemNamed(*form, QStringLiteral("KEPT")));
    QVERIFY(form->Profiles->isEnabled());
    QVERIFY(!form->LoadFailed->isVisible());
    // Coming back makes no further report.
    QCOMPARE(m_boxes->texts.size() + m_dialogs.size(), 1);
}

QTEST_MAIN(tst_TProfileForm)
#include "tst_TProfileForm.moc"
