#include "hostaccess/InputFilter.h"

#include "platform/Application.h"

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

bool InputFilter::eventFilter(QObject *watched, QEvent *event)
{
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
        if (!widget || !isFilteredButton(static_cast<QMouseEvent *>(event))
            || isOpenSurface(widget)) {
            return false;
        }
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

bool InputFilter::isFilteredButton(const QMouseEvent *event) const
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return false;
    const bool release = event->type() == QEvent::MouseButtonRelease
                         || event->type() == QEvent::NonClientAreaMouseButtonRelease;
    return !release || button != Qt::LeftButton || m_variant == Variant::IdFetch;
}

// Scroll bars keep scrolling, and a window's (or MDI child's) bare surface can
// still be clicked to move or activate it; a plain container widget is such a
// surface too.
bool InputFilter::isOpenSurface(const QWidget *widget)
{
    return qobject_cast<const QScrollBar *>(widget) || widget->isWindow()
           || qobject_cast<const QMdiSubWindow *>(widget)
           || widget->metaObject() == &QWidget::staticMetaObject;
}
