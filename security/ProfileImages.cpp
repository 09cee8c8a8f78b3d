/*
 * Draws the user and group icons in code. drawn paints one or two figures on a transparent 16 by
 * 16 pixmap, and icon returns one of the two cached results.
 */
#include "security/ProfileImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

// One figure: a head above rounded shoulders, in a 16 by 16 picture.
void drawPerson(QPainter &painter, QPointF head, qreal scale, const QColor &colour)
{
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    painter.drawEllipse(head, 2.6 * scale, 2.6 * scale);
    // The body starts 3.2 × scale below the head's centre. At scale 1 with the head at (8, 4) it
    // spans x 3.5 to 12.5 and y 7.2 to 13.2.
    painter.drawRoundedRect(QRectF(head.x() - 4.5 * scale, head.y() + 3.2 * scale, 9 * scale, 6 * scale), 3 * scale,
                            3 * scale);
}

QIcon drawn(bool group)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (group) {
        drawPerson(painter, QPointF(10.5, 3.5), 0.8, QColor(0x4f, 0x8f, 0x3f));
        // Drawn second, so this figure covers the other wherever they overlap.
        drawPerson(painter, QPointF(5.5, 6), 0.8, QColor(0x2f, 0x6f, 0xbf));
    } else {
        drawPerson(painter, QPointF(8, 4), 1.0, QColor(0x2f, 0x6f, 0xbf));
    }
    return QIcon(picture);
}

} // namespace

QIcon ProfileImages::icon(Image image)
{
    // Drawn once: every list shares the same pictures.
    static const QIcon user = drawn(false);
    // These statics are built on the first call, which must come after the application object
    // exists, since a QPixmap needs it.
    static const QIcon group = drawn(true);
    return image == Group ? group : user;
}
