/*
 * Draws the console's 32 by 32 category icons with QPainter instead of loading image files. A
 * static table, built on first use, maps each MSGCAT code to a drawing, and most drawings are a
 * card with key lines plus a coloured round badge holding a white mark. CategoryPictures::of
 * paints a fresh transparent pixmap on every call, runs the drawing found for the code (or a
 * centred plain card), and wraps the result in a QIcon.
 */
#include "indextools/autodba/console/CategoryPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Pixel size of every picture; the badge is placed from it, so changing it moves the badge along
// with the pixmap.
constexpr int side = 32;
const QColor ink(0x1f, 0x3a, 0x5f);

// An index: a card with its key entries.
void drawIndex(QPainter &painter, const QPointF &at, const QColor &card)
{
    // The card is 18 by 22 with 2 pixel corners. Its four rows sit 5, 9.5, 14 and 18.5 pixels
    // below the top, each a short dash and a longer dash, so a card at {3, 3} spans x 3 to 21 and
    // y 3 to 25.
    painter.setPen(QPen(ink, 1.2));
    painter.setBrush(card);
    painter.drawRoundedRect(QRectF(at, QSizeF(18, 22)), 2, 2);
    for (int row = 0; row < 4; ++row) {
        const qreal y = at.y() + 5 + row * 4.5;
        painter.drawLine(QPointF(at.x() + 3, y), QPointF(at.x() + 6, y));
        painter.drawLine(QPointF(at.x() + 8, y), QPointF(at.x() + 15, y));
    }
}

// The category's mark in the lower right corner.
void drawBadge(QPainter &painter, const QColor &colour, const std::function<void(const QRectF &)> &mark)
{
    // side - 17 puts the 16 pixel badge at 15 to 31 on both axes, leaving one pixel free at the
    // right and bottom edges.
    const QRectF badge(side - 17, side - 17, 16, 16);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(colour);
    painter.drawEllipse(badge);
    // Marks inherit this white 2 pixel round-capped pen and white brush unless they set their own,
    // as the funnel, page and bar marks do.
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::white);
    mark(badge);
}

void drawText(QPainter &painter, const QRectF &box, const QString &text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Two-character marks such as "1T" get 7 pixels so they fit inside the 16 pixel badge; single
    // letters get 10.
    font.setPixelSize(text.size() > 1 ? 7 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

using Drawing = std::function<void(QPainter &)>;

// The hash is a function-local static, so it is built once and card is copied into the lambdas at
// that first call. Each mark lambda captures the painter by reference, which holds only because
// drawBadge calls the mark before returning.
const QHash<QString, Drawing> &drawings()
{
    const QColor card(0xfd, 0xfd, 0xf6);
    static const QHash<QString, Drawing> all = {
        {QStringLiteral("*CRTINDEX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0x2e, 0x9d, 0x3f), [&p](const QRectF &b) {
                 p.drawLine(QPointF(b.center().x(), b.top() + 4), QPointF(b.center().x(), b.bottom() - 4));
                 p.drawLine(QPointF(b.left() + 4, b.center().y()), QPointF(b.right() - 4, b.center().y()));
             });
         }},
        {QStringLiteral("*UNUSEDIDX"), [](QPainter &p) {
             drawIndex(p, {3, 3}, QColor(0xd8, 0xd8, 0xd8));
             drawBadge(p, QColor(0x7a, 0x7a, 0x8c), [&p](const QRectF &b) { drawText(p, b, QStringLiteral("z")); });
         }},
        {QStringLiteral("*SOINDEX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0xe0, 0x8a, 0x1e), [&p](const QRectF &b) {
                 QPainterPath funnel;
                 funnel.moveTo(b.left() + 4, b.top() + 4);
                 funnel.lineTo(b.right() - 4, b.top() + 4);
                 funnel.lineTo(b.center().x() + 1, b.center().y() + 1);
                 funnel.lineTo(b.center().x() + 1, b.bottom() - 3);
                 funnel.lineTo(b.center().x() - 1, b.bottom() - 4);
                 funnel.lineTo(b.center().x() - 1, b.center().y() + 1);
                 funnel.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.drawPath(funnel);
             });
         }},
        {QStringLiteral("*DUPEINDEX"), [card](QPainter &p) {
             // The back card is drawn first at {8, 1} and the front card at {2, 6} over it, so the
             // two overlap as a stacked pair.
             drawIndex(p, {8, 1}, card);
             drawIndex(p, {2, 6}, card);
             drawBadge(p, QColor(0xc0, 0x39, 0x2b), [&p](const QRectF &b) {
                 p.drawLine(QPointF(b.left() + 4, b.center().y() - 2), QPointF(b.right() - 4, b.center().y() - 2));
                 p.drawLine(QPointF(b.left() + 4, b.center().y() + 2), QPointF(b.right() - 4, b.center().y() + 2));
             });
         }},
        {QStringLiteral("*FOURGBIDX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0x6c, 0x3f, 0xa8), [&p](const QRectF &b) { drawText(p, b, QStringLiteral("1T")); });
         }},
        {QStringLiteral("*PGSZINDEX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0x1d, 0x7f, 0xb5), [&p](const QRectF &b) {
                 p.setPen(QPen(Qt::white, 1.2));
                 p.setBrush(Qt::NoBrush);
                 p.drawRect(QRectF(b.left() + 4, b.top() + 3, 8, 10));
                 p.drawLine(QPointF(b.left() + 6, b.top() + 6), QPointF(b.left() + 10, b.top() + 6));
                 p.drawLine(QPointF(b.left() + 6, b.top() + 9), QPointF(b.left() + 10, b.top() + 9));
             });
         }},
        {QStringLiteral("*RGZINDEX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0x16, 0x8f, 0x86), [&p](const QRectF &b) {
                 p.setPen(Qt::NoPen);
                 for (int bar = 0; bar < 3; ++bar)
                     p.drawRect(QRectF(b.left() + 3.5 + bar * 3.2, b.bottom() - 4 - (bar + 1) * 2.6, 2.2,
                                       (bar + 1) * 2.6));
             });
         }},
        {QStringLiteral("*FRCINDEX"), [card](QPainter &p) {
             drawIndex(p, {3, 3}, card);
             drawBadge(p, QColor(0xd9, 0x3a, 0x1a), [&p](const QRectF &b) {
                 QPainterPath bolt;
                 bolt.moveTo(b.left() + 9, b.top() + 2.5);
                 bolt.lineTo(b.left() + 4.5, b.top() + 9);
                 bolt.lineTo(b.left() + 8, b.top() + 9);
                 bolt.lineTo(b.left() + 7, b.bottom() - 2.5);
                 bolt.lineTo(b.right() - 4.5, b.top() + 7);
                 bolt.lineTo(b.left() + 9, b.top() + 7);
                 bolt.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.drawPath(bolt);
             });
         }},
    };
    return all;
}

} // namespace

QIcon CategoryPictures::of(const QString &msgcat)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // value() gives an empty std::function for an unknown code, which the test below catches.
    const Drawing drawing = drawings().value(msgcat);
    if (drawing)
        drawing(painter);
    else
        drawIndex(painter, {7, 5}, QColor(0xfd, 0xfd, 0xf6));
    // The painter is ended before the pixmap is copied into the icon, so all painting is finished
    // when the icon is made.
    painter.end();
    return QIcon(picture);
}
