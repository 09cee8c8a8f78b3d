/*
 * Checks that LatinTextPainter draws text where Qt's own text drawing puts it, and that it
 * declines text it does not handle. Each case draws the same string into the same cell of a white
 * image twice: once through LatinTextPainter::draw, and once through QPainter::drawText after
 * right elision to the cell width. The test then compares the bounding boxes of the non-white
 * pixels. The second set of cases expects draw to return false for text outside Latin-1 or for an
 * underlined font, and to leave the image white so the caller can draw that text itself.
 */
#include "clientshell/widgets/LatinTextPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Cell is inset from the image edges, 4 px on the left and 2 px at the top, and ends at x 123
// inside a 160-pixel-wide image. Ink drawn outside it therefore still lands in the image, where
// Cell.contains can catch it.
const QRect Cell(4, 2, 120, 20);

QImage blank()
{
    QImage image(160, 24, QImage::Format_ARGB32_Premultiplied);
    // Everything that differs from pure white counts as ink, so the image must start fully white.
    image.fill(Qt::white);
    return image;
}

// The box of the pixels that are not white; empty when there are none.
QRect ink(const QImage &image)
{
    // A default QRect is null, and uniting a null rect with a one-pixel rect gives that pixel's
    // rect, so the first non-white pixel starts the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anti-aliased grey edge pixels count as ink too; only exact opaque white is skipped.
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The drawing comes back in the image, and whether draw took the text comes back in *drawn, which
// the first test requires to be true.
QImage drawnByUs(const QString &text, Qt::Alignment alignment, bool *drawn)
{
    QImage image = blank();
    QPainter painter(&image);
    LatinTextPainter latin;
    *drawn = latin.draw(&painter, Cell, alignment, text, QFont());
    return image;
}

// This is the reference drawing: the text is first elided to the cell width, then drawn as a
// single line, so long text is cut the way draw is expected to cut it.
QImage drawnByQt(const QString &text, Qt::Alignment alignment)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setFont(QFont());
    // For example, forty 'W' characters are far wider than 120 pixels, so they come back as a
    // shorter head followed by an ellipsis.
    painter.drawText(Cell, int(alignment) | Qt::TextSingleLine,
                     QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, Cell.width()));
    return image;
}

} // namespace

class tst_LatinTextPainter : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhereTheStandardTextGoes_data();
    void drawsWhereTheStandardTextGoes();
    void leavesOtherTextToTheCaller_data();
    void leavesOtherTextToTheCaller();
};

void tst_LatinTextPainter::drawsWhereTheStandardTextGoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    // Vertical centring is used in both alignments so the top and bottom edges of the two boxes
    // are compared too, not only left and right.
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("name, left") << "CUSTOMER01" << left;
    QTest::newRow("number, right") << "-1234567.89" << right;
    // These are Latin-1 bytes above 0x7F, which fromLatin1 maps to the same code points, so they
    // are still within what draw handles.
    QTest::newRow("letters past ASCII") << QString::fromLatin1("Caf\xe9 \xd6l \xff") << left;
    QTest::newRow("too long, cut short") << QString(40, QLatin1Char('W')) << left;
    QTest::newRow("too long, right") << QString(40, QLatin1Char('8')) << right;
}

// Ours and the standard drawing cover the same pixels within a pixel's rounding.
void tst_LatinTextPainter::drawsWhereTheStandardTextGoes()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    bool drawn = false;
    const QRect ours = ink(drawnByUs(text, Qt::Alignment(alignment), &drawn));
    const QRect standard = ink(drawnByQt(text, Qt::Alignment(alignment)));

    QVERIFY(drawn);
    // A blank reference would leave nothing to compare against, so it must hold ink.
    QVERIFY(!standard.isEmpty());
    QVERIFY(Cell.contains(ours));
    // Each edge may differ by up to two pixels: for example, a left edge of 6 against 4 passes,
    // and 7 against 4 fails.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    // On failure the message shows both boxes as x,y widthxheight.
    QVERIFY2(near(ours.left(), standard.left()) && near(ours.right(), standard.right())
                 && near(ours.top(), standard.top()) && near(ours.bottom(), standard.bottom()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                            .arg(ours.x()).arg(ours.y()).arg(ours.width()).arg(ours.height())
                            .arg(standard.x()).arg(standard.y()).arg(standard.width()).arg(standard.height())));
}

void tst_LatinTextPainter::leavesOtherTextToTheCaller_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("underlined");
    // Omega is U+03A9, above the Latin-1 range that ends at U+00FF.
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u03a9mega") << false;
    QTest::newRow("underlined font") << QStringLiteral("LINK") << true;
}

void tst_LatinTextPainter::leavesOtherTextToTheCaller()
{
    QFETCH(QString, text);
    QFETCH(bool, underlined);
    QFont font;
    font.setUnderline(underlined);
    QImage image = blank();
    QPainter painter(&image);
    LatinTextPainter latin;
    // Declining must happen before anything is drawn, since the image is checked for ink
    // afterwards.
    QVERIFY(!latin.draw(&painter, Cell, Qt::AlignLeft | Qt::AlignVCenter, text, font));
    // Ending the painter first means all drawing has reached the image before it is scanned.
    painter.end();
    QVERIFY(ink(image).isEmpty());
}

QTEST_MAIN(tst_LatinTextPainter)
#include "tst_LatinTextPainter.moc"
