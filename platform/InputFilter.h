#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

// The application-wide input filter of a host wait: while it is installed the user
// cannot start anything, yet the screen stays alive. It swallows key presses and
// releases, shortcuts and context menus, mouse button presses and double clicks
// (and the right and middle button releases) on controls, lists, tables, trees and
// headers included, the releases of presses it swallowed, and the closing of
// windows; clicks on scroll bars and on the bare surface of a window, moves and the
// wheel pass.
class InputFilter : public QObject
{
    Q_OBJECT

public:
    enum class Variant {
        Standard,
        // The id generator's wait also swallows left button releases.
        IdFetch,
    };

    explicit InputFilter(Variant variant = Variant::Standard, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // A window of the wait itself (its progress box): everything passes there.
    void allow(QWidget *window);

    // Whether a host wait holds the application's input filter: guarded commands
    // then do nothing.
    static bool isInstalled();
    // Whether a host wait is in progress: its filter installed, or lifted for a box
    // shown during it. What starts host work by itself (a timer's refresh) waits for
    // it to end: its call would find the connection busy.
    static bool isWaitInProgress();

private:
    bool swallows(const QWidget *widget, const QMouseEvent *event);
    static bool isRelease(const QMouseEvent *event);
    bool isFilteredButton(const QMouseEvent *event) const;
    static bool isOpenSurface(const QWidget *widget);
    static bool isScrollAreaViewport(const QWidget *widget);

    bool isAllowed(const QObject *watched) const;

    Variant m_variant;
    QList<QPointer<QWidget>> m_allowed;
    Qt::MouseButtons m_swallowedPresses;
};
