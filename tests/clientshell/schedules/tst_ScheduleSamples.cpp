/*
 * Tests the schedule text helpers and the ScheduleSamples list that holds schedule samples and
 * their omitted dates as rows. The text helpers build list texts, day and week tokens,
 * two-digit-year host dates, quote stripping and the end-row date. The list is checked for
 * conflicts, running periods, the SQL and command text it emits for a collection target, reading
 * stored rows back, removals and where new omitted dates go. The helpers in the anonymous
 * namespace build samples the way the editors do, plus a target whose command lambdas make short,
 * recognisable strings. Each data-driven slot reads the rows of its `_data` function through
 * QFETCH.
 */
#include "clientshell/schedules/ScheduleRow.h"
#include "clientshell/schedules/ScheduleSamples.h"
#include "clientshell/schedules/ScheduleText.h"

#include <QtTest>

namespace {

using Days = ScheduleText::Days;
using Weeks = ScheduleText::Weeks;

// Seven flags from Monday to Sunday. Only Monday and Friday are set, as the "Mon Fri" texts below
// show.
const Days monFri{true, false, false, false, true, false, false};
const Days everyDay{true, true, true, true, true, true, true};
// Five week flags: first to fourth, then the last week. The fifth flag becomes "(*LAST)" in the
// tokens test.
const Weeks secondFourth{false, true, false, true, false};
// Most cases are built around this day, which is 01/15/27 in host form.
const QDate sampleDay(2027, 1, 15);

// A stored or new one-date sample as the editors make it.
std::unique_ptr<TScdE> oneDate(const QDate &date, const QTime &start, const QTime &end, const QString &startId = {},
                               const QString &endId = {})
{
    // Heap-allocated because ScheduleSamples::append takes ownership through the unique_ptr.
    auto sample = std::make_unique<TScdE>();
    sample->Frq = QStringLiteral("*ONCE");
    sample->Day = QStringLiteral("*NONE");
    sample->Date = ScheduleText::statementDate(date);
    sample->Time = ScheduleText::hostTime(start);
    sample->EndTime = ScheduleText::hostTime(end);
    sample->Omit = QStringLiteral("*NONE");
    sample->StartScdId = startId;
    sample->EndScdId = endId;
    // A sample with no stored start id counts as new, and so as changed. A sample given ids starts
    // unchanged, like one read back.
    sample->NewEntry = startId.isEmpty();
    sample->Changed = sample->NewEntry;
    return sample;
}

// Returns the row that append gives the sample. For a start-only sample the end time is set to the
// start, so the sample carries a single time, while the list text drops its "to" part.
int appendOneDate(ScheduleSamples *samples, const QDate &date, const QTime &start, const QTime &end, bool startOnly,
                  const QString &startId = {}, const QString &endId = {})
{
    return samples->append(oneDate(date, start, startOnly ? start : end, startId, endId),
                           ScheduleText::dateText(date, start, end, startOnly));
}

// The collection editor's rows for profile 5.
ScheduleTarget collection()
{
    // A collection target for profile 5. Link, unlink and stop are plain markers so the tests can
    // check the order of the emitted statements.
    ScheduleTarget target;
    target.type = QStringLiteral("DATACOL");
    target.job = QStringLiteral("YKPROFILER");
    target.jobd = QStringLiteral("YKTCP");
    target.jobdLib = QStringLiteral("*LIBL");
    const auto call = [](const QString &program, const QString &id) {
        // The quotes around the parameters are doubled because the command sits inside an SQL
        // string literal. In the INSERT text they are doubled again to four.
        return QStringLiteral("CALL PGM(YKPGM/%1) PARM(''5'' ''%2'')").arg(program, id);
    };
    target.startCommand = [call](const TScdE &s) { return call(QStringLiteral("YKPRFSTR"), s.StartScdId); };
    target.endCommand = [call](const TScdE &s) { return call(QStringLiteral("YKPRFEND"), s.EndScdId); };
    target.linkInsert = [](const TScdE &s) { return QStringLiteral("LINK ") + s.StartScdId + u'-' + s.EndScdId; };
    target.linkDelete = [](const TScdE &s) { return QStringLiteral("UNLINK ") + s.StartScdId + u'-' + s.EndScdId; };
    // The stop command uses the end row's id. The removal test expects "STOP 8" for ids 7 and 8.
    target.stopCommand = [](const TScdE &s) { return QStringLiteral("STOP ") + s.EndScdId; };
    return target;
}

// Columns of one stored one-date sample as the host returns them: values in single quotes, a 22:00
// to 02:00 overnight period, two omitted dates and ids 101 and 102.
QHash<QString, QString> storedOneDateRow()
{
    return {{"STRSCDFRQ", "*ONCE"},
            {"STRSCDDAY", "*NONE"},
            {"STRSCDDATE", "'01/15/27'"},
            {"STRSCDTIME", "'22:00:00'"},
            {"ENDSCDTIME", "'02:00:00'"},
            {"STRSCDWEEK", ""},
            {"STRSCDOMIT", "'02/29/00' '03/01/27'"},
            {"STRSCDID", "101"},
            {"ENDSCDID", "102"},
            {"STRSCDDSP", "01/15/2027 - 10:00:00 PM to 02:00:00 AM"}};
}

} // namespace

// Qt Test runs every private slot in declaration order. A slot named x_data supplies the rows for
// slot x.
class tst_ScheduleSamples : public QObject
{
    Q_OBJECT

private slots:
    void listTexts_data();
    void listTexts();
    void tokens_data();
    void tokens();
    void hostDates_data();
    void hostDates();
    void unquoting_data();
    void unquoting();
    void endRowDate_data();
    void endRowDate();
    void dateConflict_data();
    void dateConflict();
    void runningPeriod_data();
    void runningPeriod();
    void newWeeklySampleRows();
    void storedSampleReadBackAndRewritten();
    void removals();
    void omittedDateGoesRightUnderItsSample();
};

void tst_ScheduleSamples::listTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QTime eight(8, 0);
    const QTime half5(17, 30);
    // With every day flagged, the text lists all seven day names rather than a shorter form.
    QTest::newRow("weekly") << ScheduleText::weeklyText(everyDay, QTime(0, 0), QTime(23, 50), false)
                            << "Mon Tue Wed Thu Fri Sat Sun - 12:00:00 AM to 11:50:00 PM";
    QTest::newRow("monthly") << ScheduleText::monthlyText(secondFourth, monFri, eight, half5, false)
                             << "Second Forth Mon Fri - 08:00:00 AM to 05:30:00 PM";
    QTest::newRow("one date") << ScheduleText::dateText(sampleDay, QTime(22, 0), QTime(2, 0), false)
                              << "01/15/2027 - 10:00:00 PM to 02:00:00 AM";
    // Omit lines are indented by two spaces so they read as children of the sample above them.
    QTest::newRow("omitted date") << ScheduleText::omitText(QDate(2027, 3, 1)) << "  Omit 03/01/2027";
    // When start-only is set, the "to" part is left out even though an end time is passed.
    QTest::newRow("start-only weekly") << ScheduleText::weeklyText(monFri, eight, eight, true)
                                       << "Mon Fri - 08:00:00 AM";
    // The fifth week flag names "Last" and the seventh day flag names "Sun".
    QTest::newRow("start-only monthly")
        << ScheduleText::monthlyText({false, false, false, false, true}, {false, false, false, false, false, false, true},
                                     QTime(12, 0), QTime(12, 0), true)
        << "Last Sun - 12:00:00 PM";
    // Seconds are kept in the text: 13:05:09 becomes 01:05:09 PM.
    QTest::newRow("start-only date") << ScheduleText::dateText(sampleDay, QTime(13, 5, 9), QTime(13, 5, 9), true)
                                     << "01/15/2027 - 01:05:09 PM";
}

void tst_ScheduleSamples::listTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_ScheduleSamples::tokens_data()
{
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("expected");
    // Each token is followed by a space, including the last one.
    QTest::newRow("weeks 2 and 4") << ScheduleText::weekTokens(secondFourth) << "(2) (4) ";
    QTest::newRow("every week") << ScheduleText::weekTokens({true, true, true, true, true})
                                << "(1) (2) (3) (4) (*LAST) ";
    QTest::newRow("Monday and Friday") << ScheduleText::dayTokens(monFri) << "(*MON) (*FRI) ";
    QTest::newRow("every day") << ScheduleText::dayTokens(everyDay)
                               << "(*MON) (*TUE) (*WED) (*THU) (*FRI) (*SAT) (*SUN) ";
    // With the second argument true, Monday comes out as "(*Mon)" while Friday stays "(*FRI)".
    QTest::newRow("collection monthly Monday") << ScheduleText::dayTokens(monFri, true) << "(*Mon) (*FRI) ";
    QTest::newRow("week names") << ScheduleText::weekNames(secondFourth) << "Second Forth";
    QTest::newRow("day names") << ScheduleText::dayNames(monFri) << "Mon Fri";
}

void tst_ScheduleSamples::tokens()
{
    QFETCH(QString, tokens);
    QFETCH(QString, expected);
    QCOMPARE(tokens, expected);
}

void tst_ScheduleSamples::hostDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Two-digit years: 00, 27 and 39 map to 20xx, while 99 maps to 1999.
    QTest::newRow("2000 leap day") << "02/29/00" << QDate(2000, 2, 29);
    QTest::newRow("this century") << "01/15/27" << QDate(2027, 1, 15);
    QTest::newRow("last of the window") << "12/31/39" << QDate(2039, 12, 31);
    QTest::newRow("last century") << "12/31/99" << QDate(1999, 12, 31);
    // 2001 has no February 29 and there is no month 13, so both rows give a null QDate.
    QTest::newRow("no such day") << "02/29/01" << QDate();
    QTest::newRow("not a date") << "13/01/27" << QDate();
}

void tst_ScheduleSamples::hostDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ScheduleText::parseHostDate(text), date);
    // The round trip back to host text is checked only for valid dates from 2000 on, so the 1999
    // row is skipped.
    if (date.isValid() && date.year() >= 2000)
        QCOMPARE(ScheduleText::hostDate(date), text);
}

void tst_ScheduleSamples::unquoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // One pair of quotes is stripped from each end, whether single or doubled. A lone quote leaves
    // nothing, and a quote inside the text is kept.
    QTest::newRow("time as stored") << "'22:00:00'" << "22:00:00";
    QTest::newRow("doubled quotes") << "''01/15/27''" << "01/15/27";
    QTest::newRow("no quotes") << "*NONE" << "*NONE";
    QTest::newRow("a lone quote") << "'" << "";
    QTest::newRow("quote inside") << "a'b" << "a'b";
}

void tst_ScheduleSamples::unquoting()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ScheduleText::unquoted(text), expected);
}

void tst_ScheduleSamples::endRowDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QString>("expected");
    // The end time 02:00 is earlier than the start 22:00, so the end row falls on the next day,
    // 01/16/27. It is written with doubled quotes.
    QTest::newRow("22:00 to 02:00") << sampleDay << QTime(22, 0) << QTime(2, 0) << "''01/16/27''";
    QTest::newRow("same day") << sampleDay << QTime(8, 0) << QTime(17, 0) << "''01/15/27''";
    // The overnight carry also crosses the year: 12/31/27 becomes 01/01/28.
    QTest::newRow("new year's eve") << QDate(2027, 12, 31) << QTime(23, 0) << QTime(1, 0) << "''01/01/28''";
}

void tst_ScheduleSamples::endRowDate()
{
    QFETCH(QDate, date);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QString, expected);
    const auto sample = oneDate(date, start, end);
    QCOMPARE(ScheduleText::endRowDate(*sample, ScheduleText::dateText(date, start, end, false)), expected);

    // A copy with Date "*NONE" stands in for a weekly sample. Its end-row date stays "*NONE".
    TScdE weekly = *sample;
    weekly.Date = QStringLiteral("*NONE");
    QCOMPARE(ScheduleText::endRowDate(weekly, ScheduleText::weeklyText(monFri, start, end, false)),
             QStringLiteral("*NONE"));
}

void tst_ScheduleSamples::dateConflict_data()
{
    QTest::addColumn<bool>("startOnly");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("conflict");
    const QDate next = sampleDay.addDays(1);
    // The one-date sample runs from 22:00 on the 15th to 02:00 on the 16th. Touching either end
    // counts as a conflict, so both bounds are inclusive.
    QTest::newRow("starts as it ends") << false << QDateTime(next, QTime(2, 0)) << QDateTime(next, QTime(3, 0)) << true;
    QTest::newRow("ends as it starts") << false << QDateTime(sampleDay, QTime(20, 0))
                                       << QDateTime(sampleDay, QTime(22, 0)) << true;
    QTest::newRow("inside") << false << QDateTime(sampleDay, QTime(23, 0)) << QDateTime(next, QTime(1, 0)) << true;
    QTest::newRow("around it") << false << QDateTime(sampleDay, QTime(21, 0)) << QDateTime(next, QTime(3, 0)) << true;
    // One second before the start or after the end is not a conflict.
    QTest::newRow("just before") << false << QDateTime(sampleDay, QTime(20, 0))
                                 << QDateTime(sampleDay, QTime(21, 59, 59)) << false;
    QTest::newRow("just after") << false << QDateTime(next, QTime(2, 0, 1)) << QDateTime(next, QTime(4, 0)) << false;
    const QDateTime sameStart(sampleDay, QTime(22, 0));
    const QDateTime later(sampleDay, QTime(23, 0));
    const QDateTime nextDay(next, QTime(22, 0));
    // For start-only samples only an identical start time conflicts. A later time the same day, or
    // the same time the next day, does not.
    QTest::newRow("start-only, same start") << true << sameStart << sameStart << true;
    QTest::newRow("start-only, same day later") << true << later << later << false;
    QTest::newRow("start-only, next day") << true << nextDay << nextDay << false;
}

void tst_ScheduleSamples::dateConflict()
{
    QFETCH(bool, startOnly);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, conflict);
    ScheduleSamples samples;
    // The weekly sample at row 0 covers the whole of every day. Yet every conflict row expects row
    // 1, the one-date sample, and the clear rows expect -1, so the weekly row is never the one
    // reported.
    auto weekly = oneDate(sampleDay, QTime(0, 0), QTime(23, 59));
    weekly->Frq = QStringLiteral("*WEEKLY");
    samples.append(std::move(weekly), ScheduleText::weeklyText(everyDay, QTime(0, 0), QTime(23, 59), startOnly));
    appendOneDate(&samples, sampleDay, QTime(22, 0), QTime(2, 0), startOnly);
    QCOMPARE(samples.dateConflict(start, end), conflict ? 1 : -1);
}

void tst_ScheduleSamples::runningPeriod_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("running");
    // Both sides of midnight fall inside the 22:00 to 02:00 period. The last two rows are outside
    // it.
    QTest::newRow("before midnight") << QDateTime(sampleDay, QTime(23, 0)) << true;
    QTest::newRow("after midnight") << QDateTime(sampleDay.addDays(1), QTime(1, 0)) << true;
    QTest::newRow("before it") << QDateTime(sampleDay, QTime(21, 0)) << false;
    QTest::newRow("after it") << QDateTime(sampleDay.addDays(1), QTime(3, 0)) << false;
}

void tst_ScheduleSamples::runningPeriod()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, running);
    ScheduleSamples samples;
    const int row = appendOneDate(&samples, sampleDay, QTime(22, 0), QTime(2, 0), false);
    QCOMPARE(samples.isRunning(row, now), running);
    // hasStarted is expected only once now is strictly after 22:00 on the sample's day.
    QCOMPARE(samples.hasStarted(row, now), now > QDateTime(sampleDay, QTime(22, 0)));
}

void tst_ScheduleSamples::newWeeklySampleRows()
{
    ScheduleSamples samples;
    auto sample = oneDate(sampleDay, QTime(8, 0), QTime(17, 0));
    sample->Frq = QStringLiteral("*WEEKLY");
    sample->Day = ScheduleText::dayTokens(monFri);
    sample->Date = QStringLiteral("*NONE");
    const int row = samples.append(std::move(sample), ScheduleText::weeklyText(monFri, QTime(8, 0), QTime(17, 0), false));
    // The omitted date becomes its own row under the sample. newSamples still counts one, so omit
    // rows are not counted as samples.
    samples.addOmit(row, QDate(2027, 3, 1));
    QCOMPARE(samples.newSamples().size(), 1);
    // Ids are set before asking for statements. The INSERT text and the link are built from them.
    samples.entry(row).StartScdId = QStringLiteral("201");
    samples.entry(row).EndScdId = QStringLiteral("202");
    // The omitted date appears in the last column as '''03/01/27'' ' with a trailing space. The
    // command parameters are doubled again inside the SQL literal.
    const QString common = QStringLiteral("'*WEEKLY', '(*MON) (*FRI)', '*NONE', '''%1''', '', 'YKTCP', '*LIBL', '*JOBD', "
                                          "'', '*CURRENT', 'Mon Fri - 08:00:00 AM to 05:00:00 PM','CALL PGM(YKPGM/%2) "
                                          "PARM(''''5'''' ''''%3'''')', '''03/01/27'' ')");
    // Order: the link first, then the start row (id 201, 08:00, the start program), then the end
    // row (id 202, 17:00, the end program).
    QCOMPARE(samples.statements(collection()),
             (QStringList{QStringLiteral("LINK 201-202"),
                          QStringLiteral("INSERT INTO YKSCD VALUES(201, 'DATACOL', 'YKPROFILER', ")
                              + common.arg(QStringLiteral("08:00:00"), QStringLiteral("YKPRFSTR"), QStringLiteral("201")),
                          QStringLiteral("INSERT INTO YKSCD VALUES(202, 'DATACOL', 'YKPROFILER', ")
                              + common.arg(QStringLiteral("17:00:00"), QStringLiteral("YKPRFEND"), QStringLiteral("202"))}));

    // Once marked applied, nothing is pending and no sample counts as new.
    samples.markApplied();
    QVERIFY(samples.statements(collection()).isEmpty());
    QVERIFY(samples.newSamples().isEmpty());
}

void tst_ScheduleSamples::storedSampleReadBackAndRewritten()
{
    ScheduleSamples samples;
    const QHash<QString, QString> row = storedOneDateRow();
    samples.readBack([&row](const QString &column) { return row.value(column); });
    // The stored display text comes first, then one omit line per stored date in stored order. The
    // dates are shown with four-digit years, so 00 becomes 2000.
    QCOMPARE(samples.texts(), (QStringList{row.value("STRSCDDSP"), "  Omit 02/29/2000", "  Omit 03/01/2027"}));
    const TScdE &sample = samples.entry(0);
    // Date keeps doubled quotes, while the times lose their quotes on read back.
    QCOMPARE(sample.Date, QStringLiteral("''01/15/27''"));
    QCOMPARE(sample.Time, QStringLiteral("22:00:00"));
    QCOMPARE(sample.EndTime, QStringLiteral("02:00:00"));
    // The first omit row holds only its own date, not the whole stored list.
    QCOMPARE(samples.entry(1).Omit, QStringLiteral("''02/29/00''"));
    QVERIFY(!sample.Changed && !sample.NewEntry);
    QVERIFY(samples.statements(collection()).isEmpty());

    // Dropping one omitted date rewrites the sample's rows, with its ids, without that date.
    QCOMPARE(samples.remove(2), 0);
    const QStringList statements = samples.statements(collection());
    // A rewrite deletes both rows and unlinks before linking again. Both INSERTs come last,
    // keeping the stored ids.
    QCOMPARE(statements.mid(0, 4), (QStringList{"DELETE FROM YKSCD WHERE SCDID = 101", "DELETE FROM YKSCD WHERE SCDID = 102",
                                                "UNLINK 101-102", "LINK 101-102"}));
    QCOMPARE(statements.size(), 6);
    QVERIFY(statements.at(4).startsWith("INSERT INTO YKSCD VALUES(101, 'DATACOL', 'YKPROFILER', '*ONCE', '*NONE', "
                                        "'''01/15/27''', '''22:00:00''', "));
    // The end row carries 01/16/27 because the 22:00 to 02:00 period crosses midnight.
    QVERIFY(statements.at(5).startsWith("INSERT INTO YKSCD VALUES(102, 'DATACOL', 'YKPROFILER', '*ONCE', '*NONE', "
                                        "'''01/16/27''', '''02:00:00''', "));
    // Only 02/29/00 is left in the omit column once 03/01/27 has been removed.
    const QString tail = QStringLiteral("'01/15/2027 - 10:00:00 PM to 02:00:00 AM','CALL PGM(YKPGM/%1) PARM(''''5'''' "
                                        "''''%2'''')', '''02/29/00'' ')");
    QVERIFY(statements.at(4).endsWith(tail.arg("YKPRFSTR", "101")));
    QVERIFY(statements.at(5).endsWith(tail.arg("YKPRFEND", "102")));
}

void tst_ScheduleSamples::removals()
{
    ScheduleSamples samples;
    // Row 0 is a new sample and row 1 its omit. Row 2 is a stored sample with ids 7 and 8, and row
    // 3 its omit.
    appendOneDate(&samples, sampleDay, QTime(8, 0), QTime(9, 0), false);
    samples.addOmit(0, QDate(2027, 2, 1));
    appendOneDate(&samples, sampleDay.addDays(2), QTime(8, 0), QTime(9, 0), false, QStringLiteral("7"),
                  QStringLiteral("8"));
    samples.addOmit(2, QDate(2027, 2, 2));
    QCOMPARE(samples.count(), 4);

    // A new sample goes with its omitted date and leaves nothing to delete.
    QCOMPARE(samples.remove(0), 0);
    QCOMPARE(samples.count(), 2);
    QVERIFY(!samples.hasDeleted());

    // A stored one goes to the delete list: stopped, then its rows and its link deleted.
    QCOMPARE(samples.remove(0), -1);
    QCOMPARE(samples.count(), 0);
    QVERIFY(samples.hasDeleted());
    QCOMPARE(samples.stopCommands(collection()), QStringList{"STOP 8"});
    // Deletion order: the start row, the end row, then the unlink.
    QCOMPARE(samples.statements(collection()),
             (QStringList{"DELETE FROM YKSCD WHERE SCDID = 7", "DELETE FROM YKSCD WHERE SCDID = 8", "UNLINK 7-8"}));

    ScheduleTarget startOnly = collection();
    // When the target does not use two rows, only the start row's id is deleted.
    startOnly.twoRows = false;
    QCOMPARE(samples.statements(startOnly), (QStringList{"DELETE FROM YKSCD WHERE SCDID = 7", "UNLINK 7-8"}));
}

void tst_ScheduleSamples::omittedDateGoesRightUnderItsSample()
{
    ScheduleSamples samples;
    const QHash<QString, QString> row = storedOneDateRow();
    samples.readBack([&row](const QString &column) { return row.value(column); });
    // The new date is placed at row 1, directly under its sample and ahead of the two stored omit
    // rows.
    QCOMPARE(samples.addOmit(0, QDate(2027, 4, 1)), 1);
    QCOMPARE(samples.texts().mid(1),
             (QStringList{"  Omit 04/01/2027", "  Omit 02/29/2000", "  Omit 03/01/2027"}));
    QVERIFY(samples.entry(0).Changed);
    // The new omit text starts with a space and holds the date in doubled quotes.
    QCOMPARE(samples.entry(1).Omit, QStringLiteral(" ''04/01/27''"));
    // The start-row INSERT lists the omitted dates in row order, so the new date comes first.
    QVERIFY(samples.statements(collection()).at(4).endsWith("'''04/01/27'' ''02/29/00'' ''03/01/27'' ')"));
}

// Runs the slots without creating an application object. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(tst_ScheduleSamples)
#include "tst_ScheduleSamples.moc"
