#include "clientshell/widgets/GridCellDelegate.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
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

QTEST_MAIN(tst_GridCellDelegate)
#include "tst_GridCellDelegate.moc"
