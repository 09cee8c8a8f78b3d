#include "clientshell/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <algorithm>

namespace {

// The width that shows each of the window's tool bars whole: narrower, the commands at a
// bar's end open behind its overflow button.
int toolBarsWidth(const QWidget *window)
{
    int width = 0;
    for (const QToolBar *bar : window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->orientation() == Qt::Horizontal && !bar->isHidden())
            width = std::max(width, bar->sizeHint().width());
    }
    return width;
}

} // namespace

QMdiSubWindow *MdiPlacement::show(QMdiArea *area, QWidget *window, const QString &name)
{
    // The area sizes a new child by its hint alone, which forgets the window's own size.
    QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    wanted.setWidth(std::max(wanted.width(), toolBarsWidth(window)));
    QMdiSubWindow *child = area->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setObjectName(name);
    child->show();
    // Beside a maximised window the area maximises the new one as it activates it. A
    // maximised window given a size no longer fills the area: it is placed as a normal
    // window, which is what restoring it shows, and maximised again.
    const bool maximised = child->isMaximized();
    if (maximised)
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
    if (maximised)
        child->showMaximized();
    return child;
}

void MdiPlacement::showFloating(QMdiArea *area, QWidget *window)
{
    const bool placeIt = !window->testAttribute(Qt::WA_Moved);
    if (placeIt)
        toTopRight(area, window);
    window->show();
    // Again at the size it shows at: showing may widen it to hold its controls.
    if (placeIt)
        toTopRight(area, window);
}

void MdiPlacement::toTopRight(QMdiArea *area, QWidget *window)
{
    const QRect room(area->mapToGlobal(QPoint(0, 0)), area->size());
    // Until the window system has framed the window, a position is its inside's, and its
    // frame is taken to be as wide as the main window's.
    const bool framed = window->frameGeometry() != window->geometry();
    const QWidget *main = area->window();
    const QMargins frame = framed ? QMargins() : frameMargins(main);
    const int width = window->frameGeometry().width() + frame.left() + frame.right();
    window->move(QPoint(std::max(room.left(), room.right() + 1 - width), room.top())
                 + QPoint(frame.left(), frame.top()));
}

QMargins MdiPlacement::frameMargins(const QWidget *window)
{
    const QRect outside = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - outside.left(), inside.top() - outside.top(), outside.right() - inside.right(),
            outside.bottom() - inside.bottom()};
}
