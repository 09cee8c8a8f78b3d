/*
 * Tests for the schedule editors, TCollectOptionForm for a profile's data collection and
 * TGenericScheduleForm for a run-once or generic command schedule. Each test drives an editor
 * against a simulated host and checks what lands in the YKSCD, YKDTACOL and YKSCDCOL tables and
 * which commands and statements the host logged. DialogDriver sits between the editors and every
 * dialog they open. It feeds scripted steps to the sample dialogs in order and answers message
 * boxes, so tests load the driver's steps queue before the click that opens each dialog. init()
 * empties the three tables and the host log before each test, so counts and logs belong to that
 * test alone.
 */
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/FamilyKey.h"
#include "hostaccess/TGenId.h"
#include "hostsim/HostSimulator.h"
#include "hostaccess/SqlText.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"
#include "clientshell/schedules/ScheduleText.h"
#include "clientshell/schedules/TCollectOptionForm.h"
#include "clientshell/schedules/TDailySampleForm.h"
#include "clientshell/schedules/TDateSampleForm.h"
#include "clientshell/schedules/TGenericScheduleForm.h"
#include "clientshell/schedules/TMonthlySampleForm.h"
#include "clientshell/schedules/TOmitForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include <deque>
#include <memory>

namespace {

// The library the editors are given as ProgramLibrary; it shows up in the stored calls as
// YKPGM/... and as the default job description library.
const QString programLibrary = QStringLiteral("YKPGM");
// The box an editor raises when a one-date sample's end time is earlier than its start, so its
// period crosses midnight.
const QString followingDay = QStringLiteral("Collection will terminate the following day.  Proceed?");

// Drives the sample dialogs in turn and answers every box with Yes, keeping its text.
class DialogDriver
{
public:
    using Step = std::function<void(QDialog *)>;

    // Tests declare the driver before their editors, so by C++ destruction order it outlives them
    // and the hooks stay installed while any editor can still open a dialog.
    DialogDriver()
    {
        // Every modal dialog goes through this hook in place of a real exec(); the hook's return
        // value is taken as the dialog's result.
        Dialogs::setModalHook([this](QDialog *dialog) {
            // The class name is recorded before the queue is checked, so dialogs that find no step
            // are still counted in shown; tests rely on this to count re-shown dialogs and
            // TShowException error boxes.
            shown << QString::fromLatin1(dialog->metaObject()->className());
            // With the queue empty the dialog counts as cancelled, which ends an editor's retry
            // loop when it reopens a dialog after a conflict.
            if (steps.empty())
                return int(QDialog::Rejected);
            // The front step is copied and popped before it runs, so a step that opens another
            // dialog sees the next step at the front.
            const Step step = steps.front();
            steps.pop_front();
            step(dialog);
            // The step's ApplyClick sets the dialog's result, so the editor sees whatever result
            // the dialog gave itself.
            return dialog->result();
        });
        // Message boxes are answered without showing: each text is kept in order in boxes, and a
        // box offering Yes gets Yes while any other box gets Ok.
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            boxes << box.text;
            return box.buttons.testFlag(Dialogs::Yes) ? Dialogs::Yes : Dialogs::Ok;
        });
    }
    // Both lambdas capture this, so they are cleared here; otherwise a later dialog would call
    // into a destroyed driver.
    ~DialogDriver()
    {
        Dialogs::setModalHook({});
        Dialogs::setResponder({});
    }

    // Steps run first-in, first-out, one per dialog shown.
    std::deque<Step> steps;
    // Class names of every modal dialog shown, in order.
    QStringList shown;
    // Text of every message box, in order.
    QStringList boxes;
};

// Finds a control by object name; qFatal stops the run at once, so a misnamed control fails loudly
// and is never dereferenced as null.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Both sample dialogs with a period share these two time editors.
void setPeriod(QDialog *dialog, const QTime &start, const QTime &end)
{
    child<QTimeEdit>(dialog, "StartTime")->setTime(start);
    child<QTimeEdit>(dialog, "EndTime")->setTime(end);
}

// Only the named boxes ticked.
void tick(QDialog *dialog, const QStringList &names, const QStringList &group)
{
    // Each box in the group is set, not only the named ones, so a default tick left in the dialog
    // cannot leak into the sample.
    for (const QString &name : group)
        dialog->findChild<QCheckBox *>(name)->setChecked(names.contains(name));
}

// Object names of the weekday boxes, in the order the stored days list them.
const QStringList dayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Object names of the week-of-month boxes; in the stored weeks column First..Last become (1)..(5),
// so Second and Forth give "(2) (4)".
const QStringList weekNames{"First", "Second", "Third", "Forth", "Last"};

// Builds a step for the daily dialog; the lambda captures by value, so the returned step stays
// valid after the caller's lists and times go away.
DialogDriver::Step daily(const QStringList &days, const QTime &start, const QTime &end)
{
    return [=](QDialog *dialog) {
        tick(dialog, days, dayNames);
        setPeriod(dialog, start, end);
        qobject_cast<TDailySampleForm *>(dialog)->ApplyClick();
    };
}

// Builds a step for the monthly dialog: weeks and days are ticked, then the period is set and
// applied.
DialogDriver::Step monthly(const QStringList &weeks, const QStringList &days, const QTime &start, const QTime &end)
{
    return [=](QDialog *dialog) {
        tick(dialog, weeks, weekNames);
        tick(dialog, days, dayNames);
        setPeriod(dialog, start, end);
        qobject_cast<TMonthlySampleForm *>(dialog)->ApplyClick();
    };
}

// The default end is an invalid QTime, which leaves EndTime untouched; start-only forms rely on
// this because their end editor is hidden.
DialogDriver::Step oneDate(const QDate &date, const QTime &start, const QTime &end = {})
{
    return [=](QDialog *dialog) {
        child<QDateEdit>(dialog, "DateEdit")->setDate(date);
        child<QTimeEdit>(dialog, "StartTime")->setTime(start);
        if (end.isValid())
            child<QTimeEdit>(dialog, "EndTime")->setTime(end);
        qobject_cast<TDateSampleForm *>(dialog)->ApplyClick();
    };
}

// Builds a step for the omit dialog, which only takes a date; the editor attaches it to the sample
// selected in DateList.
DialogDriver::Step omit(const QDate &date)
{
    return [=](QDialog *dialog) {
        child<QDateEdit>(dialog, "DateEdit")->setDate(date);
        qobject_cast<TOmitForm *>(dialog)->ApplyClick();
    };
}

// A host date in single quotes, the form the tables hold in the date and omitted-date columns once
// the host reads the statement's doubled quotes.
QString quoted(const QDate &date)
{
    return u'\'' + ScheduleText::hostDate(date) + u'\'';
}

} // namespace

class tst_ScheduleEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void collectionScheduleIsStoredAndReadBack();
    void removingARunningSampleStopsItThenDeletesIt();
    void removingASampleEndsOnlyItsOwnPeriod_data();
    void removingASampleEndsOnlyItsOwnPeriod();
    void runOnceStartOnlySchedule();
    void refusedJobDescriptionWritesNothing_data();
    void refusedJobDescriptionWritesNothing();
    void newScheduleGetsTheDefaults();
    void failedStatementWritesNothingAndStaysOpen();
    void failedIdFetchWritesNothing();
    void jobDescriptionLibraryFilterIsRemembered();
    void leavingTheJobDescriptionBoxes();
    void entriesAreShownWhole();
    void storedSampleIsWrittenBackAsStored_data();
    void storedSampleIsWrittenBackAsStored();
    void changingARunningSampleKeepsItsPeriod();
    void changedJobAloneIsStored_data();
    void changedJobAloneIsStored();
    void changedDescriptionAloneIsStored();
    void libraryFilterResetIsStoredLikeAnEdit();
    void libraryFilterResetListsTheShownLibrarysJobDescriptions();

private:
    // Runs a select in the data library; on a failed query it warns and returns the result's rows,
    // so a comparison fails with the host's error in the log.
    QList<QVariantList> rows(const QString &select);
    // A profile of the given id with no runs, not collecting.
    bool freshProfile(int id, const QString &name);
    // The collection schedule editor of the profile, shown.
    std::unique_ptr<TCollectOptionForm> collectionEditor(int profileId);
    // The YKSCD row with that SCDID, or an empty list when there is none, because value(0) on an
    // empty list gives a default QVariantList.
    QVariantList entry(const QVariant &id);

    // One simulated host shared by all tests in the class; init() resets its tables and log.
    ActiveHost m_host;
    // Ten days ahead, computed once at construction, so one-date samples and omitted dates lie in
    // the future whatever day the tests run.
    const QDate m_day = QDate::currentDate().addDays(10);
};

void tst_ScheduleEditors::initTestCase()
{
    // Every test needs the host, so a failed start stops the run here with the host's own message.
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
}

void tst_ScheduleEditors::init()
{
    // YKDBPROF and YKDBRUNS are not cleared here; tests that need a known profile state call
    // freshProfile.
    for (const char *table : {"YKSCD", "YKSCDCOL", "YKDTACOL"})
        QVERIFY(m_host.host().query(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM %1").arg(table)).ok);
    // Clearing the log means commands() and statements() hold only what the next test makes the
    // host do.
    m_host.clearLog();
}

QList<QVariantList> tst_ScheduleEditors::rows(const QString &select)
{
    const QueryResult result = m_host.host().query(HostSimulator::dataLibrary(), select);
    if (!result.ok)
        qWarning("%s", qPrintable(result.error));
    return result.rows;
}

// Returns false at the first query the host refuses, so the caller's QVERIFY fails before the test
// relies on the profile.
bool tst_ScheduleEditors::freshProfile(int id, const QString &name)
{
    const QString data = HostSimulator::dataLibrary();
    // Runs are deleted along with the profile row so no earlier run of the same id is left.
    for (const char *table : {"YKDBRUNS", "YKDBPROF"}) {
        if (!m_host.host().query(data, QStringLiteral("DELETE FROM %1 WHERE DBID = %2").arg(table).arg(id)).ok)
            return false;
    }
    // DBSTATUS '0' is the not-collecting state; the tests below read it turning to '1' once the
    // scheduler starts a period.
    return m_host.host()
        .query(data, QStringLiteral("INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE) VALUES (%1, '%2', '0', 'A')")
                         .arg(id)
                         .arg(name))
        .ok;
}

// The editor is returned in a unique_ptr, so a test ends its life by leaving a scope or a full
// expression, as when it checks a reopened editor inline.
std::unique_ptr<TCollectOptionForm> tst_ScheduleEditors::collectionEditor(int profileId)
{
    auto opened = std::make_unique<TCollectOptionForm>(m_host.connection());
    // ProgramLibrary and ProfileId are set before show(), as in every test here, since the
    // reopened editors show the stored samples once shown.
    opened->ProgramLibrary = programLibrary;
    opened->ProfileId = profileId;
    opened->show();
    return opened;
}

QVariantList tst_ScheduleEditors::entry(const QVariant &id)
{
    return rows(QStringLiteral("SELECT * FROM YKSCD WHERE SCDID = %1").arg(id.toLongLong())).value(0);
}

void tst_ScheduleEditors::collectionScheduleIsStoredAndReadBack()
{
    // Four steps are queued below and consumed by the four clicks in that same order: daily,
    // monthly, one date, omit.
    DialogDriver driver;
    QStringList texts;
    {
        TCollectOptionForm editor(m_host.connection());
        editor.ProgramLibrary = programLibrary;
        editor.ProfileId = 5;
        editor.show();
        // A collection editor with nothing stored for profile 5 starts with these job values, and
        // Apply stays off until something changes.
        QCOMPARE(editor.JobName->text(), QStringLiteral("YKPROFILER"));
        QCOMPARE(editor.JobdLib->currentText(), QStringLiteral("*LIBL"));
        QCOMPARE(editor.Jobd->currentText(), QStringLiteral("YKTCP"));
        QVERIFY(!editor.ApplyButton->isEnabled());

        driver.steps = {daily({"Mon", "Fri"}, QTime(8, 0), QTime(17, 0)),
                        monthly({"Second", "Forth"}, {"Mon", "Fri"}, QTime(9, 0), QTime(10, 0)),
                        oneDate(m_day, QTime(22, 0), QTime(2, 0)), omit(m_day.addDays(5))};
        editor.DailyClick();
        editor.MonthlyClick();
        editor.DateClick();
        // DateClick leaves the new one-date sample, the third entry, selected; an omitted date
        // needs a selected sample, which is why Exclude is enabled.
        QCOMPARE(editor.DateList->currentRow(), 2);
        QVERIFY(editor.ExcludeButton->isEnabled());
        editor.ExcludeClick();
        // The only box was the one for the 22:00 to 02:00 sample; the driver answered Yes, so the
        // sample was kept.
        QCOMPARE(driver.boxes, QStringList{followingDay});
        texts = editor.samples().texts();
        // The omit is shown as its own indented line under the sample it belongs to, not as a
        // sample of its own.
        QCOMPARE(texts, (QStringList{"Mon Fri - 08:00:00 AM to 05:00:00 PM",
                                     "Second Forth Mon Fri - 09:00:00 AM to 10:00:00 AM",
                                     ScheduleText::listDate(m_day) + " - 10:00:00 PM to 02:00:00 AM",
                                     "  Omit " + ScheduleText::listDate(m_day.addDays(5))}));
        // Apply writes everything and turns the button off again, since nothing is left unstored.
        QVERIFY(editor.ApplyClick());
        QVERIFY(!editor.ApplyButton->isEnabled());
    }

    // One link per sample, three in all; the omitted date adds none, it is stored in the one-date
    // sample's rows.
    const QList<QVariantList> links = rows(QStringLiteral("SELECT * FROM YKDTACOL ORDER BY STARTID"));
    QCOMPARE(links.size(), 3);
    // The doubled quotes are how the command text is stored; the scheduler later runs it with
    // single quotes, as ran below shows.
    const QString call = QStringLiteral("CALL PGM(YKPGM/%1) PARM(''5'' ''%2'')");
    // One entry per link row, in STARTID order, so the samples appear in the order they were
    // added.
    struct Expected
    {
        QString frequency, days, date, endDate, start, end, weeks, omits;
    };
    // The one-date sample's end row has the next day's date because its period crosses midnight;
    // its omits column holds the quoted date and a trailing space.
    const QList<Expected> expected{
        {"*WEEKLY", "(*MON) (*FRI)", "*NONE", "*NONE", "'08:00:00'", "'17:00:00'", "", ""},
        {"*MONTHLY", "(*Mon) (*FRI)", "*NONE", "*NONE", "'09:00:00'", "'10:00:00'", "(2) (4)", ""},
        {"*ONCE", "*NONE", quoted(m_day), quoted(m_day.addDays(1)), "'22:00:00'", "'02:00:00'", "",
         quoted(m_day.addDays(5)) + u' '}};
    for (int i = 0; i < links.size(); ++i) {
        const QVariantList &link = links.at(i);
        // Link columns: profile id 5, a 0, the start row id, the end row id, then two 0 flags
        // since nothing has started.
        QCOMPARE(link.at(0), QVariant(5));
        QCOMPARE(link.at(1), QVariant(0));
        QCOMPARE(link.mid(4), (QVariantList{0, 0}));
        const Expected &e = expected.at(i);
        const QString start = link.at(2).toString();
        const QString end = link.at(3).toString();
        // Builds the YKSCD row both ends of a sample share; only the date, time and command differ
        // between the start and end rows.
        const auto row = [&](const QString &date, const QString &time, const QString &command) {
            return QVariantList{link.at(2), "DATACOL", "YKPROFILER", e.frequency, e.days, date, time, e.weeks,
                                "YKTCP", "*LIBL", "*JOBD", "", "*CURRENT", texts.at(i), command, e.omits};
        };
        // The start row's command names YKPRFSTR and its own id, e.g. start id 101 gives CALL
        // PGM(YKPGM/YKPRFSTR) PARM(''5'' ''101'').
        QCOMPARE(entry(start), row(e.date, e.start, call.arg("YKPRFSTR", start)));
        QVariantList endRow = row(e.endDate, e.end, call.arg("YKPRFEND", end));
        // The row lambda fills in the start id, so the end row's id is put in here before
        // comparing.
        endRow[0] = link.at(3);
        QCOMPARE(entry(end), endRow);
    }
    // Two YKSCD rows per sample, three samples: six.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")).value(0).value(0), QVariant(6));
    // The job description was verified on the host before the rows were written.
    QVERIFY(m_host.host().commands().contains(QStringLiteral("CHKOBJ *LIBL/YKTCP *JOBD")));

    // Reopened, it shows the same list and job.
    TCollectOptionForm reopened(m_host.connection());
    reopened.ProgramLibrary = programLibrary;
    reopened.ProfileId = 5;
    reopened.show();
    QCOMPARE(reopened.samples().texts(), texts);
    // The stored date is read back with its doubled quotes, the form the editor writes again.
    QCOMPARE(reopened.samples().entry(2).Date, "''" + ScheduleText::hostDate(m_day) + "''");
    QVERIFY(!reopened.ApplyButton->isEnabled());

    // The host's scheduler runs the one-date sample's start and end at their times.
    const QVariantList dated = links.at(2);
    // The window runs from 21:00 on m_day to 03:00 the next day; the daily 08:00 and 17:00 runs
    // and the monthly 09:00 and 10:00 runs fall outside it, so only the one-date start and end
    // run.
    m_host.host().setClock(QDateTime(m_day, QTime(21, 0)));
    const QList<ScheduledRun> runs = m_host.host().advanceClock(QDateTime(m_day.addDays(1), QTime(3, 0)));
    QCOMPARE(runs.size(), 2);
    // The scheduler runs the stored command with each doubled quote as one, giving PARM('5' '101')
    // from PARM(''5'' ''101'').
    const QString ran = QStringLiteral("CALL PGM(YKPGM/%1) PARM('5' '%2')");
    QCOMPARE(runs.at(0).command, ran.arg("YKPRFSTR", dated.at(2).toString()));
    QCOMPARE(runs.at(0).due, QDateTime(m_day, QTime(22, 0)));
    QCOMPARE(runs.at(1).command, ran.arg("YKPRFEND", dated.at(3).toString()));
    QCOMPARE(runs.at(1).due, QDateTime(m_day.addDays(1), QTime(2, 0)));
}

void tst_ScheduleEditors::removingARunningSampleStopsItThenDeletesIt()
{
    // A one-date sample of profile 6 running from an hour ago to an hour from now.
    const QDateTime now = QDateTime::currentDateTime();
    // The period is an hour either side of now, so the sample is running when the editor opens.
    const QDateTime start = now.addSecs(-3600);
    const QDateTime end = now.addSecs(3600);
    const QString text = ScheduleText::dateText(start.date(), start.time(), end.time(), false);
    // One template serves both rows; the date goes in already wrapped in doubled quotes, as the
    // editor stores it.
    const QString insert = QStringLiteral("INSERT INTO YKSCD VALUES(%1, 'DATACOL', 'YKPROFILER', '*ONCE', '*NONE', '%2', "
                                          "'''%3''', '', 'YKTCP', '*LIBL', '*JOBD', '', '*CURRENT', '%4', 'X', '')");
    const QString date = QStringLiteral("''") + ScheduleText::hostDate(start.date()) + QStringLiteral("''");
    QVERIFY(m_host.host().query(HostSimulator::dataLibrary(), insert.arg(71).arg(date, ScheduleText::hostTime(start.time()), text)).ok);
    QVERIFY(m_host.host().query(HostSimulator::dataLibrary(), insert.arg(72).arg(date, ScheduleText::hostTime(end.time()), text)).ok);
    // Link row 6, 0, start 71, end 72, with the fifth column 1 marking the period as started.
    QVERIFY(m_host.host().query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKDTACOL VALUES(6, 0, 71, 72, 1, 0)")).ok);

    DialogDriver driver;
    TCollectOptionForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    editor.ProfileId = 6;
    editor.show();
    QCOMPARE(editor.samples().texts(), QStringList{text});
    editor.DateList->setCurrentRow(0);
    editor.RemoveClick();
    // Removing a running sample asks first; the driver answers Yes.
    QCOMPARE(driver.boxes.size(), 1);
    QVERIFY(driver.boxes.first().startsWith(QLatin1String("Data collection will be ended for the time period")));
    QCOMPARE(editor.DateList->count(), 0);
    // The log is cleared after the remove, so the checks below see only what OK sends.
    m_host.clearLog();
    editor.OkClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));

    // The stop runs the profile's end program with the end row's id, 72, after the job description
    // check.
    QCOMPARE(m_host.host().commands(),
             (QStringList{"CHKOBJ *LIBL/YKTCP *JOBD", "CALL PGM(YKPGM/YKPRFEnd) PARM('6' '72')"}));
    QCOMPARE(m_host.host().statements().mid(0, 3),
             (QStringList{"DELETE FROM YKSCD WHERE SCDID = 71", "DELETE FROM YKSCD WHERE SCDID = 72",
                          "DELETE FROM YKDTACOL WHERE STARTID = 71 AND ENDID = 72"}));
    // The stop call before the deletes.
    QCOMPARE(m_host.programsCalled().mid(0, 3), (QStringList{"YKCMD", "YKCMD", "YKSQLEXEC"}));
    QVERIFY(rows(QStringLiteral("SELECT * FROM YKSCD")).isEmpty());
    QVERIFY(rows(QStringLiteral("SELECT * FROM YKDTACOL")).isEmpty());
}

void tst_ScheduleEditors::removingASampleEndsOnlyItsOwnPeriod_data()
{
    // Row 0 is the 08:00 to 12:00 period that the scheduler has started; row 1 is the 14:00 to
    // 16:00 one.
    QTest::addColumn<int>("removed"); // the sample's row in the list
    QTest::addColumn<QString>("status"); // the profile's DBSTATUS afterwards
    // Ending the running period sets the profile back to not collecting.
    QTest::newRow("the sample whose period runs") << 0 << "0";
    // Removing a period still to come leaves the running one and its status alone.
    QTest::newRow("a sample still to come") << 1 << "1";
}

// Profile 9 has two periods on one day; the host's scheduler has started the first.
void tst_ScheduleEditors::removingASampleEndsOnlyItsOwnPeriod()
{
    QFETCH(int, removed);
    QFETCH(QString, status);
    // A fresh profile starts with DBSTATUS '0' and no runs.
    QVERIFY(freshProfile(9, QStringLiteral("TWOPERIODS")));
    const auto profileStatus = [this] { return rows(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = 9")); };
    DialogDriver driver;
    const auto editor = [this] { return collectionEditor(9); };
    {
        // The first editor stores both periods and is destroyed at the end of the scope, before
        // the clock moves.
        const auto first = editor();
        driver.steps = {oneDate(m_day, QTime(8, 0), QTime(12, 0)), oneDate(m_day, QTime(14, 0), QTime(16, 0))};
        first->DateClick();
        first->DateClick();
        QVERIFY(first->ApplyClick());
    }
    m_host.host().setClock(QDateTime(m_day, QTime(7, 0)));
    // From 07:00 to 09:00 only the 08:00 start falls due, so exactly one run.
    QCOMPARE(m_host.host().advanceClock(QDateTime(m_day, QTime(9, 0))).size(), 1);
    QCOMPARE(profileStatus(), (QList<QVariantList>{{"1"}}));

    const auto second = editor();
    // The rows of both removed samples point to the same day, so the choice of period rests on the
    // row alone.
    second->DateList->setCurrentRow(removed);
    second->RemoveClick();
    second->OkClick();
    QCOMPARE(second->result(), int(QDialog::Accepted));
    // No error dialog appeared, so the end call and the deletes went through.
    QCOMPARE(driver.shown.count(QStringLiteral("TShowException")), 0);
    QCOMPARE(profileStatus(), (QList<QVariantList>{{status}}));
    // One link is left either way: only the removed sample's link goes.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKDTACOL WHERE DBID = 9")), (QList<QVariantList>{{1}}));
}

void tst_ScheduleEditors::runOnceStartOnlySchedule()
{
    DialogDriver driver;
    const QString description = QStringLiteral("Bob's scheduled advice");
    int scheduleId = 0;
    QStringList texts;
    {
        TGenericScheduleForm editor(m_host.connection());
        editor.ProgramLibrary = programLibrary;
        // GetId fetches a new schedule id from the host before anything is shown.
        scheduleId = editor.GetId();
        QVERIFY(scheduleId > 0);
        const QString command = QStringLiteral("YKPGM/ACTIONSCD SCDID(%1)").arg(scheduleId);
        // The last argument, RUNONCE, makes the form start-only: no daily or monthly samples, no
        // end time, no omitted dates.
        editor.SetUniqueVariables("YKAUTODBA", description, command, QString(), scheduleId, "YKAUTOSCD",
                                  "YKAUTODBA", programLibrary, "RUNONCE");
        editor.show();
        QVERIFY(!editor.DailyButton->isEnabled());
        QVERIFY(!editor.MonthlyButton->isEnabled());
        QCOMPARE(editor.windowTitle(), "Schedule - " + description);

        bool endHidden = false;
        // The first step checks the end editor is hidden before applying a 10:00 start with no end
        // time.
        driver.steps = {[&](QDialog *dialog) {
                            endHidden = !child<QTimeEdit>(dialog, "EndTime")->isVisibleTo(dialog);
                            oneDate(m_day, QTime(10, 0))(dialog);
                        },
                        oneDate(m_day, QTime(11, 0)), oneDate(m_day, QTime(10, 0))};
        editor.DateClick();
        editor.DateClick();
        QVERIFY(endHidden);
        QVERIFY(!editor.ExcludeButton->isEnabled());
        // The same start again is a conflict; the dialog comes back and is cancelled.
        editor.DateClick();
        QCOMPARE(driver.boxes.size(), 1);
        QVERIFY(driver.boxes.first().startsWith("There is a scheduling conflict with highlighted Date entry: \""
                                                + ScheduleText::listDate(m_day) + " - 10:00:00 AM\"."));
        // Four dialogs: the three stepped ones and the reopened one the driver cancelled.
        QCOMPARE(driver.shown.size(), 4);
        texts = editor.samples().texts();
        QCOMPARE(texts, (QStringList{ScheduleText::listDate(m_day) + " - 10:00:00 AM",
                                     ScheduleText::listDate(m_day) + " - 11:00:00 AM"}));
        editor.OkClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    // YKSCDCOL holds one link per sample; a start-only sample has no end row, so its start and end
    // ids are the same row.
    const QList<QVariantList> links = rows(QStringLiteral("SELECT * FROM YKSCDCOL ORDER BY STARTID"));
    QCOMPARE(links.size(), 2);
    for (int i = 0; i < links.size(); ++i) {
        const QVariantList &link = links.at(i);
        QCOMPARE(link.at(0), QVariant(scheduleId));
        QCOMPARE(link.at(1), link.at(2));
        // After the ids come the description and the flavor the editor was given.
        QCOMPARE(link.mid(3), (QVariantList{description, "RUNONCE"}));
        const QVariantList row = entry(link.at(1));
        // The job description YKAUTODBA and the program library come from SetUniqueVariables; the
        // time is the sample's own start.
        QCOMPARE(row.mid(1, 10), (QVariantList{"YKAUTODBA", "YKAUTOSCD", "*ONCE", "*NONE", quoted(m_day),
                                               i == 0 ? "'10:00:00'" : "'11:00:00'", "", "YKAUTODBA", programLibrary,
                                               "*JOBD"}));
        // Each row's command is the one passed in, with the schedule's id.
        QCOMPARE(row.mid(13), (QVariantList{texts.at(i), QStringLiteral("YKPGM/ACTIONSCD SCDID(%1)").arg(scheduleId), ""}));
    }
    // One YKSCD row per start-only sample, two in all.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")).value(0).value(0), QVariant(2));

    // Reopened for the same id with no description: the stored one, quote and all.
    TGenericScheduleForm reopened(m_host.connection());
    reopened.ProgramLibrary = programLibrary;
    // No description, job name or job description is passed, so the form takes them from the
    // stored schedule.
    reopened.SetUniqueVariables("YKAUTODBA", QString(), "X", QString(), scheduleId, QString(), QString(), QString(),
                                "RUNONCE");
    reopened.show();
    // The stored description keeps its apostrophe, so the quote survived the write and the read.
    QCOMPARE(reopened.DescriptiveName->text(), description);
    QCOMPARE(reopened.windowTitle(), "Schedule - " + description);
    QCOMPARE(reopened.JobNameEditBox->text(), QStringLiteral("YKAUTOSCD"));
    QCOMPARE(reopened.JobdDropDown->currentText(), QStringLiteral("YKAUTODBA"));
    QCOMPARE(reopened.samples().texts(), texts);
}

void tst_ScheduleEditors::refusedJobDescriptionWritesNothing_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("jobd");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("commands");
    // A well-formed name that is not on the host: CHKOBJ runs and its failure message is shown.
    QTest::newRow("missing") << "YKPGM" << "NOJOBD"
                             << "Error occured verifying existence of YKPGM/NOJOBD job description.  Error reported "
                                "was \"CPF9801 - Object NOJOBD in library YKPGM not found.\" Check RIZEDIVI joblog "
                                "for more details."
                             << QStringList{"CHKOBJ YKPGM/NOJOBD *JOBD"};
    // A job description name with quotes and spaces is refused before anything reaches the host,
    // so the commands list is empty.
    QTest::newRow("not a name") << "YKPGM" << "A') OR ('1"
                                << "YKPGM/A') OR ('1 is not a valid job description name." << QStringList{};
    // A library name with a space is refused the same way.
    QTest::newRow("library not a name") << "QGPL QSYS" << "YKTCP"
                                        << "QGPL QSYS/YKTCP is not a valid job description name." << QStringList{};
}

void tst_ScheduleEditors::refusedJobDescriptionWritesNothing()
{
    QFETCH(QString, library);
    QFETCH(QString, jobd);
    QFETCH(QString, message);
    QFETCH(QStringList, commands);
    DialogDriver driver;
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    // The job description and its library are the data row's values; schedule id 40 is a fixed
    // one.
    editor.SetUniqueVariables("AUTODBA", "x", "YKPGM/AUTODBA OPTION(*BOTH)", QString(), 40, "YKAUTODBA", jobd,
                              library, QString());
    editor.show();
    driver.steps = {oneDate(m_day, QTime(10, 0))};
    editor.DateClick();
    // OK checks the job description first; on refusal the editor stays open and reports Rejected.
    editor.OkClick();
    QCOMPARE(driver.boxes, QStringList{message});
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(m_host.host().commands(), commands);
    // No id was fetched, so the refusal came before any row could be written.
    QVERIFY(!m_host.programsCalled().contains(QStringLiteral("YKGENID")));
    QVERIFY(rows(QStringLiteral("SELECT * FROM YKSCD")).isEmpty());
    QVERIFY(rows(QStringLiteral("SELECT * FROM YKSCDCOL")).isEmpty());
    // The sample is still pending, so correcting the job description and pressing OK again would
    // write it.
    QCOMPARE(editor.samples().newSamples().size(), 1);
}

void tst_ScheduleEditors::newScheduleGetsTheDefaults()
{
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    // Empty description, job name, job description and library make the form use its defaults.
    editor.SetUniqueVariables("AUTODBA", QString(), "YKPGM/AUTODBA OPTION(*BOTH)", QString(), 41, QString(),
                              QString(), QString(), QString());
    editor.show();
    // The default description, job name and job description shown for a new generic schedule.
    QCOMPARE(editor.DescriptiveName->text(), QStringLiteral("Quillantrex scheduled entry"));
    QCOMPARE(editor.JobNameEditBox->text(), QStringLiteral("YKGENERIC"));
    QCOMPARE(editor.JobdDropDown->currentText(), QStringLiteral("YKTCP"));
    // The default job description library is the editor's program library.
    QCOMPARE(editor.JobdLibDropDown->currentText(), programLibrary);
    // A flavor of one space, not RUNONCE, so daily and monthly samples are allowed.
    QCOMPARE(editor.collectionFlavor, QStringLiteral(" "));
    QVERIFY(editor.Singleton);
    QVERIFY(editor.DailyButton->isEnabled());
    QVERIFY(editor.MonthlyButton->isEnabled());
}

void tst_ScheduleEditors::failedStatementWritesNothingAndStaysOpen()
{
    DialogDriver driver;
    TCollectOptionForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    editor.ProfileId = 8;
    editor.show();
    // One daily sample for Saturday, queued before DailyClick opens its dialog.
    driver.steps = {daily({"Sat"}, QTime(1, 0), QTime(2, 0))};
    editor.DailyClick();

    // The sample's end row will get the id after next, which a stored row already has.
    const int taken = TGenId(m_host.connection()).GetId() + 2;
    QVERIFY(m_host.host().query(HostSimulator::dataLibrary(),
                                QStringLiteral("INSERT INTO YKSCD VALUES(%1, 'X', 'X', '*ONCE', '', '*CURRENT', "
                                               "'*CURRENT', '', 'YKTCP', 'YKPGM', '*JOBD', '', '*CURRENT', 'x','X', '')")
                                    .arg(taken))
                .ok);
    // The end row's insert collides with the stored 102, so OK fails with an error dialog and the
    // editor stays open with Apply on.
    editor.OkClick();
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(driver.shown.count(QStringLiteral("TShowException")), 1);
    QVERIFY(editor.ApplyButton->isEnabled());
    // No link was written, and the start row 101 is not left behind either: the only YKSCD row is
    // the one stored here.
    QVERIFY(rows(QStringLiteral("SELECT * FROM YKDTACOL")).isEmpty());
    QCOMPARE(rows(QStringLiteral("SELECT SCDID FROM YKSCD")), (QList<QVariantList>{{taken}}));

    // Once the host takes it, the same sample is written with new ids.
    QVERIFY(m_host.host().query(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM YKSCD")).ok);
    editor.OkClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const QList<QVariantList> links = rows(QStringLiteral("SELECT STARTID, ENDID FROM YKDTACOL"));
    // taken + 1 and taken + 2: the ids from the failed attempt are not reused.
    QCOMPARE(links, (QList<QVariantList>{{taken + 1, taken + 2}}));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")).value(0).value(0), QVariant(2));
}

void tst_ScheduleEditors::failedIdFetchWritesNothing()
{
    const QString noId = QStringLiteral("Error retrieving object id from the AS/400.");
    {
        // Replacing YKGENID on this host alone leaves m_host's generator working for the second
        // half.
        ActiveHost locked; // a host of its own whose id generator fails
        QVERIFY2(locked.error().isEmpty(), qPrintable(locked.error()));
        // The replaced program answers every call with a server message and no id.
        locked.host().registerProgram(QStringLiteral("YKGENID"), [](ProgramCall &call) {
            call.sendServerMessage(QStringLiteral("CPF9898"), QStringLiteral("Id generator locked."));
        });
        DialogDriver driver;
        TGenericScheduleForm editor(locked.connection());
        editor.ProgramLibrary = programLibrary;
        editor.SetUniqueVariables("AUTODBA", "x", "YKPGM/AUTODBA OPTION(*BOTH)", QString(), 42, "YKAUTODBA",
                                  "YKAUTODBA", programLibrary, QString());
        editor.show();
        driver.steps = {oneDate(m_day, QTime(10, 0))};
        editor.DateClick();
        editor.OkClick();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY(driver.boxes.contains(noId));
        // The only statement was the read of schedule 42's stored links; nothing was inserted.
        QCOMPARE(locked.host().statements(),
                 QStringList{QStringLiteral("SELECT * FROM YKSCDCOLV WHERE SCHEDULEID = 42")});
        // The sample is still pending after the failure.
        QCOMPARE(editor.samples().newSamples().size(), 1);
    }

    // A schedule id that a failed fetch gave is not written either.
    DialogDriver driver;
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    // Schedule id -1 is what the form is given here in place of a real id.
    editor.SetUniqueVariables("AUTODBA", "x", "YKPGM/AUTODBA OPTION(*BOTH)", QString(), -1, "YKAUTODBA", "YKAUTODBA",
                              programLibrary, QString());
    editor.show();
    driver.steps = {oneDate(m_day, QTime(10, 0))};
    editor.DateClick();
    editor.OkClick();
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(driver.boxes, QStringList{noId});
    // The id was refused before the job description check, so not even CHKOBJ ran.
    QVERIFY(m_host.host().commands().isEmpty());
    QVERIFY(!m_host.programsCalled().contains(QStringLiteral("YKSQLEXEC")));
}

void tst_ScheduleEditors::jobDescriptionLibraryFilterIsRemembered()
{
    // The filter box's state is kept in the registry value deleted below, so the first editor sees
    // no stored choice.
    Registry familyKey;
    QVERIFY(familyKey.openKey(FamilyKey::path(), true));
    familyKey.deleteValue(QStringLiteral("ISQL_JOBDLIBS_ONLY"));
    {
        TCollectOptionForm editor(m_host.connection());
        editor.ProgramLibrary = programLibrary;
        // With no stored choice the filter starts ticked, and the library box lists only libraries
        // holding job descriptions.
        QVERIFY(editor.JobdLibsOnly->isChecked());
        QCOMPARE(editor.JobdLib->ObjectSubtype, QStringLiteral("*JOBD"));
        // A typed library is not kept: unticking the filter puts back the program library and its
        // YKTCP.
        editor.JobdLib->setEditText(QStringLiteral("QGPL"));
        editor.JobdLibsOnly->click();
        QCOMPARE(editor.JobdLib->ObjectSubtype, QString());
        QCOMPARE(editor.JobdLib->currentText(), programLibrary);
        QCOMPARE(editor.Jobd->currentText(), QStringLiteral("YKTCP"));
    }
    // A generic editor opened afterwards reads the unticked state the first editor left in the
    // registry.
    TGenericScheduleForm next(m_host.connection());
    QVERIFY(!next.JobdLibsOnly->isChecked());
    QCOMPARE(next.JobdLibDropDown->ObjectSubtype, QString());
}

void tst_ScheduleEditors::leavingTheJobDescriptionBoxes()
{
    DialogDriver driver;
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    editor.SetUniqueVariables("AUTODBA", "x", "X", QString(), 43, QString(), QString(), QString(), QString());
    editor.show();
    // Sends a focus-out event with the given reason, as if the user left the box.
    const auto leave = [](QWidget *box, Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(box, &event);
    };

    // Another window taking the focus is not leaving.
    leave(editor.JobdLibDropDown, Qt::ActiveWindowFocusReason);
    QCOMPARE(editor.JobdDropDown->currentText(), QStringLiteral("YKTCP"));
    QVERIFY(!editor.ApplyButton->isEnabled());

    editor.JobdLibDropDown->setEditText(QStringLiteral("QGPL"));
    // Leaving the library box by Tab takes the typed library: the job description box lists QGPL
    // and is blanked to one space.
    leave(editor.JobdLibDropDown, Qt::TabFocusReason);
    QVERIFY(editor.ApplyButton->isEnabled());
    QCOMPARE(editor.JobdDropDown->LibraryName, QStringLiteral("QGPL"));
    QCOMPARE(editor.JobdDropDown->currentText(), QStringLiteral(" "));
    // Leaving the job description box with that blank raises a box, and the box is then emptied.
    leave(editor.JobdDropDown, Qt::TabFocusReason);
    QCOMPARE(driver.boxes, QStringList{"You must select or enter a valid entry for the object name drop down."});
    QCOMPARE(editor.JobdDropDown->currentText(), QString());
}

// A profile's only entry was cut in a list with room beside it on the screen.
void tst_ScheduleEditors::entriesAreShownWhole()
{
    DialogDriver driver;
    // An entry is whole when the list's viewport is at least as wide as the widest entry.
    const auto whole = [](const TCollectOptionForm &editor) {
        return editor.DateList->viewport()->width() >= editor.DateList->sizeHintForColumn(0);
    };
    // Gives the two widths for the failure message.
    const auto widths = [](const TCollectOptionForm &editor) {
        return QStringLiteral("%1 for %2").arg(editor.DateList->viewport()->width()).arg(editor.DateList->sizeHintForColumn(0));
    };
    {
        TCollectOptionForm editor(m_host.connection());
        editor.ProgramLibrary = programLibrary;
        editor.ProfileId = 7;
        editor.show();
        // A monthly sample with every week and every day gives the longest entry text a sample can
        // have.
        driver.steps = {monthly(weekNames, dayNames, QTime(21, 0), QTime(23, 30))};
        editor.MonthlyClick();
        QCOMPARE(editor.DateList->count(), 1);
        // QTRY_VERIFY2 retries while events are processed, so the layout has time to resize the
        // list.
        QTRY_VERIFY2(whole(editor), qPrintable(widths(editor)));
        QVERIFY(editor.ApplyClick());
    }
    // The same check after reopening, when the entry is read from the tables instead of added.
    TCollectOptionForm reopened(m_host.connection());
    reopened.ProgramLibrary = programLibrary;
    reopened.ProfileId = 7;
    reopened.show();
    QCOMPARE(reopened.DateList->count(), 1);
    QTRY_VERIFY2(whole(reopened), qPrintable(widths(reopened)));
}

void tst_ScheduleEditors::storedSampleIsWrittenBackAsStored_data()
{
    // What another user stored in a sample's date or omitted dates, read back and
    // written again when the sample changes: texts that would end their literal, to
    // join two texts or to add a row of schedule 999 to the statement.
    QTest::addColumn<QString>("date");
    // Both rows' texts are inserted through SqlText::quoted, so the table holds them exactly as
    // written.
    QTest::addColumn<QString>("omits");
    QTest::newRow("date") << "'01/'||'05'" << "";
    QTest::newRow("omitted date") << "*NONE"
                                  << "'x'),(999,'YKAUTODBA','YKGENERIC','*WEEKLY','(*MON)','*NONE','''08:00:00''',"
                                     "'','YKTCP','*LIBL','*JOBD','','*CURRENT','t','c','y' ";
}

void tst_ScheduleEditors::storedSampleIsWrittenBackAsStored()
{
    QFETCH(QString, date);
    QFETCH(QString, omits);
    const QString text = QStringLiteral("Mon - 08:00:00 AM");
    // The text column is quoted the same way, so the editor reads back the exact text compared
    // below.
    QVERIFY(m_host.host()
                .query(HostSimulator::dataLibrary(),
                       QStringLiteral("INSERT INTO YKSCD VALUES(71, 'YKAUTODBA', 'YKGENERIC', '*WEEKLY', '(*MON)', %1, "
                                      "'''08:00:00''', '', 'YKTCP', '*LIBL', '*JOBD', '', '*CURRENT', %2, 'CMD', %3)")
                           .arg(SqlText::quoted(date), SqlText::quoted(text), SqlText::quoted(omits)))
                .ok);
    QVERIFY(m_host.host()
                .query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKSCDCOL VALUES(44, 71, 71, 'x', ' ')"))
                .ok);

    DialogDriver driver;
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    editor.SetUniqueVariables("YKAUTODBA", "x", "CMD", QString(), 44, QString(), QString(), QString(), QString());
    editor.show();
    QCOMPARE(editor.samples().text(0), text);
    // Adding an omitted date to the stored sample makes OK write the sample back.
    driver.steps = {omit(m_day)};
    editor.DateList->setCurrentRow(0);
    editor.ExcludeClick();
    editor.OkClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));

    // The date is unchanged, the new date is put in front of the stored omits with a space, and no
    // row for schedule 999 exists.
    QCOMPARE(rows(QStringLiteral("SELECT SCDID, SCDDATE, SCDOMIT FROM YKSCD")),
             (QList<QVariantList>{{71, date, quoted(m_day) + u' ' + omits}}));
}

// Profile 10 collects in a weekly period that the host's scheduler has started; the
// user adds an omitted date to it, applies, then removes the profile's other sample.
void tst_ScheduleEditors::changingARunningSampleKeepsItsPeriod()
{
    // Profile 10 is reset so its status starts at '0'.
    QVERIFY(freshProfile(10, QStringLiteral("RUNNING")));
    const auto profileStatus = [this] { return rows(QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = 10")); };
    DialogDriver driver;
    const auto editor = [this] { return collectionEditor(10); };
    {
        const auto first = editor();
        // A daily sample every day 08:00 to 12:00 and a one-date sample 14:00 to 16:00 on m_day.
        driver.steps = {daily(dayNames, QTime(8, 0), QTime(12, 0)), oneDate(m_day, QTime(14, 0), QTime(16, 0))};
        first->DailyClick();
        first->DateClick();
        QVERIFY(first->ApplyClick());
    }
    m_host.host().setClock(QDateTime(m_day, QTime(7, 0)));
    // From 07:00 to 09:00 only the daily 08:00 start falls due, which starts the profile.
    QCOMPARE(m_host.host().advanceClock(QDateTime(m_day, QTime(9, 0))).size(), 1);
    QCOMPARE(profileStatus(), (QList<QVariantList>{{"1"}}));

    const auto second = editor();
    // A week after m_day, an omitted date on the daily sample in row 0.
    driver.steps = {omit(m_day.addDays(7))};
    second->DateList->setCurrentRow(0);
    second->ExcludeClick();
    QVERIFY(second->ApplyClick());
    // After the omit, row 1 is the indented omit line, so the one-date sample has moved to row 2.
    second->DateList->setCurrentRow(2);
    QVERIFY(ScheduleSamples::kindOf(second->DateList->currentItem()->text()) == ScheduleSamples::Kind::OneDate);
    second->RemoveClick();
    QVERIFY(second->ApplyClick());
    QCOMPARE(driver.shown.count(QStringLiteral("TShowException")), 0);
    QCOMPARE(profileStatus(), (QList<QVariantList>{{"1"}}));
    // The daily sample's link keeps its started flag, and the profile keeps collecting.
    QCOMPARE(rows(QStringLiteral("SELECT STARTSTS FROM YKDTACOL WHERE DBID = 10")), (QList<QVariantList>{{1}}));
}

void tst_ScheduleEditors::changedJobAloneIsStored_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    // Each row names the control, the new value and the YKSCD column that should hold it.
    QTest::newRow("job name") << "JobName" << "NIGHTJOB" << "SCDNAME";
    QTest::newRow("job description") << "Jobd" << "YKAUTODBA" << "SCDJOBD";
}

// The user changes only a job value of a stored schedule and presses OK: the rows of
// its sample carry the new value, and the editor shows it when opened again.
void tst_ScheduleEditors::changedJobAloneIsStored()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QVERIFY(freshProfile(11, QStringLiteral("NIGHTLY")));
    // Finds the control by name: a TBsObjCombo's line edit, or the control itself as a QLineEdit.
    const auto edit = [&box](TCollectOptionForm &editor) {
        QWidget *found = editor.findChild<QWidget *>(box);
        auto *combo = qobject_cast<TBsObjCombo *>(found);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(found);
    };
    DialogDriver driver;
    {
        // The first editor stores one Monday sample, two YKSCD rows.
        const auto first = collectionEditor(11);
        driver.steps = {daily({"Mon"}, QTime(8, 0), QTime(12, 0))};
        first->DailyClick();
        QVERIFY(first->ApplyClick());
    }
    {
        const auto second = collectionEditor(11);
        // selectAll then typing replaces the whole value, as a user would.
        edit(*second)->selectAll();
        QTest::keyClicks(edit(*second), typed);
        // Typing alone marks the editor changed, with no sample touched.
        QVERIFY(second->ApplyButton->isEnabled());
        second->OkClick();
        QCOMPARE(second->result(), int(QDialog::Accepted));
    }
    QCOMPARE(driver.boxes, QStringList());
    // Both the start and end rows carry the new value.
    QCOMPARE(rows(QStringLiteral("SELECT %1 FROM YKSCD").arg(column)), (QList<QVariantList>{{typed}, {typed}}));
    // Still one link: the change rewrote the sample instead of adding a second.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKDTACOL WHERE DBID = 11")), (QList<QVariantList>{{1}}));
    const auto reopened = collectionEditor(11);
    QCOMPARE(edit(*reopened)->text(), typed);
}

// The user renames a stored generic schedule and presses OK: its link rows carry the
// new description, and the editor shows it when opened again.
void tst_ScheduleEditors::changedDescriptionAloneIsStored()
{
    DialogDriver driver;
    // Opens a generic editor for schedule 46 with the description "Weekly advice" each time.
    const auto open = [this] {
        auto editor = std::make_unique<TGenericScheduleForm>(m_host.connection());
        editor->ProgramLibrary = programLibrary;
        editor->SetUniqueVariables("YKAUTODBA", "Weekly advice", "CMD", QString(), 46, QString(), QString(),
                                   QString(), QString());
        editor->show();
        return editor;
    };
    {
        const auto first = open();
        // Start and end at the same time; the count below shows one YKSCD row for this sample.
        driver.steps = {daily({"Mon"}, QTime(8, 0), QTime(8, 0))};
        first->DailyClick();
        QVERIFY(first->ApplyClick());
    }
    {
        const auto second = open();
        second->DescriptiveName->selectAll();
        // The new description has an apostrophe, so the stored value also checks the quote is
        // kept.
        QTest::keyClicks(second->DescriptiveName, QStringLiteral("Monday's advice"));
        QVERIFY(second->ApplyButton->isEnabled());
        second->OkClick();
        QCOMPARE(second->result(), int(QDialog::Accepted));
    }
    QCOMPARE(rows(QStringLiteral("SELECT SCDDESC FROM YKSCDCOL WHERE SCHEDULEID = 46")),
             (QList<QVariantList>{{"Monday's advice"}}));
    // The rename rewrote the link row and added no schedule row.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")), (QList<QVariantList>{{1}}));
    // The temporary editor is destroyed at the end of this statement.
    QCOMPARE(open()->DescriptiveName->text(), QStringLiteral("Monday's advice"));
}

// The library filter box puts the program library's job description in place of the
// stored one: OK stores what is shown, for every sample alike.
void tst_ScheduleEditors::libraryFilterResetIsStoredLikeAnEdit()
{
    QVERIFY(freshProfile(12, QStringLiteral("FILTERED")));
    DialogDriver driver;
    {
        const auto first = collectionEditor(12);
        driver.steps = {daily({"Mon"}, QTime(8, 0), QTime(12, 0))};
        first->DailyClick();
        QVERIFY(first->ApplyClick());
    }
    {
        const auto second = collectionEditor(12);
        // The stored sample was written with *LIBL, so that is what reopening shows.
        QCOMPARE(second->JobdLib->currentText(), QStringLiteral("*LIBL"));
        // Clicking the filter box puts the program library in place of *LIBL.
        second->JobdLibsOnly->click();
        QCOMPARE(second->JobdLib->currentText(), programLibrary);
        driver.steps = {daily({"Tue"}, QTime(13, 0), QTime(14, 0))};
        // A second sample is added after the reset, so both the old and new samples are written
        // under the shown library.
        second->DailyClick();
        second->OkClick();
        QCOMPARE(second->result(), int(QDialog::Accepted));
    }
    QCOMPARE(driver.boxes, QStringList());
    // All four rows, two per sample, hold the program library.
    QCOMPARE(rows(QStringLiteral("SELECT DISTINCT SCDLIBD FROM YKSCD")), (QList<QVariantList>{{programLibrary}}));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM YKSCD")), (QList<QVariantList>{{4}}));
    // Reopening shows the library that was stored.
    QCOMPARE(collectionEditor(12)->JobdLib->currentText(), programLibrary);
}

// After the library filter box put the library back, the job description box lists
// that library's job descriptions, not those of the library typed before.
void tst_ScheduleEditors::libraryFilterResetListsTheShownLibrarysJobDescriptions()
{
    DialogDriver driver;
    TGenericScheduleForm editor(m_host.connection());
    editor.ProgramLibrary = programLibrary;
    editor.SetUniqueVariables("AUTODBA", "x", "X", QString(), 47, QString(), QString(), QString(), QString());
    editor.show();
    // Typing QGPL and leaving by Tab points the job description box at QGPL.
    editor.JobdLibDropDown->setEditText(QStringLiteral("QGPL"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(editor.JobdLibDropDown, &leave);
    // DropDownHit fills the list from the box's current library, here QGPL.
    editor.JobdDropDown->DropDownHit();
    QCOMPARE(editor.JobdDropDown->itemText(0), QStringLiteral("QDFTJOBD"));
    // Unticking the filter resets the library box and the job description to the defaults.
    editor.JobdLibsOnly->click();
    QCOMPARE(editor.JobdLibDropDown->currentText(), programLibrary);
    QCOMPARE(editor.JobdDropDown->currentText(), QStringLiteral("YKTCP"));
    // Filling again lists the program library's job descriptions in name order, and the chosen
    // YKTCP stays selected.
    editor.JobdDropDown->DropDownHit();
    QStringList listed;
    for (int i = 0; i < editor.JobdDropDown->count(); ++i)
        listed << editor.JobdDropDown->itemText(i);
    QCOMPARE(listed, (QStringList{"YKAUTODBA", "YKJOBD", "YKTCP"}));
    QCOMPARE(editor.JobdDropDown->currentText(), QStringLiteral("YKTCP"));
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot in declaration
// order, with init() before each.
QTEST_MAIN(tst_ScheduleEditors)
#include "tst_ScheduleEditors.moc"
