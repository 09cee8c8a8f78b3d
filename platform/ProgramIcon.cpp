/*
 * Paints each program's icon at sizes 16, 24, 32, 48, 64 and 128 pixels and gathers them into one
 * QIcon. draw paints a rounded square with a vertical blue gradient, three stacked translucent
 * discs over it, then the program's mark; drawMark picks the mark, and the Database program gets
 * none, showing only the discs. Every coordinate is a fraction of the side, so the same drawing
 * scales to each size, and pen widths are kept at one pixel or more.
 */
#include "platform/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <iterator>

namespace {

void drawDiscs(QPainter &painter, qreal side)
{
    // At side 16, 16 / 24 is about 0.67, so the one-pixel minimum applies.
    painter.setPen(QPen(Qt::white, std::max(1.0, side / 24)));
    // Drawn bottom disc first so each higher disc overlaps the one below; alpha falls from 170 at
    // the bottom to 70 at the top.
    for (int i = 2; i >= 0; --i) {
        painter.setBrush(QColor(255, 255, 255, 70 + i * 50));
        // Disc tops step by 0.17 of the side: at side 64 the bottom disc spans y 35.8 to 52.5.
        painter.drawEllipse(QRectF(side * 0.18, side * (0.22 + i * 0.17), side * 0.64, side * 0.26));
    }
}

// The service's mark: an orange dot with the arrow of a push.
void drawPush(QPainter &painter, qreal side)
{
    // The dot covers the lower right, from 52% to 96% of the side, overlapping the discs.
    const QRectF dot(side * 0.52, side * 0.52, side * 0.44, side * 0.44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0x8a, 0x24));
    painter.drawEllipse(dot);
    painter.setPen(QPen(Qt::white, std::max(1.0, side / 14), Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = dot.center();
    // At side 64 the dot is 28.16 wide, so the arm is 7.04: a vertical shaft of 14.08 and two head
    // strokes from its top.
    const qreal arm = dot.width() * 0.25;
    painter.drawLine(centre + QPointF(0, arm), centre - QPointF(0, arm));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(-arm * 0.8, -arm * 0.2));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(arm * 0.8, -arm * 0.2));
}

// The security program's mark: a gold padlock.
void drawLock(QPainter &painter, qreal side)
{
    const QColor gold(0xf2, 0xb7, 0x05);
    painter.setPen(QPen(gold, std::max(1.0, side / 16)));
    painter.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, so 180 * 16 draws the upper half circle as the
    // shackle.
    painter.drawArc(QRectF(side * 0.61, side * 0.46, side * 0.26, side * 0.3), 0, 180 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawRoundedRect(QRectF(side * 0.54, side * 0.6, side * 0.4, side * 0.34), side * 0.05, side * 0.05);
}

// The resources program's mark: a green gauge with its needle.
void drawGauge(QPainter &painter, qreal side)
{
    const QRectF dial(side * 0.5, side * 0.52, side * 0.46, side * 0.46);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0xb0, 0x4a));
    // Only the upper half of the dial is filled, leaving the gauge shape.
    painter.drawPie(dial, 0, 180 * 16);
    painter.setPen(QPen(Qt::white, std::max(1.0, side / 14), Qt::SolidLine, Qt::RoundCap));
    const QPointF hub(dial.center());
    // The needle points up and right from the dial's centre.
    painter.drawLine(hub, hub + QPointF(dial.width() * 0.3, -dial.height() * 0.35));
}

// The monitor's mark: a red pulse line.
void drawPulse(QPainter &painter, qreal side)
{
    painter.setPen(QPen(QColor(0xe8, 0x3f, 0x3f), std::max(1.0, side / 12), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    // A flat baseline at 0.8 of the side, with one peak rising to 0.56 and one dip to 0.96.
    const QPointF points[] = {{side * 0.06, side * 0.8}, {side * 0.36, side * 0.8}, {side * 0.46, side * 0.56},
                              {side * 0.58, side * 0.96}, {side * 0.68, side * 0.8}, {side * 0.94, side * 0.8}};
    painter.drawPolyline(points, int(std::size(points)));
}

void drawMark(ProgramIcon::Program program, QPainter &painter, qreal side)
{
    switch (program) {
    case ProgramIcon::Program::ServiceConfiguration:
        drawPush(painter, side);
        break;
    case ProgramIcon::Program::Security:
        drawLock(painter, side);
        break;
    case ProgramIcon::Program::Resources:
        drawGauge(painter, side);
        break;
    case ProgramIcon::Program::Monitor:
        drawPulse(painter, side);
        break;
    case ProgramIcon::Program::Database:
        break;
    }
}

QPixmap draw(ProgramIcon::Program program, int side)
{
    QPixmap picture(side, side);
    // Transparent first, so the corners outside the rounded square stay clear.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, side);
    sky.setColorAt(0.0, QColor(0x0b, 0x2e, 0x59));
    sky.setColorAt(1.0, QColor(0x2f, 0x7d, 0xc1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
    drawDiscs(painter, side);
    drawMark(program, painter, side);
    return picture;
}

} // namespace

QIcon ProgramIcon::of(Program program)
{
    QIcon icon;
    // Each size is painted separately, so small icons stay crisp rather than being scaled down
    // from a large one.
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(draw(program, side));
    return icon;
}
