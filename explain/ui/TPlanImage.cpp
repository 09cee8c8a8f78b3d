#include "explain/ui/TPlanImage.h"

TPlanImage::TPlanImage(const QPixmap &pixmap, const TPlanStep *step)
    : QGraphicsPixmapItem(pixmap)
    , Step(step)
{
    // The whole picture answers the mouse, not only its painted lines.
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}
