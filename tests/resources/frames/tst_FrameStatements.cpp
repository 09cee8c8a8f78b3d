/*
 * Checks FrameStatements, which turns a TimeFrameList into the SQL that rewrites YKTIME in a data
 * library and reads YKTIME rows back into TimeFrame values. apply returns an optional list of
 * statements; when it refuses, it returns nothing and writes the reason through its error pointer.
 * As expected here, a successful list deletes the assignments of removed ids, clears YKTIME,
 * inserts one row per kept frame and ends with the orphan clean-up. fromRows keeps the readable
 * rows and reports each unreadable one in problems, with its id in unread.
 */
#include "resources/frames/FrameStatements.h"
#include "resources/frames/TimeFrameList.h"
#include "resources/templates/HostList.h"

#include <QtTest>

// Registered so a TimeFrame can be a column of refused_data.
Q_DECLARE_METATYPE(TimeFrame)

namespace {

TimeFrame frame(int id, const QString &name, const QString &description, const QString &start, const QString &end)
{
    // Times are parsed as HH:mm:ss; text in another form gives an invalid QTime.
    return {id, name, description, QTime::fromString(start, "HH:mm:ss"), QTime::fromString(end, "HH:mm:ss")};
}

// These three statements end every successful apply below. They remove YKMONAUD, YKMONRES and
// YKMONSEC rows whose nonzero timeid is no longer in YKTIME.
const QStringList orphans{
    "DELETE FROM PVDATA/YKMONAUD WHERE timeid <> 0 and timeid not in (select timeid from PVDATA/yktime)",
    "DELETE FROM PVDATA/YKMONRES WHERE timeid <> 0 and timeid not in (select timeid from PVDATA/yktime)",
    "DELETE FROM PVDATA/YKMONSEC WHERE timeid <> 0 and timeid not in (select timeid from PVDATA/yktime)",
};

} // namespace

// The SQL of the named frames: YKTIME rewritten with the deleted frames' assignments
// gone, names as literals, and the rows read back.
class tst_FrameStatements : public QObject
{
    Q_OBJECT

private slots:
    void applyWithDeletions();
    void applyWithoutDeletions();
    void applyKeepsTheRowsNotRead();
    void refused_data();
    void refused();
    void rowsReadBack();
};

void tst_FrameStatements::applyWithDeletions()
{
    TimeFrameList list({frame(4, "Night", "Bob's shift", "22:00:00", "06:00:00"),
                        frame(9, "Day", "", "06:00:00", "22:00:00"), frame(12, "Lunch", "", "12:00:00", "13:00:00")});
    // Frames are kept in start order (Day 06:00, Lunch 12:00, Night 22:00), so index 2 is Night
    // and, after that removal, index 1 is Lunch.
    list.remove(2); // Night
    list.remove(1); // Lunch
    QString error;
    const auto statements = FrameStatements::apply(list, "PVDATA", &error);
    QVERIFY2(statements, qPrintable(error));
    // The removed ids appear in ascending order, 4 then 12, in one IN list for each of the four
    // tables. Only the surviving Day frame is inserted again after YKTIME is cleared.
    QCOMPARE(*statements, QStringList({
                              "DELETE FROM YKMONAUD WHERE TIMEID IN (4,12)",
                              "DELETE FROM YKMONSEC WHERE TIMEID IN (4,12)",
                              "DELETE FROM YKMONRES WHERE TIMEID IN (4,12)",
                              "DELETE FROM YKTIME   WHERE TIMEID IN (4,12)",
                              "DELETE FROM PVDATA/YKTIME",
                              "INSERT INTO PVDATA/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) "
                              "VALUES(9,'Day','','06:00:00','22:00:00')",
                          }) + orphans);
}

void tst_FrameStatements::applyWithoutDeletions()
{
    // The quotes in the name and the description must come out doubled inside the SQL literals.
    const TimeFrameList list({frame(4, "O'Night", "Bob's shift", "22:00:00", "06:00:00")});
    QString error;
    const auto statements = FrameStatements::apply(list, "PVDATA", &error);
    QVERIFY2(statements, qPrintable(error));
    // With nothing removed there are no per-id deletes, only the clear, the inserts and the
    // clean-up.
    QCOMPARE(*statements, QStringList({
                              "DELETE FROM PVDATA/YKTIME",
                              "INSERT INTO PVDATA/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) "
                              "VALUES(4,'O''Night','Bob''s shift','22:00:00','06:00:00')",
                          }) + orphans);
}

void tst_FrameStatements::applyKeepsTheRowsNotRead()
{
    // The second argument lists ids of rows that could not be read back into frames.
    TimeFrameList list({frame(4, "Night", "", "22:00:00", "06:00:00"), frame(9, "Day", "", "06:00:00", "22:00:00")},
                       {5, 7});
    // In start order Day (06:00) is index 0, so index 1 is Night.
    list.remove(1); // Night
    QString error;
    const auto statements = FrameStatements::apply(list, "PVDATA", &error);
    QVERIFY2(statements, qPrintable(error));
    // The clear of YKTIME spares ids 5 and 7 with NOT IN, so rewriting the table keeps the rows
    // that were never read.
    QCOMPARE(*statements, QStringList({
                              "DELETE FROM YKMONAUD WHERE TIMEID IN (4)",
                              "DELETE FROM YKMONSEC WHERE TIMEID IN (4)",
                              "DELETE FROM YKMONRES WHERE TIMEID IN (4)",
                              "DELETE FROM YKTIME   WHERE TIMEID IN (4)",
                              "DELETE FROM PVDATA/YKTIME WHERE TIMEID NOT IN (5,7)",
                              "INSERT INTO PVDATA/YKTIME (TIMEID, TIMENAME, TIMEDESC, TIMESTART, TIMEEND) "
                              "VALUES(9,'Day','','06:00:00','22:00:00')",
                          }) + orphans);
}

void tst_FrameStatements::refused_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<TimeFrame>("frame");
    QTest::addColumn<QString>("error");

    const TimeFrame night = frame(4, "Night", "", "22:00:00", "06:00:00");
    // Each row is refused for a single reason: a library name with a blank, a 19-character name
    // over the 18 limit, a leading blank, or a 257-character description over the 256 limit.
    QTest::newRow("data library") << "PV DATA" << night
                                  << "The host named \"PV DATA\" as its data library, which is no library name.";
    QTest::newRow("long name") << "PVDATA" << frame(4, QString(19, 'N'), "", "22:00:00", "06:00:00")
                               << "The name of the time frame NNNNNNNNNNNNNNNNNNN is longer than 18 characters.";
    // Read back trimmed, " Night" could not be told from Night where it is assigned.
    QTest::newRow("name after a blank") << "PVDATA" << frame(4, " Night", "", "22:00:00", "06:00:00")
                                        << "The name of a time frame cannot begin with a blank.";
    QTest::newRow("long description") << "PVDATA" << frame(4, "Night", QString(257, 'd'), "22:00:00", "06:00:00")
                                      << "The description of the time frame Night is longer than 256 characters.";
}

void tst_FrameStatements::refused()
{
    QFETCH(TimeFrame, frame);
    const TimeFrameList list({frame});
    QFETCH(QString, error);
    QString problem;
    QFETCH(QString, library);
    // A refusal returns an empty optional, and the message is compared word for word.
    QVERIFY(!FrameStatements::apply(list, library, &problem));
    QCOMPARE(problem, error);
}

void tst_FrameStatements::rowsReadBack()
{
    // Row 5 has an hour of 25, and row 6 writes its hour with one digit.
    const HostList rows{{"TIMEID", "TIMENAME", "TIMEDESC", "TIMESTART", "TIMEEND"},
                        {{"4", "Night", "Bob's shift", "22:00:00", "06:00:00"},
                         {"5", "Broken", "", "25:00:00", "06:00:00"},
                         {"6", "Day", "", "6:00:00", "22:00:00"}}};
    QStringList problems;
    QList<int> unread;
    const QList<TimeFrame> frames = FrameStatements::fromRows(rows, &problems, &unread);
    QCOMPARE(frames, (QList<TimeFrame>{frame(4, "Night", "Bob's shift", "22:00:00", "06:00:00"),
                                       frame(6, "Day", "", "06:00:00", "22:00:00")}));
    QCOMPARE(problems, QStringList{"The time frame Broken (25:00:00 to 06:00:00) could not be read."});
    // The dropped row's id goes to unread, ready to be passed to a TimeFrameList and then spared
    // by apply.
    QCOMPARE(unread, QList<int>{5});
}

// Runs without an application object; the moc include serves the Q_OBJECT class in this file.
QTEST_APPLESS_MAIN(tst_FrameStatements)
#include "tst_FrameStatements.moc"
