#include "clientshell/widgets/LatinTextPainter.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

namespace {

bool isLatin1(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// A font drawn as its glyphs alone: no lines through or under them, no added spacing.
bool isPlain(const QFont &font)
{
    return !font.underline() && !font.strikeOut() && !font.overline() && font.letterSpacing() == 0
           && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase;
}

// The glyphs of `text`; empty when the font lacks one.
QList<quint32> glyphsOf(const QRawFont &font, const QString &text)
{
    QList<quint32> glyphs = font.glyphIndexesForString(text);
    return glyphs.contains(0u) ? QList<quint32>() : glyphs;
}

qreal widthOf(const QList<QPointF> &advances)
{
    qreal width = 0;
    for (const QPointF &advance : advances)
        width += advance.x();
    return width;
}

// Drops glyphs from the end until those left and the ellipsis fit in `width`.
void elide(QList<quint32> &glyphs, QList<QPointF> &advances, const QRawFont &font, qreal width)
{
    const QString ellipsisText = font.supportsCharacter(QChar(0x2026)) ? QString(QChar(0x2026))
                                                                       : QStringLiteral("...");
    const QList<quint32> ellipsis = font.glyphIndexesForString(ellipsisText);
    const QList<QPointF> ellipsisAdvances = font.advancesForGlyphIndexes(ellipsis);
    qreal used = widthOf(advances) + widthOf(ellipsisAdvances);
    while (!glyphs.isEmpty() && used > width) {
        used -= advances.takeLast().x();
        glyphs.removeLast();
    }
    glyphs += ellipsis;
    advances += ellipsisAdvances;
}

qreal startOf(const QRect &rect, Qt::Alignment alignment, qreal width)
{
    if (alignment & Qt::AlignRight)
        return rect.x() + rect.width() - width;
    if (alignment & Qt::AlignHCenter)
        return rect.x() + (rect.width() - width) / 2;
    return rect.x();
}

qreal baselineOf(const QRect &rect, Qt::Alignment alignment, const QRawFont &font)
{
    const qreal height = font.ascent() + font.descent();
    if (alignment & Qt::AlignTop)
        return rect.y() + font.ascent();
    if (alignment & Qt::AlignBottom)
        return rect.y() + rect.height() - font.descent();
    return rect.y() + (rect.height() - height) / 2 + font.ascent();
}

} // namespace

const QRawFont &LatinTextPainter::rawFont(const QFont &font)
{
    if (!m_rawFont.isValid() || font != m_font) {
        m_font = font;
        m_rawFont = QRawFont::fromFont(font, QFontDatabase::Latin);
    }
    return m_rawFont;
}

bool LatinTextPainter::draw(QPainter *painter, const QRect &rect, Qt::Alignment alignment,
                            const QString &text, const QFont &font)
{
    if (!isLatin1(text) || !isPlain(font))
        return false;
    const QRawFont &raw = rawFont(font);
    QList<quint32> glyphs = glyphsOf(raw, text);
    if (!raw.isValid() || glyphs.size() != text.size())
        return false;
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, font.kerning() ? QRawFont::KernedAdvances
                                                                                 : QRawFont::SeparateAdvances);
    if (widthOf(advances) > rect.width())
        elide(glyphs, advances, raw, rect.width());

    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at(startOf(rect, alignment, widthOf(advances)), baselineOf(rect, alignment, raw));
    for (const QPointF &advance : advances) {
        positions.append(at);
        at.rx() += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter->drawGlyphRun(QPointF(), run);
    return true;
}
