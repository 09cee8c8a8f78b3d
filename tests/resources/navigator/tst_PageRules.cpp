/*
 * Checks PageRules, which decides from the clicked navigator node which editor pages show, which
 * one is active, the information key, the popup's entries, what happens to the editor's policy and
 * the report list, and whether users' policies are shown. pagesFor() gives that PageSet from the
 * node alone. visiblePages() then narrows or replaces its page list from a View, which adds
 * whether an assignment is under way and whether the option and Resource Controls pages apply.
 * Both tests are table driven, one row per kind of node or state.
 */
#include "resources/navigator/PageRules.h"

#include <QtTest>

using namespace PageRules;
using Kind = NavigatorNode::Kind;
using Editor = PageSet::Editor;
using Reports = PageSet::ReportList;

Q_DECLARE_METATYPE(NavigatorNode)
Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(Popup)
Q_DECLARE_METATYPE(Editor)
Q_DECLARE_METATYPE(Reports)

// The click dispatch of the command tree over every kind of node.
class tst_PageRules : public QObject
{
    Q_OBJECT

private slots:
    void pagesFor_data();
    void pagesFor();
    void visiblePages_data();
    void visiblePages();
};

void tst_PageRules::pagesFor_data()
{
    QTest::addColumn<NavigatorNode>("node");
    QTest::addColumn<QList<Page>>("visible");
    QTest::addColumn<Page>("active");
    QTest::addColumn<QString>("information");
    QTest::addColumn<Popup>("popup");
    QTest::addColumn<Editor>("editor");
    QTest::addColumn<Reports>("reports");
    QTest::addColumn<bool>("usersPolicies");

    // Run Query and Open Query File get all seven editor pages. The SQL interfaces get six,
    // without Resource Controls. Information always comes first.
    const QList<Page> info{Page::Information};
    const QList<Page> seven{Page::Information,       Page::Permissions, Page::Basic,  Page::ResourcesDefaults,
                            Page::ResourceControls, Page::Tracking,    Page::Summary};
    QList<Page> six = seven;
    six.removeOne(Page::ResourceControls);
    const QList<Page> reports{Page::Information, Page::Reports};

    QTest::newRow("General Information") << NavigatorNode{Kind::GeneralInformation, "General Information", ""} << info
                                         << Page::Information << "RVinfo" << Popup() << Editor::Keep << Reports::Keep
                                         << false;
    // The Policies node resets the editor to defaults while showing only the Information page.
    QTest::newRow("Policies") << NavigatorNode{Kind::Policies, "Policies", ""} << info << Page::Information
                              << "RVpolicy" << Popup() << Editor::Defaults << Reports::Keep << false;
    // A command node's third field is its exit type, which picks both the page set and the
    // information key.
    QTest::newRow("Run Query") << NavigatorNode{Kind::Command, "Run Query (RUNQRY)", "RUNQRY"} << seven
                               << Page::Information << "RVrunqry" << Popup{true} << Editor::Defaults << Reports::Keep
                               << false;
    QTest::newRow("Open Query File") << NavigatorNode{Kind::Command, "Open Query File (OPNQRYF)", "OPNQRYF"} << seven
                                     << Page::Information << "RVopnqryf" << Popup{true} << Editor::Defaults
                                     << Reports::Keep << false;
    QTest::newRow("ODBC/JDBC") << NavigatorNode{Kind::Command, "SQL Statements (ODBC/JDBC)", "IBMCA"} << six
                               << Page::Information << "RVodbc" << Popup{true} << Editor::Defaults << Reports::Keep
                               << false;
    QTest::newRow("Start SQL") << NavigatorNode{Kind::Command, "Start SQL (STRSQL)", "STRSQL"} << six
                               << Page::Information << "RVstrsql" << Popup{true} << Editor::Defaults << Reports::Keep
                               << false;
    // A template takes the pages and information key of its exit type, so this one gets six pages
    // and the Run Query template below gets seven. Its popup adds two entries to the command's,
    // and the editor loads it instead of resetting to defaults.
    QTest::newRow("Run SQL Statement template")
        << NavigatorNode{Kind::Template, "NIGHTLY", "RUNSQLSTM"} << six << Page::Information << "RVrunsqlstm"
        << Popup{true, true, true} << Editor::Load << Reports::Keep << false;
    QTest::newRow("Run Query template") << NavigatorNode{Kind::Template, "BATCHLIMIT", "RUNQRY"} << seven
                                        << Page::Information << "RVrunqry" << Popup{true, true, true} << Editor::Load
                                        << Reports::Keep << false;
    // The Users, profile and assigned policy nodes share one information key and all turn on the
    // users' policies. The profile and assigned policy nodes each set a popup flag of their own,
    // the fourth and the fifth.
    QTest::newRow("Users") << NavigatorNode{Kind::Users, "Users", ""} << info << Page::Information << "RVusers"
                           << Popup() << Editor::Keep << Reports::Keep << true;
    QTest::newRow("profile") << NavigatorNode{Kind::Profile, "*PUBLIC", ""} << info << Page::Information << "RVusers"
                             << Popup{false, false, false, true} << Editor::Keep << Reports::Keep << true;
    QTest::newRow("assigned policy") << NavigatorNode{Kind::AssignedPolicy, "BATCHLIMIT -- Night", "RUNQRY"} << info
                                     << Page::Information << "RVusers" << Popup{false, false, false, false, true}
                                     << Editor::Keep << Reports::Keep << true;
    // Both report nodes show the Reports page. The root asks for all reports and opens on
    // Information; a category asks for its own reports and opens on Reports.
    QTest::newRow("Reports") << NavigatorNode{Kind::Reports, "Reports", ""} << reports << Page::Information
                             << "RVreports" << Popup() << Editor::Keep << Reports::All << false;
    QTest::newRow("report category") << NavigatorNode{Kind::ReportCategory, "Policy", ""} << reports << Page::Reports
                                     << "RVreports" << Popup() << Editor::Keep << Reports::Category << false;
}

void tst_PageRules::pagesFor()
{
    QFETCH(NavigatorNode, node);
    const PageSet set = PageRules::pagesFor(node);
    QFETCH(QList<Page>, visible);
    QCOMPARE(set.visible, visible);
    QFETCH(Page, active);
    QCOMPARE(set.active, active);
    QFETCH(QString, information);
    QCOMPARE(set.information, information);
    QFETCH(Popup, popup);
    QVERIFY(set.popup == popup);
    QFETCH(Editor, editor);
    QCOMPARE(set.editor, editor);
    QFETCH(Reports, reports);
    QCOMPARE(set.reports, reports);
    QFETCH(bool, usersPolicies);
    QCOMPARE(set.usersPolicies, usersPolicies);
}

void tst_PageRules::visiblePages_data()
{
    QTest::addColumn<NavigatorNode>("node");
    QTest::addColumn<bool>("assigning");
    QTest::addColumn<bool>("optionPages");
    QTest::addColumn<bool>("resourceControls");
    QTest::addColumn<QList<Page>>("visible");

    const NavigatorNode runQuery{Kind::Command, "Run Query (RUNQRY)", "RUNQRY"};
    const NavigatorNode startSql{Kind::Template, "NOSTRSQL", "STRSQL"};
    const NavigatorNode reports{Kind::Reports, "Reports", ""};
    // While an assignment is being made, these four pages replace whatever the node would show.
    const QList<Page> assignment{Page::Information, Page::Who, Page::Frames, Page::AssignSummary};

    // A usable policy whose command has Resource Controls keeps all seven pages of pagesFor().
    QTest::newRow("policy that may be used") << runQuery << false << true << true
                                             << QList<Page>{Page::Information,       Page::Permissions,
                                                            Page::Basic,             Page::ResourcesDefaults,
                                                            Page::ResourceControls,  Page::Tracking,
                                                            Page::Summary};
    // With option pages off, Resource Defaults, Resource Controls and Tracking all go, leaving
    // four pages whatever resourceControls says.
    QTest::newRow("policy that may not be used")
        << runQuery << false << false << false
        << QList<Page>{Page::Information, Page::Permissions, Page::Basic, Page::Summary};
    // A Start SQL template without Resource Controls loses only that page, which gives the six
    // pages of its own page set.
    QTest::newRow("command without resource controls")
        << startSql << false << true << false
        << QList<Page>{Page::Information, Page::Permissions, Page::Basic, Page::ResourcesDefaults, Page::Tracking,
                       Page::Summary};
    // Pages of other nodes do not follow the editor's policy.
    QTest::newRow("reports") << reports << false << false << false << QList<Page>{Page::Information, Page::Reports};
    QTest::newRow("assignment over a policy") << runQuery << true << true << true << assignment;
    // The assignment pages replace the report pages too, where the option flags have no say.
    QTest::newRow("assignment over reports") << reports << true << false << false << assignment;
}

void tst_PageRules::visiblePages()
{
    QFETCH(NavigatorNode, node);
    QFETCH(bool, assigning);
    QFETCH(bool, optionPages);
    QFETCH(bool, resourceControls);
    // The View starts from pagesFor(), so these rows cover the two functions as they are used
    // together.
    const View view{PageRules::pagesFor(node), assigning, optionPages, resourceControls};
    // QTEST fetches the "visible" column itself and compares it with the computed list.
    QTEST(PageRules::visiblePages(view), "visible");
}

QTEST_APPLESS_MAIN(tst_PageRules)
#include "tst_PageRules.moc"
