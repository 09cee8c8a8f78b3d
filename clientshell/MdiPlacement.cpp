#include "clientshell/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

QMdiSubWindow *MdiPlacement::show(QMdiArea *area, QWidget *window, const QString &name)
{
    // The area sizes a new child by its hint alone, which forgets the window's own size.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    QMdiSubWindow *child = area->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setObjectName(name);
    child->show();
    // While another window is maximised the area shows a new one maximised too: it is
    // placed as a normal window first, so that it fills the area now and comes back to
    // its own size when restored, never drawn at that size in a maximised frame.
    const bool maximized = child->isMaximized();
    if (maximized)
        child->showNormal();
    const QSize frame = child->size() - window->size();
    const QSize room = area->viewport()->size();
    // A window the area cannot hold at its size opens filling the area, not cut in one
    // direction and leaving the area half empty in the other.
    const QSize asked = (wanted + frame).expandedTo(child->minimumSizeHint());
    const bool fits = asked.width() <= room.width() && asked.height() <= room.height();
    child->resize(fits ? asked : room);
    const QPoint at(std::clamp(child->x(), 0, std::max(0, room.width() - child->width())),
                    std::clamp(child->y(), 0, std::max(0, room.height() - child->height())));
    child->move(at);
    if (maximized)
        child->showMaximized();
    return child;
}
