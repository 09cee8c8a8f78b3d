#pragma once

#include <QEvent>
#include <QObject>

// Swallows key presses, as the input filter of a host wait does, and counts them.
class KeyFilter : public QObject
{
public:
    int swallowed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        ++swallowed;
        return true;
    }
};
