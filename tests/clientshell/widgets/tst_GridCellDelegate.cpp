#include "clientshell/widgets/GridCellDelegate.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"

#include <QApplication>
#include <QBackingStore>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QtTest>

namespace {

struct Column
{
    const char *name;
    int type;
    int width;
};

// Names, numbers (right-aligned, one too wide for its column), a text cut short, a
// text beyond Latin-1 and one with letters that reach high and low.
const Column kColumns[] = {
    {"NAME", Wire::RemoteChar, 90},
    {"AMOUNT", Wire::RemoteLong, 60},
    {"NOTE", Wire::RemoteChar, 70},
    {"GREEK", Wire::RemoteChar, 80},
    {"MARKS", Wire::RemoteChar, 90},
};

// Latin-1 bytes, as host values come; GREEK's codes are shown mapped to texts beyond it.
const char *const kRows[][5] = {
    {"ADAMS", "12", "Short", "O", "\xc5ngstr\xf6m"},
    {"BAKER", "-4031.25", "A note far too long to show whole", "A", "gjpqy|"},
    {"CLARK", "174290521037", "Cut here, surely", "plain", "\xc9t\xe9 \xff"},
    {"DAVIS", "7", "", "E", "WWWWWWWWWWWWWWWW"},
    {"EVANS", "1000000", "Ok", "O", "ijl"},
    {"FROST", "0.5", "Two  blanks", "Z", "Q_"},
};
constexpr int kRowCount = int(std::size(kRows));

std::unique_ptr<TBsResults> fixtureRows()
{
    auto results = std::make_unique<TBsResults>();
    for (int c = 0; c < int(std::size(kColumns)); ++c) {
        results->describeField(QString::fromLatin1(kColumns[c].name), kColumns[c].type, 40, c, 13);
        results->ColList.back()->Visible = true;
        results->ColList.back()->DspWidth = kColumns[c].width;
    }
    TBsColumn &greek = *results->ColList[3];
    greek.ValueList = QStringList{"O", "A", "E", "Z"};
    greek.SubstList = QStringList{QStringLiteral("\u03a9mega"), QStringLiteral("\u03b1\u03b2\u03b3 \u20ac"),
                                  QStringLiteral("\u20ac 5"), QStringLiteral("\u0416\u00e9")};
    RowStore rows;
    for (const auto &row : kRows) {
        QByteArrayView values[std::size(kColumns)];
        for (size_t c = 0; c < std::size(kColumns); ++c)
            values[c] = row[c];
        rows.appendRow(values, int(std::size(kColumns)));
    }
    results->appendRows(std::move(rows));
    return results;
}

// Names to sort by, beside a status every row shares and texts cut short to the same
// start: after a sort, only the names and numbers look other than they did.
std::unique_ptr<TBsResults> sortRows()
{
    auto results = std::make_unique<TBsResults>();
    const char *const names[] = {"NAME", "STATUS", "MEMBER", "AMOUNT"};
    for (int c = 0; c < 4; ++c) {
        results->describeField(QString::fromLatin1(names[c]), c == 3 ? Wire::RemoteLong : Wire::RemoteChar, 60, c,
                               13);
        results->ColList.back()->Visible = true;
        results->ColList.back()->DspWidth = 90;
    }
    RowStore rows;
    // Sorted by name or by amount, no row stays in its place.
    const char *const people[] = {"EVANS", "ADAMS", "DAVIS", "BAKER", "CLARK", "FROST"};
    const int amounts[] = {5, 40, 12, 33, 7, 21};
    for (int r = 0; r < 6; ++r) {
        const QByteArray member = "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/PGM" + QByteArray::number(r) + ".MBR";
        const QByteArray amount = QByteArray::number(amounts[r]);
        const QByteArrayView values[] = {people[r], "ACTIVE", member, amount};
        rows.appendRow(values, 4);
    }
    results->appendRows(std::move(rows));
    return results;
}

// Four rows that each show `text`, in a text column or a number column; a text beyond
// Latin-1 is shown through the column's substitutions, as host codes are.
std::unique_ptr<TBsResults> rowsShowing(const QString &text, bool number, int width)
{
    auto results = std::make_unique<TBsResults>();
    results->describeField(QStringLiteral("VALUE"), number ? Wire::RemoteLong : Wire::RemoteChar, 40, 0, 13);
    TBsColumn &column = *results->ColList.back();
    column.Visible = true;
    column.DspWidth = width;
    QByteArray stored = text.toLatin1();
    if (QString::fromLatin1(stored) != text) {
        stored = "X";
        column.ValueList = QStringList{QStringLiteral("X")};
        column.SubstList = QStringList{text};
    }
    RowStore rows;
    for (int r = 0; r < 4; ++r) {
        const QByteArrayView values[] = {stored};
        rows.appendRow(values, 1);
    }
    results->appendRows(std::move(rows));
    return results;
}

// Two rows, keyed "B" and "A", showing `first` and `second`: sorted by the key one way
// and then the other, the rows trade places.
std::unique_ptr<TBsResults> tradingRows(const QByteArray &first, const QByteArray &second, bool number)
{
    auto results = std::make_unique<TBsResults>();
    results->describeField(QStringLiteral("KEY"), Wire::RemoteChar, 10, 0, 13);
    results->describeField(QStringLiteral("VALUE"), number ? Wire::RemoteLong : Wire::RemoteChar, 40, 1, 13);
    for (const auto &column : results->ColList) {
        column->Visible = true;
        column->DspWidth = 110;
    }
    RowStore rows;
    const QByteArrayView firstRow[] = {"B", first};
    const QByteArrayView secondRow[] = {"A", second};
    rows.appendRow(firstRow, 2);
    rows.appendRow(secondRow, 2);
    results->appendRows(std::move(rows));
    return results;
}

// The pixels the window holds for `widget` now, as the screen shows them.
QImage shownPixels(QWidget *widget)
{
    QBackingStore *store = widget->window()->backingStore();
    if (!store || store->paintDevice()->devType() != QInternal::Image)
        return QImage();
    const QImage &window = *static_cast<const QImage *>(store->paintDevice());
    const qreal ratio = window.devicePixelRatio();
    const QRect place(widget->mapTo(widget->window(), QPoint()) * ratio, widget->size() * ratio);
    return window.copy(place).convertToFormat(QImage::Format_ARGB32);
}

// Gathers what a widget is asked to paint.
class PaintedArea : public QObject
{
public:
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

QIcon square(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// The grid's cells as the user sees them, against pictures of the same grids painted
// by the grid's earlier drawing code, which painted each cell through the style and
// its own clip: the faster painting must not move a pixel.
class tst_GridCellDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gridLooksAsItDid_data();
    void gridLooksAsItDid();
    void sortRepaintsTheCellsItChanges_data();
    void sortRepaintsTheCellsItChanges();
    void cellsPaintAsTheStandardDelegate_data();
    void cellsPaintAsTheStandardDelegate();
    void sortLeavesNoStalePixels_data();
    void sortLeavesNoStalePixels();

private:
    std::unique_ptr<TBsResults> m_results;
    std::unique_ptr<TBsDataGrid> m_grid;
};

// The pictures were painted in the Fusion style with DejaVu Sans (installed with the
// project's packages); another font draws other pixels.
void tst_GridCellDelegate::initTestCase()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(font);
    if (QFontInfo(font).family() != QLatin1String("DejaVu Sans"))
        QSKIP("DejaVu Sans is not installed: the pictures were painted with it");
}

void tst_GridCellDelegate::init()
{
    m_results = fixtureRows();
    m_grid = std::make_unique<TBsDataGrid>();
    m_grid->resize(520, 150);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void tst_GridCellDelegate::cleanup()
{
    m_grid.reset();
    m_results.reset();
}

void tst_GridCellDelegate::gridLooksAsItDid_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("selectedRow"); // rows count from 1; 0 for none
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("checks");
    QTest::addColumn<bool>("images");
    QTest::addColumn<int>("noteWidth"); // as the user made it; 0 as laid out
    QTest::newRow("plain") << "plain" << 0 << false << false << false << false << 0;
    QTest::newRow("selected row, focus cell") << "selected" << 2 << true << false << false << false << 0;
    QTest::newRow("alternate colours") << "alternate" << 4 << false << true << false << false << 0;
    QTest::newRow("check boxes and images") << "decorated" << 3 << true << false << true << true << 0;
    QTest::newRow("column narrower than an ellipsis") << "narrow" << 1 << false << false << false << false << 7;
}

void tst_GridCellDelegate::gridLooksAsItDid()
{
    QFETCH(QString, picture);
    QFETCH(int, selectedRow);
    QFETCH(bool, focus);
    QFETCH(bool, alternate);
    QFETCH(bool, checks);
    QFETCH(bool, images);
    QFETCH(int, noteWidth);
    if (images) {
        m_grid->setSmallImages({square(Qt::darkGreen), square(Qt::red)});
        m_grid->OnSelectBitmap = [](TBsDataGrid *, const TBsRow &, int &index) { index = 1; };
    }
    m_grid->setAlternatingRowColors(alternate);
    m_grid->Exchange(QString(), m_results.get(), false);
    if (checks) {
        m_grid->setCheckboxes(true);
        for (int row = 0; row < kRowCount; row += 2)
            m_grid->model()->setData(m_grid->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    if (noteWidth > 0) {
        m_grid->horizontalHeader()->setMinimumSectionSize(1);
        m_grid->setColumnWidth(2, noteWidth);
    }
    if (selectedRow > 0)
        m_grid->SetRowState(selectedRow, true);
    if (focus) {
        m_grid->setCurrentIndex(m_grid->model()->index(selectedRow - 1, 1));
        m_grid->activateWindow();
        m_grid->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        QTRY_VERIFY(m_grid->hasFocus());
    }
    // The first paint widens the number column; the picture is of the grid after it.
    m_grid->grab();
    const int widest = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("174290521037"));
    QTRY_VERIFY(m_grid->columnWidth(1) > widest);
    QCoreApplication::processEvents(); // the layout after the widening
    const QImage shown = m_grid->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    const QString expectedPath = QStringLiteral(SRCDIR "/data/grid_%1.png").arg(picture);
    const QImage expected(expectedPath);
    QVERIFY2(!expected.isNull(), qPrintable(expectedPath));
    if (shown != expected.convertToFormat(QImage::Format_ARGB32)) {
        const QString shownPath = QDir::temp().filePath(QStringLiteral("grid_%1_shown.png").arg(picture));
        shown.save(shownPath);
        QFAIL(qPrintable(QStringLiteral("the grid differs from %1; it was saved as %2").arg(expectedPath, shownPath)));
    }
}

void tst_GridCellDelegate::sortRepaintsTheCellsItChanges_data()
{
    QTest::addColumn<int>("selectedRow"); // rows count from 1; 0 for none
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<int>("sortedColumn");
    QTest::newRow("by name") << 0 << false << 0;
    QTest::newRow("by number, alternate colours") << 0 << true << 3;
    QTest::newRow("a selected row, which the sort clears") << 2 << false << 0;
}

// A sort repaints the cells that look other than they did, and the window then shows
// what a full paint shows: the shared status and the texts cut to the same start are
// left as they are, unless their row's look changed.
void tst_GridCellDelegate::sortRepaintsTheCellsItChanges()
{
    QFETCH(int, selectedRow);
    QFETCH(bool, alternate);
    QFETCH(int, sortedColumn);
    const std::unique_ptr<TBsResults> rows = sortRows();
    m_grid->setAlternatingRowColors(alternate);
    m_grid->Exchange(QString(), rows.get(), false);
    m_grid->setColumnWidth(2, 120);
    // The first sort shows the sort mark, and the headings make room for it.
    emit m_grid->horizontalHeader()->sectionClicked(sortedColumn == 0 ? 3 : 0);
    if (selectedRow > 0)
        m_grid->SetRowState(selectedRow, true);
    QTRY_VERIFY(m_grid->columnWidth(2) == 120 && !shownPixels(m_grid->viewport()).isNull());
    QTest::qWait(50);
    m_grid->viewport()->repaint();

    PaintedArea painted(m_grid->viewport());
    emit m_grid->horizontalHeader()->sectionClicked(sortedColumn);
    QTRY_VERIFY(!painted.region.isEmpty());
    QCoreApplication::processEvents();

    const QRect viewport = m_grid->viewport()->rect();
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRect cell = m_grid->visualRect(m_grid->model()->index(row, column));
            const bool kept = (column == 1 || column == 2) && row != selectedRow - 1;
            QVERIFY2(painted.region.intersects(cell) != kept,
                     qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
        }
    }
    QVERIFY(!painted.region.intersects(QRect(m_grid->visualRect(m_grid->model()->index(0, 3)).right() + 1, 0,
                                             viewport.width(), viewport.height())));
    const QImage shown = shownPixels(m_grid->viewport());
    m_grid->viewport()->repaint();
    QCOMPARE(shown, shownPixels(m_grid->viewport()));
}

void tst_GridCellDelegate::cellsPaintAsTheStandardDelegate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<int>("selectedRow"); // rows count from 1; 0 for none
    QTest::newRow("name") << "CUSTOMER01" << false << 120 << false << 0;
    QTest::newRow("letter pairs") << "AVATAR WAVE Tyl" << false << 140 << false << 0;
    QTest::newRow("cut short") << "A note far too long to show whole" << false << 90 << false << 0;
    QTest::newRow("cut short, selected, alternate") << "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE" << false << 100
                                                    << true << 2;
    QTest::newRow("number, right-aligned") << "-1234567.89" << true << 120 << false << 0;
    QTest::newRow("number too wide, widened") << "174290521037" << true << 40 << true << 3;
    QTest::newRow("selected row") << "ADAMS" << false << 80 << false << 2;
    QTest::newRow("alternate colours") << "BAKER" << false << 80 << true << 0;
    QTest::newRow("letters past ASCII") << QString::fromLatin1("\xc5ngstr\xf6m \xc9t\xe9 \xff") << false << 120
                                        << true << 4;
    QTest::newRow("beyond Latin-1, selected") << QStringLiteral("\u03a9mega \u20ac 5") << false << 100 << false << 1;
    QTest::newRow("beyond Latin-1, cut short") << QStringLiteral("\u0416\u00e9 \u03b1\u03b2\u03b3 far too long")
                                               << false << 70 << true << 0;
}

// The grid's own painting of a plain cell, with its glyphs blended straight into the
// window where it can, gives the pixels Qt's standard delegate gives the same cells:
// the panel through the style, the text drawn and cut short by the painter.
void tst_GridCellDelegate::cellsPaintAsTheStandardDelegate()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(int, width);
    QFETCH(bool, alternate);
    QFETCH(int, selectedRow);
    const std::unique_ptr<TBsResults> rows = rowsShowing(text, number, width);
    m_grid->setAlternatingRowColors(alternate);
    m_grid->Exchange(QString(), rows.get(), false);
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->setColumnWidth(0, width);
    if (selectedRow > 0)
        m_grid->SetRowState(selectedRow, true);
    // A number cut short widens its column at its first paint; both paint the grid after.
    m_grid->viewport()->repaint();
    QCoreApplication::processEvents();
    m_grid->viewport()->repaint();
    const QImage ours = shownPixels(m_grid->viewport());

    m_grid->setItemDelegate(new QStyledItemDelegate(m_grid.get()));
    m_grid->viewport()->repaint();
    const QImage theirs = shownPixels(m_grid->viewport());

    QVERIFY(!ours.isNull());
    QVERIFY(m_grid->columnWidth(0) >= width);
    if (ours != theirs) {
        const QString oursPath = QDir::temp().filePath(QStringLiteral("cells_ours.png"));
        const QString theirsPath = QDir::temp().filePath(QStringLiteral("cells_standard.png"));
        ours.save(oursPath);
        theirs.save(theirsPath);
        QFAIL(qPrintable(QStringLiteral("the cells differ: saved as %1 and %2").arg(oursPath, theirsPath)));
    }
}

void tst_GridCellDelegate::sortLeavesNoStalePixels_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("current");
    QTest::newRow("a longer text sharing its date") << QByteArray("2026-03-14-10.22.31") << QByteArray("2026-03-14")
                                                   << false << false << false;
    QTest::newRow("glyphs of other widths after a shared beginning")
        << QByteArray("ABCiiiiX") << QByteArray("ABCmmmmX") << false << false << false;
    QTest::newRow("right-aligned numbers of other lengths") << QByteArray("12345") << QByteArray("9") << true << false
                                                           << false;
    QTest::newRow("numbers sharing their last digits") << QByteArray("-4031.25") << QByteArray("131.25") << true
                                                      << false << false;
    QTest::newRow("texts cut short at other places") << QByteArray("A note far too long to show whole")
                                                    << QByteArray("WWWWWWWWWWWWWWWWWWWW") << false << false << false;
    QTest::newRow("alternate colours") << QByteArray("2026-03-14-10.22") << QByteArray("2026-03-19-17.02") << false
                                       << true << false;
    QTest::newRow("the current cell, framed") << QByteArray("123456/QUSER/QZDASOINIT")
                                              << QByteArray("123457/QUSER/QZRCSRVS") << false << false << true;
}

// Whatever the texts that trade places share, the window after the sort holds what a
// full paint of the grid holds: no pixel of the texts before is left.
void tst_GridCellDelegate::sortLeavesNoStalePixels()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, number);
    QFETCH(bool, alternate);
    QFETCH(bool, current);
    const std::unique_ptr<TBsResults> rows = tradingRows(first, second, number);
    m_grid->setAlternatingRowColors(alternate);
    m_grid->Exchange(QString(), rows.get(), false);
    emit m_grid->horizontalHeader()->sectionClicked(0); // descending: as stored
    if (current) {
        m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
        m_grid->activateWindow();
        m_grid->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        QTRY_VERIFY(m_grid->hasFocus());
    }
    QTRY_VERIFY(!shownPixels(m_grid->viewport()).isNull());
    QTest::qWait(50);
    m_grid->viewport()->repaint();
    const QImage before = shownPixels(m_grid->viewport());

    emit m_grid->horizontalHeader()->sectionClicked(0);
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(), QString::fromLatin1(second));
    const QImage shown = shownPixels(m_grid->viewport());
    QVERIFY(shown != before);
    m_grid->viewport()->repaint();
    QCOMPARE(shown, shownPixels(m_grid->viewport()));
}

QTEST_MAIN(tst_GridCellDelegate)
#include "tst_GridCellDelegate.moc"
