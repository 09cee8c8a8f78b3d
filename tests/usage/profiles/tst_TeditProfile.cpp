// The profile editor offscreen against an in-process host: what it reads back and
// what an update leaves in the filter tables.

#include "tests/fixtures/HostRows.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/usage/profiles/UsageHost.h"

#include "usage/profiles/FilterPages.h"
#include "usage/profiles/TNewProf3.h"
#include "usage/profiles/TeditProfile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using Page = FilterRules::Page;

// Test class for the profile editor. All tests share one host. init removes every profile and
// rebuilds m_environment, so changes a test makes to it (checkPtf, as400Version) last only for
// that test.
class tst_TeditProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filteredJobsRoundTripUnchanged();
    void systemWideAddressesStayDotted();
    void removingEveryFilterUnlinksIt();
    void lostFilterRowsGetANewId();
    void hiddenPagesKeepTheirStoredValues();
    void oldReleaseClosesSystemWideEditor();
    void filtersNotReadAreNotWrittenOver_data();
    void filtersNotReadAreNotWrittenOver();
    void refusedRowLeavesTheStoredFilters_data();
    void refusedRowLeavesTheStoredFilters();

private:
    qint64 createFiltered();
    std::unique_ptr<TeditProfile> editor(qint64 id, const QString &type);
    QStringList rows(const QString &sql);
    // Every filter row of every profile.
    QStringList storedFilters();

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<UsageHost> m_usage;
    std::unique_ptr<BoxRecorder> m_boxes;
    // Environment passed to the wizard and the editors. Tests may alter it before calling editor.
    ToolContext m_environment;
};

void tst_TeditProfile::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_usage = std::make_unique<UsageHost>(m_host->host());
    QVERIFY(m_usage->ready());
}

void tst_TeditProfile::init()
{
    m_usage->removeProfiles();
    m_boxes = std::make_unique<BoxRecorder>();
    m_environment = UsageHost::environment(m_host->connection());
}

void tst_TeditProfile::cleanup()
{
    m_boxes.reset();
}

QStringList tst_TeditProfile::rows(const QString &sql)
{
    // Runs SQL on the data library and trims the values. Each result row comes back as one string
    // with '|' between columns, as "id|JOBUSER|QUSER". Inserts also go through here and return no
    // rows.
    return HostRows::select(m_host->host(), HostSimulator::dataLibrary(), sql, HostRows::trimmed);
}

// A Filtered-jobs profile made by the wizard: two job names, a subsystem, a range,
// a group profile, a file filter, a threshold and QSQSRVR.
qint64 tst_TeditProfile::createFiltered()
{
    // The wizard takes the same environment as the editors, so the profile it creates is the one
    // they read.
    TNewProf3 wizard(m_environment);
    wizard.FormActivate();
    wizard.ProfName->setText(QStringLiteral("EDITED"));
    wizard.SomeJobs->setChecked(true);
    // Calls the click handler itself, since setChecked alone does not run it.
    wizard.SomeJobsClick();
    wizard.CreateOpt->setChecked(true);
    FilterPages *filters = wizard.filters;
    // The subsystem list starts at *ALL. Removing QBATCH later brings *ALL back
    // (removingEveryFilterUnlinksIt).
    filters->SubsystemList->addItem(QStringLiteral("*ALL"));
    filters->subsystemEdit->setText(QStringLiteral("QBATCH"));
    filters->AddSbsBClick();
    for (const char *name : {"PAY*", "ORDERS"}) {
        filters->JobNameEdit->setText(QLatin1String(name));
        filters->AddJobBClick();
    }
    filters->QSQSRVRcheckbox->setChecked(true);
    // With the range checked, the two addresses added below are stored as the range's ends.
    filters->IpAddressRange->setChecked(true);
    for (const char *address : {"10.0.0.1", "10.0.0.9"}) {
        filters->entry(Page::IpAddress)->setText(QLatin1String(address));
        filters->addToFinalList(Page::IpAddress);
    }
    filters->entry(Page::GroupProfile)->setText(QStringLiteral("DBAGRP"));
    filters->addToFinalList(Page::GroupProfile);
    filters->setFileEntries({QStringLiteral("SAMPLE/CUST*"), QStringLiteral("SAMPLE/ITEM")});
    filters->TimeThresholdEditBox->setText(QStringLiteral("7"));
    // OKBtn2Click creates the profile and sets profileId.
    wizard.OKBtn2Click();
    return wizard.profileId;
}

std::unique_ptr<TeditProfile> tst_TeditProfile::editor(qint64 id, const QString &type)
{
    auto form = std::make_unique<TeditProfile>(m_environment, type);
    form->profileId = id;
    // FormActivate reads the stored filters. The editor may reject itself here, as on an old
    // release or a failed read.
    form->FormActivate();
    return form;
}

void tst_TeditProfile::filteredJobsRoundTripUnchanged()
{
    const qint64 id = createFiltered();
    QVERIFY(id > 0);
    const QString filterRows = QStringLiteral("SELECT FILTERID, FILTERNAME, FILTERLEN, FILTERCOMP, FILTERVAL FROM YKFILTER "
                                              "ORDER BY FILTERNAME, FILTERVAL");
    const QStringList before = rows(filterRows);
    // The five filter rows are two job names, two addresses and one group profile. The subsystem,
    // files, threshold and QSQSRVR are stored elsewhere.
    QCOMPARE(before.size(), 5);
    // The addresses the IP Address page offers: the editor's own and a job's the
    // repository recorded.
    rows(QStringLiteral("INSERT INTO YKRJOB (JOBUSER, JOBNAME, JOBNBR, CURUSER, CLIENTIP) "
                        "VALUES ('QUSER', 'QZDASOINIT', '000042', 'ALICE', '10.0.0.1')"));

    auto form = editor(id, QStringLiteral("J"));
    QCOMPARE(form->filters->entries(Page::JobName), (QStringList{"PAY*", "ORDERS"}));
    QCOMPARE(form->filters->entries(Page::IpAddress), (QStringList{"10.0.0.1", "10.0.0.9"}));
    QVERIFY(form->filters->IpAddressRange->isChecked());
    QCOMPARE(form->filters->entries(Page::GroupProfile), QStringList{"DBAGRP"});
    QCOMPARE(form->filters->SubsystemList->item(0)->text(), QStringLiteral("QBATCH"));
    QVERIFY(form->filters->QSQSRVRcheckbox->isChecked());
    QCOMPARE(form->filters->fileEntries(), (QStringList{"SAMPLE/CUST*", "SAMPLE/ITEM"}));
    QCOMPARE(form->filters->TimeThresholdEditBox->text(), QStringLiteral("7"));
    QTreeWidget *addresses = form->filters->selectList(Page::IpAddress);
    QCOMPARE(addresses->topLevelItemCount(), 2);
    QCOMPARE(addresses->findItems(QStringLiteral(" 10.0.0.1"), Qt::MatchExactly).first()->checkState(0), Qt::Checked);
    QCOMPARE(addresses->findItems(QStringLiteral(" 127.0.0.1"), Qt::MatchExactly).first()->checkState(0), Qt::Unchecked);

    // An update with no change must rewrite the same rows with the same ids.
    form->UpdateProfile();

    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(rows(filterRows), before);
    // One row links the profile to its filter.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTPROF")), QStringList{"1"});
    QCOMPARE(rows(QStringLiteral("SELECT QSQSRVR FROM YKDBPROF")), QStringList{"Y"});
    QCOMPARE(rows(QStringLiteral("SELECT FILEFILTER FROM YKFILTFILE")), QStringList{"SAMPLE/CUST* SAMPLE/ITEM"});
    QCOMPARE(rows(QStringLiteral("SELECT THRESHOLD FROM YKTHRESHLD")), QStringList{"7"});
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_TeditProfile::systemWideAddressesStayDotted()
{
    const qint64 id = m_usage->createProfile(QStringLiteral("WIDE"), QStringLiteral("*ALL"));
    // A system-wide profile keeps its addresses in YKIPADDRSS under the profile id.
    m_usage->value(QStringLiteral("INSERT INTO YKIPADDRSS VALUES (%1, '10.1.2.3')").arg(id));
    m_usage->value(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'QPGMR')").arg(id));
    auto form = editor(id, QStringLiteral("A"));
    // A system-wide profile has no subsystem page.
    QVERIFY(!form->filters->isShown(form->filters->SubsystemTab));
    QCOMPARE(form->filters->entries(Page::IpAddress), QStringList{"10.1.2.3"});
    form->filters->finalList(Page::CurrentUser)->item(0)->setSelected(true);
    form->filters->DeleteSelectedItems(Page::CurrentUser);
    form->filters->entry(Page::CurrentUser)->setText(QStringLiteral("QSECOFR"));
    form->filters->addToFinalList(Page::CurrentUser);

    form->UpdateProfile();

    QCOMPARE(rows(QStringLiteral("SELECT IP FROM YKIPADDRSS")), QStringList{"10.1.2.3"});
    QCOMPARE(rows(QStringLiteral("SELECT CURUSER FROM YKCURUSER")), QStringList{"QSECOFR"});
}

void tst_TeditProfile::removingEveryFilterUnlinksIt()
{
    const qint64 id = createFiltered();
    auto form = editor(id, QStringLiteral("J"));
    // Job names are removed one at a time through RemoveJobBClick on row 0. The other pages use
    // DeleteSelectedItems after selectAll.
    for (Page page : {Page::JobName, Page::IpAddress, Page::GroupProfile}) {
        form->filters->finalList(page)->selectAll();
        if (page == Page::JobName) {
            while (form->filters->JobNameList->count() > 0) {
                form->filters->JobNameList->setCurrentRow(0);
                form->filters->RemoveJobBClick();
            }
        } else {
            form->filters->DeleteSelectedItems(page);
        }
    }
    form->filters->SubsystemList->setCurrentRow(0);
    // Removing the only subsystem brings *ALL back.
    form->filters->RemoveSbsBClick();
    QCOMPARE(form->filters->SubsystemList->item(0)->text(), QStringLiteral("*ALL"));

    form->UpdateProfile();

    // With every entry removed, both the filter rows and their link are gone, and QSQSRVR reads N.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTER")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKFILTPROF")), QStringList{"0"});
    QCOMPARE(rows(QStringLiteral("SELECT QSQSRVR FROM YKDBPROF")), QStringList{"N"});
}

void tst_TeditProfile::lostFilterRowsGetANewId()
{
    // BARE is created by the helper with no filter rows.
    const qint64 id = m_usage->createProfile(QStringLiteral("BARE"), QStringLiteral("*JOBATR"));
    auto form = editor(id, QStringLiteral("J"));
    form->filters->entry(Page::JobUser)->setText(QStringLiteral("QUSER"));
    form->filters->addToFinalList(Page::JobUser);

    form->UpdateProfile();

    // The update creates one filter and links it. The id in YKFILTER must equal the linked id.
    const QStringList link = rows(QStringLiteral("SELECT FILTERID FROM YKFILTPROF WHERE DBPROFID = %1").arg(id));
    QCOMPARE(link.size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT FILTERID, FILTERNAME, FILTERVAL FROM YKFILTER")),
             QStringList{link.first() + QStringLiteral("|JOBUSER|QUSER")});
}

void tst_TeditProfile::hiddenPagesKeepTheirStoredValues()
{
    const qint64 id = m_usage->createProfile(QStringLiteral("GATED"), QStringLiteral("*ALL"));
    m_usage->value(QStringLiteral("INSERT INTO YKFILTFILE VALUES (%1, 'SAMPLE/ORDERS')").arg(id));
    m_usage->value(QStringLiteral("INSERT INTO YKTHRESHLD VALUES (%1, 9)").arg(id));
    // With no PTF and V05R04M00, the file filter page is hidden while the threshold page is shown.
    m_environment.checkPtf = [](const QString &, const QString &) { return false; };
    m_environment.as400Version = QStringLiteral("V05R04M00");
    auto form = editor(id, QStringLiteral("A"));
    QVERIFY(!form->filters->isShown(form->filters->FileFilterTab));
    QVERIFY(form->filters->isShown(form->filters->TimeThresholdTab));

    form->UpdateProfile();

    // The file filter stored under the hidden page survives the update unchanged, and so does
    // threshold 9.
    QCOMPARE(rows(QStringLiteral("SELECT FILEFILTER FROM YKFILTFILE")), QStringList{"SAMPLE/ORDERS"});
    QCOMPARE(rows(QStringLiteral("SELECT THRESHOLD FROM YKTHRESHLD")), QStringList{"9"});
}

void tst_TeditProfile::oldReleaseClosesSystemWideEditor()
{
    const qint64 id = m_usage->createProfile(QStringLiteral("ANCIENT"), QStringLiteral("*ALL"));
    // On V05R01M00, the system-wide editor rejects itself at opening and shows one box.
    m_environment.as400Version = QStringLiteral("V05R01M00");
    auto form = editor(id, QStringLiteral("A"));
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(m_boxes->texts, QStringList{QStringLiteral(
                                 "\"System wide\" filters are not available on V05R01M00 release of the iSeries server "
                                 "operating system.  When you upgrade your OS this option will be automatically enabled.")});
}

QStringList tst_TeditProfile::storedFilters()
{
    QStringList stored;
    // Each table's rows are sorted by their first two columns and joined with ';' after "TABLE:",
    // so a before-and-after comparison covers every table.
    for (const char *table : {"YKFILTER", "YKFILTPROF", "YKJOBNAME", "YKJOBUSER", "YKCURUSER", "YKIPADDRSS",
                              "YKFILTFILE", "YKTHRESHLD"})
        stored << QLatin1String(table) + u':'
                      + rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table))).join(u';');
    return stored;
}

void tst_TeditProfile::filtersNotReadAreNotWrittenOver_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("atOpening"); // else the update's look-up of the filter id fails
    QTest::newRow("system wide, opening") << "A" << true;
    QTest::newRow("filtered jobs, opening") << "J" << true;
    QTest::newRow("filtered jobs, update") << "J" << false;
}

// A read of the stored filters that the host does not answer leaves them as they are:
// the editor neither shows them as empty nor writes such an empty list over them.
void tst_TeditProfile::filtersNotReadAreNotWrittenOver()
{
    QFETCH(QString, type);
    QFETCH(bool, atOpening);
    qint64 id = 0;
    if (type == QLatin1String("J")) {
        id = createFiltered();
    } else {
        id = m_usage->createProfile(QStringLiteral("WIDE"), QStringLiteral("*ALL"));
        m_usage->value(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'QPGMR')").arg(id));
        m_usage->value(QStringLiteral("INSERT INTO YKJOBUSER VALUES (%1, 'QUSER')").arg(id));
    }
    const QStringList before = storedFilters();
    TeditProfile form(m_environment, type);
    form.profileId = id;
    form.show();
    // When set before FormActivate, the fault hits the read of the filters. Otherwise it hits the
    // update.
    if (atOpening)
        m_host->faults().injectServerMessage(QStringLiteral("CPF9898 The host could not read the file."));
    form.FormActivate();
    if (!atOpening)
        m_host->faults().injectServerMessage(QStringLiteral("CPF9898 The host could not read the file."));
    // The editor closes itself when the read fails, so the update runs only if it is still open.
    if (form.isVisible())
        form.UpdateProfile();

    QVERIFY(form.result() != QDialog::Accepted);
    QCOMPARE(storedFilters(), before);
    if (atOpening) {
        QVERIFY(!form.isVisible());
        QVERIFY(m_boxes->texts.contains(QStringLiteral(
            "The profile's filters could not be read from the host.  The profile is left as it is.")));
    }
}

void tst_TeditProfile::refusedRowLeavesTheStoredFilters_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("table"); // where the host refuses the row of BADNAME
    QTest::newRow("filtered jobs") << "J" << "YKFILTER";
    QTest::newRow("system wide") << "A" << "YKJOBNAME";
}

// The host refuses one row of an update (here a trigger, as another job's lock would):
// the profile keeps every filter it had, not the rows written before the refusal.
void tst_TeditProfile::refusedRowLeavesTheStoredFilters()
{
    QFETCH(QString, type);
    QFETCH(QString, table);
    qint64 id = 0;
    if (type == QLatin1String("J")) {
        id = createFiltered();
    } else {
        id = m_usage->createProfile(QStringLiteral("WIDE"), QStringLiteral("*ALL"));
        m_usage->value(QStringLiteral("INSERT INTO YKCURUSER VALUES (%1, 'QPGMR')").arg(id));
        m_usage->value(QStringLiteral("INSERT INTO YKJOBNAME VALUES (%1, 'PAYROLL')").arg(id));
        m_usage->value(QStringLiteral("INSERT INTO YKTHRESHLD VALUES (%1, 9)").arg(id));
    }
    // The column that holds the job name: FILTERVAL in YKFILTER, JOBNAME in YKJOBNAME.
    const QString column = table == QLatin1String("YKFILTER") ? QStringLiteral("FILTERVAL") : QStringLiteral("JOBNAME");
    // The trigger refuses only a BADNAME row, so the writes before it succeed until the refusal.
    m_usage->value(QStringLiteral("CREATE TRIGGER YKDATA.REFUSEBAD BEFORE INSERT ON %1 WHEN NEW.%2 = 'BADNAME' "
                                  "BEGIN SELECT RAISE(ABORT, 'Row refused.'); END")
                       .arg(table, column));
    const QStringList before = storedFilters();
    auto form = editor(id, type);
    // For type A, the stored PAYROLL is removed first, so the update must delete a row before the
    // refused insert.
    if (type == QLatin1String("A")) {
        form->filters->JobNameList->setCurrentRow(0);
        form->filters->RemoveJobBClick();
    }
    form->filters->JobNameEdit->setText(QStringLiteral("BADNAME"));
    form->filters->AddJobBClick();
    // The threshold also changes, so the update has writes besides the refused row, and they must
    // not stay either.
    form->filters->TimeThresholdEditBox->setText(QStringLiteral("60"));

    form->UpdateProfile();
    // Drops the trigger before the checks, so storedFilters and later tests can write again.
    m_usage->value(QStringLiteral("DROP TRIGGER YKDATA.REFUSEBAD"));

    QVERIFY(form->result() != QDialog::Accepted);
    QVERIFY(!m_boxes->texts.isEmpty());
    QCOMPARE(storedFilters(), before);
}

QTEST_MAIN(tst_TeditProfile)
#include "tst_TeditProfile.moc"
