#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>

class QPainter;
class QRect;

// Draws one line of Latin-1 text (what host values are) as the font's glyphs side by
// side, cut short with an ellipsis when it does not fit: Latin-1 needs no text
// shaping, which is most of what drawing a short text costs otherwise. Text outside
// Latin-1, with a character the font has no glyph for, or in a font with lines or
// added spacing, is not drawn; the caller draws it the standard way.
class LatinTextPainter
{
public:
    // False, having drawn nothing, for text it does not draw.
    bool draw(QPainter *painter, const QRect &rect, Qt::Alignment alignment, const QString &text,
              const QFont &font);

private:
    const QRawFont &rawFont(const QFont &font);

    QFont m_font;
    QRawFont m_rawFont;
};
