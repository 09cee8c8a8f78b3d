#include "resources/shell/FrameTimeEdit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

FrameTimeEdit::FrameTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

bool FrameTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The click has placed the cursor only once the line edit has taken it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &FrameTimeEdit::selectPartAtCursor);
    return QTimeEdit::eventFilter(watched, event);
}

void FrameTimeEdit::selectPartAtCursor()
{
    if (!lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
}
