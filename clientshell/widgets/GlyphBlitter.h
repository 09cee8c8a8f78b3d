#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QRect>

#include <array>
#include <utility>
#include <vector>

class QPainter;

// Draws one font's glyphs straight into the 32-bit image a painter paints on, with the
// pixels Qt's raster engine gives them, without the engine's work per glyph (finding
// the glyph's cached image, placing it, blending through a general routine): the
// glyphs' coverage is taken from the engine itself, once per glyph and place within a
// pixel, and blended as the engine blends it. Whether the engine blends a colour that
// way, on a format, is found once by drawing a sample both ways and comparing pixels;
// where it does not, or the painter transforms, clips or blends otherwise, nothing is
// drawn and the caller draws the glyphs through the painter.
class GlyphBlitter
{
public:
    void setFont(const QRawFont &font);

    // Draws `count` glyphs at `positions` (painter coordinates, none negative) in the
    // painter's pen colour; false, having drawn nothing, where it would not draw them
    // as the painter does, or they would reach outside what the painter may paint.
    bool draw(QPainter *painter, const quint32 *glyphs, const QPointF *positions, size_t count);

private:
    // A glyph's coverage at one place within a pixel, and where it lies from the pixel
    // its position falls in: its box from the first covered line to the last and from
    // the leftmost covered pixel to the rightmost, line after line.
    struct Mask
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        size_t at = 0; // in m_coverage
        bool whole = true; // false when its ink reached the edge of the room it was drawn in
    };
    // A colour at each coverage, alone and blended onto one background: most pixels
    // are blended onto the cell's background, so every mask is kept blended onto it
    // too (by m_coverage's order, for the masks learned so far), to be copied whole
    // where it falls on background alone (a pixel it does not cover keeps its value).
    struct Blend
    {
        QRgb color = 0;
        QRgb background = 0;
        std::array<QRgb, 256> covered{};
        std::array<QRgb, 256> onBackground{};
        std::vector<QRgb> masksOnBackground;
    };
    // A glyph to draw: its mask and the pixel its mask starts at.
    struct Placed
    {
        int mask;
        int x;
        int y;
    };

    bool place(const quint32 *glyphs, const QPointF *positions, size_t count, QPoint offset);
    void learnPlacesInPixel();
    int maskOf(quint64 key);
    void learnMasks();
    bool blendsAsPainter(QRgb color, QImage::Format format);
    void blit(QImage &image, QRgb color);
    const Blend &blendOf(QRgb color, QRgb background);

    QRawFont m_font;
    // By 64ths of a pixel: the 64th whose coverage the engine draws there (it draws a
    // few places within a pixel), learned at the first draw.
    std::array<int, 64> m_placeInPixel{};
    bool m_placesKnown = false;
    std::vector<Mask> m_masks;
    std::vector<uchar> m_coverage;
    // Masks by glyph, place in pixel and 64th of a pixel down, and the last found in
    // front of them, emptied by setFont() (without which nothing is drawn): most
    // glyphs of a screen are a few dozen letters at a few places.
    QHash<quint64, int> m_maskIndex;
    std::array<std::pair<quint64, int>, 1024> m_recent;
    QHash<quint64, bool> m_blendsAsPainter; // by colour and image format
    std::array<Blend, 4> m_blends;
    size_t m_nextBlend = 0;

    // The glyphs of the draw in hand.
    std::vector<quint64> m_keys;
    std::vector<int> m_found;
    std::vector<QPoint> m_pixels;
    std::vector<quint64> m_unknown;
    std::vector<Placed> m_placed;
    QRect m_reach;
};
