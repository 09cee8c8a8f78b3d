#pragma once

#include <QRect>

class QPainter;

// Asks the memory, a part at a time, for the lines of the image a painter paints on
// that a band of it is about to be filled over: a large window's image is out of the
// cache by the time a repaint fills it, and its stores then wait on memory, while the
// work of painting the band before leaves the memory idle.
class ImageBandPrefetch
{
public:
    // The band, in the painter's coordinates; nothing is asked for where it is empty or
    // the painter does not paint on an image in memory.
    void aim(QPainter &painter, const QRect &band);
    // Asks for part `part` of `parts` of the band's lines.
    void ask(int part, int parts) const;

private:
    const uchar *m_first = nullptr; // the band's first line's first pixel
    qsizetype m_stride = 0;
    qsizetype m_bytes = 0; // of each line
    int m_lines = 0;
};
