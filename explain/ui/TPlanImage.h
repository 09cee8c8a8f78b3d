#pragma once

#include <QGraphicsPixmapItem>

class TPlanStep;

// A picture of the plan graph: a step (Step set) or an arrow or plus sign (no step).
// It refers to its step without owning it.
class TPlanImage : public QGraphicsPixmapItem
{
public:
    TPlanImage(const QPixmap &pixmap, const TPlanStep *step);

    const TPlanStep *Step = nullptr;
};
