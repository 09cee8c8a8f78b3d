/*
 * Drives the database explorer form against an in-process host fixture and checks what its tree,
 * tab bar and list show, and which statements and programs reach the host. Each test gets a fresh
 * form from init(). The form is sized and shown, and its tree, tab bar and list are found by
 * object name. cleanup() destroys the form and then requires that no box was recorded. Helpers
 * walk the tree by a path of captions, select a node on a tab, and read the list's headings and
 * rows with the current date and times masked. Query checks count the host's statements before an
 * action and inspect only those sent after it.
 */
#include "clientshell/PrivilegeGate.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeNodes.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/TRunSql.h"
#include "programs/database/DatabaseProgram.h"
#include "tests/fixtures/ActiveHost.h"
#include "usage/explorer/TDBIAForm.h"
#include "usage/explorer/TDbaObject.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Paths of captions below the system node, in the form node() takes, e.g. "Libraries/SAMPLE" is
// two steps down from the system.
const QString sample = QStringLiteral("Libraries/SAMPLE");
const QString orderLine = QStringLiteral("Libraries/SAMPLE/Physical files/ORDERLINE");
const QString custByCity = QStringLiteral("Libraries/SAMPLE/Logical files/CUSTBYCITY");
// The single row the list shows when the selected node has nothing for the current tab; the
// heading is then one empty column.
const QString noInformation = QStringLiteral("No information for this item");

} // namespace

// The explorer against an in-process host: every node kind and view, read from the
// host's catalogue files.
class tst_TDBIAForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests: the fixture must have connected, or nothing else can run.
    void initTestCase();
    // Runs before each test and builds a new form, so no test sees selection or tab state left by
    // another.
    void init();
    // Runs after each test: destroys the form and fails the test if any box was shown during it.
    void cleanup();

    void openingShowsTheSystemsLibraries();
    void views_data();
    void views();
    void librariesAreReadOnce();
    void emptyLibraryStillHasItsFileLists();
    void fieldsAreInPositionOrder();
    void loadedNodesKeepTheTreesOrderAndIcons();
    void indexCreatedLaterShowsWhenTheViewIsShownAgain();
    void failedQueryCanBeRetried();
    void headingSortsUpThenDown();
    void textsAreShownWhole_data();
    void textsAreShownWhole();
    void sameNodeAndTabAskNothing();
    void doubleClickMovesToTheRowsNode();
    void dispatcherOpensTheExplorerByEitherId();
    void columnsFollowTheListsWidth();
    void screenshotShowsTheWindow();

private:
    // Helpers shared by the tests; node() and show() change the tree's expansion and selection,
    // while headings() and rows() only read the list.
    TMSTreeNode *node(const QString &path);
    void show(const QString &path, int tab);
    QStringList headings() const;
    QStringList rows() const;
    QStringList statementsSince(int first);

    // One fixture for the whole run; init clears its log before each test, but statements are
    // counted relative to a start index, not from zero.
    ActiveHost m_host;
    // Created before the form in init and checked after the form is destroyed in cleanup, so boxes
    // from construction and teardown are counted too.
    std::unique_ptr<BoxRecorder> m_boxes; // every box and error box
    std::unique_ptr<TDBIAForm> m_form;
    // Children of m_form found in init; they are destroyed with the form in cleanup, so they are
    // valid only between those two calls.
    TMSTreeView *m_tree = nullptr;
    QTabBar *m_tabs = nullptr;
    QTreeWidget *m_list = nullptr;
};

void tst_TDBIAForm::initTestCase()
{
    // The fixture connects when it is constructed; its error text becomes the failure message so a
    // broken host shows its cause.
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    QVERIFY(m_host.connection());
}

void tst_TDBIAForm::init()
{
    // Cleared before the form is built so that programs the form calls while opening are seen by
    // openingShowsTheSystemsLibraries.
    m_host.clearLog();
    // Made before the form so a box raised while the form is constructed or first shown is
    // recorded as well.
    m_boxes = std::make_unique<BoxRecorder>();
    // No parent widget: the unique_ptr owns the form and deletes it in cleanup.
    m_form = std::make_unique<TDBIAForm>(nullptr, m_host.connection());
    m_form->resize(900, 500);
    // Shown before any test measures layout or grabs the window, as textsAreShownWhole and
    // screenshotShowsTheWindow do.
    m_form->show();
    m_tree = m_form->findChild<TMSTreeView *>(QStringLiteral("DbaTree"));
    m_tabs = m_form->findChild<QTabBar *>(QStringLiteral("InfoTab"));
    m_list = m_form->findChild<QTreeWidget *>(QStringLiteral("Explore"));
    // A renamed child makes every test fail here instead of crashing on a null pointer later.
    QVERIFY(m_tree && m_tabs && m_list);
}

void tst_TDBIAForm::cleanup()
{
    // The form goes first so any box raised while it is destroyed is included in the check; tests
    // that expect a box clear the texts themselves, as failedQueryCanBeRetried does.
    m_form.reset();
    QCOMPARE(m_boxes->texts, QStringList());
    m_boxes.reset();
}

// The node at a path of captions below the system, expanding each node on the way.
TMSTreeNode *tst_TDBIAForm::node(const QString &path)
{
    // Starts at the system node, so an empty path returns the system node itself.
    QTreeWidgetItem *current = m_tree->topLevelItem(0);
    // SkipEmptyParts makes "" and doubled slashes harmless; "Libraries/SAMPLE" visits exactly two
    // captions.
    for (const QString &caption : path.split(u'/', Qt::SkipEmptyParts)) {
        // Expanding makes the tree load children that are read on demand; without it the search
        // below would find none.
        current->setExpanded(true);
        QTreeWidgetItem *next = nullptr;
        // The first child with exactly the caption wins; a later duplicate caption is never
        // reached.
        for (int i = 0; i < current->childCount() && !next; ++i) {
            if (current->child(i)->text(0) == caption)
                next = current->child(i);
        }
        // A missing caption returns nullptr so callers can name the path in QVERIFY2 instead of
        // crashing.
        if (!next)
            return nullptr;
        current = next;
    }
    return TMSTreeView::node(current);
}

void tst_TDBIAForm::show(const QString &path, int tab)
{
    TMSTreeNode *target = node(path);
    QVERIFY2(target, qPrintable(path));
    // Tab first, then node: the selection is the last change, so the list ends on that node's view
    // for that tab.
    m_tabs->setCurrentIndex(tab);
    m_tree->setSelected(target);
}

QStringList tst_TDBIAForm::headings() const
{
    QStringList texts;
    for (int i = 0; i < m_list->columnCount(); ++i)
        texts << m_list->headerItem()->text(i);
    return texts;
}

// Each row's cells joined by "|", with today's date and any time of day masked.
QStringList tst_TDBIAForm::rows() const
{
    // Matches a cell that is wholly two digits, dot, two digits, dot, two digits, e.g. "10.15.00",
    // as the metadata views show the Time row.
    static const QRegularExpression time(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$"));
    // Only a cell equal to the current date in ISO form becomes DATE; any other date text is kept
    // as it is.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QStringList texts;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_list->columnCount(); ++column) {
            QString cell = m_list->topLevelItem(row)->text(column);
            // replace() is only reached for cells that are not the date; being anchored, it leaves
            // a longer text that merely contains a time unchanged.
            cells << (cell == today ? QStringLiteral("DATE") : cell.replace(time, QStringLiteral("TIME")));
        }
        // E.g. cells "QGPL" and "General purpose library" give "QGPL|General purpose library"; an
        // empty last cell leaves a trailing bar, as in "JDESYS|".
        texts << cells.join(u'|');
    }
    return texts;
}

QStringList tst_TDBIAForm::statementsSince(int first)
{
    // Returns the statements the host received from index first onward; callers take the count
    // just before an action so only that action's SQL is returned.
    return m_host.host().statements().mid(first);
}

void tst_TDBIAForm::openingShowsTheSystemsLibraries()
{
    // The tree opens with the system node as its first top-level item, already selected, and its
    // list has a single Libraries row.
    QCOMPARE(m_tree->topLevelItem(0)->text(0), ActiveHost::systemName());
    QCOMPARE(m_tree->Selected(), m_tree->topLevelItem(0));
    QCOMPARE(headings(), (QStringList{"Explore", "Description"}));
    QCOMPARE(rows(), QStringList{"Libraries|Libraries for system SYSR"});
    // Opening lists nothing from the host: no program is called until Libraries is expanded.
    QCOMPARE(m_host.programsCalled(), QStringList());
}

void tst_TDBIAForm::views_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("rows");
    // An empty asked skips the statement check, for views whose rows need no single new query or
    // none at all.
    QTest::addColumn<QString>("asked"); // a part of the select that the view sent

    const QStringList item = {"Item", "Description"};
    const QStringList files = {"File", "Type", "Owner", "Date", "Description"};
    const QStringList fields = {"Field", "Key", "Type", "Length", "Null capable", "Description"};
    const QStringList indexesWithFiles = {"Index", "Library", "Type", "Date", "File", "Library", "Keys"};
    const QStringList indexes = {"Index", "Library", "Type", "Date", "Keys"};
    const QStringList views = {"File", "Library", "Type", "Date", "Description"};
    const QStringList dependents = {"Dependent file", "Library", "Type", "Date", "Description"};
    using T = TDBIAForm;

    // An empty path selects the system node; a tab without information gives one empty heading and
    // the noInformation row.
    QTest::newRow("system: no metadata") << "" << int(T::MetadataTab) << QStringList{""} << QStringList{noInformation}
                                         << "";
    QTest::newRow("libraries") << "Libraries" << int(T::ExploreTab) << QStringList{"Explore", "Description"}
                               << QStringList{"QSYS|System library", "YKPGM|Product programs", "YKDATA|Product data",
                                              "QGPL|General purpose library", "SAMPLE|Sample orders database",
                                              "JDESYS|"}
                               << "";
    QTest::newRow("library: file lists")
        << sample << int(T::ExploreTab) << QStringList{"Explore", "Description"}
        << QStringList{"Physical files|Physical files and SQL tables", "Logical files|Logical files and SQL views",
                       "SQL indexes|SQL indexes"}
        << "";
    QTest::newRow("library: metadata") << sample << int(T::MetadataTab) << item
                                       << QStringList{"Name|SAMPLE", "Description|Sample orders database"} << "";
    // Rows are ordered by index name, whichever file they are keyed over, and the select must join
    // its parts with UNION.
    QTest::newRow("library: indexes and keyed files")
        << sample << int(T::IndexesTab) << indexesWithFiles
        << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|CUSTOMER|SAMPLE|CITY (A), NAME (A)",
                       "CUSTOMER|SAMPLE|Physical file|DATE|CUSTOMER|SAMPLE|CUSTNO (A)",
                       "ITEM|SAMPLE|SQL table|DATE|ITEM|SAMPLE|ITEMNO (A)",
                       "ORDERLINE|SAMPLE|Physical file|DATE|ORDERLINE|SAMPLE|ORDERNO (A), LINENO (A)",
                       "ORDERLINE2|SAMPLE|Index|DATE|ORDERLINE2|SAMPLE|ITEMNO (A)",
                       "ORDERS|SAMPLE|SQL table|DATE|ORDERS|SAMPLE|ORDERNO (A)"}
        << "QADBFDEP.DBFLIB = 'SAMPLE' UNION";
    QTest::newRow("library: views") << sample << int(T::ViewsTab) << views
                                    << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|Customers by city",
                                                   "OPENORDERS|SAMPLE|SQL View|DATE|Orders not yet shipped"}
                                    << "DBXATR IN ('VW','LF') AND DBXLIB = 'SAMPLE'";
    // At library level the dependent-files view adds the physical file and its library as leading
    // columns, and orders by columns 2,1,4,3.
    QTest::newRow("library: dependent files")
        << sample << int(T::DependentFilesTab)
        << QStringList{"Physical file", "Library", "Dependent file", "Library", "Type", "Date", "Description"}
        << QStringList{"CUSTOMER|SAMPLE|CUSTBYCITY|SAMPLE|Logical file|DATE|Customers by city",
                       "ORDERLINE|SAMPLE|ORDERLINE2|SAMPLE|Index|DATE|Order lines by item",
                       "ORDERS|SAMPLE|OPENORDERS|SAMPLE|SQL View|DATE|Orders not yet shipped"}
        << "QADBFDEP.DBFLIB = 'SAMPLE' ORDER BY 2,1,4,3";
    // The Fields tab has nothing for a library, so it shows the empty heading and noInformation.
    QTest::newRow("library: no fields") << sample << int(T::FieldsTab) << QStringList{""}
                                        << QStringList{noInformation} << "";
    QTest::newRow("physical files") << sample + "/Physical files" << int(T::ExploreTab) << files
                                     << QStringList{"CUSTOMER|PF|QSECOFR|DATE|Customer master",
                                                    "ITEM|TB|QSECOFR|DATE|Items for sale",
                                                    "ORDERLINE|PF|QSECOFR|DATE|Order lines",
                                                    "ORDERS|TB|QSECOFR|DATE|Order headers"}
                                     << "DBXATR IN('PF','TB') AND DBXLIB = 'SAMPLE'";
    QTest::newRow("physical files: indexes")
        << sample + "/Physical files" << int(T::IndexesTab) << indexesWithFiles
        << QStringList{"CUSTOMER|SAMPLE|Physical file|DATE|CUSTOMER|SAMPLE|CUSTNO (A)",
                       "ITEM|SAMPLE|SQL table|DATE|ITEM|SAMPLE|ITEMNO (A)",
                       "ORDERLINE|SAMPLE|Physical file|DATE|ORDERLINE|SAMPLE|ORDERNO (A), LINENO (A)",
                       "ORDERS|SAMPLE|SQL table|DATE|ORDERS|SAMPLE|ORDERNO (A)"}
        << "QADBXREF.DBXATR IN ('PF','TB') ORDER BY";
    QTest::newRow("logical files") << sample + "/Logical files" << int(T::ExploreTab) << files
                                   << QStringList{"CUSTBYCITY|LF|QSECOFR|DATE|Customers by city",
                                                  "OPENORDERS|VW|QSECOFR|DATE|Orders not yet shipped"}
                                   << "DBXATR IN('LF','VW')";
    QTest::newRow("SQL indexes") << sample + "/SQL indexes" << int(T::ExploreTab) << files
                                 << QStringList{"ORDERLINE2|IX|QSECOFR|DATE|Order lines by item"}
                                 << "DBXATR IN('IX')";
    // A file node on the Explore tab lists only its Fields child.
    QTest::newRow("file: its field list") << orderLine << int(T::ExploreTab) << QStringList{"Explore", "Description"}
                                          << QStringList{"Fields|Fields of ORDERLINE"} << "";
    QTest::newRow("physical file: metadata")
        << orderLine << int(T::MetadataTab) << item
        << QStringList{"Name|ORDERLINE", "Short name|ORDERLINE", "Date|DATE", "Time|TIME", "Description|Order lines",
                       "Remarks|", "File type|Physical file"}
        << "DBXLIB = 'SAMPLE' AND DBXFIL = 'ORDERLINE'";
    QTest::newRow("physical file: its keys and its index")
        << orderLine << int(T::IndexesTab) << indexes
        << QStringList{"ORDERLINE|SAMPLE|Physical file|DATE|ORDERNO (A), LINENO (A)",
                       "ORDERLINE2|SAMPLE|Index|DATE|ITEMNO (A)"}
        << "QADBXREF.DBXFIL = 'ORDERLINE'";
    // The Fields tab shows length and scale separated by a space ("9 2"), while the field list
    // node below shows them with a comma ("9,2").
    QTest::newRow("physical file: fields")
        << orderLine << int(T::FieldsTab) << fields
        << QStringList{"ORDERNO|A|INTEGER|9 0|N|", "LINENO|A|SMALLINT|4 0|N|", "ITEMNO||INTEGER|9 0|N|",
                       "QTY||INTEGER|9 0|N|", "PRICE||DECIMAL|9 2|N|"}
        << "DBIFIL = 'ORDERLINE' ORDER BY 17,18,3";
    QTest::newRow("physical file: what is built over it")
        << orderLine << int(T::DependentFilesTab) << dependents
        << QStringList{"ORDERLINE2|SAMPLE|Index|DATE|Order lines by item"}
        << "QADBFDEP.DBFFIL = 'ORDERLINE' ORDER BY 2,1,4,3";
    QTest::newRow("physical file: views over it")
        << sample + "/Physical files/CUSTOMER" << int(T::ViewsTab) << views
        << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|Customers by city"} << "QADBFDEP.DBFFIL = 'CUSTOMER'";
    // Logical-file metadata ends at File type with no SQL view text row, unlike the view case
    // below, and is checked without a statement.
    QTest::newRow("logical file: metadata without view text")
        << custByCity << int(T::MetadataTab) << item
        << QStringList{"Name|CUSTBYCITY", "Short name|CUSTBYCITY", "Date|DATE", "Time|TIME",
                       "Description|Customers by city", "Remarks|", "File type|Logical file"}
        << "";
    QTest::newRow("logical file: its keys") << custByCity << int(T::IndexesTab) << indexes
                                            << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|CITY (A), NAME (A)"}
                                            << "";
    QTest::newRow("logical file: what it is built over")
        << custByCity << int(T::DependentFilesTab) << dependents
        << QStringList{"CUSTOMER|SAMPLE|Physical file|DATE|Customer master"}
        << "QADBFDEP.DBFLDP = 'SAMPLE' AND QADBFDEP.DBFFDP = 'CUSTBYCITY'";
    QTest::newRow("view: metadata with its text")
        << sample + "/Logical files/OPENORDERS" << int(T::MetadataTab) << item
        << QStringList{"Name|OPENORDERS", "Short name|OPENORDERS", "Date|DATE", "Time|TIME",
                       "Description|Orders not yet shipped", "Remarks|", "File type|SQL View",
                       "SQL view text|SELECT ORDERNO, CUSTNO, ORDERDATE, TOTAL FROM ORDERS WHERE STATUS = 'O'"}
        << "";
    QTest::newRow("field list") << orderLine + "/Fields" << int(T::ExploreTab) << fields
                                << QStringList{"ORDERNO|A|INTEGER|9,0|N|", "LINENO|A|SMALLINT|4,0|N|",
                                               "ITEMNO||INTEGER|9,0|N|", "QTY||INTEGER|9,0|N|",
                                               "PRICE||DECIMAL|9,2|N|"}
                                << "";
    // A field node sits below its file's Fields node, four steps below the library.
    const QString city = sample + "/Physical files/CUSTOMER/Fields/CITY";
    QTest::newRow("field: metadata")
        << city << int(T::MetadataTab) << item
        << QStringList{"Name|CITY", "Short name|CITY", "Description|", "Remarks|", "Heading|CITY", "Default value|",
                       "Data CCSID|37"}
        << "QADBIFLD.DBIFIL = 'CUSTOMER' AND QADBIFLD.DBILIB = 'SAMPLE' AND QADBIFLD.DBIFLD = 'CITY'";
    QTest::newRow("field: indexes keyed by it") << city << int(T::IndexesTab) << indexes
                                                << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|CITY (A), NAME (A)"}
                                                << "b.DBKFLD = 'CITY'";
    QTest::newRow("field: views holding it") << city << int(T::ViewsTab) << views
                                             << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|Customers by city"}
                                             << "DBIFLD = 'CITY'";
    // The dependent-files tab for a field uses the same headings as the views tab.
    QTest::newRow("field: files reading it") << city << int(T::DependentFilesTab) << views
                                             << QStringList{"CUSTBYCITY|SAMPLE|Logical file|DATE|Customers by city"}
                                             << "IREF.DBIINT = 'CITY'";
    QTest::newRow("field: no fields") << city << int(T::FieldsTab) << QStringList{""} << QStringList{noInformation}
                                      << "";
}

void tst_TDBIAForm::views()
{
    QFETCH(QString, path);
    QFETCH(int, tab);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, rows);
    QFETCH(QString, asked);
    TMSTreeNode *target = node(path);
    QVERIFY2(target, qPrintable(path));
    // Counted after node() has expanded the path, so statements sent while loading the tree are
    // excluded and only the view's query is compared.
    const int first = int(m_host.host().statements().size());
    m_tabs->setCurrentIndex(tab);
    m_tree->setSelected(target);
    QCOMPARE(this->headings(), headings);
    QCOMPARE(this->rows(), rows);
    // Rows with an empty asked check only headings and rows.
    if (!asked.isEmpty()) {
        const QStringList sent = statementsSince(first);
        // Exactly one statement: a view that queries twice, or also reloads part of the tree,
        // fails here.
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.first().contains(asked), qPrintable(sent.first()));
    }
}

void tst_TDBIAForm::librariesAreReadOnce()
{
    TMSTreeNode *libraries = node(QStringLiteral("Libraries"));
    QVERIFY(libraries);
    // Collapsing and expanding again must not read the libraries a second time; the single call
    // checked below shows they were read once.
    libraries->setExpanded(false);
    libraries->setExpanded(true);
    QCOMPARE(libraries->childCount(), 6);
    QCOMPARE(m_host.programsCalled(), QStringList{"YKLSTOBJ"});
    // The one call asks for objects of type *LIB in QSYS; parameter values are compared after
    // trimming spaces.
    const ReceivedCall call = m_host.host().calls().first();
    QCOMPARE(call.parameters.value(QStringLiteral("LIBRARY")).trimmed(), QStringLiteral("QSYS"));
    QCOMPARE(call.parameters.value(QStringLiteral("OBJTYPE")).trimmed(), QStringLiteral("*LIB"));
}

void tst_TDBIAForm::emptyLibraryStillHasItsFileLists()
{
    TMSTreeNode *library = node(QStringLiteral("Libraries/QGPL"));
    QVERIFY(library);
    library->setExpanded(true);
    // Three file-list nodes exist even for a library with no files.
    QCOMPARE(library->childCount(), 3);
    TMSTreeNode *physical = node(QStringLiteral("Libraries/QGPL/Physical files"));
    physical->setExpanded(true);
    // Once expanded, an empty file list has no children and no longer reports that it has some.
    QCOMPARE(physical->childCount(), 0);
    QVERIFY(!physical->HasChildren());
}

void tst_TDBIAForm::fieldsAreInPositionOrder()
{
    TMSTreeNode *fields = node(QStringLiteral("Libraries/SAMPLE/Physical files/CUSTOMER/Fields"));
    QVERIFY(fields);
    fields->setExpanded(true);
    QStringList captions;
    for (int i = 0; i < fields->childCount(); ++i)
        captions << fields->child(i)->text(0);
    // Fields come in their order in the record, not sorted by name.
    QCOMPARE(captions, (QStringList{"CUSTNO", "NAME", "CITY", "COUNTRY", "CREDIT", "SINCE"}));
    // Field nodes are leaves: they report no children.
    QVERIFY(!TMSTreeView::node(fields->child(0))->HasChildren());
}

// Children read from the host go into the tree together: each still has its icon and
// an order key that grows along the tree's depth-first order, including when the
// nodes after them were there first.
void tst_TDBIAForm::loadedNodesKeepTheTreesOrderAndIcons()
{
    // Logical files is expanded first, so the physical files loaded afterwards must get order keys
    // that still fall before the nodes already after them.
    TMSTreeNode *logical = node(QStringLiteral("Libraries/SAMPLE/Logical files"));
    QVERIFY(logical);
    logical->setExpanded(true);
    TMSTreeNode *physical = node(QStringLiteral("Libraries/SAMPLE/Physical files"));
    physical->setExpanded(true);
    QCOMPARE(physical->childCount(), 4);
    // The icon the tree's image list gives for the file image, used both as normal and selected
    // image; each loaded file must share the same cached pixmap.
    const QIcon fileIcon = m_tree->Items().nodeIcon(TDbaObject::FileImage, TDbaObject::FileImage);
    for (int i = 0; i < physical->childCount(); ++i) {
        const TMSTreeNode *file = physical->childNode(i);
        QCOMPARE(file->ImageIndex(), int(TDbaObject::FileImage));
        QCOMPARE(file->icon(0).cacheKey(), fileIcon.cacheKey());
        QVERIFY(file->HasChildren());
    }
    QStringList order;
    // GetNext() walks the whole tree depth-first from the system node; each step's Order() must be
    // strictly greater than the one before.
    for (const TMSTreeNode *n = TMSTreeView::node(m_tree->topLevelItem(0)); n; n = n->GetNext()) {
        order << n->Text();
        if (const TMSTreeNode *next = n->GetNext())
            QVERIFY2(n->Order() < next->Order(), qPrintable(n->Text() + QLatin1String(" before ") + next->Text()));
    }
    // The last physical file comes before the Logical files node in walk order, so the new
    // children were placed in the tree and not at its end.
    QVERIFY(order.indexOf(QStringLiteral("ORDERS")) < order.indexOf(QStringLiteral("Logical files")));
}

void tst_TDBIAForm::indexCreatedLaterShowsWhenTheViewIsShownAgain()
{
    const QString orders = QStringLiteral("Libraries/SAMPLE/Physical files/ORDERS");
    show(orders, TDBIAForm::IndexesTab);
    QCOMPARE(rows(), QStringList{"ORDERS|SAMPLE|SQL table|DATE|ORDERNO (A)"});
    // The index is created through the same connection as the form but outside the explorer, so
    // only a fresh query can show it.
    TRunSql sql(m_host.connection());
    sql.AddSql(QStringLiteral("CREATE INDEX SAMPLE/ORDCUST ON SAMPLE/ORDERS (CUSTNO, ORDERDATE DESC)"));
    sql.Execute();
    // Switching away and back shows the Indexes view again, which must query anew rather than
    // reuse the first rows.
    m_tabs->setCurrentIndex(TDBIAForm::MetadataTab);
    m_tabs->setCurrentIndex(TDBIAForm::IndexesTab);
    QCOMPARE(rows(), (QStringList{"ORDCUST|SAMPLE|Index|DATE|CUSTNO (A), ORDERDATE (D)",
                                  "ORDERS|SAMPLE|SQL table|DATE|ORDERNO (A)"}));
    // Dropped directly on the host so later tests see the catalogue as it was.
    QVERIFY(m_host.host().query(QStringLiteral("SAMPLE"), QStringLiteral("DROP INDEX SAMPLE.ORDCUST")).ok);
}

void tst_TDBIAForm::failedQueryCanBeRetried()
{
    TMSTreeNode *physical = node(QStringLiteral("Libraries/SAMPLE/Physical files"));
    QVERIFY(physical);
    // The injected server message makes the expansion below fail; the second expansion succeeds,
    // so the fault does not outlast that failure.
    m_host.faults().injectServerMessage(QStringLiteral("CPF9999 - The catalogue is not available."));
    physical->setExpanded(true);
    // Exactly one box carries the host's message text.
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY(m_boxes->texts.first().contains(QLatin1String("The catalogue is not available.")));
    // Cleared so cleanup's check for no boxes does not fail on the expected one.
    m_boxes->texts.clear();
    QCOMPARE(physical->childCount(), 0);
    // After the failure the node is collapsed and still reports children, so expanding it again
    // retries the read.
    QVERIFY(physical->HasChildren());
    QVERIFY(!physical->isExpanded());
    physical->setExpanded(true);
    QCOMPARE(physical->childCount(), 4);
}

void tst_TDBIAForm::headingSortsUpThenDown()
{
    show(QStringLiteral("Libraries"), TDBIAForm::ExploreTab);
    QHeaderView *header = m_list->header();
    // Clicks five pixels into the Description heading's section, at half the header's height.
    const auto clickDescription = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    };
    // The first click sorts ascending by description, so the empty description comes first.
    clickDescription();
    QCOMPARE(rows(), (QStringList{"JDESYS|", "QGPL|General purpose library", "YKDATA|Product data",
                                  "YKPGM|Product programs", "SAMPLE|Sample orders database", "QSYS|System library"}));
    // A second click on the same heading reverses the order.
    clickDescription();
    QCOMPARE(rows(), (QStringList{"QSYS|System library", "SAMPLE|Sample orders database", "YKPGM|Product programs",
                                  "YKDATA|Product data", "QGPL|General purpose library", "JDESYS|"}));
}

void tst_TDBIAForm::sameNodeAndTabAskNothing()
{
    show(orderLine, TDBIAForm::IndexesTab);
    const int shown = int(m_host.host().statements().size());
    // Setting the same tab and selecting the same node again must send no statement.
    m_tabs->setCurrentIndex(TDBIAForm::IndexesTab);
    m_tree->setSelected(node(orderLine));
    QCOMPARE(statementsSince(shown), QStringList());
    // Shown again after another view, it asks again.
    m_tabs->setCurrentIndex(TDBIAForm::ViewsTab);
    m_tabs->setCurrentIndex(TDBIAForm::IndexesTab);
    // Two statements: one for the Views tab and one for showing Indexes again.
    QCOMPARE(statementsSince(shown).size(), 2);
}

void tst_TDBIAForm::doubleClickMovesToTheRowsNode()
{
    // Row 0 of the opening list is the Libraries entry.
    QTreeWidgetItem *row = m_list->topLevelItem(0);
    QVERIFY(row);
    // A double click comes after the press of its first click.
    const QPoint place = m_list->visualItemRect(row).center();
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, place);
    // The double-click selects that row's node in the tree, whose list then holds the six
    // libraries.
    QCOMPARE(m_tree->Selected()->text(0), QStringLiteral("Libraries"));
    QCOMPARE(rows().size(), 6);
}

void tst_TDBIAForm::dispatcherOpensTheExplorerByEitherId()
{
    QMdiArea area;
    PrivilegeGate gate;
    const ViewRegistry registry = DatabaseProgram::views();
    ViewDispatcher dispatcher(&area, gate, registry);
    // The long and the short id must reach the same view: the second activation leaves one child
    // window, not two.
    dispatcher.ActivateView(QStringLiteral("DBEXPLORER"));
    dispatcher.ActivateView(QStringLiteral("DBE"));
    QCOMPARE(dispatcher.children().size(), 1);
    QMdiSubWindow *child = dispatcher.children().first();
    // The sub-window carries the short id as its name even though the long id opened it.
    QCOMPARE(child->objectName(), QStringLiteral("DBE"));
    QVERIFY(qobject_cast<TDBIAForm *>(child->widget()));
    QCOMPARE(child->widget()->windowTitle(), QStringLiteral("Database Explorer"));
}

// Opened beside a maximised window, the explorer opens maximised: the columns that share
// out the list's width fill the list it has then, and follow it when it is restored.
void tst_TDBIAForm::columnsFollowTheListsWidth()
{
    QMdiArea area;
    area.resize(1500, 900);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // A maximised, active sub-window is open before the explorer, so the explorer should open
    // maximised too, as checked below.
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    other->showMaximized();
    area.setActiveSubWindow(other);
    PrivilegeGate gate;
    const ViewRegistry registry = DatabaseProgram::views();
    ViewDispatcher dispatcher(&area, gate, registry);
    dispatcher.ActivateView(QStringLiteral("DBE"));
    QMdiSubWindow *child = area.activeSubWindow();
    QVERIFY(child != other && child->isMaximized());
    auto *list = child->widget()->findChild<QTreeWidget *>(QStringLiteral("Explore"));
    const auto filled = [list] {
        // The two columns' widths summed and shown against the viewport width as text, so a
        // failure prints both numbers.
        const int width = list->header()->sectionSize(0) + list->header()->sectionSize(1);
        return QString("%1 of %2").arg(width).arg(list->viewport()->width());
    };
    const auto wholeWidth = [list] { return QString("%1 of %1").arg(list->viewport()->width()); };
    // QTRY_COMPARE waits for the layout to settle, once after opening maximised and again after
    // restoring.
    QTRY_COMPARE(filled(), wholeWidth());
    child->showNormal();
    QTRY_COMPARE(filled(), wholeWidth());
}

// Set PILVARO_SHOTS to a folder to keep a picture of the explorer with a file's fields.
void tst_TDBIAForm::screenshotShowsTheWindow()
{
    // The Fields tab of ORDERLINE fills the list with rows for the picture.
    show(orderLine, TDBIAForm::FieldsTab);
    const QImage picture = m_form->grab().toImage();
    QVERIFY(!picture.isNull());
    // The grab must have the form's own size, set to 900 by 500 in init.
    QCOMPARE(picture.size(), m_form->size());
    const QString folder = qEnvironmentVariable("PILVARO_SHOTS");
    // When the variable is empty nothing is written; the grab is still checked.
    if (!folder.isEmpty())
        QVERIFY(picture.save(folder + QStringLiteral("/database-explorer.png")));
}

void tst_TDBIAForm::textsAreShownWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("tab");
    // An empty path selects nothing: the list is checked as init left it.
    QTest::newRow("the system, shown as the window opens") << "" << int(TDBIAForm::ExploreTab);
    QTest::newRow("libraries") << "Libraries" << int(TDBIAForm::ExploreTab);
    QTest::newRow("physical files") << sample + "/Physical files" << int(TDBIAForm::ExploreTab);
    QTest::newRow("fields") << orderLine << int(TDBIAForm::FieldsTab);
    QTest::newRow("indexes") << sample << int(TDBIAForm::IndexesTab);
}

// Headings and texts were cut ("Explo", "CUST...") in a list with room to spare.
void tst_TDBIAForm::textsAreShownWhole()
{
    QFETCH(QString, path);
    QFETCH(int, tab);
    // Only paths that are not empty are selected, on their tab.
    if (!path.isEmpty())
        show(path, tab);
    // A list without rows would pass the width check trivially.
    QVERIFY(m_list->topLevelItemCount() > 0);
    const QHeaderView *header = m_list->header();
    for (int column = 0; column < m_list->columnCount(); ++column) {
        // Fitted to its heading and texts, no column gets wider.
        const int shown = header->sectionSize(column);
        // Fitting a column to its heading and texts must not widen it; a wider fit means the shown
        // width was cutting text, while narrower or equal is accepted.
        m_list->resizeColumnToContents(column);
        // The failure message names the column by its heading.
        QVERIFY2(header->sectionSize(column) <= shown, qPrintable(m_list->headerItem()->text(column)));
    }
}

QTEST_MAIN(tst_TDBIAForm)
#include "tst_TDBIAForm.moc"
