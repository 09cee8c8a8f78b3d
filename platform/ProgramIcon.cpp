#include "platform/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

void drawDiscs(QPainter &painter, qreal side)
{
    painter.setPen(QPen(Qt::white, std::max(1.0, side / 24)));
    for (int i = 2; i >= 0; --i) {
        painter.setBrush(QColor(255, 255, 255, 70 + i * 50));
        painter.drawEllipse(QRectF(side * 0.18, side * (0.22 + i * 0.17), side * 0.64, side * 0.26));
    }
}

// The service's mark: an orange dot with the arrow of a push.
void drawPush(QPainter &painter, qreal side)
{
    const QRectF dot(side * 0.52, side * 0.52, side * 0.44, side * 0.44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf0, 0x8a, 0x24));
    painter.drawEllipse(dot);
    painter.setPen(QPen(Qt::white, std::max(1.0, side / 14), Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = dot.center();
    const qreal arm = dot.width() * 0.25;
    painter.drawLine(centre + QPointF(0, arm), centre - QPointF(0, arm));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(-arm * 0.8, -arm * 0.2));
    painter.drawLine(centre - QPointF(0, arm), centre + QPointF(arm * 0.8, -arm * 0.2));
}

QPixmap draw(ProgramIcon::Program program, int side)
{
    QPixmap picture(side, side);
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
    if (program == ProgramIcon::Program::ServiceConfiguration)
        drawPush(painter, side);
    return picture;
}

} // namespace

QIcon ProgramIcon::of(Program program)
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(draw(program, side));
    return icon;
}
