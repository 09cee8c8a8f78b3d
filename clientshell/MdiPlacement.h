#pragma once

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Opens a tool window inside the main window's area at the size the window asked for
// (its own resize, else its size hint), no larger than the area and wholly inside it,
// so that a window neither opens too small to show its content nor runs off the frame.
class MdiPlacement
{
public:
    // Adds `window` as a sub-window named `name` that is deleted when closed, and
    // shows it.
    static QMdiSubWindow *show(QMdiArea *area, QWidget *window, const QString &name = QString());
};
