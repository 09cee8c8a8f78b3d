/*
 * Checks that ModalWait::run, while it waits for a worker thread, installs an application input
 * filter that swallows typing, button clicks, shortcuts, right clicks and window closes but lets a
 * scroll bar scroll, and that no filter is left after the wait. Each action is first done on a
 * control Screen outside any wait, to show that it has an effect there. It is then done on a
 * second Screen from a zero-delay timer that fires during the wait, while the worker blocks on a
 * semaphore until the action is done. Other tests answer a box raised from the worker through the
 * modal hook, and check that ModalWait::onUiThread runs its function on the application's thread.
 */
#include "hostaccess/ModalWait.h"
#include "hostaccess/ServerErrorBox.h"
#include "hostaccess/TShowException.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A control that counts the mouse presses it gets, whatever the button.
class PressTarget : public QFrame
{
public:
    using QFrame::QFrame;
    int presses = 0;

protected:
    // Any button counts, so a right click that gets through shows up in changed().
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Each value is one kind of user input that Screen::act performs; the data rows pair it with
// whether it should get through a wait.
enum class Action { TypeIntoEdit, ClickButton, ShortcutOfAction, RightClickControl,
                    ClickScrollBar, CloseWindow };

// A window with a button, an edit and a scroll bar, and what happened to them.
struct Screen
{
    Screen()
    {
        auto *layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("&Go"), &window);
        auto *go = new QAction(&window);
        // The shortcut belongs to the window, not to the button, so a key press is the only way to
        // reach it; it raises the same counter as a button click.
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        window.addAction(go);
        QObject::connect(go, &QAction::triggered, [this] { ++clicks; });
        edit = new QLineEdit(&window);
        scrollBar = new QScrollBar(Qt::Vertical, &window);
        scrollBar->setRange(0, 100);
        scrollBar->setPageStep(10);
        scrollBar->setMinimumHeight(120);
        target = new PressTarget(&window);
        target->setMinimumSize(40, 20);
        layout->addWidget(button);
        layout->addWidget(target);
        layout->addWidget(edit);
        layout->addWidget(scrollBar);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }

    void act(Action action)
    {
        switch (action) {
        case Action::TypeIntoEdit:
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("abc"));
            break;
        case Action::ClickButton: QTest::mouseClick(button, Qt::LeftButton); break;
        case Action::ShortcutOfAction:
            // The key only reaches the shortcut in an active window; a failure is only warned
            // about, so the row still ends in changed() and reports there.
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                qWarning("window not active");
            QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
            break;
        case Action::RightClickControl: QTest::mouseClick(target, Qt::RightButton); break;
        case Action::ClickScrollBar:
            // At value 0 the handle sits at the top, so this point lies below it; a click that
            // gets through raises the value above 0.
            QTest::mouseClick(scrollBar, Qt::LeftButton, {},
                              QPoint(scrollBar->width() / 2, scrollBar->height() - 20));
            break;
        case Action::CloseWindow: window.close(); break;
        }
    }

    // Each action moves exactly one of these terms, so the result is true only if that action took
    // effect.
    bool changed() const
    {
        return clicks > 0 || target->presses > 0 || !edit->text().isEmpty() || scrollBar->value() > 0
               || !window.isVisible();
    }

    QWidget window;
    QPushButton *button;
    QLineEdit *edit;
    QScrollBar *scrollBar;
    PressTarget *target;
    int clicks = 0;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_ModalWait : public QObject
{
    Q_OBJECT

private slots:
    void inputDuringWait_data();
    void inputDuringWait();
    void boxDuringWaitCanBeAnswered();
    void workerHandsOverToUiThread();
};

void tst_ModalWait::inputDuringWait_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("passes");
    QTest::newRow("key presses are swallowed") << Action::TypeIntoEdit << false;
    QTest::newRow("a click on a button is swallowed") << Action::ClickButton << false;
    QTest::newRow("a shortcut is swallowed") << Action::ShortcutOfAction << false;
    QTest::newRow("a right click on a control is swallowed") << Action::RightClickControl << false;
    QTest::newRow("a scroll bar still scrolls") << Action::ClickScrollBar << true;
    QTest::newRow("a window cannot be closed") << Action::CloseWindow << false;
}

void tst_ModalWait::inputDuringWait()
{
    QFETCH(Action, action);
    QFETCH(bool, passes);
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.window));

    // Outside a wait every action has its effect.
    Screen control;
    QVERIFY(QTest::qWaitForWindowExposed(&control.window));
    control.act(action);
    QVERIFY(control.changed());

    QSemaphore release;
    // The worker cannot finish until the timer's function has acted, so the action always falls
    // inside the wait.
    std::unique_ptr<QThread> worker(QThread::create([&] { release.acquire(); }));
    // The timer fires only once run is turning the event loop while it waits; the action then
    // meets the filter, not an idle window.
    QTimer::singleShot(0, [&] {
        QVERIFY(Application::inputFilter());
        screen.act(action);
        release.release();
    });
    ModalWait::run(*worker);

    QCOMPARE(screen.changed(), passes);
    // The filter must be gone once the wait returns, or later input would stay blocked.
    QVERIFY(!Application::inputFilter());
}

// The box is shown from the worker; its button is clicked for real while the wait
// holds the filter.
void tst_ModalWait::boxDuringWaitCanBeAnswered()
{
    // Stands in for running the box modally: the box is shown and its Details button is clicked
    // for real, and the box's result is returned; -1 if the box never appears.
    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return -1;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Details")),
                          Qt::LeftButton);
        return dialog->result();
    });
    bool details = false;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { details = ServerErrorBox::ask(QStringLiteral("CPF0001")); }));
    ModalWait::run(*worker);
    // The hook is cleared so that later dialogs run as usual.
    Dialogs::setModalHook({});
    QVERIFY(details);
}

void tst_ModalWait::workerHandsOverToUiThread()
{
    QThread *seen = nullptr;
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { ModalWait::onUiThread([&] { seen = QThread::currentThread(); }); }));
    ModalWait::run(*worker);
    QCOMPARE(seen, qApp->thread());
}

QTEST_MAIN(tst_ModalWait)
#include "tst_ModalWait.moc"
