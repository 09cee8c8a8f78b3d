/*
 * Draws the plan graph's pictures from lines and paths rather than bitmaps. A picture index maps
 * to one of ten families, each with its own colour and a glyph laid out on a 32-unit grid scaled
 * to the target box. stepPicture places that glyph in a transparent 64 x 64 pixmap with the
 * operation's name wrapped below it, and keeps each result in a static cache keyed by index, name,
 * colour and scale. The arrow and plus pixmaps are drawn afresh on every call, the plus through
 * picture index 28.
 */
#include "explain/ui/PlanPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace PlanPictures {

namespace {

// Each family gets one colour in colourOf and one glyph in paintGlyph; Table and Bitmap share the
// grid, Index and Build share the tree.
enum class Family { Select, Filter, Table, Index, Build, Sort, Join, Temporary, Bitmap, Plus };

// The family of each picture index; the unused indexes show as temporary objects.
Family familyOf(int icon)
{
    // Index 28 alone is Plus, which plus() relies on; any index not listed, negatives and those
    // past 32 included, falls to Temporary.
    switch (icon) {
    case 0: return Family::Select;
    case 1: return Family::Filter;
    case 2: case 3: case 14: case 24: return Family::Table;
    case 4: return Family::Build;
    case 5: case 6: case 8: case 15: case 25: case 27: case 31: case 32: return Family::Index;
    case 7: case 9: case 10: case 11: return Family::Sort;
    case 12: case 13: case 20: case 23: return Family::Join;
    case 16: case 17: case 18: case 19: case 26: return Family::Bitmap;
    case 28: return Family::Plus;
    default: return Family::Temporary;
    }
}

// Every family has a case here, so the black after the switch is reached only for a value outside
// the enum.
QColor colourOf(Family family)
{
    switch (family) {
    case Family::Select: return QColor(0x33, 0x55, 0x99);
    case Family::Filter: return QColor(0x88, 0x66, 0x22);
    case Family::Table: return QColor(0x2a, 0x7a, 0xb8);
    case Family::Index: return QColor(0x2e, 0x8b, 0x57);
    case Family::Build: return QColor(0xc0, 0x6a, 0x1c);
    case Family::Sort: return QColor(0x8e, 0x44, 0xad);
    case Family::Join: return QColor(0x1f, 0x4e, 0x79);
    case Family::Bitmap: return QColor(0x16, 0x80, 0x80);
    case Family::Plus: return QColor(0x00, 0x00, 0x80);
    case Family::Temporary: return QColor(0x70, 0x70, 0x70);
    }
    return Qt::black;
}

void paintGlyph(QPainter &p, Family family, const QRectF &r)
{
    // Coordinates are on a 32 x 32 grid with u as one grid unit: in a 32-pixel-wide box u is 1 and
    // at(7, 4) lands 7 pixels right and 4 down from the box's top left. The height is taken from
    // the width, so a box that is not square still gets a square glyph from its top left.
    const qreal u = r.width() / 32.0;
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * u, r.top() + y * u); };
    const QColor colour = colourOf(family);
    // The pen width scales with the box, 2 units, so 2 pixels in a 32-pixel box; Plus widens it to
    // 4 units below.
    p.setPen(QPen(colour, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (family) {
    case Family::Select: // a result page
        p.drawRect(QRectF(at(7, 4), at(25, 28)));
        for (int y : {10, 15, 20})
            p.drawLine(at(11, y), at(21, y));
        break;
    case Family::Filter: { // a funnel
        QPainterPath funnel(at(5, 6));
        funnel.lineTo(at(27, 6));
        funnel.lineTo(at(18, 17));
        funnel.lineTo(at(18, 27));
        funnel.lineTo(at(14, 25));
        funnel.lineTo(at(14, 17));
        funnel.closeSubpath();
        p.drawPath(funnel);
        break;
    }
    case Family::Table: // a grid
    case Family::Bitmap:
        p.drawRect(QRectF(at(4, 6), at(28, 26)));
        p.drawLine(at(4, 12), at(28, 12));
        p.drawLine(at(4, 19), at(28, 19));
        p.drawLine(at(14, 6), at(14, 26));
        // Bitmap fills a bar in the middle row's right-hand cell, between the lines at 12 and 19
        // and right of the divider at 14.
        if (family == Family::Bitmap) {
            p.setBrush(colour);
            p.drawRect(QRectF(at(16, 14), at(26, 17)));
        }
        break;
    case Family::Index: // a small tree
    case Family::Build:
        p.drawLine(at(16, 6), at(8, 16));
        p.drawLine(at(16, 6), at(24, 16));
        p.drawLine(at(8, 16), at(5, 26));
        p.drawLine(at(8, 16), at(11, 26));
        p.drawLine(at(24, 16), at(21, 26));
        p.drawLine(at(24, 16), at(27, 26));
        if (family == Family::Build) { // with a spark of building
            p.drawLine(at(24, 3), at(30, 3));
            p.drawLine(at(27, 0.5), at(27, 5.5));
        }
        break;
    case Family::Sort: // bars of growing length
        for (int i = 0; i < 4; ++i)
            p.drawLine(at(6, 8 + i * 6), at(12 + i * 5, 8 + i * 6));
        break;
    case Family::Join: { // two streams meeting
        QPainterPath streams(at(4, 6));
        streams.cubicTo(at(14, 6), at(14, 16), at(22, 16));
        streams.moveTo(at(4, 26));
        streams.cubicTo(at(14, 26), at(14, 16), at(22, 16));
        streams.moveTo(at(22, 16));
        streams.lineTo(at(29, 16));
        p.drawPath(streams);
        break;
    }
    case Family::Temporary: // a page with a folded corner
        p.drawPolygon(QPolygonF{at(8, 4), at(20, 4), at(25, 9), at(25, 28), at(8, 28)});
        p.drawLine(at(20, 4), at(20, 9));
        p.drawLine(at(20, 9), at(25, 9));
        break;
    case Family::Plus:
        p.setPen(QPen(colour, 4 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at(16, 7), at(16, 25));
        p.drawLine(at(7, 16), at(25, 16));
        break;
    }
}

// The pixmap holds width * scale device pixels, rounded, while its pixel ratio keeps painters
// working in logical units: at scale 1.5 a 64 x 64 picture holds 96 x 96 pixels. The transparent
// fill lets only the strokes show on the view's background.
QPixmap blank(int width, int height, qreal scale)
{
    QPixmap pixmap(qRound(width * scale), qRound(height * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

void paintIcon(QPainter &painter, int icon, const QRectF &box)
{
    // Saving and restoring keeps paintGlyph's pen, brush and antialiasing from carrying over to
    // the caller's painter, which stepPicture goes on to use for text.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, familyOf(icon), box);
    painter.restore();
}

QPixmap stepPicture(int icon, const QString &operation, const QColor &color, qreal scale)
{
    // The cache is local to this function and nothing removes from it, so it grows by one entry
    // per distinct combination. Example key: icon 5, operation "Index scan", colour #000080, scale
    // 2 gives "5|Index scan|#000080|2".
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(icon).arg(operation, color.name()).arg(scale);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap = blank(64, 64, scale);
    QPainter painter(&pixmap);
    // The glyph box is centred across the 64-pixel width (16 + 32 + 16) one pixel from the top;
    // the name gets the strip from 36 to 64 below it.
    paintIcon(painter, icon, QRectF(16, 1, 32, 32));
    QFont font = painter.font();
    font.setPointSizeF(7);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 36, 64, 28), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, operation);
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QPixmap arrow(qreal scale)
{
    QPixmap pixmap = blank(64, 64, scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0x80), 2));
    // The shaft sits at y 17, the vertical middle of the glyph box in step pictures (1 + 32 / 2),
    // so arrows meet the glyphs at their centres; the head points left.
    painter.drawLine(QPointF(60, 17), QPointF(6, 17));
    painter.drawLine(QPointF(6, 17), QPointF(14, 11));
    painter.drawLine(QPointF(6, 17), QPointF(14, 23));
    return pixmap;
}

QPixmap plus(qreal scale)
{
    QPixmap pixmap = blank(64, 64, scale);
    QPainter painter(&pixmap);
    // Index 28 is the Plus family, drawn in the same box as a step's glyph so it lines up with
    // step pictures.
    paintIcon(painter, 28, QRectF(16, 1, 32, 32));
    return pixmap;
}

} // namespace PlanPictures
