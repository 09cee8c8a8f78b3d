#include "clientshell/widgets/GlyphBlitter.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The engine's product of a pixel's four channels and an alpha, rounded as it rounds.
quint32 byteMul(quint32 pixel, quint32 alpha)
{
    quint32 redBlue = (pixel & 0xff00ff) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// A pixel with `color` blended over it at `coverage`, as the engine blends a glyph.
QRgb blended(QRgb pixel, QRgb color, uint coverage)
{
    const quint32 source = byteMul(color, coverage);
    return source + byteMul(pixel, 255 - qAlpha(source));
}

quint64 maskKey(quint32 glyph, int placeInPixel, int down)
{
    return quint64(glyph) << 16 | quint64(placeInPixel) << 8 | quint64(down);
}

// Room around a glyph's origin that holds its ink, in the scratch images coverage is
// drawn in.
struct Slot
{
    explicit Slot(const QRawFont &font)
        : margin(int(std::ceil(font.maxCharWidth())) + 4),
          width(2 * margin),
          baseline(int(std::ceil(font.ascent())) + margin),
          height(baseline + int(std::ceil(font.descent())) + margin)
    {}
    int margin;
    int width;
    int baseline;
    int height;
};

// Coverage of `glyphs` drawn by the engine at `positions` into a scratch image.
QImage coverageOf(const QRawFont &font, const std::vector<quint32> &glyphs, const std::vector<QPointF> &positions,
                  QSize size)
{
    QImage coverage(size, QImage::Format_Alpha8);
    coverage.fill(0);
    QGlyphRun run;
    run.setRawFont(font);
    run.setRawData(glyphs.data(), positions.data(), int(glyphs.size()));
    QPainter painter(&coverage);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(), run);
    return coverage;
}

} // namespace

void GlyphBlitter::setFont(const QRawFont &font)
{
    m_font = font;
    m_placesKnown = false;
    m_masks.clear();
    m_coverage.clear();
    m_blendsAsPainter.clear();
}

bool GlyphBlitter::draw(QPainter *painter, const quint32 *glyphs, const QPointF *positions, size_t count)
{
    QPaintEngine *engine = painter->paintEngine();
    if (!m_font.isValid() || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    QImage &image = *static_cast<QImage *>(engine->paintDevice());
    const QTransform &transform = painter->deviceTransform();
    const QPen &pen = painter->pen();
    const QRgb color = pen.color().rgba();
    if ((image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        || image.devicePixelRatio() != 1.0 || !image.isDetached() || transform.type() > QTransform::TxTranslate
        || transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy())
        || painter->hasClipping() || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || !painter->testRenderHint(QPainter::TextAntialiasing) || pen.brush().style() != Qt::SolidPattern
        || qAlpha(color) != 255)
        return false;
    if (!blendsAsPainter(color, image.format())
        || !place(glyphs, positions, count, QPoint(int(transform.dx()), int(transform.dy()))))
        return false;
    if (m_reach.isEmpty())
        return true;
    const QRegion clip = engine->systemClip();
    if (!image.rect().contains(m_reach)
        || (!clip.isEmpty()
            && std::none_of(clip.begin(), clip.end(), [&](const QRect &rect) { return rect.contains(m_reach); })))
        return false;
    blit(image, color);
    return true;
}

// Finds each glyph's mask and pixel, learning the masks not met before, and the box
// they reach; false for a position it does not place.
bool GlyphBlitter::place(const quint32 *glyphs, const QPointF *positions, size_t count, QPoint offset)
{
    if (!m_placesKnown)
        learnPlacesInPixel();
    m_keys.resize(count);
    m_pixels.resize(count);
    m_unknown.clear();
    for (size_t i = 0; i < count; ++i) {
        const QPointF &position = positions[i];
        if (!(position.x() >= 0 && position.y() >= 0 && position.x() < 1e6 && position.y() < 1e6))
            return false;
        // In 64ths of a pixel, cut as the engine cuts them.
        const int x = int(position.x() * 64);
        const int y = int(position.y() * 64);
        m_keys[i] = maskKey(glyphs[i], m_placeInPixel[size_t(x & 63)], y & 63);
        m_pixels[i] = QPoint((x >> 6) + offset.x(), (y >> 6) + offset.y());
        if (!m_masks.contains(m_keys[i]) && std::find(m_unknown.cbegin(), m_unknown.cend(), m_keys[i]) == m_unknown.cend())
            m_unknown.push_back(m_keys[i]);
    }
    if (!m_unknown.empty())
        learnMasks();
    m_placed.clear();
    m_reach = QRect();
    for (size_t i = 0; i < count; ++i) {
        const Mask &mask = *m_masks.constFind(m_keys[i]);
        if (mask.width == 0)
            continue;
        const Placed placed{&mask, m_pixels[i].x() + mask.left, m_pixels[i].y() + mask.top};
        m_placed.push_back(placed);
        m_reach |= QRect(placed.x, placed.y, mask.width, mask.height);
    }
    return true;
}

// The engine draws a glyph at a few places within a pixel and rounds a position to one
// of them: which, for each 64th of a pixel, is found by drawing glyphs with slanted
// edges at every 64th and comparing their coverage, place included.
void GlyphBlitter::learnPlacesInPixel()
{
    const Slot slot(m_font);
    std::vector<quint32> reference;
    for (const QChar c : QStringLiteral("AW/")) {
        const QList<quint32> found = m_font.glyphIndexesForString(QString(c));
        if (!found.isEmpty() && found.front() != 0)
            reference.push_back(found.front());
    }
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    const int perFraction = int(reference.size()) * slot.width;
    for (int fraction = 0; fraction < 64; ++fraction) {
        for (size_t g = 0; g < reference.size(); ++g) {
            glyphs.push_back(reference[g]);
            positions.emplace_back(fraction * perFraction + int(g) * slot.width + slot.margin + fraction / 64.0,
                                   slot.baseline);
        }
    }
    const QImage coverage = coverageOf(m_font, glyphs, positions, QSize(64 * perFraction, slot.height));
    auto sameCoverage = [&](int a, int b) {
        for (int y = 0; y < slot.height; ++y) {
            const uchar *line = coverage.constScanLine(y);
            if (!std::equal(line + a * perFraction, line + (a + 1) * perFraction, line + b * perFraction))
                return false;
        }
        return true;
    };
    for (int fraction = 0; fraction < 64; ++fraction) {
        int place = fraction;
        for (int earlier = 0; earlier < fraction && place == fraction; ++earlier) {
            if (m_placeInPixel[size_t(earlier)] == earlier && sameCoverage(earlier, fraction))
                place = earlier;
        }
        m_placeInPixel[size_t(fraction)] = place;
    }
    m_placesKnown = true;
}

// Draws the unknown masks through the engine, each in a slot of its own, and keeps
// their coverage.
void GlyphBlitter::learnMasks()
{
    const Slot slot(m_font);
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    for (size_t i = 0; i < m_unknown.size(); ++i) {
        const quint64 key = m_unknown[i];
        glyphs.push_back(quint32(key >> 16));
        positions.emplace_back(int(i) * slot.width + slot.margin + int((key >> 8) & 63) / 64.0,
                               slot.baseline + int(key & 63) / 64.0);
    }
    const QImage coverage = coverageOf(m_font, glyphs, positions, QSize(int(glyphs.size()) * slot.width, slot.height));
    for (size_t i = 0; i < m_unknown.size(); ++i) {
        const int from = int(i) * slot.width;
        QRect ink;
        for (int y = 0; y < slot.height; ++y) {
            const uchar *line = coverage.constScanLine(y);
            for (int x = from; x < from + slot.width; ++x) {
                if (line[x])
                    ink |= QRect(x, y, 1, 1);
            }
        }
        Mask mask{ink.x() - from - slot.margin, ink.y() - slot.baseline, ink.width(), ink.height(), m_coverage.size()};
        for (int y = ink.top(); y <= ink.bottom() && !ink.isEmpty(); ++y) {
            const uchar *line = coverage.constScanLine(y);
            m_coverage.insert(m_coverage.end(), line + ink.left(), line + ink.right() + 1);
        }
        m_masks.insert(m_unknown[i], mask);
    }
}

// Whether the engine draws `color` onto `format` as blit() does: a line of glyphs, with
// edges that meet and overlap, drawn both ways and compared.
bool GlyphBlitter::blendsAsPainter(QRgb color, QImage::Format format)
{
    const quint64 key = quint64(color) << 32 | quint64(format);
    const auto known = m_blendsAsPainter.constFind(key);
    if (known != m_blendsAsPainter.cend())
        return *known;
    QString sample = QStringLiteral("AVAWTyToff/\\");
    for (char16_t c = 0x20; c < 0x7f; ++c)
        sample += QChar(c);
    const QList<quint32> glyphs = m_font.glyphIndexesForString(sample);
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    std::vector<QPointF> positions;
    QPointF at(2.37, std::ceil(m_font.ascent()) + 2.4);
    for (const QPointF &advance : advances) {
        positions.push_back(at);
        at.rx() += advance.x() * 0.93;
    }
    const QSize size(int(at.x()) + 8, int(std::ceil(m_font.ascent() + m_font.descent())) + 6);
    QImage byPainter(size, format);
    byPainter.fill(qRgb(0xe8, 0xd9, 0xc4));
    QImage byBlit = byPainter.copy();
    {
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setRawData(glyphs.constData(), positions.data(), int(glyphs.size()));
        QPainter painter(&byPainter);
        painter.setPen(QColor::fromRgba(color));
        painter.drawGlyphRun(QPointF(), run);
    }
    bool same = place(glyphs.constData(), positions.data(), size_t(glyphs.size()), QPoint())
                && byBlit.rect().contains(m_reach);
    if (same) {
        blit(byBlit, color);
        same = byBlit == byPainter;
    }
    m_blendsAsPainter.insert(key, same);
    return same;
}

// Blends the placed glyphs into `image`, which holds every pixel they reach.
void GlyphBlitter::blit(QImage &image, QRgb color)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const Blend &blend = blendOf(color, reinterpret_cast<const QRgb *>(image.constScanLine(m_reach.y()))[m_reach.x()]);
    for (const Placed &placed : m_placed) {
        const Mask &mask = *placed.mask;
        const uchar *coverage = m_coverage.data() + mask.at;
        for (int y = 0; y < mask.height; ++y, coverage += mask.width) {
            QRgb *line = reinterpret_cast<QRgb *>(bits + (placed.y + y) * stride) + placed.x;
            for (int x = 0; x < mask.width; ++x) {
                const QRgb pixel = line[x];
                line[x] = pixel == blend.background ? blend.onBackground[coverage[x]]
                                                    : blended(pixel, color, coverage[x]);
            }
        }
    }
}

const GlyphBlitter::Blend &GlyphBlitter::blendOf(QRgb color, QRgb background)
{
    for (const Blend &blend : m_blends) {
        if (blend.color == color && blend.background == background)
            return blend;
    }
    Blend &blend = m_blends[m_nextBlend];
    m_nextBlend = (m_nextBlend + 1) % m_blends.size();
    blend.color = color;
    blend.background = background;
    for (uint coverage = 0; coverage < 256; ++coverage)
        blend.onBackground[coverage] = blended(background, color, coverage);
    return blend;
}
