/*
 * Applies a pending saved geometry once, to the next window loaded.
 */
#include "monitor/common/MonitorState.h"

#include <QMdiSubWindow>
#include <QWidget>

void MonitorState::LoadForm(QWidget *window)
{
    if (!window || !PendingPlacement)
        return;
    // For an MDI child, the geometry goes on its sub-window frame.
    QWidget *frame = window->parentWidget() && qobject_cast<QMdiSubWindow *>(window->parentWidget())
                         ? window->parentWidget()
                         : window;
    frame->setGeometry(*PendingPlacement);
    PendingPlacement.reset();
}
