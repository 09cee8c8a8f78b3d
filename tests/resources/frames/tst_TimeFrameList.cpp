/*
 * Drives TimeFrameList through its two-step change. proposeAdd or proposeUpdate returns a Proposal
 * of kind Ready, Confirm (with a text of the times about to change) or Refused, and accept applies
 * it. accept draws ids for new frames from an IdSource and asks a Namer to name the pieces a split
 * leaves over. The tests then read frames(), changed() and deletions(); markWritten empties
 * deletions and clears changed. The Host helper hands out ids from 100 and records each naming
 * request, so a test can see which frame got which id and whether the user would have been asked
 * anything.
 */
#include "resources/frames/TimeFrameList.h"

#include <QtTest>

using Kind = TimeFrameList::Proposal::Kind;

// Registered so a TimeFrame and lists of them can be columns of the data rows.
Q_DECLARE_METATYPE(TimeFrame)

namespace {

QTime at(const QString &text)
{
    return QTime::fromString(text, "HH:mm:ss");
}

TimeFrame frame(int id, const QString &name, const QString &start, const QString &end)
{
    // The description is derived from the name, so tests give only id, name and times.
    return {id, name, name + " hours", at(start), at(end)};
}

// "id name start-end" of each frame, in list order.
QStringList texts(const QList<TimeFrame> &frames)
{
    QStringList texts;
    for (const TimeFrame &f : frames)
        texts << QString("%1 %2 %3-%4").arg(f.id).arg(f.name, f.start.toString("HH:mm"), f.end.toString("HH:mm"));
    return texts;
}

// Ids from 100 on, and names asked of the user as "Piece" plus the piece's start hour.
struct Host
{
    // Next id to hand out; the ids() lambda returns it and then increments it, so Host must
    // outlive the lambdas it gives out.
    int next = 100;
    // One "HH:mm to HH:mm" entry per naming request, in the order accept asks.
    QStringList asked;

    TimeFrameList::IdSource ids()
    {
        return [this] { return next++; };
    }
    TimeFrameList::Namer namer()
    {
        // This namer ignores the IsTaken check and always answers "Piece" plus the start hour.
        return [this](const QTime &start, const QTime &end, const TimeFrameList::IsTaken &) {
            asked << start.toString("HH:mm") + " to " + end.toString("HH:mm");
            return TimeFrameList::Naming{"Piece" + start.toString("HH"), "asked"};
        };
    }
};

} // namespace

// The named time frames: overlaps on a day that runs past midnight, what the user is
// asked to confirm and to name, and which frame keeps which id.
class tst_TimeFrameList : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameAcrossMidnightIsTaken();
    void splitOfTheWholeDayAsksForTheLastName();
    void aPieceIsNamedUntilItsNameIsFree();
    void overlaps_data();
    void overlaps();
    void coveredFrameHandsOnItsId();
    void refusals_data();
    void refusals();
    void updateKeepsTheId();
    void deletionsAreNoted();
    void noIdChangesNothing();
};

void tst_TimeFrameList::firstFrameAcrossMidnightIsTaken()
{
    TimeFrameList list;
    Host host;
    QString error;
    // A start later than the end means the frame runs past midnight; on an empty list it needs no
    // confirmation.
    const auto proposal = list.proposeAdd(frame(-1, "Night", "22:00:00", "06:00:00"));
    QCOMPARE(proposal.kind, Kind::Ready);
    QVERIFY(list.accept(proposal, host.ids(), host.namer(), &error));
    // The new frame takes the first id from Host, and nothing is split, so no name is asked.
    QCOMPARE(texts(list.frames()), QStringList{"100 Night 22:00-06:00"});
    QVERIFY(host.asked.isEmpty());
    QVERIFY(list.changed());
}

void tst_TimeFrameList::splitOfTheWholeDayAsksForTheLastName()
{
    TimeFrameList list({frame(7, "Day", "00:00:01", "23:59:59")});
    const auto proposal = list.proposeAdd(frame(-1, "Work", "08:00:00", "17:00:00"));
    // Confirm is chosen because an existing frame would change.
    QCOMPARE(proposal.kind, Kind::Confirm);
    // The text lists the old range, then the three ranges that would result, on a 12-hour clock
    // with CRLF line ends.
    QCOMPARE(proposal.text, "The following changes are about to be made.\r\n\r\n"
                            "Times about to change:\r\n"
                            "12:00:01 AM\t11:59:59 PM\t\t\r\n"
                            "\r\nTimes about to be established:\r\n"
                            "12:00:01 AM\t08:00:00 AM\r\n"
                            "08:00:00 AM\t05:00:00 PM\r\n"
                            "05:00:00 PM\t11:59:59 PM\r\n");
    Host host;
    QString error;
    QVERIFY(list.accept(proposal, host.ids(), host.namer(), &error));
    // Day keeps id 7 on its first piece and Work takes 100. The leftover evening piece takes 101
    // and the name from the namer.
    QCOMPARE(texts(list.frames()),
             (QStringList{"7 Day 00:00-08:00", "100 Work 08:00-17:00", "101 Piece17 17:00-23:59"}));
    // Only that leftover piece is put to the namer.
    QCOMPARE(host.asked, QStringList{"17:00 to 23:59"});
}

void tst_TimeFrameList::aPieceIsNamedUntilItsNameIsFree()
{
    TimeFrameList list({frame(7, "Day", "00:00:01", "23:59:59")});
    // The host ignores trailing blanks in a name: "Work " is "Work".
    QStringList answers{"Day", "Work ", "Evening"};
    QStringList taken;
    // accept passes the namer an IsTaken check and asks again while the answer is taken.
    const auto namer = [&](const QTime &, const QTime &, const TimeFrameList::IsTaken &isTaken) {
        const QString name = answers.takeFirst();
        if (isTaken(name))
            taken << name;
        return TimeFrameList::Naming{name, "asked"};
    };
    Host host;
    QString error;
    QVERIFY(list.accept(list.proposeAdd(frame(-1, "Work", "08:00:00", "17:00:00")), host.ids(), namer, &error));
    // "Day" is taken by the existing frame and "Work " by the frame being added, because trailing
    // blanks are ignored; "Evening" is free and is kept.
    QCOMPARE(taken, (QStringList{"Day", "Work "}));
    QCOMPARE(texts(list.frames()),
             (QStringList{"7 Day 00:00-08:00", "100 Work 08:00-17:00", "101 Evening 17:00-23:59"}));
}

void tst_TimeFrameList::overlaps_data()
{
    QTest::addColumn<QList<TimeFrame>>("existing");
    QTest::addColumn<TimeFrame>("incoming");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("confirm");

    // Expected frames are listed in start order. Cut frames keep their own id, new frames get 100
    // on, and each leftover piece is named Piece plus its start hour.
    QTest::newRow("early frame cut by a later one across its end")
        << QList<TimeFrame>{frame(1, "Early", "00:00:00", "08:00:00")} << frame(-1, "Late", "06:00:00", "10:00:00")
        << QStringList{"1 Early 00:00-06:00", "100 Late 06:00-10:00"} << true;
    QTest::newRow("frame from midnight cut by one before midnight")
        << QList<TimeFrame>{frame(1, "Early", "00:00:00", "08:00:00")} << frame(-1, "Late", "23:00:00", "01:00:00")
        << QStringList{"1 Early 01:00-08:00", "100 Late 23:00-01:00"} << true;
    // Batch takes 100 before the piece after it takes 101. Night keeps id 1 on the part before
    // Batch, from 22:00 to 02:00.
    QTest::newRow("overnight frame split after midnight")
        << QList<TimeFrame>{frame(1, "Night", "22:00:00", "06:00:00")} << frame(-1, "Batch", "02:00:00", "04:00:00")
        << QStringList{"100 Batch 02:00-04:00", "101 Piece04 04:00-06:00", "1 Night 22:00-02:00"} << true;
    QTest::newRow("overnight frame cut by the morning")
        << QList<TimeFrame>{frame(1, "Night", "22:00:00", "06:00:00"), frame(2, "Day", "06:00:00", "22:00:00")}
        << frame(-1, "Morning", "05:00:00", "09:00:00")
        << QStringList{"100 Morning 05:00-09:00", "2 Day 09:00-22:00", "1 Night 22:00-05:00"} << true;
    // An end of 00:00 counts as the end of the day, so Evening is cut back to 23:00.
    QTest::newRow("frame that ends at midnight")
        << QList<TimeFrame>{frame(1, "Evening", "18:00:00", "00:00:00")} << frame(-1, "Late", "23:00:00", "02:00:00")
        << QStringList{"1 Evening 18:00-23:00", "100 Late 23:00-02:00"} << true;
    // Touching at one instant is no overlap, so the proposal is Ready and neither frame changes.
    QTest::newRow("frames that only touch")
        << QList<TimeFrame>{frame(1, "Night", "22:00:00", "06:00:00")} << frame(-1, "Day", "06:00:00", "22:00:00")
        << QStringList{"100 Day 06:00-22:00", "1 Night 22:00-06:00"} << false;
    // Work overlaps Night at both ends, so Night keeps only the middle, from 22:00 to 02:00.
    QTest::newRow("long frame over both ends of another")
        << QList<TimeFrame>{frame(1, "Night", "20:00:00", "04:00:00")} << frame(-1, "Work", "02:00:00", "22:00:00")
        << QStringList{"100 Work 02:00-22:00", "1 Night 22:00-02:00"} << true;
}

void tst_TimeFrameList::overlaps()
{
    QFETCH(QList<TimeFrame>, existing);
    TimeFrameList list(existing);
    QFETCH(TimeFrame, incoming);
    const TimeFrameList::Proposal proposal = list.proposeAdd(incoming);
    Host host;
    QString error;
    QVERIFY(list.accept(proposal, host.ids(), host.namer(), &error));
    QFETCH(QStringList, expected);
    QCOMPARE(texts(list.frames()), expected);
    QFETCH(bool, confirm);
    // The kind is checked after accept to confirm that accepting did not depend on the proposal
    // being Ready.
    QCOMPARE(proposal.kind, confirm ? Kind::Confirm : Kind::Ready);
}

void tst_TimeFrameList::coveredFrameHandsOnItsId()
{
    TimeFrameList list({frame(3, "Lunch", "12:00:00", "13:00:00"), frame(4, "Tea", "15:00:00", "15:30:00"),
                        frame(5, "Night", "22:00:00", "06:00:00")});
    Host host;
    QString error;
    QVERIFY(list.accept(list.proposeAdd(frame(-1, "Afternoon", "11:00:00", "16:00:00")), host.ids(), host.namer(),
                        &error));
    // Afternoon wholly covers Lunch and Tea: both go, and the new frame takes Tea's id 4.
    QCOMPARE(texts(list.frames()), (QStringList{"4 Afternoon 11:00-16:00", "5 Night 22:00-06:00"}));

    // Equal start and end make a frame of the whole day; it covers Night, whose id 5 it takes.
    QVERIFY(list.accept(list.proposeAdd(frame(-1, "All day", "10:00:00", "10:00:00")), host.ids(), host.namer(),
                        &error));
    QCOMPARE(texts(list.frames()), QStringList{"5 All day 10:00-10:00"});
    // No frame is left partly cut, so the namer is never asked.
    QVERIFY(host.asked.isEmpty());
}

void tst_TimeFrameList::refusals_data()
{
    QTest::addColumn<TimeFrame>("incoming");
    QTest::addColumn<QString>("text");

    // The same times as an existing frame are refused whatever the name. A name equal to one in
    // use, even with trailing blanks or when blank, gets the duplicate-name text.
    QTest::newRow("same times") << frame(-1, "Other", "22:00:00", "06:00:00") << "Time range already exists";
    QTest::newRow("name taken") << frame(-1, "Night", "08:00:00", "09:00:00")
                                << "Name for time range already exists. Please enter a unique name.";
    QTest::newRow("name taken but for trailing blanks") << frame(-1, "Night  ", "08:00:00", "09:00:00")
                                                       << "Name for time range already exists. Please enter a unique name.";
    QTest::newRow("blank name") << frame(-1, " ", "08:00:00", "09:00:00")
                                << "Name for time range already exists. Please enter a unique name.";
}

void tst_TimeFrameList::refusals()
{
    TimeFrameList list({frame(1, "Night", "22:00:00", "06:00:00")});
    QFETCH(TimeFrame, incoming);
    const TimeFrameList::Proposal proposal = list.proposeAdd(incoming);
    QCOMPARE(proposal.kind, Kind::Refused);
    QFETCH(QString, text);
    QCOMPARE(proposal.text, text);
    Host host;
    QString error;
    // accept rejects a refused proposal and leaves the frames and changed() as they were.
    QVERIFY(!list.accept(proposal, host.ids(), host.namer(), &error));
    QCOMPARE(texts(list.frames()), QStringList{"1 Night 22:00-06:00"});
    QVERIFY(!list.changed());
}

void tst_TimeFrameList::updateKeepsTheId()
{
    TimeFrameList list({frame(1, "Night", "22:00:00", "06:00:00"), frame(2, "Day", "08:00:00", "18:00:00")});
    Host host;
    QString error;
    // In start order Day (08:00) is index 0, so this update changes Day.
    QVERIFY(list.accept(list.proposeUpdate(0, frame(-1, "Day", "07:00:00", "19:00:00")), host.ids(), host.namer(),
                        &error));
    QCOMPARE(texts(list.frames()), (QStringList{"2 Day 07:00-19:00", "1 Night 22:00-06:00"}));
    // The update keeps id 2, and the untouched counter shows that no id was drawn.
    QCOMPARE(host.next, 100);
}

void tst_TimeFrameList::deletionsAreNoted()
{
    TimeFrameList list({frame(1, "Night", "22:00:00", "06:00:00"), frame(2, "Day", "08:00:00", "18:00:00")});
    // In start order index 1 is Night, so its id 1 is noted for deletion.
    list.remove(1);
    QCOMPARE(list.deletions(), QList<int>{1});
    QCOMPARE(texts(list.frames()), QStringList{"2 Day 08:00-18:00"});
    // markWritten empties the deletions and clears changed().
    list.markWritten();
    QVERIFY(list.deletions().isEmpty());
    QVERIFY(!list.changed());
}

void tst_TimeFrameList::noIdChangesNothing()
{
    TimeFrameList list({frame(1, "Day", "08:00:00", "18:00:00")});
    QString error;
    const auto proposal = list.proposeAdd(frame(-1, "Lunch", "12:00:00", "13:00:00"));
    // An IdSource that answers -1 makes accept fail with a message and leave the list as it was.
    QVERIFY(!list.accept(proposal, [] { return -1; }, Host().namer(), &error));
    QCOMPARE(error, "The host gave no id for the time frame Lunch, so it was not added.");
    QCOMPARE(texts(list.frames()), QStringList{"1 Day 08:00-18:00"});
}

// Runs without an application object; the moc include serves the Q_OBJECT class in this file.
QTEST_APPLESS_MAIN(tst_TimeFrameList)
#include "tst_TimeFrameList.moc"
