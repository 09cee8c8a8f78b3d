/*
 * Tests Thresholds::validate, which takes the four threshold box texts and returns an Outcome: a
 * kind (Valid, Invalid or Incomplete) plus boxes, range labels and which of the four threshold
 * pages to show. When valid, the boxes come back normalized: trimmed, leading zeros dropped, and
 * *NOMAX upper-cased and copied into every later box. A box that is not below the next one is
 * lowered to one less. When invalid, the boxes come back as typed along with a message; when
 * incomplete, they come back unchanged with no message.
 */
#include "resources/templates/Thresholds.h"

#include <QtTest>

using Boxes = Thresholds::Boxes;
using Pages = std::array<bool, 4>;
using Kind = Thresholds::Outcome::Kind;

// Registering the std::array aliases lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Boxes)
Q_DECLARE_METATYPE(Pages)

// The validation of the four threshold boxes: what they read afterwards, the range
// labels beside them and which threshold pages are shown.
class tst_Thresholds : public QObject
{
    Q_OBJECT

private slots:
    void valid_data();
    void valid();
    void refused_data();
    void refused();
    void incompleteDerivesNothing();
};

void tst_Thresholds::valid_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<Boxes>("expected");
    QTest::addColumn<Boxes>("labels");
    QTest::addColumn<Pages>("pages");

    // A used box is labelled "to" the next value minus one; the last used box reads "and higher";
    // a box at or after *NOMAX has an empty label and no page.
    QTest::newRow("initial boxes") << Boxes{"20", "60", "300", "*NOMAX"} << Boxes{"20", "60", "300", "*NOMAX"}
                                   << Boxes{"to 59", "to 299", "and higher", ""} << Pages{true, true, true, false};
    // 600 is not below box 3's 300, so it drops to 299, and box 1's label becomes "to 298".
    QTest::newRow("600 chosen in box 2 under 300") << Boxes{"20", "600", "300", "*NOMAX"}
                                                   << Boxes{"20", "299", "300", "*NOMAX"}
                                                   << Boxes{"to 298", "to 299", "and higher", ""}
                                                   << Pages{true, true, true, false};
    // *NOMAX in box 2 is copied into boxes 3 and 4, whatever they held, leaving only box 1 with a
    // page.
    QTest::newRow("*NOMAX in box 2 ends the set") << Boxes{"20", "*NOMAX", "300", "45"}
                                                  << Boxes{"20", "*NOMAX", "*NOMAX", "*NOMAX"}
                                                  << Boxes{"and higher", "", "", ""} << Pages{true, false, false, false};
    // 100 is below 300, so box 3 drops to 99; box 2's 60 is already lower and stays.
    QTest::newRow("box 4 of 100 lowers box 3 only") << Boxes{"20", "60", "300", "100"}
                                                    << Boxes{"20", "60", "99", "100"}
                                                    << Boxes{"to 59", "to 98", "to 99", "and higher"}
                                                    << Pages{true, true, true, true};
    // Lowering runs from box 4 down: 100 makes box 3 99, then box 2 150 becomes 98 and box 1 200
    // becomes 97.
    QTest::newRow("lowering runs down the boxes") << Boxes{"200", "150", "300", "100"}
                                                  << Boxes{"97", "98", "99", "100"}
                                                  << Boxes{"to 97", "to 98", "to 99", "and higher"}
                                                  << Pages{true, true, true, true};
    // *NOMAX in box 1 leaves no threshold in use, so there are no labels and no pages.
    QTest::newRow("lower-case *nomax in box 1") << Boxes{"*nomax", "60", "300", "600"}
                                                << Boxes{"*NOMAX", "*NOMAX", "*NOMAX", "*NOMAX"}
                                                << Boxes{"", "", "", ""} << Pages{false, false, false, false};
    QTest::newRow("typed blanks and zeros") << Boxes{" 45 ", "060", "300", "*NOMAX"}
                                            << Boxes{"45", "60", "300", "*NOMAX"}
                                            << Boxes{"to 59", "to 299", "and higher", ""}
                                            << Pages{true, true, true, false};
}

void tst_Thresholds::valid()
{
    QFETCH(Boxes, boxes);
    const Thresholds::Outcome outcome = Thresholds::validate(boxes);
    QCOMPARE(outcome.kind, Kind::Valid);
    QFETCH(Boxes, expected);
    QCOMPARE(outcome.boxes, expected);
    QFETCH(Boxes, labels);
    QCOMPARE(outcome.labels, labels);
    QFETCH(Pages, pages);
    QCOMPARE(outcome.pages, pages);
}

void tst_Thresholds::refused_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<QString>("problem");

    const QString notANumber = "\"%1\" is not a valid threshold. Enter a whole number of seconds, 1 or more, or *NOMAX.";
    QTest::newRow("text") << Boxes{"20", "abc", "300", "*NOMAX"} << notANumber.arg("abc");
    // Zero is refused, since by the row name it would read back as *NOMAX.
    QTest::newRow("zero would read back as *NOMAX") << Boxes{"0", "60", "300", "*NOMAX"} << notANumber.arg("0");
    QTest::newRow("negative") << Boxes{"20", "60", "-5", "*NOMAX"} << notANumber.arg("-5");
    QTest::newRow("too large") << Boxes{"20", "60", "300", "99999999999"} << notANumber.arg("99999999999");
    // Lowering from box 4's 1 gives box 3 0, below the 1-second minimum, so the whole set is
    // refused.
    QTest::newRow("lowered below one") << Boxes{"5", "5", "2", "1"}
                                       << "Each threshold must be at least 1 second and lower than the next one.";
}

void tst_Thresholds::refused()
{
    QFETCH(Boxes, boxes);
    const Thresholds::Outcome outcome = Thresholds::validate(boxes);
    QCOMPARE(outcome.kind, Kind::Invalid);
    QFETCH(QString, problem);
    QCOMPARE(outcome.problem, problem);
    // On refusal the boxes come back exactly as typed.
    QCOMPARE(outcome.boxes, boxes);
}

void tst_Thresholds::incompleteDerivesNothing()
{
    // An empty box takes precedence over the unparsable "abc": the result is Incomplete, not
    // Invalid.
    const Boxes boxes{"20", "", "abc", "*NOMAX"};
    const Thresholds::Outcome outcome = Thresholds::validate(boxes);
    QCOMPARE(outcome.kind, Kind::Incomplete);
    QCOMPARE(outcome.boxes, boxes);
    QVERIFY(outcome.problem.isEmpty());
}

QTEST_APPLESS_MAIN(tst_Thresholds)
#include "tst_Thresholds.moc"
