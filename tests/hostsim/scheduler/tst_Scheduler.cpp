/*
 * Tests the host simulator's scheduler by driving a simulated clock. Each test inserts schedule
 * rows into YKSCD through add(), sets the clock with setClock, then moves it with advanceClock or
 * catchUpClock, which return the runs that fell due. Results are checked in three places: the
 * returned ScheduledRun items, the job history table HSJOBHST read by history(), and the commands
 * the host logged. One host in a temporary directory is shared by all tests, and init() empties
 * the schedule, log, history, run and profile tables before each test, so no test may rely on
 * another's rows.
 */
#include "hostsim/HostSimulator.h"

#include <QtTest>

namespace {

// One schedule row as add() writes it; every field is text in the form the schedule editors store,
// and the defaulted command, type and job fit a plain scheduled message.
struct Entry
{
    int id;
    QString frequency;
    QString days;
    QString date; // as the column holds it
    QString time;
    QString weeks;
    QString omit;
    QString command = QStringLiteral("SNDPGMMSG MSG(''Run'')"); // as the column holds it
    QString type = QStringLiteral("YKAUTODBA");
    QString job = QStringLiteral("YKAUTOSCD");
};

// Doubles each single quote so the text can sit inside an SQL string literal, e.g. '01/08/27'
// becomes ''01/08/27''.
QString doubled(const QString &text)
{
    return QString(text).replace(u'\'', QStringLiteral("''"));
}

// Every test time falls in 2027 with no seconds; at(1, 15, 22) is 15 January 22:00.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2027, month, day), QTime(hour, minute));
}

} // namespace

// Needed so Entry can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Entry)

class tst_Scheduler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void entriesRunAtTheirTimes_data();
    void entriesRunAtTheirTimes();
    void onceEntryRunsOnce();
    void collectionStartAndEndRunAtTheirTimes();
    void failedCommandIsRecordedAsFailed();
    void runIsRecordedFromItsStartAndACutOffOneAtTheNextStart();
    void entriesMissedWhileDownRunOnceAtTheNextStart();

private:
    void add(const Entry &entry);
    QList<QVariantList> history(const QString &columns);

    QTemporaryDir m_dir;
    std::unique_ptr<HostSimulator> m_host;
};

void tst_Scheduler::initTestCase()
{
    // The host's files are created once here and the simulator is kept for every test, which is
    // why init() must clear its tables.
    QVERIFY(HostSimulator::initHost(m_dir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_dir.path());
}

// No entries, no runs, nothing logged.
void tst_Scheduler::init()
{
    // The tables are named with their libraries because the delete runs with no default library; a
    // failed delete stops the test before it adds anything.
    for (const char *table : {"YKDATA.YKSCD", "YKDATA.YKCMDLOG", "QSYS.HSJOBHST", "YKDATA.YKDBRUNS", "YKDATA.YKDBPROF"})
        QVERIFY(m_host->query(QString(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))).ok);
    m_host->clearLog();
}

// As the schedule editors write it.
void tst_Scheduler::add(const Entry &e)
{
    // Placeholders fill in order: %1 takes the id, %2 to %9 take the eight texts in one pass, and
    // %10 the omit list. The time goes inside '''%7''', so the time column holds it quoted, e.g.
    // '08:00:00'. Date, command and omit are doubled so the column ends up holding them exactly as
    // the Entry gives them; the command column thus holds MSG(''Run''), which
    // entriesRunAtTheirTimes expects to run as MSG('Run').
    const QString statement =
        QStringLiteral("INSERT INTO YKSCD VALUES(%1, '%2', '%3', '%4', '%5', '%6', '''%7''', '%8', 'YKTCP', 'YKPGM', "
                       "'*JOBD', '', '*CURRENT', 'sample','%9', '%10')")
            .arg(e.id)
            .arg(e.type, e.job, e.frequency, e.days, doubled(e.date), e.time, e.weeks, doubled(e.command))
            .arg(doubled(e.omit));
    // YKSCD is unqualified, so the insert runs with the data library as default; a failure reports
    // the host's own error text.
    const QueryResult result = m_host->query(HostSimulator::dataLibrary(), statement);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QList<QVariantList> tst_Scheduler::history(const QString &columns)
{
    // The history rows in run order by RUNID, with only the requested columns; tests use it to
    // count runs and check status and messages.
    return m_host->query(QStringLiteral("QSYS"), QStringLiteral("SELECT %1 FROM HSJOBHST ORDER BY RUNID").arg(columns))
        .rows;
}

void tst_Scheduler::entriesRunAtTheirTimes_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QList<QDateTime>>("runs");
    const QString none = QStringLiteral("*NONE");
    // 01/01/2027 is a Friday.
    QTest::newRow("weekly on its days") << Entry{1, "*WEEKLY", "(*MON) (*FRI)", none, "08:00:00", "", ""}
                                        << at(1, 1, 0) << at(1, 15, 0)
                                        << QList<QDateTime>{at(1, 1, 8), at(1, 4, 8), at(1, 8, 8), at(1, 11, 8)};
    // Omitted dates use the column's own quoted form. 01/08/27 is the second Friday, so that run
    // drops; 01/12/27 is a Tuesday, not a run day, so it changes nothing.
    QTest::newRow("weekly, omitted date skipped")
        << Entry{1, "*WEEKLY", "(*MON) (*FRI)", none, "08:00:00", "", "'01/08/27' '01/12/27' "} << at(1, 1, 0)
        << at(1, 15, 0) << QList<QDateTime>{at(1, 1, 8), at(1, 4, 8), at(1, 11, 8)};
    // (2) (*LAST) picks the second and last Mondays: January's Mondays are 4, 11, 18 and 25,
    // giving 11 and 25; February's are 1, 8, 15 and 22, giving 8 and 22. The window ends at 1
    // March 00:00, before March's first run.
    QTest::newRow("monthly in its weeks") << Entry{1, "*MONTHLY", "(*Mon)", none, "09:30:00", "(2) (*LAST)", ""}
                                          << at(1, 1, 0) << at(3, 1, 0)
                                          << QList<QDateTime>{at(1, 11, 9, 30), at(1, 25, 9, 30), at(2, 8, 9, 30),
                                                              at(2, 22, 9, 30)};
    QTest::newRow("one date") << Entry{1, "*ONCE", "*NONE", "'01/15/27'", "22:00:00", "", ""} << at(1, 1, 0)
                              << at(2, 1, 0) << QList<QDateTime>{at(1, 15, 22)};
    // The window opens exactly at Friday 08:00 and ends a minute before the next Friday's 08:00,
    // so a due time equal to the clock's start does not run.
    QTest::newRow("only after the clock's time") << Entry{1, "*WEEKLY", "(*FRI)", none, "08:00:00", "", ""}
                                                 << at(1, 1, 8) << at(1, 8, 7, 59) << QList<QDateTime>{};
    // With *CURRENT as the start date, Friday 1 January itself counts, so its 08:00 runs; the
    // 15th's run lies past the window's end at midnight.
    QTest::newRow("weekly from the current date") << Entry{1, "*WEEKLY", "(*FRI)", "*CURRENT", "08:00:00", "", ""}
                                                  << at(1, 1, 0) << at(1, 15, 0)
                                                  << QList<QDateTime>{at(1, 1, 8), at(1, 8, 8)};
    // With *CURRENT for both date and time, the single run is due at the advance's end, 00:01.
    QTest::newRow("submitted now") << Entry{1, "*ONCE", "", "*CURRENT", "*CURRENT", "", ""} << at(1, 1, 0)
                                   << at(1, 1, 0, 1) << QList<QDateTime>{at(1, 1, 0, 1)};
}

void tst_Scheduler::entriesRunAtTheirTimes()
{
    QFETCH(Entry, entry);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QList<QDateTime>, runs);
    add(entry);
    m_host->setClock(from);
    QList<QDateTime> due;
    // The due times come back ordered, and the window is open at its start and closed at its end:
    // the "only after the clock's time" row drops a run at the start, and the "submitted now" row
    // keeps one at the end.
    for (const ScheduledRun &run : m_host->advanceClock(to)) {
        due << run.due;
        QVERIFY(run.completed);
        // The column holds MSG(''Run''); the run reports the command with its quotes undoubled
        // once.
        QCOMPARE(run.command, QStringLiteral("SNDPGMMSG MSG('Run')"));
    }
    QCOMPARE(due, runs);
    // One history row and one logged command per expected run, so a run reported without being
    // recorded, or the reverse, shows here.
    QCOMPARE(history(QStringLiteral("SCDID, DUETIME, STATUS")).size(), runs.size());
    QCOMPARE(m_host->commands(), QStringList(runs.size(), QStringLiteral("SNDPGMMSG MSG('Run')")));
}

void tst_Scheduler::onceEntryRunsOnce()
{
    add({7, "*ONCE", "*NONE", "'01/15/27'", "22:00:00", "", ""});
    m_host->setClock(at(1, 15, 12));
    // The advance from noon past 22:00 runs the entry once.
    QCOMPARE(m_host->advanceClock(at(1, 15, 23)).size(), 1);
    m_host->setClock(at(1, 15, 12));
    // Turning the clock back and crossing 22:00 again runs nothing, so a once entry that has run
    // is not repeated; history still holds one row.
    QVERIFY(m_host->advanceClock(at(1, 16, 0)).isEmpty());
    QCOMPARE(history(QStringLiteral("SCDID")).size(), 1);
}

void tst_Scheduler::collectionStartAndEndRunAtTheirTimes()
{
    // A collection sample from 22:00 to 02:00 of profile 5, as its editor stores it.
    const QString call = QStringLiteral("CALL PGM(YKPGM/%1) PARM('5' '%2')");
    // Start and end entries share the collection's type and job; the profile number 5 and the
    // entry's own id go in as PARM values.
    add({301, "*ONCE", "*NONE", "'01/15/27'", "22:00:00", "", "", call.arg("YKPRFSTR").arg(301), "DATACOL", "YKPROFILER"});
    add({302, "*ONCE", "*NONE", "'01/16/27'", "02:00:00", "", "", call.arg("YKPRFEND").arg(302), "DATACOL", "YKPROFILER"});
    // Profile 5 starts at status '0'; the start program changes it and the end program sets it
    // back.
    QVERIFY(m_host->query(HostSimulator::dataLibrary(),
                          QStringLiteral("INSERT INTO YKDBPROF (DBID, DBNAME, DBSTATUS, PRFTYPE) VALUES (5, 'NIGHTLY', '0', 'A')"))
                .ok);
    const auto status = [this] {
        return m_host->query(HostSimulator::dataLibrary(), QStringLiteral("SELECT DBSTATUS FROM YKDBPROF WHERE DBID = 5"))
            .rows.value(0)
            .value(0)
            .toString();
    };
    m_host->setClock(at(1, 15, 21));
    // Nothing falls due before 22:00.
    QVERIFY(m_host->advanceClock(at(1, 15, 21, 59)).isEmpty());
    // The advance to 01:00 crosses only 22:00 and runs the start program; the end at 02:00 falls
    // in the next advance.
    QCOMPARE(m_host->advanceClock(at(1, 16, 1)).size(), 1);
    QVERIFY(status() != QLatin1String("0")); // collecting
    QCOMPARE(m_host->advanceClock(at(1, 16, 12)).size(), 1);
    QCOMPARE(status(), QStringLiteral("0"));

    const QList<QVariantList> runs = history(QStringLiteral("SCDID, SCDTYPE, DUETIME, COMMAND, STATUS, JOB"));
    QCOMPARE(runs.size(), 2);
    // DUETIME is kept as text in the yyyy-MM-dd-hh.mm.ss form; mid(0, 5) leaves out the JOB
    // column, which is checked below.
    QCOMPARE(runs.at(0).mid(0, 5), (QVariantList{301, "DATACOL", "2027-01-15-22.00.00", call.arg("YKPRFSTR").arg(301),
                                                 "COMPLETED"}));
    QCOMPARE(runs.at(1).mid(0, 5), (QVariantList{302, "DATACOL", "2027-01-16-02.00.00", call.arg("YKPRFEND").arg(302),
                                                 "COMPLETED"}));
    // Each in a job of its own, named after the entry's job.
    QVERIFY(runs.at(0).at(5).toString().endsWith(QLatin1String("/QPGMR/YKPROFILER")));
    // Different job names show that each run got a job of its own; a job name reads
    // number/user/name, as in 000009/QPGMR/YKAUTOSCD below.
    QVERIFY(runs.at(0).at(5) != runs.at(1).at(5));
    QCOMPARE(m_host->commands(), (QStringList{call.arg("YKPRFSTR").arg(301), call.arg("YKPRFEND").arg(302)}));
}

void tst_Scheduler::failedCommandIsRecordedAsFailed()
{
    Entry entry{9, "*ONCE", "*NONE", "'01/15/27'", "10:00:00", "", ""};
    // The command names a program the library lacks, so the run does not complete and the history
    // keeps FAILED with the not-found message.
    entry.command = QStringLiteral("YKPGM/NOSUCHCMD");
    add(entry);
    m_host->setClock(at(1, 15, 0));
    const QList<ScheduledRun> runs = m_host->advanceClock(at(1, 16, 0));
    QCOMPARE(runs.size(), 1);
    QVERIFY(!runs.first().completed);
    QCOMPARE(history(QStringLiteral("STATUS, MESSAGE")).value(0),
             (QVariantList{"FAILED", "CPD0030 - Command NOSUCHCMD in library YKPGM not found."}));
}

void tst_Scheduler::runIsRecordedFromItsStartAndACutOffOneAtTheNextStart()
{
    // Runs SQL in QSYS and logs any error, returning the result so the caller still checks ok.
    const auto qsys = [this](const QString &sql) {
        const QueryResult result = m_host->query(QStringLiteral("QSYS"), sql);
        if (!result.ok)
            qWarning() << sql << result.error;
        return result;
    };
    add({11, "*ONCE", "*NONE", "'01/15/27'", "10:00:00", "", ""});
    QVERIFY(qsys(QStringLiteral("CREATE TABLE WRITTEN (STATUS CHAR(10))")).ok);
    // The trigger copies the STATUS of each row inserted into HSJOBHST: a run is recorded as
    // ACTIVE when it starts and again as COMPLETED when it ends, while history() keeps one row for
    // it.
    QVERIFY(qsys(QStringLiteral("CREATE TRIGGER QSYS.WRITING AFTER INSERT ON HSJOBHST "
                                "BEGIN INSERT INTO WRITTEN VALUES (NEW.STATUS); END"))
                .ok);
    m_host->setClock(at(1, 15, 0));
    QCOMPARE(m_host->advanceClock(at(1, 16, 0)).size(), 1);
    const QueryResult written = qsys(QStringLiteral("SELECT STATUS FROM WRITTEN"));
    // The trigger is dropped before its table because it writes into it.
    QVERIFY(qsys(QStringLiteral("DROP TRIGGER QSYS.WRITING")).ok);
    QVERIFY(qsys(QStringLiteral("DROP TABLE WRITTEN")).ok);
    QCOMPARE(written.rows, (QList<QVariantList>{{"ACTIVE"}, {"COMPLETED"}}));

    // As a kill while entry 12 ran leaves the history.
    add({12, "*ONCE", "*NONE", "'01/17/27'", "10:00:00", "", ""});
    // A row left ACTIVE, as if the host was killed mid-run; start() must mark it ABNORMAL with its
    // message and leave entry 11's completed row alone.
    QVERIFY(qsys(QStringLiteral("INSERT INTO HSJOBHST (JOB, SCDID, SCDTYPE, DUETIME, COMMAND, STATUS, MESSAGE) "
                                "VALUES ('000009/QPGMR/YKAUTOSCD', 12, 'YKAUTODBA', '2027-01-17-10.00.00', "
                                "'SNDPGMMSG MSG(''Run'')', 'ACTIVE', '')"))
                .ok);
    QVERIFY(m_host->start());
    m_host->stop();
    QCOMPARE(history(QStringLiteral("SCDID, STATUS, MESSAGE")),
             (QList<QVariantList>{{11, "COMPLETED", ""},
                                  {12, "ABNORMAL", "The job ended abnormally: the host stopped while it ran."}}));
    // A once entry cut off is not run again.
    m_host->setClock(at(1, 17, 0));
    // Entry 12's time, 17 January 10:00, lies in this window, yet its ABNORMAL row keeps it from
    // running.
    QVERIFY(m_host->advanceClock(at(1, 18, 0)).isEmpty());
}

// A start after the host was down runs what fell due meanwhile: each entry once, for
// its latest time, and none that already ran for that time before the host stopped
// (the last check is written to the minute, so a start may look back further).
void tst_Scheduler::entriesMissedWhileDownRunOnceAtTheNextStart()
{
    using Runs = QList<std::pair<qint64, QDateTime>>;
    // Each run becomes its schedule id, negated when the run did not complete, paired with its due
    // time, so one comparison checks ids, outcomes and order.
    const auto catchUp = [this](const QDateTime &now) {
        Runs ran;
        for (const ScheduledRun &run : m_host->catchUpClock(now))
            ran.append({run.completed ? run.scheduleId : -run.scheduleId, run.due});
        return ran;
    };
    const QString days = QStringLiteral("(*MON) (*TUE) (*WED) (*THU) (*FRI) (*SAT) (*SUN)");
    add({31, "*WEEKLY", days, "*NONE", "09:00:00", "", ""});
    add({32, "*ONCE", "*NONE", "'01/05/27'", "10:00:00", "", ""});
    add({33, "*WEEKLY", "(*FRI)", "*NONE", "08:00:00", "", ""});
    add({34, "*WEEKLY", "(*FRI)", "*NONE", "13:00:00", "", ""});
    m_host->setClock(at(1, 1, 7, 59));
    // From 07:59 to 08:30 on Friday 1 January only entry 33's 08:00 run falls due.
    QCOMPARE(m_host->advanceClock(at(1, 1, 8, 30)).size(), 1);
    // The last check is set back to 07:59, as a start may find it since it is written to the
    // minute; the catch-up to 08:45 then looks back over 08:00 and must not run entry 33 again.
    QVERIFY(m_host->query(QStringLiteral("QSYS"), QStringLiteral("UPDATE HSSCDCLK SET CHECKED = '2027-01-01-07.59.00'")).ok);
    QCOMPARE(catchUp(at(1, 1, 8, 45)), Runs{});

    // Down from Friday 8:45 to the next Friday noon.
    QCOMPARE(catchUp(at(1, 8, 12)),
             (Runs{{34, at(1, 1, 13)}, {32, at(1, 5, 10)}, {33, at(1, 8, 8)}, {31, at(1, 8, 9)}}));
    // Five history rows: entry 33's run at 08:00 on the 1st and four catch-up runs, one per entry
    // for its latest due time. Entry 31's latest is 09:00 on the 8th, not every missed day; entry
    // 34's is 13:00 on the 1st, since the 8th's 13:00 is after noon; entry 32's is 10:00 on the
    // 5th; entry 33's is 08:00 on the 8th.
    QCOMPARE(history(QStringLiteral("SCDID")).size(), 5);
    // Normal advancing resumes after the catch-up: 13:00 on the 8th runs entry 34.
    QCOMPARE(m_host->advanceClock(at(1, 8, 13)).size(), 1);
}

QTEST_GUILESS_MAIN(tst_Scheduler)
#include "tst_Scheduler.moc"
