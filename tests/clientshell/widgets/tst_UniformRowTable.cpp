/*
 * Tests UniformRowTable, a table view whose rows share one height, over a model of a million rows.
 * CountingModel keeps its rows only as a count and tallies how many display texts are asked for.
 * init sets 20-pixel rows and whole-row selection, shows a 400 by 300 table, then resets the model
 * to a million rows. page() is the number of whole rows that fit in the viewport, and top() is the
 * scroll bar value, which the tests read as the index of the first visible row. The tests check
 * the header holds no sections, scrolling and key moves, hit testing, resize, and that only
 * visible cells are asked for.
 */
#include "clientshell/widgets/UniformRowTable.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

// Rows that tell their place, kept as a count only; counts the texts asked for.
class CountingModel : public QAbstractTableModel
{
public:
    // Only top-level rows exist, and each has four columns.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Only display requests are counted. The counter is mutable because data() is const.
        ++textsAsked;
        // Each cell's text is "row/column", for example "5/2".
        return QStringLiteral("%1/%2").arg(index.row()).arg(index.column());
    }
    // The rows from `first` to `last` hold other values (a sort, say).
    void changeRows(int first, int last) { emit dataChanged(index(first, 0), index(last, 3)); }
    // A reset makes the view recompute from the new count instead of receiving a row insert
    // notice.
    void setRows(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    mutable int textsAsked = 0;

private:
    int m_rows = 0;
};

constexpr int Rows = 1'000'000;

} // namespace

class tst_UniformRowTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepsNoSectionPerRow();
    void scrollToPlacesTheRow_data();
    void scrollToPlacesTheRow();
    void keysMoveTheCurrentRow_data();
    void keysMoveTheCurrentRow();
    void clickSelectsTheRowUnderIt();
    void scrollPlaceSurvivesResize();
    void repaintAsksForVisibleCellsOnly();
    void changedRowsAreRepainted_data();
    void changedRowsAreRepainted();

private:
    // Rounded down, so a partly shown row at the bottom is not counted. For example, a 280-pixel
    // viewport with 20-pixel rows gives 14.
    int page() const { return m_table->viewport()->height() / m_table->verticalHeader()->defaultSectionSize(); }
    // The scroll value counts rows, not pixels, as the resize test confirms with indexAt.
    int top() const { return m_table->verticalScrollBar()->value(); }

    std::unique_ptr<UniformRowTable> m_table;
    std::unique_ptr<CountingModel> m_model;
};

void tst_UniformRowTable::init()
{
    m_model = std::make_unique<CountingModel>();
    m_table = std::make_unique<UniformRowTable>();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setModel(m_model.get());
    m_table->resize(400, 300);
    m_table->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
    m_model->setRows(Rows);
    // Lets the view handle layout deferred after the reset before any test reads the scroll bar.
    QCoreApplication::processEvents();
}

void tst_UniformRowTable::cleanup()
{
    // The table is destroyed first because it still points at the model.
    m_table.reset();
    m_model.reset();
}

void tst_UniformRowTable::keepsNoSectionPerRow()
{
    // Even with a million rows the header holds no sections, and the scroll range is counted in
    // rows: its maximum is Rows - page() and its step is one page.
    QCOMPARE(m_table->verticalHeader()->count(), 0);
    QCOMPARE(m_table->verticalScrollBar()->maximum(), Rows - page());
    QCOMPARE(m_table->verticalScrollBar()->pageStep(), page());
    m_model->setRows(10);
    QCoreApplication::processEvents();
    QCOMPARE(m_table->verticalHeader()->count(), 0);
    // With 10 rows the maximum is 10 - page(), or 0 once all 10 fit in the viewport.
    QCOMPARE(m_table->verticalScrollBar()->maximum(), 10 > page() ? 10 - page() : 0);
}

void tst_UniformRowTable::scrollToPlacesTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("placeFromTop"); // the row's place in the viewport; -1: the last one

    QTest::newRow("far row, made visible at the bottom") << 500'000 << int(QAbstractItemView::EnsureVisible) << -1;
    QTest::newRow("at the top") << 500'000 << int(QAbstractItemView::PositionAtTop) << 0;
    QTest::newRow("at the bottom") << 500'000 << int(QAbstractItemView::PositionAtBottom) << -1;
    // PositionAtTop cannot scroll past the end, so the last row lands in the last visible place.
    QTest::newRow("the last row") << Rows - 1 << int(QAbstractItemView::PositionAtTop) << -1;
    // PositionAtBottom on row 0 cannot scroll above the start, so the row stays at the top.
    QTest::newRow("the first row") << 0 << int(QAbstractItemView::PositionAtBottom) << 0;
}

void tst_UniformRowTable::scrollToPlacesTheRow()
{
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, placeFromTop);
    const QModelIndex index = m_model->index(row, 2);
    m_table->scrollTo(index, QAbstractItemView::ScrollHint(hint));

    // row - top() is the row's place in the viewport, and -1 in the data stands for the last whole
    // row, page() - 1.
    QCOMPARE(row - top(), placeFromTop < 0 ? page() - 1 : placeFromTop);
    const QRect rect = m_table->visualRect(index);
    QVERIFY(m_table->viewport()->rect().contains(rect));
    // The cell's rectangle must lie inside the viewport and map back to the same index at its
    // centre.
    QCOMPARE(m_table->indexAt(rect.center()), index);
}

void tst_UniformRowTable::keysMoveTheCurrentRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to"); // -1: a page further

    QTest::newRow("down") << 7 << int(Qt::Key_Down) << int(Qt::NoModifier) << 8;
    QTest::newRow("up at the first row stays") << 0 << int(Qt::Key_Up) << int(Qt::NoModifier) << 0;
    QTest::newRow("down at the last row stays") << Rows - 1 << int(Qt::Key_Down) << int(Qt::NoModifier) << Rows - 1;
    // From row 7, Page Down is expected to land at 7 + page().
    QTest::newRow("page down") << 7 << int(Qt::Key_PageDown) << int(Qt::NoModifier) << -1;
    QTest::newRow("control end") << 7 << int(Qt::Key_End) << int(Qt::ControlModifier) << Rows - 1;
    QTest::newRow("control home") << 900'000 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
}

void tst_UniformRowTable::keysMoveTheCurrentRow()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);
    m_table->setCurrentIndex(m_model->index(from, 1));
    QTest::keyClick(m_table.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const int expected = to < 0 ? from + page() : to;
    QCOMPARE(m_table->currentIndex().row(), expected);
    QCOMPARE(m_table->currentIndex().column(), 1);
    // Besides moving, the new current row must lie between top() and top() + page() - 1.
    QVERIFY(expected >= top() && expected < top() + page()); // and in view
}

void tst_UniformRowTable::clickSelectsTheRowUnderIt()
{
    m_table->verticalScrollBar()->setValue(600'000);
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    // After scrolling to 600000, y = 2 * 20 + 10 = 50 falls in the middle of the third visible
    // row, so row 600002 is selected.
    QTest::mouseClick(m_table->viewport(), Qt::LeftButton, {}, QPoint(30, 2 * rowHeight + rowHeight / 2));

    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.front().row(), 600'002);
}

void tst_UniformRowTable::scrollPlaceSurvivesResize()
{
    m_table->verticalScrollBar()->setValue(123'456);
    m_table->resize(500, 400);
    QCoreApplication::processEvents();
    // After a resize the top row stays 123456, and the point (5, 5) still hits it.
    QCOMPARE(top(), 123'456);
    QCOMPARE(m_table->indexAt(QPoint(5, 5)).row(), 123'456);
}

void tst_UniformRowTable::repaintAsksForVisibleCellsOnly()
{
    m_table->verticalScrollBar()->setValue(Rows - page());
    QCoreApplication::processEvents();
    m_model->textsAsked = 0;
    m_table->viewport()->repaint();

    // page() + 1 rows allows for one partly shown row at the bottom, with four cells each.
    const int visibleCells = (page() + 1) * m_model->columnCount();
    QVERIFY2(m_model->textsAsked > 0 && m_model->textsAsked <= visibleCells,
             qPrintable(QString::number(m_model->textsAsked)));

    // Below the last row there is nothing to ask for.
    m_model->setRows(3);
    QCoreApplication::processEvents();
    m_model->textsAsked = 0;
    QPixmap canvas(m_table->viewport()->size());
    // Only three rows remain, ending at y = 60. The painted band from y = 100 to 110 lies below
    // every row.
    m_table->viewport()->render(&canvas, QPoint(), QRegion(0, 5 * m_table->verticalHeader()->defaultSectionSize(), 100, 10));
    QCOMPARE(m_model->textsAsked, 0);
}

void tst_UniformRowTable::changedRowsAreRepainted_data()
{
    QTest::addColumn<int>("first"); // from the top of the view
    QTest::addColumn<int>("last");
    // first and last count from the top visible row. Here they reach beyond every real row, and
    // changedRowsAreRepainted clamps them to 0 and Rows - 1.
    QTest::newRow("every row (a sort)") << -5 << Rows;
    QTest::newRow("the rows shown") << 0 << 5;
    QTest::newRow("one row") << 3 << 3;
}

// Each changed row in view is painted again, whatever the rows' headers (which the
// table keeps none of) would say.
void tst_UniformRowTable::changedRowsAreRepainted()
{
    QFETCH(int, first);
    QFETCH(int, last);
    // Scrolling to row 1000 puts the changed rows well away from row 0.
    m_table->verticalScrollBar()->setValue(1000);
    QCoreApplication::processEvents();
    m_model->textsAsked = 0;
    m_model->changeRows(std::max(0, top() + first), std::min(Rows - 1, top() + last));
    QTRY_VERIFY(m_model->textsAsked > 0);
    // At least four texts per changed row in view. For "one row" that is 4 * 1. For "every row"
    // the count min(Rows + 1, page()) gives 4 * page().
    QVERIFY(m_model->textsAsked >= 4 * std::min(last - std::max(first, 0) + 1, page()));
}

QTEST_MAIN(tst_UniformRowTable)
#include "tst_UniformRowTable.moc"
