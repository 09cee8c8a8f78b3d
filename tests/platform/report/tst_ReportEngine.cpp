/*
 * Exercises the report engine on rows given in memory. ReportDefinition::parse turns entry lines
 * such as "column: field | heading | width | alignment | format | total" into a definition. A
 * ReportDocument built from a definition and ReportData lays the rows out as group headings,
 * details, subtotals and a grand total. The document then pages, searches, paints and exports them
 * to CSV or PDF. ReportPreview shows a document for navigation, zoom and the export actions, with
 * its file dialogs answered through the Dialogs modal hook, and a recording paint device captures
 * the texts a page draws so that elision can be checked.
 */
#include "platform/Dialogs.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using Kind = ReportDocument::LineKind;

// The report engine without a database: definitions as files hold them, and the
// pages, search and exports of a document made of rows given here.
class tst_ReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void parseRefuses_data();
    void parseRefuses();
    void boundsAreAccepted();
    void groupsSubtotalsAndTotals();
    void sortThenLimit();
    void searchPagesAndCsv();
    void pdfHasOnePagePerPageOfLines_data();
    void pdfHasOnePagePerPageOfLines();
    void previewNavigates();
    void exportsAddTheirExtension_data();
    void exportsAddTheirExtension();
    void linesLaidOutAsRead_data();
    void linesLaidOutAsRead();
    void cellsElidedOnlyWhenTooWide_data();
    void cellsElidedOnlyWhenTooWide();
    void numbersHeadingsAndTotalsShowWhole_data();
    void numbersHeadingsAndTotalsShowWhole();
    void countOfTextsShowsWhole();
};

namespace {

// The two sql lines are joined with one space and {table} takes the table entry, giving the
// statement checked in groupsSubtotalsAndTotals. A column entry reads field, heading, width,
// alignment, then an optional format and total. The Runs column shows USERID on detail lines and
// counts it on total lines.
const QString cpuByUser = QStringLiteral(
    "# CPU by user\n"
    "title: CPU usage by user\n"
    "table: YKCONLOG\n"
    "sql: SELECT USERID, JOBNAME, CPUMS\n"
    "sql:   FROM {table}\n"
    "sort: CPUMS desc\n"
    "group: USERID | User {value}\n"
    "column: JOBNAME | Job | 12 | left\n"
    "column: CPUMS | CPU (ms) | 10 | right | integer | sum\n"
    "column: USERID | Runs | 6 | right | text | count\n");

// A definition that fails to parse is logged and returned default-constructed, so the test goes on
// and fails at its own comparisons.
ReportDefinition parsed(const QString &text)
{
    ReportDefinition definition;
    QString error;
    if (!ReportDefinition::parse(text, &definition, &error))
        qWarning("%s", qPrintable(error));
    return definition;
}

// Each value list is one row, its values in the order of the column names.
ReportData rows(const QStringList &columns, const QList<QVariantList> &values)
{
    return {columns, values};
}

// Only the cells are joined, with '|'; the line kind is checked separately where it matters.
QStringList texts(const ReportDocument &document)
{
    QStringList list;
    for (const ReportDocument::Line &line : document.lines())
        list << line.cells.join(u'|');
    return list;
}

// A paint device that keeps the texts painted on it.
class TextRecorder : public QPaintDevice, public QPaintEngine
{
public:
    // Texts in the order drawTextItem received them.
    QStringList texts;

    // The device serves as its own engine; paintEngine is const, hence the cast.
    QPaintEngine *paintEngine() const override { return const_cast<TextRecorder *>(this); }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    // Only text is recorded; pixmaps, polygons and paths are ignored.
    void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
    Type type() const override { return User; }

protected:
    // A 600 by 900 pixel device with a device pixel ratio of 1; every metric not listed, the
    // resolutions among them, answers 72.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 600;
        case PdmHeight: return 900;
        case PdmDepth: return 32;
        // The scaled ratio is the ratio, 1, times devicePixelRatioFScale.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDevicePixelRatio: return 1;
        default: return 72;
        }
    }
};

} // namespace

void tst_ReportEngine::parseRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString head = "title: T\nsql: SELECT A FROM X\n";
    QTest::newRow("unknown entry") << head + "colour: red\ncolumn: A | A | 5 | left\n"
                                   << "Line 3: unknown entry \"colour\".";
    QTest::newRow("width not a number") << head + "column: A | A | wide | left\n"
                                        << "Line 3: \"wide\" is not a number from 1 to 250.";
    QTest::newRow("bad alignment") << head + "column: A | A | 5 | middle\n"
                                   << "Line 3: unknown alignment \"middle\".";
    QTest::newRow("bad format") << head + "column: A | A | 5 | left | money\n"
                                << "Line 3: unknown format \"money\".";
    QTest::newRow("bad total") << head + "column: A | A | 5 | left | integer | median\n"
                               << "Line 3: unknown total \"median\".";
    QTest::newRow("bad sort") << head + "sort: A upwards\ncolumn: A | A | 5 | left\n"
                              << "Line 3: a sort key is a column, then asc or desc.";
    QTest::newRow("negative limit") << head + "limit: -1\ncolumn: A | A | 5 | left\n"
                                    << "Line 3: \"-1\" is not a number from 0 to 1000000.";
    // Numbers past their bounds: the formatting of a value with a vast number of
    // decimals aborted or ran for many seconds.
    QTest::newRow("decimals past the bound") << head + "column: A | A | 5 | left | decimal:2147483647\n"
                                             << "Line 3: \"2147483647\" is not a number from 0 to 15.";
    QTest::newRow("decimals of a million") << head + "column: A | A | 5 | left | decimal:1000000\n"
                                           << "Line 3: \"1000000\" is not a number from 0 to 15.";
    QTest::newRow("decimals past an int") << head + "column: A | A | 5 | right | decimal:99999999999\n"
                                          << "Line 3: \"99999999999\" is not a number from 0 to 15.";
    QTest::newRow("negative decimals") << head + "column: A | A | 5 | right | decimal:-1\n"
                                       << "Line 3: \"-1\" is not a number from 0 to 15.";
    // Width runs from 1 to 250, decimals from 0 to 15 and limit from 0 to 1000000; these rows each
    // go one step past an end.
    QTest::newRow("width past the bound") << head + "column: A | A | 251 | left\n"
                                          << "Line 3: \"251\" is not a number from 1 to 250.";
    QTest::newRow("zero width") << head + "column: A | A | 0 | left\n"
                                << "Line 3: \"0\" is not a number from 1 to 250.";
    QTest::newRow("limit past the bound") << head + "limit: 1000001\ncolumn: A | A | 5 | left\n"
                                          << "Line 3: \"1000001\" is not a number from 0 to 1000000.";
    // Checks on the definition as a whole give messages without a line number.
    QTest::newRow("no column") << head << "The definition has no column.";
    QTest::newRow("table placeholder without table")
        << "title: T\nsql: SELECT A FROM {table}\ncolumn: A | A | 5 | left\n"
        << "The sql names {table} but the definition has no table.";
    // An empty text is refused for its missing title, not for its missing columns.
    QTest::newRow("empty file") << "" << "The definition has no title.";
}

void tst_ReportEngine::parseRefuses()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    ReportDefinition definition;
    // A title set beforehand must survive a refused parse, so a failed parse leaves the caller's
    // definition as it was.
    definition.title = "untouched";
    QString reason;
    QVERIFY(!ReportDefinition::parse(text, &definition, &reason));
    QCOMPARE(reason, error);
    QCOMPARE(definition.title, QString("untouched"));
}

void tst_ReportEngine::groupsSubtotalsAndTotals()
{
    ReportDefinition definition = parsed(cpuByUser);
    // statement joins the sql lines and puts the table entry in place of {table}; setting table
    // afterwards changes the statement.
    QCOMPARE(definition.statement(), QString("SELECT USERID, JOBNAME, CPUMS FROM YKCONLOG"));
    definition.table = "QTEMP.T1";
    QCOMPARE(definition.statement(), QString("SELECT USERID, JOBNAME, CPUMS FROM QTEMP.T1"));

    // Numbers as the driver may give them: text, padded, with nulls.
    const ReportDocument document(
        definition, rows({"userid", "JOBNAME", "CPUMS"},
                         {{"QPGMR     ", "QZDASOINIT", "900"},
                          {"ALICE", "QZDASOINIT", 1500},
                          {"QPGMR", "QZRCSRVS", "10000"},
                          {"ALICE", "QZDASOINIT", QVariant()},
                          {"QPGMR", "QPADEV0001", 25}}));
    // Headings come from the columns in definition order, whatever order the data's columns have.
    QCOMPARE(document.headings(), QStringList({"Job", "CPU (ms)", "Runs"}));
    QVERIFY(document.missingColumns().isEmpty());
    // Groups come in ascending order of their value, and rows within a group by CPUMS descending:
    // the text "10000" sorts above 900, and the null CPU goes after 1500. The blank-padded group
    // value joins its unpadded rows, and the lowercase "userid" column still matches USERID. The
    // subtotal label takes the Job cell. Sums skip the null, so the first group totals 1,500 over
    // 2 runs; the second totals 900 + 10000 + 25 = 10,925, and the grand total is 12,425 over 5
    // runs.
    QCOMPARE(texts(document), QStringList({"User ALICE",
                                           "QZDASOINIT|1,500|ALICE",
                                           "QZDASOINIT||ALICE",
                                           "Total ALICE|1,500|2",
                                           "User QPGMR",
                                           "QZRCSRVS|10,000|QPGMR",
                                           "QZDASOINIT|900|QPGMR",
                                           "QPADEV0001|25|QPGMR",
                                           "Total QPGMR|10,925|3",
                                           "Grand total|12,425|5"}));
    // Indexes 0 and 3 are the first group's heading and subtotal; the last line is the grand
    // total.
    QCOMPARE(document.lines().at(0).kind, Kind::GroupHeading);
    QCOMPARE(document.lines().at(3).kind, Kind::Subtotal);
    QCOMPARE(document.lines().last().kind, Kind::Total);

    // The CSV keeps each group's heading as a row and writes numbers as numbers.
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    // The CSV starts with the headings and keeps group headings with empty cells after them. It
    // writes numbers without separators and nulls as empty cells, leaves out subtotals and totals,
    // and ends each row with CR LF, hence the empty last piece.
    QVERIFY(document.exportCsv(&csv));
    QCOMPARE(QString::fromUtf8(csv.data()).split(QStringLiteral("\r\n")),
             QStringList({"Job,CPU (ms),Runs", "User ALICE,,", "QZDASOINIT,1500,ALICE", "QZDASOINIT,,ALICE",
                          "User QPGMR,,", "QZRCSRVS,10000,QPGMR", "QZDASOINIT,900,QPGMR", "QPADEV0001,25,QPGMR",
                          ""}));

    // A field of the definition absent from the data's columns is reported, even when no rows
    // came.
    const ReportDocument missing(definition, rows({"USERID", "CPUMS"}, {}));
    QCOMPARE(missing.missingColumns(), QStringList{"JOBNAME"});
}

void tst_ReportEngine::boundsAreAccepted()
{
    // The top of each bound is accepted: limit 1000000, width 250 and decimals 15.
    const ReportDefinition definition = parsed(
        "title: Bounds\nsql: SELECT V FROM X\nlimit: 1000000\n"
        "column: V | Value | 250 | right | decimal:15 | sum\n");
    QCOMPARE(definition.limit, 1000000);
    QCOMPARE(definition.columns.value(0).width, 250);
    QCOMPARE(definition.columns.value(0).decimals, 15);
    const ReportDocument document(definition, rows({"V"}, {{"0.5"}, {"2"}}));
    // Fifteen decimals are printed for each value. With the only column holding the sum, the grand
    // total line is the sum 2.5 alone, with no cell left for a label.
    QCOMPARE(texts(document), QStringList({"0.500000000000000", "2.000000000000000", "2.500000000000000"}));
}

void tst_ReportEngine::sortThenLimit()
{
    // Rows sort by CPU descending, then STMT ascending, before the limit: c (1234.5), b (10), d
    // (10), a (9), so a limit of 2 keeps c and b. The average covers the kept rows only: (1234.5 +
    // 10) / 2 = 622.25.
    const ReportDefinition definition = parsed(
        "title: Top 2\nsql: SELECT STMT, CPU FROM X\nsort: CPU desc, STMT\nlimit: 2\n"
        "column: STMT | Statement | 30 | left\ncolumn: CPU | CPU | 8 | right | decimal:2 | avg\n");
    const ReportDocument document(definition, rows({"STMT", "CPU"}, {{"a", "9"},
                                                                       {"b", "10"},
                                                                       {"c", "1234.5"},
                                                                       {"d", "10"}}));
    QCOMPARE(texts(document),
             QStringList({"c|1,234.50", "b|10.00", "Grand total|622.25"}));
}

void tst_ReportEngine::searchPagesAndCsv()
{
    // A heading holding a comma, 200 rows, and row 150 replaced by a text with quotes and commas,
    // to exercise both search and CSV quoting.
    const ReportDefinition definition = parsed(
        "title: Statements\nsql: SELECT STMT, N FROM X\norientation: portrait\n"
        "column: STMT | Statement, text | 30 | left\ncolumn: N | Runs | 5 | right | integer\n");
    QList<QVariantList> values;
    for (int i = 0; i < 200; ++i)
        values.append({QString("SELECT %1 FROM T").arg(i), i});
    values[150][0] = "UPDATE \"T\" SET A = 1, B = 2";
    const ReportDocument document(definition, rows({"STMT", "N"}, values));

    // firstLine(1) is the index of the first line on the second page, which here, with detail
    // lines only, is the number of lines a page holds.
    const int perPage = document.firstLine(1);
    QVERIFY(perPage > 10);
    QCOMPARE(document.pageCount(), (200 + perPage - 1) / perPage);
    // find takes the text and the page to search from and returns the page of the first match or
    // -1; "update" finds UPDATE, so case is ignored.
    QCOMPARE(document.find("update", 0), 150 / perPage);
    // The trailing blank keeps "select 199 " from matching 1990 and the like, and "SELECT 3 "
    // matches row 3 alone, not 30 to 39.
    QCOMPARE(document.find("select 199 ", 1), 199 / perPage);
    QCOMPARE(document.find("SELECT 3 ", 1), -1); // before the page searched from
    QCOMPARE(document.find("no such text", 0), -1);

    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    QVERIFY(document.exportCsv(&csv));
    const QList<QByteArray> lines = csv.data().split('\n');
    QCOMPARE(lines.size(), 202); // headings, 200 rows, the end of the last line
    // A cell holding a comma is quoted and a quote inside it is doubled; each row ends with the CR
    // that precedes the line feed split on.
    QCOMPARE(lines.at(0), QByteArray("\"Statement, text\",Runs\r"));
    // Row 150 is piece 151 because the headings take piece 0.
    QCOMPARE(lines.at(151), QByteArray("\"UPDATE \"\"T\"\" SET A = 1, B = 2\",150\r"));
}

void tst_ReportEngine::pdfHasOnePagePerPageOfLines_data()
{
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("pages");
    // A4 with 15 mm margins, 11-point lines under a 37-point page head: 42 lines a
    // page across, 65 down.
    QTest::newRow("landscape, exactly one page") << "landscape" << 42 << 1;
    QTest::newRow("landscape, one line more") << "landscape" << 43 << 2;
    // 100 rows at 42 lines a page take 3 pages across; at 65 a page down, 2.
    QTest::newRow("landscape, 100 rows") << "landscape" << 100 << 3;
    QTest::newRow("portrait, 100 rows") << "portrait" << 100 << 2;
    // Even a document with no rows has one page.
    QTest::newRow("no rows still has a page") << "portrait" << 0 << 1;
}

void tst_ReportEngine::pdfHasOnePagePerPageOfLines()
{
    QFETCH(QString, orientation);
    QFETCH(int, rowCount);
    QFETCH(int, pages);
    // Only the orientation varies: one detail line per row, with no groups or totals.
    const ReportDefinition definition = parsed("title: Rows\nsql: SELECT N FROM X\norientation: "
                                               + orientation + "\ncolumn: N | N | 5 | right\n");
    QList<QVariantList> values;
    for (int i = 0; i < rowCount; ++i)
        values.append(QVariantList{i});
    const ReportDocument document(definition, rows({"N"}, values));
    QCOMPARE(document.pageCount(), pages);

    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    QVERIFY(document.exportPdf(path));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // Page objects are counted as "/Type /Page" followed by a line feed, blank, slash or '>',
    // which leaves out the "/Type /Pages" node of the page tree.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/")
                 + bytes.count("/Type /Page>")), pages);
    // Export into a folder that does not exist returns false.
    QVERIFY(!document.exportPdf(dir.filePath("no/such/folder/report.pdf")));
}

void tst_ReportEngine::previewNavigates()
{
    const ReportDefinition definition = parsed("title: Rows\nsql: SELECT N FROM X\n"
                                               "column: N | Number | 8 | right\n");
    QList<QVariantList> values;
    for (int i = 0; i < 100; ++i)
        values.append(QVariantList{QString("row%1").arg(i)});
    ReportPreview preview;
    preview.resize(900, 700);
    preview.setDocument(std::make_shared<ReportDocument>(definition, rows({"N"}, values)));
    preview.show();
    QCOMPARE(preview.currentPage(), 0);
    // LastPage goes to index 2, the third and last page; NextPage from the last page and PriorPage
    // from the first leave the page as it was.
    preview.findChild<QAction *>("LastPage")->trigger();
    QCOMPARE(preview.currentPage(), 2);
    preview.findChild<QAction *>("NextPage")->trigger();
    QCOMPARE(preview.currentPage(), 2);
    preview.findChild<QAction *>("FirstPage")->trigger();
    preview.findChild<QAction *>("PriorPage")->trigger();
    QCOMPARE(preview.currentPage(), 0);

    // A search that succeeds moves to the match's page; one for a row past the last leaves the
    // current page unchanged.
    QVERIFY(preview.search("row50"));
    QCOMPARE(preview.currentPage(), 1);
    QVERIFY(!preview.search("row100"));
    QCOMPARE(preview.currentPage(), 1);

    auto *page = preview.findChild<QWidget *>("ReportPage");
    const int width = page->width();
    // Zoom 200 doubles the page widget's width, with 2 pixels allowed for rounding.
    preview.setZoom(200);
    QVERIFY(qAbs(page->width() - 2 * width) <= 2);
    // The page is painted: not all white.
    const QImage image = page->grab().toImage();
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; y += 3) {
        for (int x = 0; x < image.width() && !inked; x += 3)
            inked = image.pixelColor(x, y) != Qt::white;
    }
    QVERIFY(inked);
}

void tst_ReportEngine::exportsAddTheirExtension_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    // ExportPdf and ExportCsv are the object names of the preview's actions. typed is the name
    // entered in the file dialog and written the file expected afterwards: with no extension, .pdf
    // or .csv is added, while a name with an extension of its own keeps it.
    QTest::newRow("PDF without extension") << "ExportPdf" << "rows" << "rows.pdf" << QByteArray("%PDF");
    // The single-column report's CSV starts with its heading Number and CR LF.
    QTest::newRow("CSV without extension") << "ExportCsv" << "rows" << "rows.csv" << QByteArray("Number\r\n");
    QTest::newRow("CSV with an extension of its own") << "ExportCsv" << "rows.txt" << "rows.txt"
                                                      << QByteArray("Number\r\n");
}

void tst_ReportEngine::exportsAddTheirExtension()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    // The hook answers each modal dialog the preview opens: a file dialog is pointed at the
    // temporary folder, given the typed name and accepted, and any other dialog is rejected.
    Dialogs::setModalHook([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->setDirectory(dir.path());
        files->selectFile(typed);
        static_cast<QDialog *>(files)->accept();
        return files->result();
    });
    ReportPreview preview;
    preview.setDocument(std::make_shared<ReportDocument>(
        parsed("title: Rows\nsql: SELECT N FROM X\ncolumn: N | Number | 8 | right\n"), rows({"N"}, {{"1"}})));
    preview.findChild<QAction *>(action)->trigger();
    // Cleared here because the hook refers to this test's locals by reference and must not outlive
    // them.
    Dialogs::setModalHook({});

    // The folder must hold exactly the one expected file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(start));
}

void tst_ReportEngine::linesLaidOutAsRead_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("lineCount");
    // Group values G0 to G6 come from the row number modulo 7, so 300 rows fall into 7 groups.
    const QString grouped = "title: G\nsql: SELECT G, N FROM X\ngroup: G | Group {value}\n"
                            "column: N | N | 8 | right | integer";
    // 7 groups of 300 rows: a heading and a subtotal each, and a grand total.
    QTest::newRow("grouped with totals") << grouped + " | sum\n" << 300 << 300 + 7 + 7 + 1;
    // Without a total the lines carry only the group headings, no subtotals and no grand total.
    QTest::newRow("grouped without totals") << grouped + "\n" << 300 << 300 + 7;
    // Rows are grouped before the limit cuts them: of 300 rows, G0 and G1 hold 43 each, and G2
    // supplies the last 14 of the 100, giving 3 headings and 3 subtotals.
    QTest::newRow("grouped, cut to a limit") << grouped + " | sum\nlimit: 100\n" << 300 << 100 + 3 + 3 + 1;
    // With no rows only the grand total line remains, with no group heading.
    QTest::newRow("grouped, no rows") << grouped + " | sum\n" << 0 << 1;
    QTest::newRow("plain") << "title: P\nsql: SELECT N FROM X\ncolumn: N | N | 8 | right\n" << 300 << 300;
}

// The page count is known before the lines are laid out, and lines laid out a page or
// a chunk at a time are the same as all at once.
void tst_ReportEngine::linesLaidOutAsRead()
{
    QFETCH(QString, definition);
    QFETCH(int, rowCount);
    QFETCH(int, lineCount);
    QList<QVariantList> values;
    for (int i = 0; i < rowCount; ++i)
        values.append({QString("G%1").arg(i % 7), i});
    const ReportDefinition parsedDefinition = parsed(definition);
    const ReportData data = rows({"G", "N"}, values);

    ReportDocument whole(parsedDefinition, data);
    const int perPage = whole.firstLine(1);
    // Pages are the lines divided by a page's lines, rounded up, but never fewer than one.
    QCOMPARE(whole.pageCount(), std::max(1, (lineCount + perPage - 1) / perPage));
    QCOMPARE(whole.lines().size(), lineCount);

    // A second document built from the same input is laid out in steps: the first page is painted,
    // then buildMore adds lines.
    ReportDocument paged(parsedDefinition, data);
    QImage image(600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    paged.paintPage(painter, 0);
    // Once page 0 has been painted, adding one line must leave more to lay out exactly when the
    // lines number more than a page plus one.
    QVERIFY(paged.buildMore(1) == (lineCount > perPage + 1));
    // The rest is laid out 50 lines at a time until buildMore reports nothing left.
    while (paged.buildMore(50)) {
    }
    // Laid out in steps, the lines and the page count must match the document laid out at once.
    QCOMPARE(texts(paged), texts(whole));
    QCOMPARE(paged.pageCount(), whole.pageCount());
}

void tst_ReportEngine::cellsElidedOnlyWhenTooWide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    // The Job column is 12 wide: texts of 10 and 6 characters fit, those of 21 and 20 do not.
    QTest::newRow("plain text that fits") << "QZDASOINIT" << false;
    QTest::newRow("plain text too wide") << "QZDASOINIT QZDASOINIT" << true;
    QTest::newRow("accented text that fits") << QString::fromUtf8("Zürich") << false;
    QTest::newRow("accented text too wide") << QString::fromUtf8("Zürich Zürich Zürich") << true;
}

// A cell's text is drawn whole where it fits its column and cut with an ellipsis where
// it does not.
void tst_ReportEngine::cellsElidedOnlyWhenTooWide()
{
    QFETCH(QString, text);
    QFETCH(bool, elided);
    const ReportDocument document(parsed("title: T\nsql: SELECT J FROM X\ncolumn: J | Job | 12 | left\n"),
                                  rows({"J"}, {{text}}));
    TextRecorder recorder;
    QPainter painter(&recorder);
    document.paintPage(painter, 0);
    painter.end();
    // A text that fits is drawn whole; one that does not must not appear whole.
    QCOMPARE(recorder.texts.contains(text), !elided);
    // An elided cell is recognised as a drawn text starting with the first three characters,
    // ending in the ellipsis U+2026 and shorter than the original.
    const QString cut = text.left(3);
    const bool cutDrawn = std::any_of(recorder.texts.cbegin(), recorder.texts.cend(), [&](const QString &drawn) {
        return drawn.startsWith(cut) && drawn.endsWith(QChar(0x2026)) && drawn.size() < text.size();
    });
    QCOMPARE(cutDrawn, elided);
}

void tst_ReportEngine::numbersHeadingsAndTotalsShowWhole_data()
{
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<int>("textWidth");
    // The portrait row gives the statement text 120 characters on a narrow page, so text columns
    // must give way while numbers, headings and labels stay whole.
    QTest::newRow("room to spare") << "landscape" << 10;
    QTest::newRow("texts give way on a narrow page") << "portrait" << 120;
}

// Columns narrower than their numbers, headings and totals' labels: totals, subtotal
// labels and headings were cut ("908,000,..." and "Grand to...").
void tst_ReportEngine::numbersHeadingsAndTotalsShowWhole()
{
    QFETCH(QString, orientation);
    QFETCH(int, textWidth);
    // The Date column is 4 wide, Statements 3 and CPU (ms) 4, all narrower than their headings and
    // their values.
    const ReportDocument document(
        parsed(QStringLiteral("title: T\nsql: SELECT U, D, N, C, S FROM X\norientation: %1\n"
                              "group: U | User {value}\n"
                              "column: D | Date | 4 | left\n"
                              "column: N | Statements | 3 | right | integer | count\n"
                              "column: C | CPU (ms) | 4 | right | integer | sum\n"
                              "column: S | Statement text | %2 | left\n")
                   .arg(orientation)
                   .arg(textWidth)),
        rows({"U", "D", "N", "C", "S"}, {{"ALICE", "2026-12-01", "1", "454000000", "SELECT 1"},
                                         {"ALICE", "2026-12-02", "2", "454000000", "SELECT 2"},
                                         {"DBAUSER", "2026-12-01", "3", "-7", "SELECT 3"}}));
    TextRecorder recorder;
    QPainter painter(&recorder);
    document.paintPage(painter, 0);
    painter.end();
    // The subtotal is 454,000,000 × 2 = 908,000,000 and the grand total adds -7 for 907,999,993.
    // Each of these, the headings, the date text and the total labels must be drawn whole.
    for (const char *whole : {"Statements", "CPU (ms)", "454,000,000", "908,000,000", "Total ALICE",
                              "Total DBAUSER", "Grand total", "907,999,993", "2026-12-01"})
        QVERIFY2(recorder.texts.contains(QLatin1String(whole)), whole);
}

// A counted column of texts, some of them negative numbers, in a column narrower than
// its count: the texts show as they are, the count whole.
void tst_ReportEngine::countOfTextsShowsWhole()
{
    QList<QVariantList> values;
    for (int i = 0; i < 1000; ++i)
        values << QVariantList{i % 3 ? QVariant(QStringLiteral("-%1").arg(i % 7)) : QVariant(), "x"};
    const ReportDocument document(parsed(QStringLiteral("title: T\nsql: SELECT R, S FROM X\n"
                                                        "column: S | S | 1 | left\n"
                                                        "column: R | R | 1 | right | text | count\n")),
                                  rows({"R", "S"}, values));
    TextRecorder recorder;
    QPainter painter(&recorder);
    // The last page holds the grand total line with the count.
    document.paintPage(painter, document.pageCount() - 1);
    painter.end();
    QVERIFY2(recorder.texts.contains(QStringLiteral("666")), qPrintable(recorder.texts.join(u' ')));
    QVERIFY2(recorder.texts.contains(QStringLiteral("-6")), qPrintable(recorder.texts.join(u' ')));
}

// QTEST_MAIN creates a full application, which the preview widgets need.
QTEST_MAIN(tst_ReportEngine)
#include "tst_ReportEngine.moc"
