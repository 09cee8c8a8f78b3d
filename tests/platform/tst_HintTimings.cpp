/*
 * Tests HintTimings: the pause before a hint appears is read from and written to the style's
 * SH_ToolTip_WakeUpDelay hint. Once a hide pause other than -1 is set, hint requests stop reaching
 * the control and the hint is shown anyway; -1 hands the requests back.
 */
#include "platform/HintTimings.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

// The application's hint timings: the style's pause and the hide pause that every
// control's hint follows once set.
class tst_HintTimings : public QObject
{
    Q_OBJECT

private slots:
    void pauseIsTheStyles();
    void hidePauseTakesOverControlsHints();
};

namespace {

// Counts the hint requests that reach the control itself.
class HintedWidget : public QWidget
{
public:
    int requests = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++requests;
        // Passes every event on, so the widget's own hint handling still works after counting.
        return QWidget::event(event);
    }
};

} // namespace

void tst_HintTimings::pauseIsTheStyles()
{
    const int own = HintTimings::pause();
    QCOMPARE(own, QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    HintTimings::setPause(100);
    QCOMPARE(HintTimings::pause(), 100);
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    // Puts back the style's own value so later tests see the pause they started with.
    HintTimings::setPause(own);
    QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), own);
}

void tst_HintTimings::hidePauseTakesOverControlsHints()
{
    HintedWidget widget;
    widget.setToolTip(QStringLiteral("Click the button"));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    // -1 is the value at start, under which the request reaches the control as usual.
    QCOMPARE(HintTimings::hidePause(), -1);
    QApplication::sendEvent(&widget, &request);
    QCOMPARE(widget.requests, 1);

    HintTimings::setHidePause(30000);
    QApplication::sendEvent(&widget, &request);
    // The second request never reaches the control once a hide pause is set, yet the hint below
    // still appears.
    QCOMPARE(widget.requests, 1);
    // The hint appears through the event loop, so the check polls instead of testing at once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Click the button"));

    HintTimings::setHidePause(-1);
    QApplication::sendEvent(&widget, &request);
    // Setting -1 again hands the requests back to the control.
    QCOMPARE(widget.requests, 2);
}

QTEST_MAIN(tst_HintTimings)
#include "tst_HintTimings.moc"
