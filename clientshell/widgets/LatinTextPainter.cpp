/*
 * Lays out and draws single-line Latin-1 text in a plain font without Qt's text layout. useFont()
 * caches each of the 256 codes' glyph, advance and ink box, plus the ellipsis glyphs, per font.
 * layOut() turns the text into glyphs and advances, learns kerning lazily per pair, elides at the
 * end, places the glyphs and finds their ink box. paint() hands the glyphs to GlyphBlitter and
 * falls back to drawGlyphRun. inkWithin(), paint(), describe() and fullWidth() read the last
 * layout, so they need a successful layOut() first.
 */
#include "clientshell/widgets/LatinTextPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

bool isLatin1(const QString &text)
{
    // The tables cover only codes below 0x100, so any other character sends the whole text back to
    // the caller.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// A font drawn as its glyphs alone: no lines through or under them, no added spacing.
bool isPlain(const QFont &font)
{
    return !font.underline() && !font.strikeOut() && !font.overline() && font.letterSpacing() == 0
           && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase;
}

qreal widthOf(const std::vector<qreal> &advances)
{
    return std::accumulate(advances.cbegin(), advances.cend(), qreal(0));
}

qreal startOf(const QRect &rect, Qt::Alignment alignment, qreal width)
{
    if (alignment & Qt::AlignRight)
        return rect.x() + rect.width() - width;
    // Rect x 10, width 100 and text 60 start the text at 30.
    if (alignment & Qt::AlignHCenter)
        return rect.x() + (rect.width() - width) / 2;
    return rect.x();
}

qreal baselineOf(const QRect &rect, Qt::Alignment alignment, qreal ascent, qreal descent)
{
    if (alignment & Qt::AlignTop)
        return rect.y() + ascent;
    if (alignment & Qt::AlignBottom)
        return rect.y() + rect.height() - descent;
    // The ascent plus descent box is centred; rect y 0, height 20, ascent 12 and descent 4 give a
    // baseline of 2 + 12 = 14.
    return rect.y() + (rect.height() - (ascent + descent)) / 2 + ascent;
}

std::vector<qreal> xOf(const QList<QPointF> &advances)
{
    std::vector<qreal> x;
    x.reserve(size_t(advances.size()));
    for (const QPointF &advance : advances)
        x.push_back(advance.x());
    return x;
}

} // namespace

void LatinTextPainter::useFont(const QFont &font)
{
    // An invalid raw font is rebuilt on every call, even for the same font.
    if (m_rawFont.isValid() && font == m_font)
        return;
    m_font = font;
    m_rawFont = QRawFont::fromFont(font, QFontDatabase::Latin);
    m_blitter.setFont(m_rawFont);
    // The tables are reset before anything else, so a raw font that turns out invalid leaves none
    // from the old font.
    m_latin1 = Latin1Glyphs();
    if (!m_rawFont.isValid())
        return;
    // Holding every Latin-1 code, this string maps all 256 codes to glyphs in one call.
    QString all(256, Qt::Uninitialized);
    for (int c = 0; c < 256; ++c)
        all[c] = QChar(c);
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(all);
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    // Boxes are relative to the glyph's origin on the baseline; a null box, as for a space, is
    // marked inkless so it never widens the text's ink box.
    const auto inkOf = [this](quint32 glyph) {
        const QRectF box = m_rawFont.boundingRect(glyph);
        return Ink{box.left(), box.top(), box.right(), box.bottom(), !box.isNull()};
    };
    // The codes' boxes come first, and the ellipsis glyphs' boxes are appended from EllipsisInk
    // on, so one index in m_inks reaches either.
    m_latin1.ink.resize(EllipsisInk);
    for (int c = 0; c < 256 && c < glyphs.size(); ++c) {
        m_latin1.glyph[size_t(c)] = glyphs[c];
        m_latin1.advance[size_t(c)] = advances[c].x();
        m_latin1.ink[size_t(c)] = inkOf(glyphs[c]);
    }
    // A single U+2026 glyph is used where the font has it, three periods otherwise.
    const QString ellipsisText = m_rawFont.supportsCharacter(QChar(0x2026)) ? QString(QChar(0x2026))
                                                                            : QStringLiteral("...");
    const QList<quint32> ellipsis = m_rawFont.glyphIndexesForString(ellipsisText);
    m_latin1.ellipsis.assign(ellipsis.cbegin(), ellipsis.cend());
    m_latin1.ellipsisAdvances = xOf(m_rawFont.advancesForGlyphIndexes(ellipsis));
    for (const quint32 glyph : ellipsis)
        m_latin1.ink.push_back(inkOf(glyph));
    m_latin1.ascent = m_rawFont.ascent();
    m_latin1.descent = m_rawFont.descent();
    // NaN marks a pair not yet learned; an empty table means no kerning, which layOut() checks.
    if (font.kerning())
        m_latin1.kerning.assign(256 * 256, std::numeric_limits<float>::quiet_NaN());
    // The run holds only the raw font here; paint() sets its glyphs.
    m_run = QGlyphRun();
    m_run.setRawFont(m_rawFont);
}

// Kerning changes a glyph's advance by an amount that depends on the next glyph
// alone: found for a pair the first time the pair is laid out.
inline qreal LatinTextPainter::kerning(size_t first, size_t second)
{
    const float change = m_latin1.kerning[first * 256 + second];
    return std::isnan(change) ? learnKerning(first, second) : qreal(change);
}

qreal LatinTextPainter::learnKerning(size_t first, size_t second)
{
    const quint32 pair[2] = {m_latin1.glyph[first], m_latin1.glyph[second]};
    QPointF advances[2];
    // The first glyph's kerned advance minus its plain one is the kerning; a plain 7.0 kerned to
    // 6.4 stores -0.6.
    m_rawFont.advancesForGlyphIndexes(pair, advances, 2, QRawFont::KernedAdvances);
    float &change = m_latin1.kerning[first * 256 + second];
    change = float(advances[0].x() - m_latin1.advance[first]);
    return qreal(change);
}

bool LatinTextPainter::layOut(const QRect &rect, Qt::Alignment alignment, const QString &text, const QFont &font)
{
    if (!isLatin1(text) || !isPlain(font))
        return false;
    useFont(font);
    if (!m_rawFont.isValid())
        return false;
    const qsizetype length = text.size();
    m_glyphs.resize(size_t(length));
    m_advances.resize(size_t(length));
    m_inks.resize(size_t(length));
    const bool kerns = !m_latin1.kerning.empty();
    const QChar *chars = text.constData();
    qreal width = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const size_t c = chars[i].unicode();
        const quint32 glyph = m_latin1.glyph[c];
        // Glyph 0 means the font has no glyph for the character, so the text falls back whole.
        if (glyph == 0)
            return false;
        qreal advance = m_latin1.advance[c];
        // The last glyph has no next one and is never kerned.
        if (kerns && i + 1 < length)
            advance += kerning(c, chars[i + 1].unicode());
        m_glyphs[size_t(i)] = glyph;
        m_advances[size_t(i)] = advance;
        // The code, not the glyph, is stored, to index the ink table in place().
        m_inks[size_t(i)] = quint16(c);
        width += advance;
    }
    m_fullWidth = m_width = width;
    // m_fullWidth keeps the width before eliding, which the delegate uses to size cut numbers.
    if (m_fullWidth > rect.width())
        elide(rect.width());
    place(rect, alignment);
    return true;
}

// Drops glyphs from the end until those left and the ellipsis fit in `width`.
void LatinTextPainter::elide(qreal width)
{
    qreal used = m_width + widthOf(m_latin1.ellipsisAdvances);
    // Text 60 wide with an 8-wide ellipsis in 50 starts at 68 and drops glyphs until 50 or less
    // remains. If even the ellipsis does not fit, every glyph is dropped and the ellipsis is still
    // drawn.
    while (!m_glyphs.empty() && used > width) {
        used -= m_advances.back();
        m_advances.pop_back();
        m_glyphs.pop_back();
        m_inks.pop_back();
    }
    m_glyphs.insert(m_glyphs.end(), m_latin1.ellipsis.cbegin(), m_latin1.ellipsis.cend());
    m_advances.insert(m_advances.end(), m_latin1.ellipsisAdvances.cbegin(), m_latin1.ellipsisAdvances.cend());
    for (size_t i = 0; i < m_latin1.ellipsis.size(); ++i)
        m_inks.push_back(quint16(EllipsisInk + i));
    // The width is recounted from what is kept, with the ellipsis, for alignment in place().
    m_width = widthOf(m_advances);
}

// The glyphs' positions, and the box of their ink there.
void LatinTextPainter::place(const QRect &rect, Qt::Alignment alignment)
{
    const size_t count = m_glyphs.size();
    m_positions.resize(count);
    // The extremes start reversed, so the first inked glyph sets them; with no ink, left stays
    // above right and m_hasInk is false.
    qreal left = std::numeric_limits<qreal>::max();
    qreal top = left;
    qreal right = std::numeric_limits<qreal>::lowest();
    qreal bottom = right;
    qreal x = startOf(rect, alignment, m_width);
    const qreal y = baselineOf(rect, alignment, m_latin1.ascent, m_latin1.descent);
    for (size_t i = 0; i < count; ++i) {
        m_positions[i] = QPointF(x, y);
        const Ink &ink = m_latin1.ink[m_inks[i]];
        if (ink.any) {
            left = std::min(left, x + ink.left);
            right = std::max(right, x + ink.right);
            top = std::min(top, y + ink.top);
            bottom = std::max(bottom, y + ink.bottom);
        }
        x += m_advances[i];
    }
    m_hasInk = left <= right;
    m_ink = QRectF(QPointF(left, top), QPointF(right, bottom));
}

bool LatinTextPainter::inkWithin(const QRect &rect) const
{
    // A pixel to spare: the glyphs' pixels are blended over pixel edges.
    const QRectF inside = QRectF(rect).adjusted(1, 1, -1, -1);
    // Text with no ink, such as spaces alone, always counts as inside.
    return !m_hasInk
           || (inside.left() <= m_ink.left() && m_ink.right() <= inside.right() && inside.top() <= m_ink.top()
               && m_ink.bottom() <= inside.bottom());
}

void LatinTextPainter::paint(QPainter *painter)
{
    // The blitter draws directly or returns false having drawn nothing; only then is the glyph run
    // drawn.
    if (m_glyphs.empty() || m_blitter.draw(painter, m_glyphs.data(), m_positions.data(), m_glyphs.size()))
        return;
    // The positions are already in painter coordinates, so the run is drawn at the origin.
    m_run.setRawData(m_glyphs.data(), m_positions.data(), int(m_glyphs.size()));
    painter->drawGlyphRun(QPointF(), m_run);
}

void LatinTextPainter::describe(QByteArray &look) const
{
    // Glyph ids and positions as raw bytes: equal bytes mean the same glyphs at the same places.
    look.append(reinterpret_cast<const char *>(m_glyphs.data()), qsizetype(m_glyphs.size() * sizeof(quint32)));
    look.append(reinterpret_cast<const char *>(m_positions.data()), qsizetype(m_positions.size() * sizeof(QPointF)));
}

bool LatinTextPainter::draw(QPainter *painter, const QRect &rect, Qt::Alignment alignment, const QString &text,
                            const QFont &font)
{
    // Returning false without drawing leaves the caller to draw the text itself.
    if (!layOut(rect, alignment, text, font))
        return false;
    paint(painter);
    return true;
}
