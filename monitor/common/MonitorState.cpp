#include "monitor/common/MonitorState.h"

#include "monitor/common/RestorableWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

void MonitorState::LoadForm(QWidget *window)
{
    if (!window || !PendingPlacement)
        return;
    const Placement &placement = *PendingPlacement;
    if (placement.geometry.height() > 0 && placement.geometry.width() > 0) {
        QWidget *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()) ? window->parentWidget() : window;
        frame->setGeometry(placement.geometry);
        if (auto *restorable = dynamic_cast<RestorableWindow *>(window))
            restorable->restorePlacement(placement);
    }
    if (placement.focused)
        WindowToFocus = window;
}
