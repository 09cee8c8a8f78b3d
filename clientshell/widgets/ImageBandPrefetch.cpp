#include "clientshell/widgets/ImageBandPrefetch.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

void ImageBandPrefetch::aim(QPainter &painter, const QRect &band)
{
    m_first = nullptr;
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image
        || painter.deviceTransform().type() > QTransform::TxTranslate)
        return;
    const QImage &image = *static_cast<const QImage *>(engine->paintDevice());
    const QRect place = painter.deviceTransform().mapRect(band) & image.rect();
    if (place.isEmpty() || image.depth() != 32)
        return;
    m_stride = image.bytesPerLine();
    m_first = image.constScanLine(place.y()) + place.x() * 4;
    m_bytes = qsizetype(place.width()) * 4;
    m_lines = place.height();
}

void ImageBandPrefetch::ask(int part, int parts) const
{
    if (!m_first)
        return;
    constexpr qsizetype CacheLine = 64;
    const int from = m_lines * part / parts;
    const int to = m_lines * (part + 1) / parts;
    // Into the second level, not the first: a band of a wide window is larger than the
    // first level, where it would push out the glyphs' masks.
    for (int y = from; y < to; ++y) {
        const uchar *line = m_first + y * m_stride;
        for (const uchar *at = line; at < line + m_bytes; at += CacheLine)
            __builtin_prefetch(at, 0, 2);
        __builtin_prefetch(line + m_bytes - 1, 0, 2);
    }
}
