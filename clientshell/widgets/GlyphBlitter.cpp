#include "clientshell/widgets/GlyphBlitter.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// Four pixels at a time, in whatever vector registers the machine has.
using Pixels4 = QRgb __attribute__((vector_size(16)));

Pixels4 load4(const QRgb *pixels)
{
    Pixels4 four;
    std::memcpy(&four, pixels, sizeof four);
    return four;
}

// The engine's product of a pixel's four channels and an alpha, rounded as it rounds.
quint32 byteMul(quint32 pixel, quint32 alpha)
{
    quint32 redBlue = (pixel & 0xff00ff) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ff) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// A pixel with a glyph's colour at some coverage (`covered`, the colour times the
// coverage) blended over it, as the engine blends a glyph.
QRgb blended(QRgb pixel, QRgb covered)
{
    return covered + byteMul(pixel, 255 - qAlpha(covered));
}

// Whether a box of pixels, `width` by `height` from `first`, all hold `value`: four
// at a time, the last four of a line overlapping those before where `width` is not a
// multiple of four.
bool boxIs(const QRgb *first, qsizetype stride, int width, int height, QRgb value)
{
    if (width < 4) {
        QRgb differ = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                differ |= first[y * stride + x] ^ value;
        }
        return differ == 0;
    }
    const Pixels4 values = {value, value, value, value};
    Pixels4 differ = {};
    if (width <= 8) { // most letters: a line is two fours, which may overlap
        for (const QRgb *line = first; line < first + height * stride; line += stride)
            differ |= (load4(line) ^ values) | (load4(line + width - 4) ^ values);
        return (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
    }
    for (int y = 0; y < height; ++y) {
        const QRgb *line = first + y * stride;
        for (int x = 0; x + 4 < width; x += 4)
            differ |= load4(line + x) ^ values;
        differ |= load4(line + width - 4) ^ values;
    }
    return (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
}

// Copies a box of pixels, `width` by `height`, from `from` (line after line) to
// `first`, four at a time as boxIs() reads them.
void copyBox(QRgb *first, qsizetype stride, const QRgb *from, int width, int height)
{
    if (width < 4) {
        for (int y = 0; y < height; ++y)
            std::copy(from + y * width, from + (y + 1) * width, first + y * stride);
        return;
    }
    if (width <= 8) {
        for (QRgb *line = first; line < first + height * stride; line += stride, from += width) {
            std::memcpy(line, from, sizeof(Pixels4));
            std::memcpy(line + width - 4, from + width - 4, sizeof(Pixels4));
        }
        return;
    }
    for (QRgb *line = first; line < first + height * stride; line += stride, from += width) {
        for (int x = 0; x + 4 < width; x += 4)
            std::memcpy(line + x, from + x, sizeof(Pixels4));
        std::memcpy(line + width - 4, from + width - 4, sizeof(Pixels4));
    }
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
    m_maskIndex.clear();
    m_recent.fill({~quint64(0), 0});
    m_blendsAsPainter.clear();
    for (Blend &blend : m_blends)
        blend.masksOnBackground.clear(); // the masks of the font before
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
    m_found.resize(count);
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
        m_found[i] = maskOf(m_keys[i]);
        if (m_found[i] < 0 && std::find(m_unknown.cbegin(), m_unknown.cend(), m_keys[i]) == m_unknown.cend())
            m_unknown.push_back(m_keys[i]);
    }
    if (!m_unknown.empty()) {
        learnMasks();
        for (size_t i = 0; i < count; ++i) {
            if (m_found[i] < 0)
                m_found[i] = maskOf(m_keys[i]);
        }
    }
    m_placed.clear();
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (size_t i = 0; i < count; ++i) {
        const Mask &mask = m_masks[size_t(m_found[i])];
        if (!mask.whole)
            return false;
        if (mask.height == 0)
            continue;
        const Placed placed{m_found[i], m_pixels[i].x() + mask.left, m_pixels[i].y() + mask.top};
        m_placed.push_back(placed);
        left = std::min(left, placed.x);
        top = std::min(top, placed.y);
        right = std::max(right, placed.x + mask.width);
        bottom = std::max(bottom, placed.y + mask.height);
    }
    m_reach = m_placed.empty() ? QRect() : QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return true;
}

// The mask of `key`, or -1 when not learned yet.
int GlyphBlitter::maskOf(quint64 key)
{
    std::pair<quint64, int> &recent = m_recent[size_t((key * 0x9E3779B97F4A7C15ull) >> 54)];
    if (recent.first == key)
        return recent.second;
    const auto found = m_maskIndex.constFind(key);
    if (found == m_maskIndex.cend())
        return -1;
    recent = {key, *found};
    return *found;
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
    if (reference.empty()) { // every 64th a place of its own: exact, with more masks to learn
        std::iota(m_placeInPixel.begin(), m_placeInPixel.end(), 0);
        m_placesKnown = true;
        return;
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
        int left = slot.width;
        int right = 0;
        int top = slot.height;
        int bottom = 0;
        for (int y = 0; y < slot.height; ++y) {
            const uchar *line = coverage.constScanLine(y) + from;
            const auto first = std::find_if(line, line + slot.width, [](uchar c) { return c != 0; });
            if (first == line + slot.width)
                continue;
            const auto last = std::find_if(std::make_reverse_iterator(line + slot.width),
                                           std::make_reverse_iterator(line), [](uchar c) { return c != 0; });
            left = std::min(left, int(first - line));
            right = std::max(right, int(last.base() - line));
            top = std::min(top, y);
            bottom = y + 1;
        }
        Mask mask;
        if (top < bottom) {
            mask = {left - slot.margin, top - slot.baseline, right - left, bottom - top, m_coverage.size()};
            mask.whole = left > 0 && right < slot.width && top > 0 && bottom < slot.height;
            for (int y = top; y < bottom; ++y) {
                const uchar *line = coverage.constScanLine(y) + from;
                m_coverage.insert(m_coverage.end(), line + left, line + right);
            }
        }
        m_maskIndex.insert(m_unknown[i], int(m_masks.size()));
        m_masks.push_back(mask);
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
    const Blend &blend = blendOf(color, reinterpret_cast<const QRgb *>(image.constScanLine(m_reach.y()))[m_reach.x()]);
    const QRgb background = blend.background;
    const QRgb *covered = blend.covered.data();
    const QRgb *ready = blend.masksOnBackground.data();
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    for (const Placed &placed : m_placed) {
        const Mask &mask = m_masks[size_t(placed.mask)];
        QRgb *first = bits + placed.y * stride + placed.x;
        const QRgb *onBackground = ready + mask.at;
        const int width = mask.width;
        if (boxIs(first, stride, width, mask.height, background)) {
            copyBox(first, stride, onBackground, width, mask.height);
            continue;
        }
        // Glyphs that touch: some of the box's pixels hold another glyph's ink.
        const uchar *coverage = m_coverage.data() + mask.at;
        for (int y = 0; y < mask.height; ++y) {
            QRgb *line = first + y * stride;
            for (int x = 0; x < width; ++x) {
                const int at = y * width + x;
                line[x] = line[x] == background ? onBackground[at] : blended(line[x], covered[coverage[at]]);
            }
        }
    }
}

const GlyphBlitter::Blend &GlyphBlitter::blendOf(QRgb color, QRgb background)
{
    auto found = std::find_if(m_blends.begin(), m_blends.end(), [&](const Blend &blend) {
        return blend.color == color && blend.background == background;
    });
    if (found == m_blends.end()) {
        found = m_blends.begin() + m_nextBlend;
        m_nextBlend = (m_nextBlend + 1) % m_blends.size();
        found->color = color;
        found->background = background;
        found->masksOnBackground.clear();
        for (uint coverage = 0; coverage < 256; ++coverage) {
            found->covered[coverage] = byteMul(color, coverage);
            found->onBackground[coverage] = blended(background, found->covered[coverage]);
        }
    }
    // Masks learned since the blend was last used.
    for (size_t at = found->masksOnBackground.size(); at < m_coverage.size(); ++at)
        found->masksOnBackground.push_back(found->onBackground[m_coverage[at]]);
    return *found;
}
