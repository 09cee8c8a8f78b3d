#include "explain/ui/TPlanImage.h"

TPlanImage::TPlanImage(const QPixmap &pixmap, const TPlanStep *step)
    : QGraphicsPixmapItem(pixmap)
    , Step(step)
{
}
