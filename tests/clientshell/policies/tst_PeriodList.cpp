/*
 * Tests the time-period list and the engine under it through small text helpers. A period is
 * written as "Day HH:mm:ss-HH:mm:ss tag", parsed into a Period whose data is a Tag, and read back
 * in the same form by described(), so most checks compare lists of strings. listOf builds a
 * PeriodList from such texts with a factory that makes "new"-tagged settings. proposeAdd or
 * proposeUpdate returns a Proposal of kind Ready, Confirm or Refused, and only accept changes the
 * list. The overlap rows call PeriodEngine directly on spans in seconds, and the time rows check
 * PeriodTime's parsing and its two text forms.
 */
#include "clientshell/policies/PeriodEngine.h"
#include "clientshell/policies/PeriodList.h"
#include "clientshell/policies/PeriodTime.h"

#include <QtTest>

#include <memory>

namespace {

// Settings that name where they came from: a letter for the caller's periods, "new"
// for those the list makes.
struct Tag : PeriodData
{
    // The name is all that described() prints for the settings, so a test tells which settings
    // object a period carries by this text.
    explicit Tag(QString name) : name(std::move(name)) {}
    QString name;
};

QTime at(const QString &text)
{
    // Parses the 24-hour form that the rows use; an invalid QTime results when the text does not
    // match.
    return QTime::fromString(text, "HH:mm:ss");
}

// "Monday 08:00:00-17:00:00 a": day, times and the settings' tag.
Period period(const QString &text)
{
    // Example: "Monday 08:00:00-17:00:00 a" gives the day "Monday", the times "08:00:00" and
    // "17:00:00", and the tag "a".
    const QStringList parts = text.split(' ');
    const QStringList times = parts.at(1).split('-');
    // parts.value(2) yields an empty name when no tag is given, as in the added texts, where only
    // start, end and day are passed on.
    return {at(times.at(0)), at(times.at(1)), parts.at(0), std::make_shared<Tag>(parts.value(2))};
}

QString described(const Period &period)
{
    // Times go through hostText, so a midnight end reads "00:00:00". The cast assumes the data is
    // a Tag, which holds for every period made by period() or by the factory in listOf.
    return QStringLiteral("%1 %2-%3 %4")
        .arg(period.day, PeriodTime::hostText(period.start), PeriodTime::hostText(period.end),
             static_cast<const Tag &>(*period.data).name);
}

QStringList described(const QList<Period> &periods)
{
    QStringList list;
    // Keeps the list's order, so comparisons also check how the list orders its periods.
    for (const Period &period : periods)
        list << described(period);
    return list;
}

PeriodList listOf(const QStringList &texts)
{
    QList<Period> periods;
    for (const QString &text : texts)
        periods << period(text);
    // The list calls this factory for each piece it makes, and each call gives a fresh Tag named
    // "new", so the pieces it made can be told apart from those carried over.
    return PeriodList([] { return std::make_shared<Tag>("new"); }, periods);
}

using Kind = PeriodList::Proposal::Kind;

} // namespace

// Registers the enum with Qt's meta-type system so that a QTest data column can hold it.
Q_DECLARE_METATYPE(PeriodOverlap)

// The period engine and the time-period editor's list: overlaps, the "All"/weekday
// exclusion, midnight as the end of the day, the confirmation text, and settings that
// stay with their period.
class tst_PeriodList : public QObject
{
    Q_OBJECT

private slots:
    void overlapCases_data();
    void overlapCases();
    void adding_data();
    void adding();
    void confirmationText_data();
    void confirmationText();
    void proposalChangesNothingUntilAccepted();
    void updateKeepsTheSettings_data();
    void updateKeepsTheSettings();
    void removedSettingsAreReleased();
    void sortsByDayThenTimes();
    void timeTexts_data();
    void timeTexts();
};

void tst_PeriodList::overlapCases_data()
{
    // All four columns are in hours: the new period's start and end, then the old one's. The test
    // scales them to seconds.
    QTest::addColumn<int>("ns");
    QTest::addColumn<int>("ne");
    QTest::addColumn<int>("os");
    QTest::addColumn<int>("oe");
    QTest::addColumn<PeriodOverlap>("expected");
    // A new period that reaches both ends of the old one overlays it, and equal times also count
    // as covering.
    QTest::newRow("covers") << 8 << 18 << 9 << 17 << PeriodOverlap::Overlay;
    QTest::newRow("same times") << 9 << 17 << 9 << 17 << PeriodOverlap::Overlay;
    // Strictly inside the old period, so the old one is split around it.
    QTest::newRow("inside") << 10 << 12 << 9 << 17 << PeriodOverlap::Split;
    // Starting inside the old period and ending at or after its end cuts the old one's right part,
    // leaving its left part.
    QTest::newRow("over the end") << 12 << 20 << 9 << 17 << PeriodOverlap::CutLeft;
    QTest::newRow("up to the end") << 12 << 17 << 9 << 17 << PeriodOverlap::CutLeft;
    QTest::newRow("over the start") << 8 << 12 << 9 << 17 << PeriodOverlap::CutRight;
    QTest::newRow("from the start") << 9 << 12 << 9 << 17 << PeriodOverlap::CutRight;
    // Sharing only a boundary second is no overlap, in both directions.
    QTest::newRow("touching after") << 17 << 20 << 9 << 17 << PeriodOverlap::None;
    QTest::newRow("touching before") << 5 << 9 << 9 << 17 << PeriodOverlap::None;
    // Hours past 24 are compared as plain numbers: 22-30 against 20-26 is 79200-108000 against
    // 72000-93600, which starts inside and runs past the end.
    QTest::newRow("48-hour clock, past midnight") << 22 << 30 << 20 << 26 << PeriodOverlap::CutLeft;
}

void tst_PeriodList::overlapCases()
{
    QFETCH(int, ns);
    QFETCH(int, ne);
    QFETCH(int, os);
    QFETCH(int, oe);
    QFETCH(PeriodOverlap, expected);
    // Example: 8 hours becomes 28800 seconds.
    const PeriodSpan incoming{ns * 3600, ne * 3600};
    const PeriodSpan existing{os * 3600, oe * 3600};
    QCOMPARE(PeriodEngine::overlapOf(incoming, existing), expected);
    // What stays covers the old period and the new one, end to end.
    const QList<PeriodSpan> pieces = PeriodEngine::established(expected, incoming, existing);
    if (expected == PeriodOverlap::None) {
        // With no overlap, nothing is replaced and no pieces come back.
        QVERIFY(pieces.isEmpty());
        return;
    }
    // The incoming span survives unchanged. The pieces run from the earlier start to the later end
    // with no gap: for "inside" (10-12 in 9-17) the first starts at 32400, the last ends at 61200,
    // and each piece starts where the one before it ended.
    QVERIFY(pieces.contains(incoming));
    QCOMPARE(pieces.first().start, std::min(ns, os) * 3600);
    QCOMPARE(pieces.last().end, std::max(ne, oe) * 3600);
    for (qsizetype i = 1; i < pieces.size(); ++i)
        QCOMPARE(pieces.at(i).start, pieces.at(i - 1).end);
}

void tst_PeriodList::adding_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added"); // day and times
    // Kind is carried as an int because the enum is not registered as a meta-type.
    QTest::addColumn<int>("kind");
    // For a refusal, this column holds the one message line instead of the periods.
    QTest::addColumn<QStringList>("after"); // once accepted; a refusal's message

    // With an empty list nothing overlaps, so the period is added as given with factory-made
    // settings.
    QTest::newRow("first period, as it is") << QStringList() << "Monday 08:00:00-17:00:00" << int(Kind::Ready)
                                            << QStringList{"Monday 08:00:00-17:00:00 new"};
    // A whole day ending 23:59:59 is split. The added times keep the old "a" settings, and the
    // pieces on either side get new ones.
    QTest::newRow("split keeps the old settings for the new times")
        << QStringList{"Monday 00:00:00-23:59:59 a"} << "Monday 08:00:00-17:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 00:00:00-08:00:00 new", "Monday 08:00:00-17:00:00 a", "Monday 17:00:00-23:59:59 new"};
    // A weekday with no periods of its own is treated as one whole-day period and cut around the
    // added one. The other weekday is untouched.
    QTest::newRow("a weekday without periods starts as a whole day")
        << QStringList{"Monday 08:00:00-17:00:00 a"} << "Tuesday 09:00:00-10:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 08:00:00-17:00:00 a", "Tuesday 00:00:00-09:00:00 new", "Tuesday 09:00:00-10:00:00 new",
                       "Tuesday 10:00:00-23:59:59 new"};
    // Adding a weekday removes every "All" period, including one ending at midnight, and fills the
    // weekday around the new times with new settings.
    QTest::newRow("a weekday replaces the All periods")
        << QStringList{"All 00:00:00-12:00:00 a", "All 12:00:00-00:00:00 b"} << "Friday 08:00:00-12:00:00"
        << int(Kind::Confirm)
        << QStringList{"Friday 00:00:00-08:00:00 new", "Friday 08:00:00-12:00:00 new",
                       "Friday 12:00:00-23:59:59 new"};
    // The reverse case: adding "All" removes every weekday period, whatever the day.
    QTest::newRow("All replaces the weekday periods")
        << QStringList{"Monday 08:00:00-17:00:00 a", "Sunday 01:00:00-02:00:00 b"} << "All 06:00:00-18:00:00"
        << int(Kind::Confirm)
        << QStringList{"All 00:00:00-06:00:00 new", "All 06:00:00-18:00:00 new", "All 18:00:00-23:59:59 new"};
    // Touching at 17:00:00 is no overlap, so no confirmation is asked for and the existing period
    // keeps its settings.
    QTest::newRow("a later day of the same kind leaves the others")
        << QStringList{"Monday 08:00:00-17:00:00 a"} << "Monday 17:00:00-18:00:00" << int(Kind::Ready)
        << QStringList{"Monday 08:00:00-17:00:00 a", "Monday 17:00:00-18:00:00 new"};
    // An end of 00:00:00 counts as the end of the day, so it covers the last second too. The old
    // day keeps "a" on 00:00:00-22:00:00 only.
    QTest::newRow("ending at midnight cuts the full day")
        << QStringList{"Monday 00:00:00-23:59:59 a"} << "Monday 22:00:00-00:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 00:00:00-22:00:00 a", "Monday 22:00:00-00:00:00 new"};
    // Over the old start: the new times get new settings, and the rest of "a" keeps them from
    // 12:00:00.
    QTest::newRow("over a start")
        << QStringList{"Monday 10:00:00-17:00:00 a"} << "Monday 08:00:00-12:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 08:00:00-12:00:00 new", "Monday 12:00:00-17:00:00 a"};
    // 00:00:00 to 00:00:00 is the whole day, not an empty range. It replaces every Monday period
    // and leaves Tuesday's.
    QTest::newRow("midnight to midnight covers the day")
        << QStringList{"Monday 00:00:00-08:00:00 a", "Monday 08:00:00-00:00:00 b", "Tuesday 01:00:00-02:00:00 c"}
        << "Monday 00:00:00-00:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 00:00:00-00:00:00 new", "Tuesday 01:00:00-02:00:00 c"};
    // A midnight end after a start is valid, because midnight as an end means the end of the day.
    QTest::newRow("22:00 to midnight is valid") << QStringList() << "All 22:00:00-00:00:00" << int(Kind::Ready)
                                                << QStringList{"All 22:00:00-00:00:00 new"};
    // Equal times other than midnight give an empty range, which is refused with this message.
    QTest::newRow("an empty range") << QStringList() << "All 10:00:00-10:00:00" << int(Kind::Refused)
                                    << QStringList{"Invalid time range, please reenter"};
    QTest::newRow("a reversed range") << QStringList() << "All 11:00:00-10:00:00" << int(Kind::Refused)
                                      << QStringList{"Invalid time range, please reenter"};
    // An exact copy of an existing period is refused as already existing, even though a wider
    // period also overlaps it.
    QTest::newRow("an existing one, though another overlaps it")
        << QStringList{"All 08:00:00-12:00:00 a", "All 09:00:00-10:00:00 b"} << "All 09:00:00-10:00:00"
        << int(Kind::Refused) << QStringList{"Date range already exists"};
}

void tst_PeriodList::adding()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(int, kind);
    QFETCH(QStringList, after);
    PeriodList list = listOf(before);
    const Period wanted = period(added);
    const PeriodList::Proposal proposal = list.proposeAdd(wanted.start, wanted.end, wanted.day);
    QCOMPARE(int(proposal.kind), kind);
    if (proposal.kind == Kind::Refused) {
        // A refusal's text is the whole message. Accepting a refusal must leave the list as it
        // was, shown by the descriptions matching the input texts.
        QCOMPARE(QStringList{proposal.text}, after);
        list.accept(proposal);
        QCOMPARE(described(list.periods()), before);
        return;
    }
    // Only a Ready proposal has no text, and a Confirm always has text to show.
    QCOMPARE(proposal.text.isEmpty(), kind == int(Kind::Ready));
    list.accept(proposal);
    QCOMPARE(described(list.periods()), after);
}

void tst_PeriodList::confirmationText_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("text");
    // The text uses CRLF line ends and 12-hour times. Each "About To Change" line ends in two
    // tabs, while the established lines end after the day.
    QTest::newRow("split of a weekday")
        << QStringList{"Monday 00:00:00-23:59:59 a"} << "Monday 08:00:00-17:00:00"
        << "The following changes are about to be made for Monday:\r\n\r\n"
           "<Times About To Change>\r\n"
           "12:00:00 AM\t11:59:59 PM\tMonday\t\t\r\n"
           "\r\n<Times About To Be Established>\r\n"
           "12:00:00 AM\t08:00:00 AM\tMonday\r\n"
           "08:00:00 AM\t05:00:00 PM\tMonday\r\n"
           "05:00:00 PM\t11:59:59 PM\tMonday\r\n";
    // The changed periods are listed sorted by start and each only once, though they were given in
    // the order 09, 07, 11. The heading names "the entire week" for All.
    QTest::newRow("the whole week, lines sorted, each once")
        << QStringList{"All 09:00:00-10:00:00 a", "All 07:00:00-08:30:00 b", "All 11:00:00-12:00:00 c"}
        << "All 08:00:00-11:30:00"
        << "The following changes are about to be made for the entire week:\r\n\r\n"
           "<Times About To Change>\r\n"
           "07:00:00 AM\t08:30:00 AM\tAll\t\t\r\n"
           "09:00:00 AM\t10:00:00 AM\tAll\t\t\r\n"
           "11:00:00 AM\t12:00:00 PM\tAll\t\t\r\n"
           "\r\n<Times About To Be Established>\r\n"
           "07:00:00 AM\t08:00:00 AM\tAll\r\n"
           "08:00:00 AM\t11:30:00 AM\tAll\r\n"
           "11:30:00 AM\t12:00:00 PM\tAll\r\n";
    // The old period's midnight end is shown as 12:00:00 AM rather than 11:59:59 PM, and the
    // established piece that takes over its end keeps that midnight end too.
    QTest::newRow("a midnight end keeps its key")
        << QStringList{"Sunday 20:00:00-00:00:00 a"} << "Sunday 18:00:00-21:00:00"
        << "The following changes are about to be made for Sunday:\r\n\r\n"
           "<Times About To Change>\r\n"
           "08:00:00 PM\t12:00:00 AM\tSunday\t\t\r\n"
           "\r\n<Times About To Be Established>\r\n"
           "06:00:00 PM\t09:00:00 PM\tSunday\r\n"
           "09:00:00 PM\t12:00:00 AM\tSunday\r\n";
}

void tst_PeriodList::confirmationText()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QString, text);
    const Period wanted = period(added);
    // The list is a temporary: only the proposal is checked here, never accepting it.
    const PeriodList::Proposal proposal = listOf(before).proposeAdd(wanted.start, wanted.end, wanted.day);
    QCOMPARE(int(proposal.kind), int(Kind::Confirm));
    QCOMPARE(proposal.text, text);
}

// Cancel in the confirmation leaves every period with its own settings.
void tst_PeriodList::proposalChangesNothingUntilAccepted()
{
    PeriodList list = listOf({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-17:00:00 b"});
    const QList<Period> before = list.periods();
    // Midnight to midnight on All covers the whole week, so both Monday periods would be replaced.
    const PeriodList::Proposal proposal = list.proposeAdd(at("00:00:00"), at("00:00:00"), "All");
    QCOMPARE(int(proposal.kind), int(Kind::Confirm));
    QCOMPARE(described(list.periods()), described(before));
    // Beyond equal descriptions, each period still holds the very same settings object, compared
    // by pointer.
    for (qsizetype i = 0; i < before.size(); ++i)
        QVERIFY(list.periods().at(i).data == before.at(i).data);
}

void tst_PeriodList::updateKeepsTheSettings_data()
{
    // Each row moves period b, the second in the list, to these day and times.
    QTest::addColumn<QString>("moved"); // new day and times of period b
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("new times, nothing overlaps")
        << "Monday 18:00:00-20:00:00" << int(Kind::Ready)
        << QStringList{"Monday 08:00:00-12:00:00 a", "Monday 18:00:00-20:00:00 b"};
    // The moved period keeps b's settings on its new times. The two remainders of the period it
    // lands in get new settings, and b's old times are dropped.
    QTest::newRow("new times inside another period")
        << "Monday 09:00:00-10:00:00" << int(Kind::Confirm)
        << QStringList{"Monday 08:00:00-09:00:00 new", "Monday 09:00:00-10:00:00 b", "Monday 10:00:00-12:00:00 new"};
    // A reversed range is refused, and accepting the refusal leaves both periods as they were.
    QTest::newRow("refused: the list stays") << "Monday 14:00:00-13:00:00" << int(Kind::Refused)
                                             << QStringList{"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-17:00:00 b"};
}

void tst_PeriodList::updateKeepsTheSettings()
{
    QFETCH(QString, moved);
    QFETCH(int, kind);
    QFETCH(QStringList, after);
    PeriodList list = listOf({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-17:00:00 b"});
    const Period wanted = period(moved);
    // Index 1 is b, counted in the order listOf was given.
    const PeriodList::Proposal proposal = list.proposeUpdate(1, wanted.start, wanted.end, wanted.day);
    QCOMPARE(int(proposal.kind), kind);
    list.accept(proposal);
    QCOMPARE(described(list.periods()), after);
}

void tst_PeriodList::removedSettingsAreReleased()
{
    PeriodList list = listOf({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-17:00:00 b"});
    // A weak pointer watches a's settings without keeping them alive.
    const std::weak_ptr<PeriodData> removed = list.periods().at(0).data;
    list.remove(0);
    // Passes only if no strong reference to the removed period's settings survives the removal.
    QVERIFY(removed.expired());
    // After the removal, b (13:00:00-17:00:00) is at index 0.
    const std::weak_ptr<PeriodData> overlaid = list.periods().at(0).data;
    // 12:00:00-18:00:00 covers b entirely, so accepting leaves only the new piece and b's settings
    // must be freed as well.
    list.accept(list.proposeAdd(at("12:00:00"), at("18:00:00"), "Monday"));
    QCOMPARE(described(list.periods()), QStringList{"Monday 12:00:00-18:00:00 new"});
    QVERIFY(overlaid.expired());
}

void tst_PeriodList::sortsByDayThenTimes()
{
    PeriodList list = listOf({"Sunday 01:00:00-02:00:00 a", "Monday 09:00:00-10:00:00 b", "All 05:00:00-06:00:00 c",
                              "Monday 08:00:00-09:00:00 d", "Monday 08:00:00-00:00:00 e"});
    // Periods sort by day, then start, then end, with the end compared as the raw time. That is
    // why e (08:00:00-00:00:00) comes before d (08:00:00-09:00:00).
    list.sort();
    QCOMPARE(described(list.periods()),
             (QStringList{"All 05:00:00-06:00:00 c", "Monday 08:00:00-00:00:00 e", "Monday 08:00:00-09:00:00 d",
                          "Monday 09:00:00-10:00:00 b", "Sunday 01:00:00-02:00:00 a"}));
}

void tst_PeriodList::timeTexts_data()
{
    QTest::addColumn<QString>("text");
    // "shown" is the 12-hour display form and "host" the 24-hour form. An empty "shown" marks text
    // that must not parse.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("host");
    QTest::newRow("midnight") << "12:00:00 AM" << "12:00:00 AM" << "00:00:00";
    QTest::newRow("host text") << "17:30:05" << "05:30:05 PM" << "17:30:05";
    // A one-digit hour is accepted and shown padded to two digits.
    QTest::newRow("one-digit hour") << "8:00:00" << "08:00:00 AM" << "08:00:00";
    QTest::newRow("last second") << "11:59:59 PM" << "11:59:59 PM" << "23:59:59";
    // An hour of 25 and an empty text both give an invalid time.
    QTest::newRow("not a time") << "25:00:00" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_PeriodList::timeTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, host);
    const QTime time = PeriodTime::parse(text);
    // Validity is read from the row: an empty expected display text means the parse must fail.
    QCOMPARE(time.isValid(), !shown.isEmpty());
    if (!time.isValid())
        return;
    QCOMPARE(PeriodTime::text(time), shown);
    QCOMPARE(PeriodTime::hostText(time), host);
}

// Runs the test slots without creating an application object, since nothing here needs one.
QTEST_APPLESS_MAIN(tst_PeriodList)
#include "tst_PeriodList.moc"
