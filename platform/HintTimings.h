#pragma once

#include <QString>

class QPoint;
class QWidget;

// The application's hint timings, which a window may change while it is open and put
// back when it closes: the pause before a control's hint shows and the time a hint
// stays up (the hide pause). Every control's hint follows them once they are set.
// User-interface thread only.
class HintTimings
{
public:
    // Milliseconds; the style's own pause until one is set.
    static int pause();
    static void setPause(int milliseconds);
    // Milliseconds; -1, the toolkit's own (longer for longer texts), until one is set.
    static int hidePause();
    static void setHidePause(int milliseconds);

    // Shows a hint for `widget` at a global position now, for the hide pause.
    static void showHint(const QPoint &globalPosition, const QString &text, QWidget *widget);
};
