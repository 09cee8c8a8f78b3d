#pragma once

#include "clientshell/widgets/GlyphBlitter.h"

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class QRect;

// Draws one line of Latin-1 text (what host values are) as the font's glyphs side by
// side, cut short with an ellipsis when it does not fit: Latin-1 needs no text
// shaping, which is most of what drawing a short text costs otherwise. Text outside
// Latin-1, with a character the font has no glyph for, or in a font with lines or
// added spacing, is not drawn; the caller draws it the standard way.
// The glyphs, advances, pair kerning and ink of the font's Latin-1 characters are
// looked up once per font, so that laying out a text costs a table look-up a letter;
// the glyphs are blended straight into the window's image where GlyphBlitter can.
class LatinTextPainter
{
public:
    // False, having drawn nothing, for text it does not draw.
    bool draw(QPainter *painter, const QRect &rect, Qt::Alignment alignment, const QString &text,
              const QFont &font);

    // The same in steps: lays the text out in `rect` (false for text it does not
    // draw), then tells about it, then draws it.
    bool layOut(const QRect &rect, Qt::Alignment alignment, const QString &text, const QFont &font);
    // The width of the whole text, before it was cut short to fit.
    qreal fullWidth() const { return m_fullWidth; }
    // Whether every glyph's ink lies inside `rect`, so that drawing needs no clip.
    bool inkWithin(const QRect &rect) const;
    void paint(QPainter *painter);
    // Appends the glyphs laid out and their places: equal bytes draw the same.
    void describe(QByteArray &look) const;

private:
    // Where a glyph's ink lies from its origin, if it has any.
    struct Ink
    {
        qreal left = 0;
        qreal top = 0;
        qreal right = 0;
        qreal bottom = 0;
        bool any = false;
    };
    // What a font draws Latin-1 with.
    struct Latin1Glyphs
    {
        std::array<quint32, 256> glyph{}; // 0 for a character the font lacks
        std::array<qreal, 256> advance{};
        // By character, then the ellipsis's glyphs (EllipsisInk on).
        std::vector<Ink> ink;
        // The change to a character's advance when another follows it, by
        // first * 256 + second, NaN until first needed; empty when the font does
        // not kern.
        std::vector<float> kerning;
        std::vector<quint32> ellipsis;
        std::vector<qreal> ellipsisAdvances;
        qreal ascent = 0;
        qreal descent = 0;
    };

    void useFont(const QFont &font);
    qreal kerning(size_t first, size_t second);
    qreal learnKerning(size_t first, size_t second);
    void elide(qreal width);
    void place(const QRect &rect, Qt::Alignment alignment);

    static constexpr quint16 EllipsisInk = 256;

    QFont m_font;
    QRawFont m_rawFont;
    Latin1Glyphs m_latin1;
    QGlyphRun m_run;
    GlyphBlitter m_blitter;

    // The text laid out last.
    std::vector<quint32> m_glyphs;
    std::vector<qreal> m_advances;
    std::vector<quint16> m_inks; // in m_latin1.ink
    std::vector<QPointF> m_positions;
    qreal m_fullWidth = 0;
    qreal m_width = 0; // of what is drawn, cut short or not
    QRectF m_ink; // the glyphs' ink, when they have any
    bool m_hasInk = false;
};
