/*
 * Checks GlyphBlitter::draw against QPainter::drawGlyphRun on copies of the same image. Each case
 * builds a Line of glyph indexes and absolute positions from a QRawFont, then paints it both ways
 * over a 320x40 background after the same painter setup. The blitter must either return true and
 * give the painter's exact pixels, or return false and leave the image as it was. Further tests
 * cover the system clip, reuse of one blitter across colours, backgrounds and texts, and a font
 * changed through setFont.
 */
#include "clientshell/widgets/GlyphBlitter.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

// What a case does to the painter before the glyphs are drawn.
using Setup = std::function<void(QPainter &)>;

// Glyphs of a line of Latin-1 text with its letter pairs, at fractional places; pressed
// together by `squeeze` (1 as laid out) so that neighbours' edges share pixels.
struct Line
{
    // The first glyph sits at start and each next one at the previous x plus its kerned advance
    // times squeeze, with y unchanged. For example, an advance of 10.0 with squeeze 0.55 puts the
    // neighbours 5.5 pixels apart, so their edges overlap.
    Line(const QRawFont &font, const QString &text, QPointF start, qreal squeeze)
    {
        const QList<quint32> found = font.glyphIndexesForString(text);
        glyphs.assign(found.cbegin(), found.cend());
        QPointF at = start;
        for (const QPointF &advance : font.advancesForGlyphIndexes(found, QRawFont::KernedAdvances)) {
            positions.push_back(at);
            at.rx() += advance.x() * squeeze;
        }
    }
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
};

QImage background(QImage::Format format, QRgb color)
{
    QImage image(320, 40, format);
    image.fill(color);
    return image;
}

// The line drawn over `before` by Qt's painter in `color`, after `setup`.
QImage drawnByPainter(const QImage &before, const QRawFont &font, const Line &line, const QColor &color,
                      const Setup &setup = {})
{
    // Painting on a copy keeps before unchanged, so the untouched case can be compared against it.
    QImage image = before.copy();
    QPainter painter(&image);
    if (setup)
        setup(painter);
    painter.setPen(color);
    QGlyphRun run;
    run.setRawFont(font);
    run.setRawData(line.glyphs.data(), line.positions.data(), int(line.glyphs.size()));
    // Drawn at the origin because the line's positions are already absolute.
    painter.drawGlyphRun(QPointF(), run);
    return image;
}

// The line drawn over `before` by `blitter` in `color`, after `setup`; `blitted` tells
// whether the blitter drew it.
QImage drawnByBlitter(GlyphBlitter &blitter, const QImage &before, const Line &line, const QColor &color,
                      bool &blitted, const Setup &setup = {})
{
    QImage image = before.copy();
    QPainter painter(&image);
    if (setup)
        setup(painter);
    painter.setPen(color);
    // Same copy, setup and pen as drawnByPainter, so both start from identical painter state; the
    // return value says whether anything was drawn.
    blitted = blitter.draw(&painter, line.glyphs.data(), line.positions.data(), line.glyphs.size());
    return image;
}

} // namespace

// Registers Setup as a metatype, which QTest::addColumn<Setup> and QFETCH need.
Q_DECLARE_METATYPE(Setup)

class tst_GlyphBlitter : public QObject
{
    Q_OBJECT

private slots:
    void drawsThePaintersPixelsOrNothing_data();
    void drawsThePaintersPixelsOrNothing();
    void staysWithinTheSystemClip();
    void keepsEachBlendApartOverManyDraws();
    void forgetsTheMasksOfAnEarlierFont();
};

void tst_GlyphBlitter::drawsThePaintersPixelsOrNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QRgb>("backgroundColor");
    QTest::addColumn<QColor>("penColor");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<qreal>("squeeze");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("drawn");

    const int rgb = QImage::Format_RGB32;
    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    const QRgb white = qRgb(255, 255, 255);
    // A fractional start places every glyph between pixel boundaries rather than on them.
    const QPointF start(3.3, 24.6);
    const Setup none = [](QPainter &) {};
    QTest::newRow("black on white") << rgb << white << QColor(Qt::black) << start << 1.0 << none << true;
    // A whole-pixel translation keeps the glyphs' pixel alignment and is expected to blit, unlike
    // the 0.5 shift further down.
    QTest::newRow("a window's painter, moved") << premultiplied << white << QColor(Qt::black) << start << 1.0
                                               << Setup([](QPainter &p) { p.translate(17, -6); }) << true;
    QTest::newRow("white on a selection") << rgb << qRgb(48, 140, 198) << QColor(Qt::white) << QPointF(0.9, 20.1)
                                          << 1.0 << none << true;
    QTest::newRow("coloured, edges overlapping") << rgb << qRgb(247, 247, 240) << QColor(120, 20, 60)
                                                 << QPointF(5.71, 22.5) << 0.55 << none << true;
    QTest::newRow("lines partly on another colour")
        << rgb << white << QColor(Qt::black) << start << 1.0 << Setup([](QPainter &p) {
               for (int x = 1; x < 320; x += 3)
                   p.fillRect(x, 0, 1, 40, QColor(200, 30, 90));
           }) << true;
    QTest::newRow("over other text") << rgb << white << QColor(20, 60, 120) << start << 0.8 << Setup([](QPainter &p) {
        p.setPen(QColor(230, 120, 0));
        p.drawText(QPointF(4.6, 26.2), QStringLiteral("WWW mmm ### 888 ||| @@@ WWW mmm ### 888"));
    }) << true;
    QTest::newRow("colours whose blends round apart") << rgb << qRgb(129, 128, 3) << QColor(1, 127, 254) << start
                                                      << 1.0 << none << true;
    QTest::newRow("moved by part of a pixel") << rgb << white << QColor(Qt::black) << start << 1.0
                                              << Setup([](QPainter &p) { p.translate(0.5, 0); }) << false;
    QTest::newRow("scaled") << rgb << white << QColor(Qt::black) << start << 1.0
                            << Setup([](QPainter &p) { p.scale(1.5, 1.5); }) << false;
    QTest::newRow("clipped") << rgb << white << QColor(Qt::black) << start << 1.0
                             << Setup([](QPainter &p) { p.setClipRect(0, 0, 300, 40); }) << false;
    QTest::newRow("half transparent") << rgb << white << QColor(0, 0, 0, 128) << start << 1.0 << none << false;
    QTest::newRow("painter half opaque") << rgb << white << QColor(Qt::black) << start << 1.0
                                         << Setup([](QPainter &p) { p.setOpacity(0.5); }) << false;
    QTest::newRow("another blend") << rgb << white << QColor(Qt::black) << start << 1.0
                                   << Setup([](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Xor); })
                                   << false;
    QTest::newRow("image not premultiplied") << int(QImage::Format_ARGB32) << white << QColor(Qt::black) << start
                                             << 1.0 << none << false;
    // Starting at x 150.2, the line runs past the image's 320-pixel width.
    QTest::newRow("past the image's edge") << rgb << white << QColor(Qt::black) << QPointF(150.2, 24.6) << 1.0
                                           << none << false;
    // The first glyph's logical x is -2.5; translate(10, 0) puts it at 7.5 in the image, yet the
    // draw is still expected to be refused.
    QTest::newRow("left of the origin") << rgb << white << QColor(Qt::black) << QPointF(-2.5, 24.6) << 1.0
                                        << Setup([](QPainter &p) { p.translate(10, 0); }) << false;
}

// Where it draws, the image holds exactly what the painter's own glyph run gives; where
// it refuses, the image is untouched.
void tst_GlyphBlitter::drawsThePaintersPixelsOrNothing()
{
    QFETCH(int, format);
    QFETCH(QRgb, backgroundColor);
    QFETCH(QColor, penColor);
    QFETCH(QPointF, start);
    QFETCH(qreal, squeeze);
    QFETCH(Setup, setup);
    QFETCH(bool, drawn);
    const QRawFont font = QRawFont::fromFont(QFont());
    const Line line(font, QString::fromLatin1("AVATAR Wy, fox: 0123456789 \xc9t\xe9 \xff|gj"), start, squeeze);
    const QImage before = background(QImage::Format(format), backgroundColor);

    const QImage byPainter = drawnByPainter(before, font, line, penColor, setup);
    GlyphBlitter blitter;
    blitter.setFont(font);
    bool blitted = false;
    const QImage byBlitter = drawnByBlitter(blitter, before, line, penColor, blitted, setup);

    QCOMPARE(blitted, drawn);
    // The painter must change the image, otherwise the untouched comparison would prove nothing.
    QVERIFY(byPainter != before);
    if (drawn)
        QCOMPARE(byBlitter, byPainter);
    else
        QCOMPARE(byBlitter, before);
}

// A window's painter may paint only the area being repainted: glyphs reaching past it
// are left to the painter, which clips them.
void tst_GlyphBlitter::staysWithinTheSystemClip()
{
    const QRawFont font = QRawFont::fromFont(QFont());
    const Line line(font, QStringLiteral("CLIPPED"), QPointF(4.2, 24.6), 1.0);
    GlyphBlitter blitter;
    blitter.setFont(font);
    for (const bool inside : {true, false}) {
        QImage image = background(QImage::Format_RGB32, qRgb(255, 255, 255));
        // The 200-pixel-wide clip is expected to hold the whole line starting at 4.2, and the
        // 30-pixel one to cut it, so draw must return false there.
        image.paintEngine()->setSystemClip(QRegion(inside ? QRect(0, 0, 200, 40) : QRect(0, 0, 30, 40)));
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QCOMPARE(blitter.draw(&painter, line.glyphs.data(), line.positions.data(), line.glyphs.size()), inside);
    }
}

// One blitter draws many texts in turns, in more colours on more backgrounds than it
// keeps blends for, learning glyphs between uses of a blend: every draw gives the
// painter's pixels.
void tst_GlyphBlitter::keepsEachBlendApartOverManyDraws()
{
    const QRawFont font = QRawFont::fromFont(QFont());
    GlyphBlitter blitter;
    blitter.setFont(font);
    const std::vector<std::pair<QRgb, QColor>> blends = {
        {qRgb(255, 255, 255), QColor(Qt::black)},  {qRgb(48, 140, 198), QColor(Qt::white)},
        {qRgb(247, 247, 240), QColor(Qt::black)},  {qRgb(255, 255, 255), QColor(120, 20, 60)},
        {qRgb(129, 128, 3), QColor(1, 127, 254)},  {qRgb(0, 0, 0), QColor(Qt::white)},
    };
    const QStringList texts = {QStringLiteral("ADAMS"), QStringLiteral("2026-03-14-10.22.31"),
                               QString::fromLatin1("\xc5ngstr\xf6m"), QStringLiteral("123456/QUSER/QZDASOINIT"),
                               QStringLiteral("qjpgy {[]} ~`^"), QStringLiteral("-1234567.89")};
    // 18 turns. Blends and texts both number six, so turn t uses blend t%6 with text t%6, and each
    // pair recurs three times at an x moved 0.37 per turn; turn 7, for example, draws text 1 in
    // white on (48, 140, 198) at x 4.69.
    for (int turn = 0; turn < 3 * int(blends.size()); ++turn) {
        const auto &[backgroundColor, penColor] = blends[size_t(turn) % blends.size()];
        const Line line(font, texts[turn % texts.size()], QPointF(2.1 + turn * 0.37, 24.6), 1.0);
        const QImage before = background(QImage::Format_RGB32, backgroundColor);
        bool blitted = false;
        const QImage byBlitter = drawnByBlitter(blitter, before, line, penColor, blitted);
        QVERIFY(blitted);
        QCOMPARE(byBlitter, drawnByPainter(before, font, line, penColor));
    }
}

// A blitter given another font draws that font's glyphs, in the colours it drew the
// first one's in.
void tst_GlyphBlitter::forgetsTheMasksOfAnEarlierFont()
{
    QFont bold;
    bold.setBold(true);
    // Bold and 1.4 times larger, so its glyph masks differ in shape and size from the default
    // font's.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    GlyphBlitter blitter;
    for (const QFont &font : {QFont(), bold}) {
        const QRawFont raw = QRawFont::fromFont(font);
        // The same blitter is given each font in turn, so masks made for the first font must not
        // be reused for the second.
        blitter.setFont(raw);
        const Line line(raw, QStringLiteral("AVATAR Wy, fox: 0123456789"), QPointF(3.3, 24.6), 1.0);
        const QImage before = background(QImage::Format_RGB32, qRgb(255, 255, 255));
        bool blitted = false;
        const QImage byBlitter = drawnByBlitter(blitter, before, line, Qt::black, blitted);
        QVERIFY(blitted);
        QCOMPARE(byBlitter, drawnByPainter(before, raw, line, Qt::black));
    }
}

QTEST_MAIN(tst_GlyphBlitter)
#include "tst_GlyphBlitter.moc"
