/*
 * Checks the console's rules with no host. It covers how a tree node and its parent pick a grid
 * layout, SQL, check-box mode and privilege, and how a grid select becomes the count select. It
 * also covers the PTF gate for each OS level, SubsetSql's ordering, de-duplication and BETWEEN
 * rewrite, and the feedback findings for unused and created indexes. Most tests are data-driven,
 * each _data method listing rows whose columns the paired test fetches. The PTF test routes
 * message boxes through Dialogs::setResponder and resets it afterwards, so no later test inherits
 * the capture.
 */
#include "indextools/autodba/console/AutoDbaViews.h"
#include "indextools/autodba/console/FeedbackFindings.h"
#include "indextools/autodba/console/IndexPtfs.h"
#include "indextools/autodba/console/SubsetSql.h"
#include "platform/Dialogs.h"

#include <QtTest>

// The console's rules without a host: the SQL of every view, the count select, the
// PTF gate, the subset rewrite and the feedback sentences.
class tst_AutoDbaConsoleRules : public QObject
{
    Q_OBJECT

private slots:
    void viewSql_data();
    void viewSql();
    void nodesWithoutViews();
    void countSql_data();
    void countSql();
    void distinctColumns();
    void ptfGate_data();
    void ptfGate();
    void compareOrdersNumbersThenText();
    void distinctValuesIgnoreCase();
    void shouldSwap_data();
    void shouldSwap();
    void rewrite_data();
    void rewrite();
    void unusedIndexFeedback_data();
    void unusedIndexFeedback();
    void createIndexFeedback_data();
    void createIndexFeedback();
};

// A view is chosen by the node's text together with its parent's text, so the same category name
// maps to different SQL under All advised and Implemented advice.
void tst_AutoDbaConsoleRules::viewSql_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("checkBoxes");
    QTest::addColumn<QString>("privilege");

    // Open advice is ACTDONE N or M and implemented advice is anything else. Implemented views
    // also order by ACTTIME DESC after the benefit.
    QTest::newRow("all advised") << "All advised" << "View advice" << "AutoDBA.dlo"
                                 << "SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT" << false << "";
    QTest::newRow("implemented") << "Implemented advice" << "View advice" << "AutoDBA.dlo"
                                 << "SELECT * FROM YKADVICEV WHERE ACTDONE NOT IN ('N','M') ORDER BY ADVBENEFIT, ACTTIME DESC"
                                 << false << "";
    // Category views read their own table and add a category-specific sort key after ADVBENEFIT,
    // such as UNUSEDDAYS DESC here.
    QTest::newRow("advised unused") << "Unused index" << "All advised" << "AUTODBA_UnusedIndex.dlo"
                                    << "SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, UNUSEDDAYS DESC"
                                    << false << "";
    QTest::newRow("implemented duplicates")
        << "Duplicate index" << "Implemented advice" << "AUTODBA_DuplicateIndex.dlo"
        << "SELECT * FROM YKDUPIX WHERE ACTDONE NOT IN ('N','M') ORDER BY ADVBENEFIT, ACTTIME DESC, BASETYPE" << false << "";
    QTest::newRow("advised create index") << "Create index" << "All advised" << "AUTODBA_CreateIndex.dlo"
                                          << "SELECT * FROM YKCRTINDEX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, TIMESADV DESC"
                                          << false << "";
    QTest::newRow("forced") << "Forced access path" << "All advised" << "AUTODBA_ForcedAccessPathIndex.dlo"
                            << "SELECT * FROM YKFRCACPTH WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, READACTCLC DESC"
                            << false << "";
    QTest::newRow("undone") << "View undone actions" << "View advice" << "AutoDBA.dlo"
                            << "SELECT * FROM YKADVICEV WHERE ACTDONE = 'U' ORDER BY ADVBENEFIT, ACTTIME DESC" << false << "";
    QTest::newRow("external") << "View external advice" << "View advice" << "AutoDBA.dlo"
                              << "SELECT * FROM YKADVICEV WHERE ACTDONE = 'M' ORDER BY ADVBENEFIT, ACTTIME DESC" << false << "";
    // Configuration views select ykconfig by CPROPERTY ranges: 300 to 499 for thresholds, 100 to
    // 299 for permissions and 900 to 999 for miscellaneous. All three need the AUTOCFG privilege.
    QTest::newRow("thresholds")
        << "Thresholds" << "Configure Autonomic DBA" << "AUTODBA_THRESHOLDS.DLO"
        << "SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 300 AND 499" << false
        << "AUTOCFG";
    QTest::newRow("permissions")
        << "Permissions" << "Configure Autonomic DBA" << "AUTODBA_PERMISSIONS.DLO"
        << "SELECT CPROPERTY, CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 100 AND 299 ORDER BY CPROPERTY" << true
        << "AUTOCFG";
    // The trailing blank is part of the expected SQL, so trimming the view's SQL would fail this
    // row.
    QTest::newRow("miscellaneous keeps its final blank")
        << "Miscellaneous settings" << "Configure Autonomic DBA" << "AUTODBA_OTHER.DLO"
        << "SELECT CPROPERTY, CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY BETWEEN 900 AND 999 " << true << "AUTOCFG";
    // Filters and schedules need their own privileges, AUTOFILTER and AUTOSCHED. The error log and
    // advice views need none.
    QTest::newRow("filters") << "Work with filters" << "Filters" << "AUTODBA_FILTERS.dlo"
                             << "SELECT * FROM ykexclude ORDER BY STAGE DESC, LIBRARY ASC" << false << "AUTOFILTER";
    QTest::newRow("schedules") << "View scheduled actions" << "Schedule" << "AUTODBA_ScheduledActions.dlo"
                               << "SELECT * FROM YKSCDCOLV" << false << "AUTOSCHED";
    QTest::newRow("error log") << "View error log" << "Logs" << "AUTODBA_ErrorLog.DLO"
                               << "SELECT * FROM ykErrorLog ORDER BY ERRORTIME DESC" << false << "";
}

void tst_AutoDbaConsoleRules::viewSql()
{
    QFETCH(QString, node);
    QFETCH(QString, parent);
    AutoDbaViews::View view;
    // viewOf fills the view and returns true only for nodes that open a grid.
    QVERIFY(AutoDbaViews::viewOf(node, parent, &view));
    QTEST(view.layout, "layout");
    QTEST(view.sql, "sql");
    QTEST(view.checkBoxes, "checkBoxes");
    QTEST(view.privilege, "privilege");
    // A refusal text must be present exactly when a privilege is required, and absent otherwise.
    QCOMPARE(view.refusal.isEmpty(), view.privilege.isEmpty());
}

void tst_AutoDbaConsoleRules::nodesWithoutViews()
{
    AutoDbaViews::View view;
    QVERIFY(!AutoDbaViews::viewOf(QStringLiteral("View advice"), QString(), &view));
    QVERIFY(!AutoDbaViews::viewOf(QStringLiteral("Discover all"), QStringLiteral("Execute now"), &view));
    QVERIFY(!AutoDbaViews::viewOf(QStringLiteral("Unused index"), QStringLiteral("View advice"), &view));
}

void tst_AutoDbaConsoleRules::countSql_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("gridSql");
    QTest::addColumn<QString>("count");

    // Every count runs over YKADVICEV whatever table the grid reads. Only the WHERE clause carries
    // over.
    const QString base = QStringLiteral("SELECT COUNT(*) AS TTLADVICE FROM YKADVICEV");
    QTest::newRow("all advised") << "AutoDBA.dlo" << AutoDbaViews::allAdvisedSql()
                                 << base + " WHERE ACTDONE IN ('N','M')";
    // A category layout adds its MSGCAT filter ahead of the ACTDONE test. AUTODBA_UnusedIndex.dlo
    // maps to *UNUSEDIDX, although the grid reads YKUNUSEDIX.
    QTest::newRow("unused under all advised")
        << "AUTODBA_UnusedIndex.dlo"
        << "SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, UNUSEDDAYS DESC"
        << base + " WHERE MSGCAT = '*UNUSEDIDX' AND ACTDONE IN ('N','M')";
    QTest::newRow("implemented") << "AutoDBA.dlo" << AutoDbaViews::implementedSql()
                                 << base + " WHERE ACTDONE NOT IN ('N','M')";
    QTest::newRow("undone") << "AutoDBA.dlo" << "SELECT * FROM YKADVICEV WHERE ACTDONE = 'U'"
                            << base + " WHERE ACTDONE = 'U'";
    // The clustered-index layout maps to the *RGZINDEX category, and the external kind ACTDONE =
    // 'M' is kept as written.
    QTest::newRow("external category") << "AUTODBA_ClusteredIndex.dlo" << "SELECT * FROM YKCLUSTER WHERE ACTDONE = 'M'"
                                       << base + " WHERE MSGCAT = '*RGZINDEX' AND ACTDONE = 'M'";
    // The BETWEEN that a subset appends is dropped, so the status bar counts the whole kind rather
    // than the subset shown.
    QTest::newRow("subset keeps the kind")
        << "AutoDBA.dlo" << "SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M')  AND ADVID BETWEEN 1 AND 2"
        << base + " WHERE ACTDONE IN ('N','M')";
}

void tst_AutoDbaConsoleRules::countSql()
{
    QFETCH(QString, layout);
    QFETCH(QString, gridSql);
    QTEST(AutoDbaViews::adviceCountSql(layout, gridSql), "count");
}

void tst_AutoDbaConsoleRules::distinctColumns()
{
    // When ADVID is among LIBRARY and OBJECT, only ADVID is returned.
    QCOMPARE(AutoDbaViews::distinctColumns({"LIBRARY", "ADVID", "OBJECT"}), QStringList{"ADVID"});
    // Without that pairing the names come back sorted and FILTER is dropped: five names give four.
    QCOMPARE(AutoDbaViews::distinctColumns({"STAGE", "OBJECT", "LIBRARY", "ACTIONTYPE", "FILTER"}),
             (QStringList{"ACTIONTYPE", "LIBRARY", "OBJECT", "STAGE"}));
    // ADVID with a column other than LIBRARY or OBJECT keeps both, sorted. An empty list gives an
    // empty list.
    QCOMPARE(AutoDbaViews::distinctColumns({"ADVID", "ACTIONTIME"}), (QStringList{"ACTIONTIME", "ADVID"}));
    QCOMPARE(AutoDbaViews::distinctColumns({}), QStringList());
}

void tst_AutoDbaConsoleRules::ptfGate_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("applied");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("message");

    // The five SI fixes are asked at V05R04M01 and also at V05R04M00, where the three MF fixes are
    // asked first.
    const QStringList si = {"SI23713", "SI23714", "SI23890", "SI23891", "SI24100"};
    QTest::newRow("V05R04M01 asks the five fixes") << "V05R04M01" << si << si << "";
    QTest::newRow("V05R04M00 asks all eight") << "V05R04M00" << si + QStringList{"MF39418", "MF39419", "MF39466"}
                                              << QStringList{"MF39418", "MF39419", "MF39466"} + si << "";
    // Levels below and above V05R04 ask for nothing and pass.
    QTest::newRow("V05R03M00 asks none") << "V05R03M00" << QStringList() << QStringList() << "";
    QTest::newRow("V07R04M00 asks none") << "V07R04M00" << QStringList() << QStringList() << "";
    // With two fixes missing, all five are still asked. The message names the missing ones in
    // asked order, space-separated, and must match word for word, including its CRLF and double
    // blank.
    QTest::newRow("two missing")
        << "V05R04M01" << QStringList{"SI23713", "SI23890", "SI23891"} << si
        << "You are on V05R04M01 version of the OS and require following PTFs for Autonomic DBA index advice "
           "functionality:  SI23714 SI24100.\r\nAutonomic DBA index advice will not be displayed untill all of the PTFs "
           "are applied.";
}

void tst_AutoDbaConsoleRules::ptfGate()
{
    QFETCH(QString, level);
    QFETCH(QStringList, applied);
    QFETCH(QStringList, asked);
    QFETCH(QString, message);
    QStringList boxes;
    // Every box the gate raises is captured here and answered Ok, so no dialog blocks the run.
    Dialogs::setResponder([&](const Dialogs::Box &box) {
        boxes << box.text;
        return Dialogs::Ok;
    });
    QStringList seen;
    // The callback is asked once for each fix the level needs and returns whether that fix is
    // applied. check returns true only if none is missing.
    const bool passed = IndexPtfs::check(level, [&](const QString &ptf, const QString &product) {
        seen << ptf;
        // QCOMPARE returns from the function it sits in, and this callback must return bool, so
        // the check runs in an inner void lambda. MF fixes belong to product 5722999 and SI fixes
        // to 5722SS1.
        [&] { QCOMPARE(product, ptf.startsWith(u'M') ? QStringLiteral("5722999") : QStringLiteral("5722SS1")); }();
        return applied.contains(ptf);
    });
    // The responder is cleared before any comparison can fail and return early, so later tests see
    // real dialog handling.
    Dialogs::setResponder(nullptr);
    QCOMPARE(seen, asked);
    QCOMPARE(passed, message.isEmpty());
    // A passing gate raises no box, and a failing one raises exactly one with the expected text.
    QCOMPARE(boxes, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_AutoDbaConsoleRules::compareOrdersNumbersThenText()
{
    // Values that all parse as numbers sort numerically: 2, 10, 100 rather than text order.
    QCOMPARE(SubsetSql::distinctSorted({"100", "2", "10"}), (QStringList{"2", "10", "100"}));
    // Text sorts by character code, so uppercase B comes before lowercase a.
    QCOMPARE(SubsetSql::distinctSorted({"a", "B", "c"}), (QStringList{"B", "a", "c"}));
    // 2.5 is less than 10 numerically, and 7 and 7.0 compare equal.
    QCOMPARE(SubsetSql::Compare("2.5", "10"), -1);
    QCOMPARE(SubsetSql::Compare("7", "7.0"), 0);
    // 10 sorts before 9x because its first character, 1, sorts before 9.
    QCOMPARE(SubsetSql::Compare("10", "9x"), -1); // text order once either is no number
}

void tst_AutoDbaConsoleRules::distinctValuesIgnoreCase()
{
    // De-duplication ignores case and keeps Sample, the first spelling given, while ordering still
    // puts QGPL first.
    QCOMPARE(SubsetSql::distinctSorted({"Sample", "QGPL", "SAMPLE", "sample"}), (QStringList{"QGPL", "Sample"}));
}

void tst_AutoDbaConsoleRules::shouldSwap_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("numeric");
    // The swap flag is true only when lower sorts after upper. numeric reports whether both bounds
    // parsed as numbers.
    QTest::newRow("numbers in order") << "9" << "10" << false << true;
    QTest::newRow("numbers reversed") << "90" << "40" << true << true;
    QTest::newRow("equal") << "5" << "5" << false << true;
    // The text comparison is case-sensitive: b sorts after B, so the bounds swap.
    QTest::newRow("texts reversed") << "b" << "B" << true << false;
    // One non-number makes the pair compare as text, where 10 already sorts before 9x, so no swap.
    QTest::newRow("number and text") << "10" << "9x" << false << false;
}

void tst_AutoDbaConsoleRules::shouldSwap()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    // numeric starts false so the numeric column shows ShouldSwap itself setting it.
    bool numeric = false;
    QTEST(SubsetSql::ShouldSwap(lower, upper, &numeric), "swap");
    QTEST(numeric, "numeric");
}

void tst_AutoDbaConsoleRules::rewrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("result");

    // The BETWEEN goes before ORDER BY, joined to an existing WHERE by AND. When inserted ahead of
    // ORDER BY it carries two leading blanks, which the count SQL later relies on stripping.
    QTest::newRow("two blanks before AND")
        << "SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M') ORDER BY ADVBENEFIT, UNUSEDDAYS DESC" << "UNUSEDDAYS"
        << "40" << "90" << false
        << "SELECT * FROM YKUNUSEDIX WHERE ACTDONE IN ('N','M')  AND UNUSEDDAYS BETWEEN 40 AND 90 ORDER BY ADVBENEFIT, "
           "UNUSEDDAYS DESC";
    // With no WHERE and no ORDER BY the clause is appended with a single blank, and quoted bounds
    // get single quotes.
    QTest::newRow("no where, no order") << "SELECT * FROM YKSCDCOLV" << "SCDDESC" << "A" << "C" << true
                                        << "SELECT * FROM YKSCDCOLV WHERE SCDDESC BETWEEN 'A' AND 'C'";
    // Keywords are found case-insensitively, and a new WHERE inserted ahead of ORDER BY also
    // carries two blanks.
    QTest::newRow("lower-case keywords") << "select * from ykexclude order by STAGE DESC" << "LIBRARY" << "Q" << "Q"
                                         << true
                                         << "select * from ykexclude  WHERE LIBRARY BETWEEN 'Q' AND 'Q' order by STAGE DESC";
    // A quote inside a quoted bound is doubled: O'BRIEN becomes 'O''BRIEN'.
    QTest::newRow("a quote in a bound") << "SELECT * FROM T" << "OBJECT" << "O'BRIEN" << "Z" << true
                                        << "SELECT * FROM T WHERE OBJECT BETWEEN 'O''BRIEN' AND 'Z'";
    // ORDER BY inside a string literal is skipped, so the clause goes before the real ORDER BY A.
    QTest::newRow("order by inside a bound of an earlier subset")
        << "SELECT * FROM T WHERE A BETWEEN 'x ORDER BY y' AND 'z' ORDER BY A" << "B" << "1" << "2" << false
        << "SELECT * FROM T WHERE A BETWEEN 'x ORDER BY y' AND 'z'  AND B BETWEEN 1 AND 2 ORDER BY A";
    // WHERE inside a literal is not taken as a clause, so a new WHERE is added before the ORDER
    // BY.
    QTest::newRow("where only inside a literal")
        << "SELECT * FROM T ORDER BY 'WHERE'" << "B" << "1" << "2" << false
        << "SELECT * FROM T  WHERE B BETWEEN 1 AND 2 ORDER BY 'WHERE'";
    // A column named by an AS alias of an expression in the select list is replaced by that
    // expression, INTEGER(CVALUE). Appending at the end after a WHERE uses a single blank before
    // AND.
    QTest::newRow("a name the select list gives an expression")
        << "SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 300 AND 499"
        << "CVALUE" << "9" << "100" << false
        << "SELECT CPROPERTY, INTEGER(CVALUE) AS CVALUE, CDESCR FROM ykconfig WHERE CPROPERTY between 300 AND 499 AND "
           "INTEGER(CVALUE) BETWEEN 9 AND 100";
    // Aliases inside a nested select or a literal are ignored, so C stays a plain column.
    QTest::newRow("a name given only inside a literal or a nested select")
        << "SELECT A, (SELECT B AS C FROM U), 'X AS C' FROM T" << "C" << "1" << "2" << false
        << "SELECT A, (SELECT B AS C FROM U), 'X AS C' FROM T WHERE C BETWEEN 1 AND 2";
    // A second subset is inserted after the first, each with its two leading blanks, before ORDER
    // BY.
    QTest::newRow("subset of a subset")
        << "SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M')  AND ADVID BETWEEN 1 AND 5 ORDER BY ADVBENEFIT"
        << "LIBRARY" << "A" << "S" << true
        << "SELECT * FROM YKADVICEV WHERE ACTDONE IN ('N','M')  AND ADVID BETWEEN 1 AND 5  AND LIBRARY BETWEEN 'A' AND "
           "'S' ORDER BY ADVBENEFIT";
}

void tst_AutoDbaConsoleRules::rewrite()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(bool, quoted);
    QTEST(SubsetSql::rewrite(sql, column, lower, upper, quoted), "result");
}

using FeedbackFindings::Finding;

// unusedIndex returns a list of findings, and each row picks one of them by index.
void tst_AutoDbaConsoleRules::unusedIndexFeedback_data()
{
    QTest::addColumn<QString>("maint");
    QTest::addColumn<int>("unused");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("row");
    // The test turns a hidden finding into -1 so one column covers both the shown and the hidden
    // case.
    QTest::addColumn<int>("picture"); // -1: row hidden
    QTest::addColumn<QString>("text");

    // Row 0 judges the maintenance state: *IMMED gets picture 1, and an unknown state gets picture
    // 2 with its value quoted.
    QTest::newRow("immediate maintenance") << "*IMMED" << 1 << 1 << "Y" << 0 << 0 << 1
                                           << "It appears action executed by Autonomic DBA has been undone manually, as "
                                              "maintenance state is *IMMED instead of *DLY or *REBLD.";
    QTest::newRow("unknown maintenance") << "*ODD" << 1 << 1 << "Y" << 0 << 0 << 2
                                         << "Maintenance state *ODD is unrecognized.";
    // Row 1 compares unused days with the threshold: 50 against 40 is 10 days more, picture 0.
    QTest::newRow("more than threshold") << "*DLY" << 50 << 40 << "Y" << 0 << 1 << 0
                                         << "Constraint has been unused for 50 days which is 10 days more than configured  "
                                            "threshold.";
    // Equal days fall on the less side with picture 1, and the text keeps the double blank before
    // threshold.
    QTest::newRow("equal to threshold") << "*DLY" << 40 << 40 << "Y" << 0 << 1 << 1
                                        << "Constraint has been unused for 40 days which is 0 days less than configured  "
                                           "threshold.";
    // An index no longer valid (N) hides row 3, whatever the percent.
    QTest::newRow("no longer valid hides percent") << "*REBLD" << 1 << 1 << "N" << 5 << 3 << -1 << "";
    // A valid index with 12% delayed keys shows row 3 with picture 0, and with 0% shows row 2 with
    // picture 1.
    QTest::newRow("valid with delayed keys") << "*DLY" << 1 << 1 << "Y" << 12 << 3 << 0
                                             << "Constraint is 12% behind with amount of delayed keys.";
    QTest::newRow("valid without delayed keys") << "*DLY" << 1 << 1 << "Y" << 0 << 2 << 1
                                                << "Constraint is still valid, and percentage of keys in delayed "
                                                   "maintenance is zero. Either constraint is not used at all or has been "
                                                   "rebuilt.";
}

void tst_AutoDbaConsoleRules::unusedIndexFeedback()
{
    QFETCH(QString, maint);
    QFETCH(int, unused);
    QFETCH(int, threshold);
    QFETCH(QString, valid);
    QFETCH(int, percent);
    QFETCH(int, row);
    QFETCH(int, picture);
    const Finding finding = FeedbackFindings::unusedIndex(maint, unused, threshold, valid, percent).at(row);
    // Only the picture is compared for a hidden finding. Its text is checked only when shown.
    QCOMPARE(finding.visible ? int(finding.picture) : -1, picture);
    if (finding.visible)
        QTEST(finding.text, "text");
}

void tst_AutoDbaConsoleRules::createIndexFeedback_data()
{
    QTest::addColumn<QList<int>>("values"); // last use, by query, for statistics, days used, since creation
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("text");

    // Row 0 judges age and last use: 0 days since creation reads as created today.
    QTest::newRow("created today") << QList<int>{0, 0, 0, 0, 0} << 0 << 0
                                   << "Index built by Autonomic DBA has been created today!  Please allow index some time "
                                      "to mature before gaging if it is providing value or not.";
    // Last use 7 days ago gets picture 0. At 40 days the text is the same but the picture becomes
    // 2.
    QTest::newRow("used 7 days ago") << QList<int>{7, 0, 0, 0, 20} << 0 << 0
                                     << "Index built by Autonomic DBA has last been used 7 days ago.This index is "
                                        "providing benefit and should be kept.";
    QTest::newRow("40 days is doubtful") << QList<int>{40, 0, 0, 0, 50} << 0 << 2
                                         << "Index built by Autonomic DBA has last been used 40 days ago.This index is "
                                            "providing benefit and should be kept.";
    // At 41 days the finding turns into undo advice with picture 1.
    QTest::newRow("41 days advises undo")
        << QList<int>{41, 0, 0, 0, 41} << 0 << 1
        << "Index built by Autonomic DBA has last been created 41 days ago. Consider rolling back this index creation "
           "via Undo option, especially if it shows up in Unused Index Autonomic DBA component.";
    // Row 1 needs more than 10 query uses for picture 0 and the keep advice. Exactly 10 gives
    // picture 2.
    QTest::newRow("10 query uses") << QList<int>{1, 10, 0, 0, 5} << 1 << 2
                                   << "Index has been used 10 times for query implementation.";
    QTest::newRow("11 query uses") << QList<int>{1, 11, 0, 0, 5} << 1 << 0
                                   << "Index has been used 11 times for query implementation. Index is providing direct "
                                      "benefit to queries and should be kept.";
    // Row 2 judges statistics use: none gives picture 1, and 11 uses give picture 0.
    QTest::newRow("no statistics use") << QList<int>{1, 0, 0, 0, 5} << 2 << 1
                                       << "Index has not been used for query statistics. It could still be used by query "
                                          "optimizer for query implementation or directly by HLL programs, so refer to the "
                                          "remaining stats to gage if this index is providing benefit.";
    QTest::newRow("11 statistics uses") << QList<int>{1, 0, 11, 0, 5} << 2 << 0
                                        << "Index has been used 11 times for query statistics. Index is providing "
                                           "indirect performance benefit to queries and should be kept.";
    // Row 3 judges days used: 0 gives picture 1, and 5 days gives picture 2.
    QTest::newRow("not used yet") << QList<int>{1, 0, 0, 0, 5} << 3 << 1
                                  << "Index has not been used yet. Follow recommendations outlined in the first feedback "
                                     "category (how long ago has it been since index creation/rebuild time).";
    QTest::newRow("used 5 days") << QList<int>{1, 0, 0, 5, 5} << 3 << 2
                                 << "Index has been used 5 days. If not used by query optimizer, then it's used directly "
                                    "by HLL programs.";
}

void tst_AutoDbaConsoleRules::createIndexFeedback()
{
    QFETCH(QList<int>, values);
    QFETCH(int, row);
    // The five values are passed in the order the column comment lists them.
    const Finding finding =
        FeedbackFindings::createIndex(values[0], values[1], values[2], values[3], values[4]).at(row);
    QTEST(int(finding.picture), "picture");
    QTEST(finding.text, "text");
}

QTEST_MAIN(tst_AutoDbaConsoleRules)
#include "tst_AutoDbaConsoleRules.moc"
