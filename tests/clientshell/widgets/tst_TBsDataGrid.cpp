/*
 * Exercises TBsDataGrid against a simulated host reached through ActiveHost. The grid runs a
 * SELECT, shapes its columns from a layout file in a temporary directory, and is checked for what
 * it shows, how it paints and sorts, what it keeps across a refresh, what its popup offers and
 * what it writes back to the layout file. initTestCase creates the tables once and writes the
 * temporary directory into the registry as the layout path. init removes any layout file and
 * builds a fresh grid on the shared connection, watched by QAbstractItemModelTester. Dialogs the
 * grid opens are answered through Dialogs::setModalHook, and cleanup clears any host delay a test
 * set.
 */
#include "clientshell/widgets/TBsCustCol.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "clientshell/widgets/TEditForm.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// This is the statement every test starts from; tests also look for it in the host's statement
// log.
const QString kSelect = QStringLiteral("SELECT ID, NAME, CODE FROM SAMPLE.GRIDT");

// NAME before ID in the file, ID hidden: each shown cell must still be its own.
const char kLayout[] = "[COLUMNS]\r\n"
                       "NAME=ID\r\nDESC=Number\r\nWIDTH=40\r\nVISIBLE=FALSE\r\n"
                       "NAME=NAME\r\nDESC=Customer name\r\nWIDTH=150\r\nVISIBLE=TRUE\r\n"
                       "NAME=CODE\r\nDESC=Status\r\nWIDTH=70\r\nVISIBLE=TRUE\r\n"
                       "VALUE=A\r\nREPLACE=Active\r\nVALUE=X\r\nREPLACE=Closed\r\n";

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, so a comparison fails later rather than
    // here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readFile(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

} // namespace

class tst_TBsDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsSelectThroughLayoutFile();
    void cellsLookAsTheStandardDelegateDraws();
    void headingsAndNumbersAreNotCut();
    void headerClicksSortDescendingFirst();
    void sortMarkStaysWithItsColumnThroughCustomize();
    void refreshSortsByTheSortColumnWhereverItArrives();
    void refreshKeepsSelectedRowByDistinctColumns();
    void refreshKeepsTheRowsWhereTheUserScrolled_data();
    void refreshKeepsTheRowsWhereTheUserScrolled();
    void copyCellPutsSelectedRowsOnClipboard();
    void viewCellContentShowsGatheredText();
    void popupItemsAreAddedOnce_data();
    void popupItemsAreAddedOnce();
    void widthIsSavedOnlyWithLayoutFile_data();
    void widthIsSavedOnlyWithLayoutFile();
    void sortWritesNothingAndAResizeOnlyItsWidth();
    void damagedLayoutIsNeverWrittenOver_data();
    void damagedLayoutIsNeverWrittenOver();
    void customizeHidesAndMovesColumns();
    void cancelledCustomizeChangesNothing();
    void getValueWithoutSelectionSaysSo();
    void gridWithoutSourceCallsNoHost();
    void checkBoxesFollowCheckBoxValues();
    void gridEmptiesBeforeItsRowsAreDropped();
    void gridDestroyedDuringRefreshEndsCleanly();

private:
    void writeLayout(const char *content = kLayout);
    // Without an argument, this loads the layout file that layoutPath() names.
    void refresh(const QString &dlo = QStringLiteral("GRID.DLO"));
    QStringList column(int section) const;
    // The user drags the edge of a heading: the section takes `width` while the button is down.
    void dragSection(int section, int width);
    void clickHeading(int section);
    QString markDrawn(int section) const;
    QString layoutPath() const { return m_dir.path() + QStringLiteral("/GRID.DLO"); }

    std::unique_ptr<ActiveHost> m_host;
    // The directory lives as long as the test object, so the path written to the registry in
    // initTestCase stays valid for every test.
    QTemporaryDir m_dir;
    std::unique_ptr<TBsDataGrid> m_grid;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void tst_TBsDataGrid::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // Every test needs the host, so the run stops here with the host's own message.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    HostSimulator &host = m_host->host();
    QVERIFY(host.query("SAMPLE", "CREATE TABLE SAMPLE.GRIDT (ID INTEGER, NAME CHAR(10), CODE CHAR(1))").ok);
    const QStringList rows{"1,'ADAMS','A'", "2,'BAKER','X'", "3,'CLARK','A'", "4,'DAVIS','B'", "5,'EVANS','X'"};
    for (const QString &row : rows)
        QVERIFY(host.query("SAMPLE", "INSERT INTO SAMPLE.GRIDT VALUES (" + row + ")").ok);
    // Rows enough to scroll through.
    QVERIFY(host.query("SAMPLE", "CREATE TABLE SAMPLE.GRIDLONG (ID INTEGER, NAME CHAR(10))").ok);
    // The recursive query inserts IDs 10 to 209, which is 200 rows, each named ROW followed by its
    // ID.
    QVERIFY(host.query("SAMPLE", "WITH RECURSIVE N(I) AS (SELECT 10 UNION ALL SELECT I + 1 FROM N WHERE I < 209) "
                                 "INSERT INTO SAMPLE.GRIDLONG SELECT I, 'ROW' || I FROM N").ok);
    Registry registry;
    QVERIFY(registry.openKey("\\SOFTWARE\\Quillantrex\\Corvellinthra", true));
    // This points the grid's layout directory at the temporary directory, so layoutPath() names
    // the file the grid reads and writes.
    QVERIFY(registry.writeString("DLOPATH", m_dir.path() + "/"));
}

void tst_TBsDataGrid::init()
{
    // Each test starts without a layout file, whatever the previous test wrote.
    QFile::remove(layoutPath());
    m_boxes = std::make_unique<BoxRecorder>();
    m_grid = std::make_unique<TBsDataGrid>();
    // The tester is parented to the grid and dies with it. It reports any inconsistent model
    // signal as a failure of the running test.
    new QAbstractItemModelTester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 m_grid.get());
    m_grid->resize(600, 300);
    m_grid->System = m_host->connection();
    m_grid->SQL = kSelect;
    m_grid->show();
}

void tst_TBsDataGrid::cleanup()
{
    // A delay left behind by a refresh test would slow every later host call.
    m_host->faults().setDelay(0);
    m_grid.reset();
    m_boxes.reset();
}

void tst_TBsDataGrid::writeLayout(const char *content)
{
    QFile file(layoutPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file closes when it goes out of scope, before any refresh reads it.
    file.write(content);
}

void tst_TBsDataGrid::refresh(const QString &dlo)
{
    m_grid->DloPath = dlo;
    m_grid->Refresh();
    // Without a layout file the described columns start hidden.
    if (dlo.trimmed().isEmpty())
        m_grid->AddAllColumns();
}

QStringList tst_TBsDataGrid::column(int section) const
{
    QStringList texts;
    // This reads the model's display text, after VALUE/REPLACE mapping, one row at a time.
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        texts << m_grid->model()->index(row, section).data().toString();
    return texts;
}

void tst_TBsDataGrid::dragSection(int section, int width)
{
    QWidget *header = m_grid->horizontalHeader()->viewport();
    // One pixel left of where the next section starts is the right edge of this section, where a
    // press grabs the resize handle.
    const QPointF at(m_grid->horizontalHeader()->sectionViewportPosition(section + 1) - 1, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(header, &press);
    // The width changes between press and release, so the grid sees a resize made with the button
    // down.
    m_grid->horizontalHeader()->resizeSection(section, width);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(header, &release);
}

void tst_TBsDataGrid::clickHeading(int section)
{
    QHeaderView *header = m_grid->horizontalHeader();
    // The click lands five pixels into the section, clear of its edges, so it sorts rather than
    // resizes.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

void tst_TBsDataGrid::showsSelectThroughLayoutFile()
{
    writeLayout();
    refresh();

    QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Customer name"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
    QCOMPARE(m_grid->columnWidth(0), 150);
    QCOMPARE(m_grid->columnWidth(1), 70);
    QCOMPARE(column(0), (QStringList{"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"}));
    QCOMPARE(column(1), (QStringList{"Active", "Closed", "Active", "B", "Closed"}));
    QVERIFY(m_host->host().statements().contains(kSelect));
}

// The grid paints its cells as the standard item delegate would: the same texts in the
// same places, the selected row highlighted.
void tst_TBsDataGrid::cellsLookAsTheStandardDelegateDraws()
{
    writeLayout();
    refresh();
    m_grid->SetRowState(2, true);
    const QImage ours = m_grid->viewport()->grab().toImage();
    m_grid->setItemDelegate(new QStyledItemDelegate(m_grid.get()));
    const QImage standard = m_grid->viewport()->grab().toImage();

    QCOMPARE(ours.size(), standard.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x)
            differing += ours.pixel(x, y) != standard.pixel(x, y);
    }
    QVERIFY2(differing <= ours.width() * ours.height() / 200, qPrintable(QString::number(differing)));
}

// Columns narrower than their heading and their numbers: "imated saving (ms)" and
// "697162..." were shown.
void tst_TBsDataGrid::headingsAndNumbersAreNotCut()
{
    writeLayout("[COLUMNS]\r\n"
                "NAME=SAVED\r\nDESC=Estimated saving (ms)\r\nWIDTH=30\r\nVISIBLE=TRUE\r\n"
                "NAME=NAME\r\nDESC=Name\r\nWIDTH=30\r\nVISIBLE=TRUE\r\n");
    // IDs 1 to 5 give values up to 5 × 174290521 = 871452605, a nine-digit number.
    m_grid->SQL = QStringLiteral("SELECT ID * 174290521 AS SAVED, NAME FROM SAMPLE.GRIDT");
    refresh();
    QHeaderView *header = m_grid->horizontalHeader();
    for (int section = 0; section < 2; ++section)
        QVERIFY(m_grid->columnWidth(section) >= header->sectionSizeHint(section));
    const int widest = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("871452605"));
    // QTRY_VERIFY2 retries while events are processed, so widening that happens after Refresh
    // returns still counts.
    QTRY_VERIFY2(m_grid->columnWidth(0) > widest, qPrintable(QString::number(m_grid->columnWidth(0))));
    // A text may still be cut: only numbers widen their column.
    QCOMPARE(m_grid->columnWidth(1), header->sectionSizeHint(1));
}

// Down or up, as the mark is drawn at the right end of the section's heading, past its
// text: the rows of its pixels widen downwards for a mark pointing up.
QString tst_TBsDataGrid::markDrawn(int section) const
{
    // This looks at the twelve pixel columns from right - 14 to right - 3 and counts, row by row,
    // the pixels darker than grey 150. It then compares the first inked row with the last. Widths
    // 7, 5, 3, 1 read as down, 1, 3, 5, 7 as up, and fewer than two inked rows or equal ends as
    // none.
    QHeaderView *header = m_grid->horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
    QList<int> widths;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = right - 14; x < right - 2; ++x)
            dark += qGray(image.pixel(x, y)) < 150;
        if (dark > 0)
            widths << dark;
    }
    if (widths.size() < 2 || widths.first() == widths.last())
        return QStringLiteral("none");
    return widths.first() > widths.last() ? QStringLiteral("down") : QStringLiteral("up");
}

void tst_TBsDataGrid::headerClicksSortDescendingFirst()
{
    // There is no layout file, so all three described columns are shown, in statement order.
    refresh(QString());
    QHeaderView *header = m_grid->horizontalHeader();
    header->resizeSection(0, 80);

    clickHeading(1);
    // The first click on a heading sorts that column descending, and a second click turns it
    // ascending.
    QCOMPARE(column(1), (QStringList{"EVANS", "DAVIS", "CLARK", "BAKER", "ADAMS"}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QVERIFY(m_grid->isDescending());
    QCOMPARE(markDrawn(1), QStringLiteral("down"));

    clickHeading(1);
    QCOMPARE(column(1), (QStringList{"ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS"}));
    QVERIFY(!m_grid->isDescending());
    QCOMPARE(markDrawn(1), QStringLiteral("up"));

    clickHeading(0);
    QCOMPARE(column(0), (QStringList{"5", "4", "3", "2", "1"}));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(markDrawn(0), QStringLiteral("down"));
    // Only the sorted column carries a mark.
    QCOMPARE(markDrawn(1), QStringLiteral("none"));

    m_grid->Refresh(); // the mark stays where the user put it
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(markDrawn(0), QStringLiteral("down"));
}

// Customize moves the sorted column: the mark goes with it, and a click on the column
// that took its place sorts that column, descending first.
void tst_TBsDataGrid::sortMarkStaysWithItsColumnThroughCustomize()
{
    refresh(QString()); // ID, NAME, CODE
    clickHeading(2);    // CODE, descending
    QCOMPARE(column(2), (QStringList{"X", "X", "B", "A", "A"}));
    // This runs instead of the modal dialog. It shows the dialog so that it activates, moves CODE
    // (row 2) above NAME, saves, and returns the dialog's result.
    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show();
        auto *list = dialog->findChild<QListWidget *>("ColumnList");
        list->setCurrentRow(2);
        dialog->findChild<QPushButton *>("Button1")->click(); // CODE before NAME
        dialog->findChild<QPushButton *>("Button8")->click(); // Save
        return dialog->result();
    });
    // EditValue opens the Customize dialog.
    m_grid->EditValue();

    // CODE now sits in section 1, still in descending order.
    QCOMPARE(column(1), (QStringList{"X", "X", "B", "A", "A"}));
    QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(m_grid->LastSortedColumnIndex(), 1);
    QCOMPARE(markDrawn(1), QStringLiteral("down"));
    QCOMPARE(markDrawn(2), QStringLiteral("none"));

    clickHeading(2); // NAME
    QCOMPARE(column(2), (QStringList{"EVANS", "DAVIS", "CLARK", "BAKER", "ADAMS"}));
    // A column that was never sorted starts descending, although it took the sorted column's
    // place.
    QVERIFY(m_grid->isDescending());
}

// A refresh whose statement names the columns in another order sorts the rows again by
// the column the user sorted, not by whatever value now lies where its value lay.
void tst_TBsDataGrid::refreshSortsByTheSortColumnWhereverItArrives()
{
    refresh(QString()); // ID, NAME, CODE
    clickHeading(2);    // CODE, descending
    // The same columns in reverse order: CODE moves from section 2 to section 0 and ID moves to
    // section 2.
    m_grid->SQL = QStringLiteral("SELECT CODE, NAME, ID FROM SAMPLE.GRIDT");
    m_grid->Refresh();

    QCOMPARE(m_grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CODE"));
    // The rows are sorted again by CODE, wherever CODE now lies.
    QCOMPARE(column(2), (QStringList{"X", "X", "B", "A", "A"}));
    QCOMPARE(markDrawn(2), QStringLiteral("down"));
}

void tst_TBsDataGrid::refreshKeepsSelectedRowByDistinctColumns()
{
    // ID tells the rows apart, so after a refresh the selection is found again by its ID.
    m_grid->DistinctColumns = QStringList{"ID"};
    refresh(QString());
    // SetRowState counts rows from 1: ADAMS, BAKER, CLARK.
    m_grid->SetRowState(3, true); // CLARK
    QCOMPARE(m_grid->GetValue("NAME"), QStringLiteral("CLARK"));

    // AARON sorts before everything by NAME, pushing CLARK down one row.
    QVERIFY(m_host->host().query("SAMPLE", "INSERT INTO SAMPLE.GRIDT VALUES (0,'AARON','A')").ok);
    m_grid->SQL = kSelect + " ORDER BY NAME";
    m_grid->Refresh();

    // selectedRow counts from 0, so CLARK, now the fourth row, is 3.
    QCOMPARE(m_grid->selectedRow(), 3);
    QCOMPARE(m_grid->GetValue("NAME"), QStringLiteral("CLARK"));
    // The extra row is removed so later tests see the five original rows.
    QVERIFY(m_host->host().query("SAMPLE", "DELETE FROM SAMPLE.GRIDT WHERE ID = 0").ok);
}

void tst_TBsDataGrid::refreshKeepsTheRowsWhereTheUserScrolled_data()
{
    QTest::addColumn<int>("selected"); // the row selected before, from 1; 0 for none
    QTest::addColumn<bool>("keyed");   // DistinctColumns tell the rows apart
    QTest::newRow("scrolled away from the selected row") << 3 << true;
    QTest::newRow("nothing selected") << 0 << true;
    QTest::newRow("no columns tell the rows apart: the same row number on top") << 0 << false;
}

// An automatic refresh while the user looks further down the list: rows come and go
// above, the same rows stay in view and the selection stays, not scrolled to.
void tst_TBsDataGrid::refreshKeepsTheRowsWhereTheUserScrolled()
{
    QFETCH(int, selected);
    QFETCH(bool, keyed);
    // 200 rows with IDs 10 to 209.
    m_grid->SQL = QStringLiteral("SELECT ID, NAME FROM SAMPLE.GRIDLONG ORDER BY ID");
    m_grid->DistinctColumns = keyed ? QStringList{"ID"} : QStringList();
    refresh(QString());
    if (selected > 0)
        m_grid->SetRowState(selected, true);
    QScrollBar *rows = m_grid->verticalScrollBar();
    // Scrolling is per row here, so value 100 puts row index 100, ID 110, on top.
    rows->setValue(100);
    const QString topBefore = m_grid->model()->index(m_grid->rowAt(0), 0).data().toString();
    QCOMPARE(topBefore, QStringLiteral("110"));

    // Both new IDs sort above every other row. With ID to follow, the view moves on two rows, to
    // 102, and keeps 110 on top. Without it, the view stays at 100, which now shows 108.
    QVERIFY(m_host->host().query("SAMPLE", "INSERT INTO SAMPLE.GRIDLONG VALUES (1, 'FIRST'), (2, 'SECOND')").ok);
    m_grid->Refresh();
    // The rows are deleted only after the refresh, so the grid still holds them when checked.
    QVERIFY(m_host->host().query("SAMPLE", "DELETE FROM SAMPLE.GRIDLONG WHERE ID < 10").ok);

    QCOMPARE(m_grid->model()->index(m_grid->rowAt(0), 0).data().toString(), keyed ? topBefore : QStringLiteral("108"));
    QCOMPARE(rows->value(), keyed ? 102 : 100);
    // The selected row counts from 1, and the result from 0. Row 3, ID 12, is index 2 and becomes
    // index 4 after the two new rows, while -1 means nothing is selected.
    QCOMPARE(m_grid->selectedRow(), selected > 0 ? selected + 1 : -1);
    if (selected > 0)
        QCOMPARE(m_grid->GetValue("ID"), QString::number(9 + selected));
}

void tst_TBsDataGrid::copyCellPutsSelectedRowsOnClipboard()
{
    m_grid->setMultiSelect(true);
    refresh(QString());
    for (int row : {1, 2, 4})
        m_grid->SetRowState(row, true);

    // A point in the NAME column. The column under the popup point decides which cell Copy takes.
    const QPoint nameColumn(m_grid->horizontalHeader()->sectionViewportPosition(1) + 3, 3);
    QMenu *menu = m_grid->preparePopup(nameColumn);
    QAction *copy = nullptr;
    for (QAction *action : menu->actions())
        copy = action->text() == QLatin1String("&Copy cell") ? action : copy;
    QVERIFY(copy);
    copy->trigger();

    // Rows 1, 2 and 4, counted from 1, are ADAMS, BAKER and DAVIS, each followed by CR LF.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ADAMS\r\nBAKER\r\nDAVIS\r\n"));
}

void tst_TBsDataGrid::viewCellContentShowsGatheredText()
{
    refresh(QString());
    m_grid->SetRowState(2, true);
    // The popup is prepared over the NAME column, so the content gathered is BAKER's name.
    m_grid->preparePopup(QPoint(m_grid->horizontalHeader()->sectionViewportPosition(1) + 3, 3));
    QString shown;
    // The hook reads the memo text and accepts without showing anything.
    Dialogs::setModalHook([&](QDialog *dialog) {
        auto *box = qobject_cast<TEditForm *>(dialog);
        shown = box ? box->Memo()->toPlainText() : QString();
        return int(QDialog::Accepted);
    });
    m_grid->DisplayCellContent();
    QCOMPARE(shown, QStringLiteral("BAKER\n"));
}

void tst_TBsDataGrid::popupItemsAreAddedOnce_data()
{
    QTest::addColumn<bool>("toolMenu");
    QTest::addColumn<bool>("customize");
    QTest::addColumn<QStringList>("expected");
    // Empty captions are separators. The tool menu's own item comes first, and Customize and its
    // separator appear only when customizing is allowed.
    QTest::newRow("tool menu") << true << true
                               << QStringList{"Refresh", "", "&Copy cell", "&View cell content", "", "&Customize"};
    QTest::newRow("own menu") << false << true
                              << QStringList{"&Copy cell", "&View cell content", "", "&Customize"};
    QTest::newRow("no customizing") << false << false
                                    << QStringList{"&Copy cell", "&View cell content"};
}

void tst_TBsDataGrid::popupItemsAreAddedOnce()
{
    QFETCH(bool, toolMenu);
    QFETCH(bool, customize);
    QFETCH(QStringList, expected);
    QMenu menu;
    if (toolMenu) {
        menu.addAction("Refresh");
        m_grid->setPopupMenu(&menu);
    }
    m_grid->allowCustomizeMenuOption = customize;
    refresh(QString());

    m_grid->preparePopup(QPoint(3, 3));
    // The popup is prepared a second time, and each item must still appear once.
    QMenu *popup = m_grid->preparePopup(QPoint(3, 3));

    QStringList captions;
    for (QAction *action : popup->actions())
        captions << action->text();
    QCOMPARE(captions, expected);
}

void tst_TBsDataGrid::widthIsSavedOnlyWithLayoutFile_data()
{
    QTest::addColumn<QString>("dlo");
    QTest::addColumn<bool>("written");
    QTest::newRow("with layout file") << QStringLiteral("GRID.DLO") << true;
    // A name that is blank after trimming counts as no layout file.
    QTest::newRow("blank layout name") << QStringLiteral("  ") << false;
}

void tst_TBsDataGrid::widthIsSavedOnlyWithLayoutFile()
{
    QFETCH(QString, dlo);
    QFETCH(bool, written);
    writeLayout();
    refresh(QStringLiteral("GRID.DLO"));
    // The layout is loaded from GRID.DLO, then the name is changed, so the resize saves under the
    // new name or not at all.
    m_grid->DloPath = dlo;
    const QString before = readFile(layoutPath());

    dragSection(0, 222);

    const QString after = readFile(layoutPath());
    QCOMPARE(after.contains("WIDTH=222"), written);
    if (!written)
        QCOMPARE(after, before);
}

// A click on a heading sorts and writes nothing, however the headings widened their
// columns; a resize writes the width of the column resized and no other.
void tst_TBsDataGrid::sortWritesNothingAndAResizeOnlyItsWidth()
{
    writeLayout("[COLUMNS]\r\n"
                "NAME=NAME\r\nDESC=The customer's full name as the host keeps it\r\nWIDTH=20\r\nVISIBLE=TRUE\r\n"
                "NAME=CODE\r\nDESC=Status\r\nWIDTH=70\r\nVISIBLE=TRUE\r\n");
    // These are the exact bytes installed, compared again after the sort.
    const QByteArray installed = readBytes(layoutPath());
    refresh();
    QVERIFY(m_grid->columnWidth(0) > 20); // as wide as its heading
    clickHeading(0);
    clickHeading(1);
    // The second click sorted CODE descending, so X comes first.
    QCOMPARE(column(1).first(), QStringLiteral("X")); // sorted on CODE, descending
    QCOMPARE(readBytes(layoutPath()), installed);

    dragSection(1, 90);
    const QString file = readFile(layoutPath());
    // NAME keeps the 20 from the file, not the width its heading needs; only CODE's width becomes
    // 90.
    QVERIFY2(file.contains("WIDTH=20\r\n") && file.contains("WIDTH=90\r\n"), qPrintable(file));
    // Neither the sort nor the resize showed a message.
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_TBsDataGrid::damagedLayoutIsNeverWrittenOver_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::newRow("a control byte in a line")
        << QByteArray("[COLUMNS]\r\nNAME=NAME\r\nDESC=Customer name\r\nWIDTH=150\r\nVISIBLE=TRUE\r\n"
                      "NAME=CODE\r\nDESC=St\x01tus\r\nWIDTH=70\r\nVISIBLE=TRUE\r\n"
                      "NAME=ID\r\nDESC=Number\r\nWIDTH=40\r\nVISIBLE=TRUE\r\n");
    QTest::newRow("a width that is no number")
        << QByteArray("[COLUMNS]\r\nNAME=NAME\r\nDESC=Customer name\r\nWIDTH=150\r\nVISIBLE=TRUE\r\n"
                      "NAME=CODE\r\nDESC=Status\r\nWIDTH=wide\r\nVISIBLE=TRUE\r\n");
}

// What was read of a damaged layout file is not the layout: a resize, Customize with
// Save and a sort leave the file byte for byte as it was.
void tst_TBsDataGrid::damagedLayoutIsNeverWrittenOver()
{
    QFETCH(QByteArray, layout);
    writeLayout(layout.constData());
    refresh();
    // Loading a damaged file shows exactly one message.
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains("is damaged") && m_boxes->texts.first().endsWith("Nothing is saved over it."),
             qPrintable(m_boxes->texts.first()));

    dragSection(0, 222);
    QCOMPARE(readBytes(layoutPath()), layout);
    // The resize writes nothing and shows no further message.
    QCOMPARE(m_boxes->texts.size(), 1);

    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show();
        dialog->findChild<QPushButton *>("Button8")->click(); // Save
        return dialog->result();
    });
    m_grid->EditValue();
    QCOMPARE(readBytes(layoutPath()), layout);
    // Save in Customize shows exactly one more message, naming the file.
    QCOMPARE(m_boxes->texts.size(), 2);
    QCOMPARE(m_boxes->texts.last(), "The layout was not saved: the layout file " + layoutPath()
                                        + " could not be read, and is left as it is.");

    clickHeading(0);
    QCOMPARE(readBytes(layoutPath()), layout);
    // The sort writes nothing and says nothing.
    QCOMPARE(m_boxes->texts.size(), 2);
}

void tst_TBsDataGrid::customizeHidesAndMovesColumns()
{
    refresh(QStringLiteral("GRID.DLO"));
    // No layout file exists after init, and refresh adds all columns only for a blank name, so
    // they are added here.
    m_grid->AddAllColumns();
    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show(); // runs its activation
        auto *list = dialog->findChild<QListWidget *>("ColumnList");
        list->item(1)->setCheckState(Qt::Unchecked); // NAME
        list->setCurrentRow(2);
        dialog->findChild<QPushButton *>("Button1")->click(); // CODE up, before NAME
        dialog->findChild<QPushButton *>("Button8")->click(); // Save
        return dialog->result();
    });
    m_grid->EditValue();

    // NAME is hidden, which leaves ID and CODE, with CODE in section 1.
    QCOMPARE(m_grid->model()->columnCount(), 2);
    QCOMPARE(column(1), (QStringList{"A", "X", "A", "B", "X"}));
    const QString file = readFile(layoutPath());
    const qsizetype id = file.indexOf("NAME=ID");
    const qsizetype code = file.indexOf("NAME=CODE");
    const qsizetype name = file.indexOf("NAME=NAME");
    // The file keeps every column, hidden ones included, in the new order ID, CODE, NAME.
    QVERIFY(id >= 0 && id < code && code < name);
    // NAME's entry is the last, so the text from NAME=NAME to the end holds only its own settings.
    QVERIFY(file.mid(name).contains("VISIBLE=FALSE"));
}

void tst_TBsDataGrid::cancelledCustomizeChangesNothing()
{
    writeLayout();
    refresh();
    // The loaded layout is written first, so the comparison sees the grid's own file format rather
    // than kLayout's.
    m_grid->SaveDloFormat();
    const QString before = readFile(layoutPath());
    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show();
        auto *list = dialog->findChild<QListWidget *>("ColumnList");
        list->setCurrentRow(2);
        dialog->findChild<QPushButton *>("Button1")->click(); // moves at once in memory
        dialog->findChild<QPushButton *>("Button3")->click(); // Cancel
        return dialog->result();
    });
    m_grid->EditValue();

    // The move made in memory is undone, and NAME's heading is back in section 0.
    QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Customer name"));
    QCOMPARE(readFile(layoutPath()), before);
    m_grid->SaveDloFormat(); // what a later width change would write
    QCOMPARE(readFile(layoutPath()), before);
}

void tst_TBsDataGrid::getValueWithoutSelectionSaysSo()
{
    refresh(QString());
    QCOMPARE(m_grid->GetValue("NAME"), QString());
    // Nothing was selected, so GetValue returns an empty string and shows this message.
    QCOMPARE(m_boxes->texts, QStringList{"No row selected for GetValue function."});
}

void tst_TBsDataGrid::gridWithoutSourceCallsNoHost()
{
    m_grid->SQL.clear();
    m_host->clearLog();
    refresh(QString());
    // With an empty SQL the refresh makes no host call at all and leaves the model empty.
    QVERIFY(m_host->host().calls().isEmpty());
    QCOMPARE(m_grid->model()->rowCount(), 0);
}

void tst_TBsDataGrid::checkBoxesFollowCheckBoxValues()
{
    m_grid->setCheckboxes(true);
    // Rows whose CODE is X are checked: BAKER and EVANS, rows 1 and 4 counted from 0.
    m_grid->fillCheckBoxValues({"CODE", "X"});
    refresh(QString());
    QList<bool> checked;
    for (int row = 0; row < 5; ++row)
        checked << m_grid->isChecked(row);
    QCOMPARE(checked, (QList<bool>{false, true, false, false, true}));
}


// While a refresh waits for the host, the view is never told of rows the result set
// no longer holds: the grid empties before the rows are dropped.
void tst_TBsDataGrid::gridEmptiesBeforeItsRowsAreDropped()
{
    refresh(QString());
    QCOMPARE(m_grid->model()->rowCount(), 5);
    // The host is slowed so that Refresh waits long enough for the ticker to fire.
    m_host->faults().setDelay(200);
    int ticks = 0;
    int rowsAheadOfResults = 0;
    QTimer ticker;
    ticker.setInterval(10);
    // This fires only if Refresh processes events while it waits. Each tick repaints and counts
    // any moment the model reports more rows than the result set holds.
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        m_grid->viewport()->repaint();
        if (m_grid->model()->rowCount() > m_grid->ResultSet()->rowCount())
            ++rowsAheadOfResults;
    });
    ticker.start();
    m_grid->Refresh();
    ticker.stop();

    // At least five ticks show that events ran during the wait.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(rowsAheadOfResults, 0);
    // After the wait the same five rows are back.
    QCOMPARE(m_grid->model()->rowCount(), 5);
}

// The grid's window is closed while the host takes its time: the wait still ends,
// nothing reaches the destroyed result set, and the connection stays in step.
void tst_TBsDataGrid::gridDestroyedDuringRefreshEndsCleanly()
{
    auto window = std::make_unique<QWidget>();
    m_grid->setParent(window.get());
    // Released from the unique_ptr, the grid is now owned by the window. The QPointer becomes null
    // when the window deletes it, and cleanup then has nothing to reset.
    QPointer<TBsDataGrid> grid = m_grid.release();
    window->show();
    m_host->faults().setDelay(300);
    m_host->clearLog();
    // The window, and with it the grid, is destroyed in the middle of the delayed refresh.
    QTimer::singleShot(50, [&] { window.reset(); });
    grid->Refresh();

    QVERIFY(!grid);
    QVERIFY(!Application::inputFilter());
    // Only the one statement reached the host.
    QCOMPARE(m_host->host().statements(), QStringList{kSelect});

    m_host->faults().setDelay(0);
    TBsResults results;
    results.BsComm = m_host->connection();
    results.SqlPath = true;
    // A new result set on the same connection runs the same statement. Getting all five rows shows
    // that the connection was left ready for the next call.
    results.SqlStmt = kSelect;
    results.Refresh();
    QCOMPARE(results.rowCount(), 5);
}

QTEST_MAIN(tst_TBsDataGrid)
#include "tst_TBsDataGrid.moc"
