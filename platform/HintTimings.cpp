/*
 * Keeps two process-wide hint timings, each -1 until set. setPause wraps the application's style
 * once in a proxy that answers the tooltip wake-up delay with the set pause. setHidePause
 * installs, once, an application event filter that shows every widget's own tooltip through
 * showHint with the set timeout. The readers fall back to the style's delay, or to -1.
 */
#include "platform/HintTimings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {

// -1 means unset, so the style's own delay and the toolkit's own timeout stay in force.
int g_pause = -1;
int g_hidePause = -1;

// The application's style with the pause before a hint shows.
class HintStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && g_pause >= 0)
            return g_pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Shows every control's own hint for the hide pause once one is set.
class HintFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::ToolTip || g_hidePause < 0 || !widget || widget->toolTip().isEmpty())
            return false;
        HintTimings::showHint(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(), widget);
        return true;
    }
};

void ensureStyle()
{
    // Wraps the style only once; a later setPause finds the proxy in place and only changes the
    // value it reads.
    if (!dynamic_cast<HintStyle *>(QApplication::style()))
        QApplication::setStyle(new HintStyle(QApplication::style()));
}

void ensureFilter()
{
    // The QPointer turns null once the filter is destroyed with its application, so a later call
    // with a new application installs a fresh one.
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new HintFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

int HintTimings::pause()
{
    return g_pause >= 0 ? g_pause : QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

void HintTimings::setPause(int milliseconds)
{
    g_pause = milliseconds;
    ensureStyle();
}

int HintTimings::hidePause()
{
    return g_hidePause;
}

void HintTimings::setHidePause(int milliseconds)
{
    g_hidePause = milliseconds;
    ensureFilter();
}

void HintTimings::showHint(const QPoint &globalPosition, const QString &text, QWidget *widget)
{
    QToolTip::showText(globalPosition, text, widget, QRect(), g_hidePause);
}
