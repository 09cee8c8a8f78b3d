// The profile definition wizard offscreen against an in-process host: the rows each
// definition leaves, and the rules that decide what it creates.

#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/HostRows.h"
#include "tests/usage/profiles/UsageHost.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostsim/server/ProgramCall.h"
#include "usage/profiles/FilterPages.h"
#include "usage/profiles/TNewProf3.h"
#include "usage/profiles/TProfileForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using Page = FilterRules::Page;

// Drives the profile wizard and the profile window against one in-process host that all tests
// share. Each test builds a fresh wizard and presses OK, then reads the host's command log and
// tables. Message boxes never show: each one's text is recorded and answered with m_answer.
class tst_TNewProf3 : public QObject
{
    Q_OBJECT

private slots:
    // Runs once. It starts the host and the usage tables, then registers the job-list program that
    // every later test can call.
    void initTestCase();
    // Runs before each test. It empties profiles, the host log, recorded boxes and schedule calls,
    // so each test's row counts and command checks start from nothing.
    void init();
    void cleanup();

    void systemWideWithOneJobUser();
    void filteredJobsWithEveryKindOfFilter();
    void activeJobsHandTheCheckedJobsToTheHost();
    void singleFiltersBecomeSystemWide_data();
    void singleFiltersBecomeSystemWide();
    void filteredJobsNeedAFilter();
    void nameWithAQuoteAndDuplicates();
    void scheduleChoiceOpensTheScheduleEditor();
    void systemWideKeepsOneValuePerKind_data();
    void systemWideKeepsOneValuePerKind();
    void selectListChecksFollowTheRules();
    void rangeModeTakesTwoAddresses();
    void missingPtfsHideTheirPages();
    void hostErrorStopsTheCreation();
    void profileWindowStartsWhatTheWizardCreated();

private:
    // Builds a wizard from m_environment. Set any environment changes before calling this, because
    // activation reads them.
    std::unique_ptr<TNewProf3> wizard(const QString &name);
    // Enters one value on a filter page the way a user would, through that page's own add action.
    void add(TNewProf3 &form, Page page, const QString &value);
    // Returns each result row as its columns joined by '|', which is the shape every expectation
    // below uses.
    QStringList rows(const QString &sql);

    // Created once in initTestCase and shared, so its tables outlive single tests; init removes
    // the profiles between them.
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<UsageHost> m_usage;
    // Holds the text of every box raised during the current test, in order. init replaces it and
    // cleanup drops it.
    std::unique_ptr<BoxRecorder> m_boxes;
    // Rebuilt from the host connection in each init, so a test that changes version, PTF checks or
    // hooks affects only itself.
    ToolContext m_environment;
    // The button every box gets as its answer. init resets it to Ok; tests set Yes or No before
    // the step that asks.
    Dialogs::Button m_answer = Dialogs::Ok;
    // Each (profile id, caption) pair passed to the scheduleProfile hook, in call order.
    QList<QPair<qint64, QString>> m_schedules;
};

void tst_TNewProf3::initTestCase()
{
    // Keeps the application running when a wizard or profile window closes during a test.
    qApp->setQuitOnLastWindowClosed(false);
    m_host = std::make_unique<ActiveHost>();
    // Stops the whole run with the host's own error text if the in-process host failed to start.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
    // The running jobs the Job List page offers.
    m_host->host().registerProgram(QStringLiteral("YKLSTJOB"), [](ProgramCall &call) {
        // Describes five fixed-width character fields (10, 10, 6, 10, 10) and returns three jobs.
        // The active-jobs test expects only two rows in the list, so the SCPF record with an empty
        // subsystem is expected to be left out.
        call.describe({FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 10),
                       FieldDescription(QStringLiteral("USER"), Wire::RemoteChar, 10),
                       FieldDescription(QStringLiteral("NUMBER"), Wire::RemoteChar, 6),
                       FieldDescription(QStringLiteral("PROFILE"), Wire::RemoteChar, 10),
                       FieldDescription(QStringLiteral("SUBSYSTEM"), Wire::RemoteChar, 10)});
        call.addRecord({QStringLiteral("PAYROLL"), QStringLiteral("QUSER"), QStringLiteral("000101"),
                        QStringLiteral("ALICE"), QStringLiteral("QBATCH")});
        call.addRecord({QStringLiteral("QZDASOINIT"), QStringLiteral("QUSER"), QStringLiteral("000102"),
                        QStringLiteral("BOB"), QStringLiteral("QUSRWRK")});
        call.addRecord({QStringLiteral("SCPF"), QStringLiteral("QSYS"), QStringLiteral("000001"), QStringLiteral("QSYS"),
                        QString()});
    });
}

void tst_TNewProf3::init()
{
    // Clears earlier profiles so the COUNT(*) and whole-table expectations only see rows from this
    // test.
    m_usage->removeProfiles();
    // Empties the command and statement logs; filteredJobsNeedAFilter relies on this to expect no
    // commands at all.
    m_host->clearLog();
    m_answer = Dialogs::Ok;
    m_schedules.clear();
    m_boxes = std::make_unique<BoxRecorder>();
    // Answers every box without showing it. The text is recorded first, so tests can check both
    // the message and its order.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes->texts << box.text;
        return m_answer;
    });
    m_environment = UsageHost::environment(m_host->connection());
    // Records schedule requests instead of opening the schedule editor.
    m_environment.scheduleProfile = [this](QWidget *, qint64 id, const QString &caption) {
        m_schedules.append({id, caption});
    };
}

void tst_TNewProf3::cleanup()
{
    // The next init builds a new recorder.
    m_boxes.reset();
}

std::unique_ptr<TNewProf3> tst_TNewProf3::wizard(const QString &name)
{
    auto form = std::make_unique<TNewProf3>(m_environment);
    // Activation runs the wizard's setup, including the PTF checks, before the name is typed in.
    // missingPtfs depends on those checks being finished when this helper returns.
    form->FormActivate();
    form->ProfName->setText(name);
    return form;
}

void tst_TNewProf3::add(TNewProf3 &form, Page page, const QString &value)
{
    form.filters->entry(page)->setText(value);
    // Job names are added through their own button handler; every other page goes through the
    // shared final-list add.
    if (page == Page::JobName)
        form.filters->AddJobBClick();
    else
        form.filters->addToFinalList(page);
}

QStringList tst_TNewProf3::rows(const QString &sql)
{
    // Reads from the simulator's data library, where the wizard writes its profile and filter
    // rows.
    return HostRows::select(m_host->host(), HostSimulator::dataLibrary(), sql, HostRows::trimmed);
}

void tst_TNewProf3::systemWideWithOneJobUser()
{
    // With no type chosen the wizard makes a system-wide profile: CRTPRF with PRFTYPE(*ALL), type
    // A in YKDBPROF.
    auto form = wizard(QStringLiteral("ONE USER"));
    add(*form, Page::JobUser, QStringLiteral("QUSER"));

    form->OKBtn2Click();

    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Compared as exact text, including the two spaces before PRFTYPE.
    QVERIFY(m_host->host().commands().contains(QStringLiteral("YKPGM/CRTPRF PRF('ONE USER')  PRFTYPE(*ALL)")));
    // A single job user in a system-wide profile goes to the per-kind YKJOBUSER table, so YKFILTER
    // stays empty.
    QCOMPARE(rows(QStringLiteral("SELECT DBNAME, PRFTYPE, DBSTATUS FROM YKDBPROF")), QStringList{"ONE USER|A|0"});
    QCOMPARE(rows(QStringLiteral("SELECT DBPROFID, JOBUSER FROM YKJOBUSER")),
             QStringList{QStringLiteral("%1|QUSER").arg(form->profileId)});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTER")), QStringList{"0"});
}

void tst_TNewProf3::filteredJobsWithEveryKindOfFilter()
{
    // A filtered-jobs profile (type J) stores every filter in one filter set, which YKFILTPROF
    // links to the profile.
    auto form = wizard(QStringLiteral("EVERYTHING"));
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();
    add(*form, Page::JobUser, QStringLiteral("QUSER"));
    add(*form, Page::JobUser, QStringLiteral("QPGMR"));
    // Range mode is chosen before the two addresses are added, so they form one lower/upper pair.
    form->filters->IpAddressRange->setChecked(true);
    form->filters->IpAddressRadioGroupClick();
    add(*form, Page::IpAddress, QStringLiteral("10.0.0.9"));
    add(*form, Page::IpAddress, QStringLiteral("10.0.0.1"));
    add(*form, Page::GroupProfile, QStringLiteral("DBAGRP"));
    add(*form, Page::JobName, QStringLiteral("riz*"));
    // The test requires the QSQSRVR panel to be visible on the Job Name tab before it ticks the
    // box; the tick shows up as QSQSRVR Y.
    QVERIFY(form->filters->QSQSRVRpanel->isVisibleTo(form->filters->JobNameTab));
    form->filters->QSQSRVRcheckbox->setChecked(true);
    form->filters->libraryFilter->setEditText(QStringLiteral("SAMPLE"));
    form->filters->fileFilter->setEditText(QStringLiteral("CUST*"));
    form->filters->AddFileFilterClick();
    form->filters->TimeThresholdEditBox->setText(QStringLiteral("5"));
    // Clears setup traffic so only OK's work is logged.
    m_host->clearLog();

    form->OKBtn2Click();

    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes->texts, QStringList());
    const qint64 id = form->profileId;
    QCOMPARE(rows(QStringLiteral("SELECT PRFTYPE, QSQSRVR FROM YKDBPROF")), QStringList{"J|Y"});
    const QStringList link = rows(QStringLiteral("SELECT DBPROFID, FILTERID FROM YKFILTPROF"));
    QCOMPARE(link.size(), 1);
    QCOMPARE(link.first().section(u'|', 0, 0), QString::number(id));
    QCOMPARE(rows(QStringLiteral("SELECT FILTERNAME, FILTERCAT, FILTERTYPE, FILTERLEN, FILTERCOMP, FILTERVAL FROM "
                                 "YKFILTER WHERE FILTERID = %1 ORDER BY ROWID")
                      .arg(link.first().section(u'|', 1))),
             (QStringList{"JOBNAME|J|CH|3|1|RIZ*", "JOBUSER|J|CH|5|1|QUSER", "JOBUSER|J|CH|5|1|QPGMR",
                          "JOBIP|J|UL|19|7|167772161,167772169", "JOBGROUP|J|CH|6|1|DBAGRP"}));
    // File filters are stored as library/file per profile, outside YKFILTER.
    QCOMPARE(rows(QStringLiteral("SELECT DBPROFID, FILEFILTER FROM YKFILTFILE")),
             QStringList{QStringLiteral("%1|SAMPLE/CUST*").arg(id)});
    QCOMPARE(rows(QStringLiteral("SELECT DBPROFID, THRESHOLD FROM YKTHRESHLD")), QStringList{QStringLiteral("%1|5").arg(id)});
}

void tst_TNewProf3::activeJobsHandTheCheckedJobsToTheHost()
{
    // Active-jobs profiles collect only the jobs checked in the list. They are created and started
    // (type O, status 1), but the dialog still ends Rejected.
    auto form = wizard(QStringLiteral("TWO JOBS"));
    form->ActiveJobsB->setChecked(true);
    form->ActiveJobsBClick();
    // Choosing active jobs disables scheduling and forces the start option.
    QVERIFY(!form->SchedOpt->isEnabled() && form->StartOpt->isChecked());
    // Calls YKLSTJOB on the host; two of its three records become list rows.
    form->jobListRefesh();
    QCOMPARE(form->JobsListView->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        form->JobsListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    m_host->clearLog();

    form->OKBtn2Click();

    QCOMPARE(form->result(), int(QDialog::Rejected));
    // Each job is name (10) + user (10) + number (6) = 26 characters, padded; two jobs give 52.
    // The checked jobs arrive in the reverse of the host's order, and '2' is the job count.
    const QString jobText = QStringLiteral("QZDASOINITQUSER     000102PAYROLL   QUSER     000101");
    QCOMPARE(jobText.size(), 52);
    QCOMPARE(m_host->host().commands().last(),
             QStringLiteral("CALL YKJOBPRF PARM('%1' '-1' '2' '%2')").arg(form->profileId).arg(jobText));
    QCOMPARE(rows(QStringLiteral("SELECT PRFTYPE, DBSTATUS FROM YKDBPROF")), QStringList{"O|1"});
    QCOMPARE(rows(QStringLiteral("SELECT JOBNAME, JOBUSER, JOBNBR FROM YKPRFJOB ORDER BY JOBNBR")),
             (QStringList{"PAYROLL|QUSER|000101", "QZDASOINIT|QUSER|000102"}));
    // The profile also gets one filter-set link.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTPROF WHERE DBPROFID = %1").arg(form->profileId)),
             QStringList{"1"});
}

void tst_TNewProf3::singleFiltersBecomeSystemWide_data()
{
    // A page name and value split at the first ':', or a keyword for the threshold case.
    QTest::addColumn<QString>("filter"); // page:value, or "threshold", or "file"
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("row");

    QTest::newRow("one job user") << "JobUser:QPGMR" << "YKJOBUSER" << "QPGMR";
    QTest::newRow("one current user") << "CurrentUser:ALICE" << "YKCURUSER" << "ALICE";
    // In the per-kind table an address keeps its dotted form, unlike the numeric YKFILTER value.
    QTest::newRow("one address, kept dotted") << "IpAddress:10.1.2.3" << "YKIPADDRSS" << "10.1.2.3";
    QTest::newRow("one job name") << "JobName:PAY*" << "YKJOBNAME" << "PAY*";
    QTest::newRow("a threshold only") << "threshold" << "YKTHRESHLD" << "30";
}

// A filtered-jobs profile with just one filter is turned into a system-wide one. AllJobs ends up
// checked, the type becomes A, and the value lands in its per-kind table instead of YKFILTER.
void tst_TNewProf3::singleFiltersBecomeSystemWide()
{
    QFETCH(QString, filter);
    QFETCH(QString, table);
    QFETCH(QString, row);

    auto form = wizard(QStringLiteral("SINGLE"));
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();
    const QHash<QString, Page> pages = {{"JobUser", Page::JobUser},
                                        {"CurrentUser", Page::CurrentUser},
                                        {"IpAddress", Page::IpAddress},
                                        {"JobName", Page::JobName}};
    // The threshold case adds no filter entry, only a threshold value.
    if (filter == QLatin1String("threshold"))
        form->filters->TimeThresholdEditBox->setText(QStringLiteral("30"));
    else
        add(*form, pages.value(filter.section(u':', 0, 0)), filter.section(u':', 1));

    form->OKBtn2Click();

    QVERIFY(form->AllJobs->isChecked());
    QCOMPARE(rows(QStringLiteral("SELECT PRFTYPE FROM YKDBPROF")), QStringList{"A"});
    // SELECT * must return exactly the profile id and the value.
    QCOMPARE(rows(QStringLiteral("SELECT * FROM %1").arg(table)),
             QStringList{QStringLiteral("%1|%2").arg(form->profileId).arg(row)});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTER")), QStringList{"0"});
}

void tst_TNewProf3::filteredJobsNeedAFilter()
{
    // A filtered-jobs profile with no filter is refused before anything reaches the host.
    auto form = wizard(QStringLiteral("NOTHING"));
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();

    form->OKBtn2Click();

    QCOMPARE(m_boxes->texts, QStringList{QStringLiteral(
                                 "No filter criteria has been specified. Either change the profile type or specify a "
                                 "job user, job name, subsystem name, current user, IP address or group profile filter.")});
    QCOMPARE(form->result(), 0);
    QCOMPARE(m_host->host().commands(), QStringList());
}

void tst_TNewProf3::nameWithAQuoteAndDuplicates()
{
    // A quote in the name is doubled both in the CL command and in the duplicate-name lookup.
    auto form = wizard(QStringLiteral("Ann's"));
    // Create-only leaves the profile at status 0 and the dialog Rejected.
    form->CreateOpt->setChecked(true);
    form->OKBtn2Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(m_host->host().commands().contains(QStringLiteral("YKPGM/CRTPRF PRF('Ann''s')  PRFTYPE(*ALL)")));
    QVERIFY(m_host->host().statements().contains(QStringLiteral("SELECT * FROM YKDBPROF WHERE DBNAME = 'Ann''s'")));
    QCOMPARE(rows(QStringLiteral("SELECT DBNAME, DBSTATUS FROM YKDBPROF")), QStringList{"Ann's|0"});

    // A second wizard with the same name is refused with a box and the name warning, and no row is
    // added.
    auto again = wizard(QStringLiteral("Ann's"));
    again->OKBtn2Click();
    QCOMPARE(m_boxes->texts.last(), QStringLiteral("Profile with this name already exists.  Please rename it and try again."));
    QVERIFY(again->NameWrningLabel->isVisibleTo(again.get()));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKDBPROF")), QStringList{"1"});

    // A name of only spaces counts as empty: the warning shows and the wizard stays on the name
    // page.
    auto blank = wizard(QStringLiteral("   "));
    blank->OKBtn2Click();
    QVERIFY(blank->NameWrningLabel->isVisibleTo(blank.get()));
    QCOMPARE(blank->NewProfPage->currentWidget(), blank->NameSheet);
}

void tst_TNewProf3::scheduleChoiceOpensTheScheduleEditor()
{
    // Spaces around the name are trimmed before creation; the brackets in the query would expose
    // any that remained.
    auto form = wizard(QStringLiteral(" NIGHTLY "));
    form->SchedOpt->setChecked(true);
    form->OKBtn2Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    // The schedule option hands the new profile id to the schedule hook, with the trimmed name in
    // the caption.
    QCOMPARE(m_schedules, (QList<QPair<qint64, QString>>{{form->profileId, QStringLiteral("Schedule - NIGHTLY")}}));
    // Made under the name the profile list shows, which names it back to the host.
    QCOMPARE(rows(QStringLiteral("SELECT '[' || DBNAME || ']' FROM YKDBPROF WHERE DBID = %1").arg(form->profileId)),
             QStringList{"[NIGHTLY]"});
}

void tst_TNewProf3::systemWideKeepsOneValuePerKind_data()
{
    // The answer given to the one-value-per-kind prompt raised when switching to system wide.
    QTest::addColumn<bool>("clearAll");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("users");

    // Yes empties each kind that had more than one value; No keeps only its first entry.
    QTest::newRow("yes clears every entry") << true << QStringList() << QStringList();
    QTest::newRow("no keeps the first") << false << QStringList{"A1"} << QStringList{"QUSER"};
}

void tst_TNewProf3::systemWideKeepsOneValuePerKind()
{
    QFETCH(bool, clearAll);
    QFETCH(QStringList, names);
    QFETCH(QStringList, users);

    auto form = wizard(QStringLiteral("KINDS"));
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();
    for (const char *name : {"A1", "A2", "A3"})
        add(*form, Page::JobName, QLatin1String(name));
    add(*form, Page::JobUser, QStringLiteral("QUSER"));
    add(*form, Page::JobUser, QStringLiteral("QPGMR"));
    // Set before AllJobsClick, because the prompts appear during that switch.
    m_answer = clearAll ? Dialogs::Yes : Dialogs::No;

    form->AllJobs->setChecked(true);
    form->AllJobsClick();

    QCOMPARE(form->filters->entries(Page::JobName), names);
    QCOMPARE(form->filters->entries(Page::JobUser), users);
    QVERIFY(m_boxes->texts.contains(QStringLiteral("System wide collection allows only one Job User filter. \n\nClick Yes "
                                                   "to clear all Job User filters.  \nClick No  to leave first Job User "
                                                   "filter.")));
}

void tst_TNewProf3::selectListChecksFollowTheRules()
{
    auto form = wizard(QStringLiteral("LISTS"));
    // The wizard starts system wide, so the Current User page allows only one value.
    QTreeWidget *users = form->filters->selectList(Page::CurrentUser);
    add(*form, Page::CurrentUser, QStringLiteral("QPGMR"));
    form->filters->PopulateListViewWithItems(Page::CurrentUser);
    // Once the select list is filled, its fill button is disabled.
    QVERIFY(!form->filters->fillButton(Page::CurrentUser)->isEnabled());
    // Returns -1 if the user is not listed, otherwise 1 for checked and 0 for unchecked. List rows
    // carry a leading space, so the match adds one.
    const auto checked = [users](const QString &name) {
        const auto found = users->findItems(u' ' + name, Qt::MatchExactly);
        return found.isEmpty() ? -1 : int(found.first()->checkState(0) == Qt::Checked);
    };
    QCOMPARE(checked(QStringLiteral("QPGMR")), 1);
    QCOMPARE(checked(QStringLiteral("QSECOFR")), 0);

    // System wide: a second user is refused and its box goes back to unchecked.
    users->findItems(QStringLiteral(" QSECOFR"), Qt::MatchExactly).first()->setCheckState(0, Qt::Checked);
    // The refused check is put back to unchecked and the entry list is left unchanged.
    QCOMPARE(checked(QStringLiteral("QSECOFR")), 0);
    QCOMPARE(m_boxes->texts.last(), QStringLiteral("Only one Current User filter is permitted for \"System wide\" "
                                                   "collection profile. Delete the existing one if you wish to replace "
                                                   "it with another."));
    QCOMPARE(form->filters->entries(Page::CurrentUser), QStringList{"QPGMR"});

    // The Delete key removes the entry and unchecks it in the filled list.
    form->filters->finalList(Page::CurrentUser)->item(0)->setSelected(true);
    // A Delete key press sent straight to the final list takes the same path as a user pressing
    // it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(form->filters->finalList(Page::CurrentUser), &press);
    QCOMPARE(form->filters->entries(Page::CurrentUser), QStringList());
    QCOMPARE(checked(QStringLiteral("QPGMR")), 0);

    // Checking adds the value; before any list is filled, Delete removes entries directly.
    users->findItems(QStringLiteral(" QSECOFR"), Qt::MatchExactly).first()->setCheckState(0, Qt::Checked);
    QCOMPARE(form->filters->entries(Page::CurrentUser), QStringList{"QSECOFR"});
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();
    add(*form, Page::JobUser, QStringLiteral("QUSER"));
    form->filters->finalList(Page::JobUser)->item(0)->setSelected(true);
    form->filters->DeleteSelectedItems(Page::JobUser);
    QCOMPARE(form->filters->entries(Page::JobUser), QStringList());
}

void tst_TNewProf3::rangeModeTakesTwoAddresses()
{
    auto form = wizard(QStringLiteral("RANGE"));
    form->SomeJobs->setChecked(true);
    form->SomeJobsClick();
    // Three single addresses, more than a range allows.
    for (const char *address : {"10.0.0.1", "10.0.0.5", "10.0.0.9"})
        add(*form, Page::IpAddress, QLatin1String(address));
    // No is the answer to the prompt the range switch raises; the first two entries remain.
    m_answer = Dialogs::No;
    form->filters->IpAddressRange->setChecked(true);
    form->filters->IpAddressRadioGroupClick();
    QCOMPARE(form->filters->entries(Page::IpAddress), (QStringList{"10.0.0.1", "10.0.0.5"}));

    add(*form, Page::IpAddress, QStringLiteral("10.0.0.7"));
    QCOMPARE(m_boxes->texts.last(), QStringLiteral("IP address range requires lower and upper boundary IP addresses be "
                                                   "specified. You already have maximum of 2 required IP address "
                                                   "filters defined."));
    // The filter row is built in SQL. The conversion and the LENGTH for FILTERLEN run on the host
    // for the two range ends, here with filter id 5.
    QCOMPARE(form->filters->entered().filterRowStatements(5).last(),
             QStringLiteral("INSERT INTO YKFILTER (FILTERID, FILTERNAME, FILTERCAT,FILTERTYPE, FILTERLEN, FILTERCOMP, "
                            "FILTERVAL) VALUES(5, 'JOBIP','J', 'UL', LENGTH(ConvertIpToNumeric('10.0.0.1') || ',' || "
                            "ConvertIpToNumeric('10.0.0.5')),7,ConvertIpToNumeric('10.0.0.1') || ',' || "
                            "ConvertIpToNumeric('10.0.0.5'))"));

    // System wide refuses a range.
    form->AllJobs->setChecked(true);
    // Yes for any box the switch back to system wide raises.
    m_answer = Dialogs::Yes;
    form->AllJobsClick();
    form->filters->IpAddressRange->setChecked(true);
    form->filters->IpAddressRadioGroupClick();
    // System wide does not accept a range, so the choice falls back to single selections.
    QVERIFY(form->filters->IpAddressSelections->isChecked());
}

void tst_TNewProf3::missingPtfsHideTheirPages()
{
    // An older OS level makes activation check for the PTFs each page needs.
    m_environment.as400Version = QStringLiteral("V05R03M00");
    QStringList asked;
    // Reports only MF33782 as installed; each query is recorded as ptf/product, in order.
    m_environment.checkPtf = [&asked](const QString &ptf, const QString &product) {
        asked << ptf + u'/' + product;
        return ptf == QLatin1String("MF33782");
    };
    auto form = wizard(QStringLiteral("OLD HOST"));

    // All three PTF checks run while the wizard activates.
    QCOMPARE(asked, (QStringList{"MF33782/5722999", "SI17723/5722SS1", "SI12727/5722SS1"}));
    QCOMPARE(m_boxes->texts,
             (QStringList{"You are on V05R03M00 version of the OS and require following PTFs for File Filter "
                          "functionality:  SI17723.  File Filter tab will not be displayed till the PTFs are applied.",
                          "You are on V05R03M00 version of the OS and require following PTFs for Time Threshold "
                          "functionality:  SI12727.  Time Threshold tab will not be displayed till the PTFs are "
                          "applied."}));
    // Pages whose PTF is missing are hidden, after one box each naming the missing PTF.
    QVERIFY(!form->filters->isShown(form->filters->FileFilterTab));
    QVERIFY(!form->filters->isShown(form->filters->TimeThresholdTab));
    // Below V5R4 a system-wide profile has no job filter pages.
    QVERIFY(!form->filters->isShown(form->filters->tab(Page::CurrentUser)));
    // With its tab hidden, the file filter has no default value.
    QCOMPARE(form->filters->FileFilterDefault, QString());
}

void tst_TNewProf3::hostErrorStopsTheCreation()
{
    // The system-wide user table is missing: its insert fails after the profile was made.
    QCOMPARE(rows(QStringLiteral("ALTER TABLE YKJOBUSER RENAME TO YKJOBUSRX")), QStringList());
    auto form = wizard(QStringLiteral("FAILS"));
    add(*form, Page::JobUser, QStringLiteral("QUSER"));
    add(*form, Page::CurrentUser, QStringLiteral("QPGMR"));

    form->OKBtn2Click();
    // Renamed back before any check, because a failing QCOMPARE returns at once and later tests
    // need the table.
    QCOMPARE(rows(QStringLiteral("ALTER TABLE YKJOBUSRX RENAME TO YKJOBUSER")), QStringList());

    QCOMPARE(form->result(), 0);
    // The host's SQL error is shown as the only box, and the dialog result stays 0.
    QCOMPARE(m_boxes->texts, QStringList{"SQL0204 - YKJOBUSER in *LIBL type *FILE not found."});
    // The current-user row was written before the failure and is not removed.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKCURUSER")), QStringList{"1"});
}

void tst_TNewProf3::profileWindowStartsWhatTheWizardCreated()
{
    // Answers modal dialogs the profile window opens. A TNewProf3 is filled in and confirmed like
    // wizard() does; any other dialog is rejected.
    Dialogs::setModalHook([](QDialog *dialog) {
        auto *form = qobject_cast<TNewProf3 *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->FormActivate();
        form->ProfName->setText(QStringLiteral("FROM WINDOW"));
        form->OKBtn2Click();
        return form->result();
    });
    TProfileForm window(m_environment);
    // The window lives on the stack, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);

    window.FormActivate(); // no profile yet: the wizard opens at once

    // Started at creation (status 1); the window's list shows it as Active.
    QCOMPARE(rows(QStringLiteral("SELECT DBNAME, DBSTATUS FROM YKDBPROF")), QStringList{"FROM WINDOW|1"});
    QCOMPARE(window.Profiles->topLevelItemCount(), 1);
    QCOMPARE(window.Profiles->topLevelItem(0)->text(TProfileForm::StatusColumn), QStringLiteral("Active"));
    // Removes the hook so no later modal dialog is driven by it.
    Dialogs::setModalHook({});
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(tst_TNewProf3)
#include "tst_TNewProf3.moc"
