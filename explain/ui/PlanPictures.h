#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// The pictures of the plan graph, drawn from vectors so that they are crisp at any
// scale: one 32 x 32 picture per step kind (by its Icon index), the step picture of
// 64 x 64 with the kind's name below it, the plain arrow and the plus sign. Pictures
// are made once per kind and scale.
namespace PlanPictures {

// Paints picture `icon` (0 .. 32) into `box`.
void paintIcon(QPainter &painter, int icon, const QRectF &box);

QPixmap stepPicture(int icon, const QString &operation, const QColor &color, qreal scale);
QPixmap arrow(qreal scale);
QPixmap plus(qreal scale);

} // namespace PlanPictures
