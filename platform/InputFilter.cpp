#include "platform/InputFilter.h"

#include "platform/Application.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

InputFilter::InputFilter(Variant variant, QObject *parent)
    : QObject(parent), m_variant(variant)
{
}

bool InputFilter::isInstalled()
{
    return Application::inputFilter() != nullptr;
}

bool InputFilter::isWaitInProgress()
{
    return isInstalled() || Application::isInputFilterLifted();
}

void InputFilter::allow(QWidget *window)
{
    m_allowed.append(window);
}

bool InputFilter::isAllowed(const QObject *watched) const
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget)
        return false;
    const QWidget *window = widget->window();
    for (const QPointer<QWidget> &allowed : m_allowed) {
        if (allowed == window)
            return true;
    }
    return false;
}

bool InputFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_allowed.isEmpty() && isAllowed(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: // accepted: no shortcut is tried for the key
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        event->accept();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        // Decided where the event reaches a widget; the window level passes it on.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || !swallows(widget, static_cast<QMouseEvent *>(event)))
            return false;
        event->accept();
        return true;
    }
    case QEvent::Close: {
        // The close button of a window or an MDI child.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget || !(widget->isWindow() || qobject_cast<const QMdiSubWindow *>(widget)))
            return false;
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}

// The release of a press that was swallowed goes too: a list or table would take
// it, without its press, as a click on the item it last pressed.
bool InputFilter::swallows(const QWidget *widget, const QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (isRelease(event) && m_swallowedPresses.testFlag(button)) {
        m_swallowedPresses &= ~Qt::MouseButtons(button);
        return true;
    }
    if (!isFilteredButton(event) || isOpenSurface(widget))
        return false;
    if (!isRelease(event))
        m_swallowedPresses |= button;
    return true;
}

bool InputFilter::isRelease(const QMouseEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease
           || event->type() == QEvent::NonClientAreaMouseButtonRelease;
}

bool InputFilter::isFilteredButton(const QMouseEvent *event) const
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return false;
    return !isRelease(event) || button != Qt::LeftButton || m_variant == Variant::IdFetch;
}

// Scroll bars keep scrolling, and a window's (or MDI child's) bare surface can
// still be clicked to move or activate it; a plain container widget is such a
// surface too. The viewport of a list, table, tree, header or other scroll area is
// plain as well, yet it is the control the user clicks: it counts as its area.
bool InputFilter::isOpenSurface(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget) || widget->isWindow()
        || qobject_cast<const QMdiSubWindow *>(widget)) {
        return true;
    }
    return widget->metaObject() == &QWidget::staticMetaObject && !isScrollAreaViewport(widget);
}

bool InputFilter::isScrollAreaViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}
