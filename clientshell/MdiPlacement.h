#pragma once

#include <QMargins>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Opens a tool window inside the main window's area at the size the window asked for
// (its own resize, else its size hint), widened to show its tool bars whole, and wholly
// inside the area; a window the area
// cannot hold at that size fills the area. So a window neither opens too small to show
// its content nor runs off the frame. Beside a maximised window it opens maximised,
// filling the area, and restores to that place. Every tool window of the shell opens
// through here.
class MdiPlacement
{
public:
    // Adds `window` as a sub-window named `name` that is deleted when closed, and
    // shows it.
    static QMdiSubWindow *show(QMdiArea *area, QWidget *window, const QString &name = QString());
    // Shows a floating tool window of the main window. One without a place of its own
    // opens in the top right corner of the area, clear of the menus and tool bars and
    // of the windows' left edges, where a window system would put it anywhere.
    static void showFloating(QMdiArea *area, QWidget *window);

private:
    static void toTopRight(QMdiArea *area, QWidget *window);
    static QMargins frameMargins(const QWidget *window);
};
