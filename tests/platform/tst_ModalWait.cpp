/*
 * Tests ModalWait, which runs a worker thread to its end while the user-interface thread keeps
 * handling events with an input filter up. Screen builds a window holding one control of each
 * kind, act() performs one kind of input on it and changed() reports whether any of it took
 * effect. The tests check what input the wait lets through, that boxes and calls handed over with
 * UiThread::run still run on the user-interface thread, and that a lasting wait can let one window
 * take clicks.
 */
#include "platform/ModalWait.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/UiThread.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QTableWidget>
#include <QTreeWidget>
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
    // Counts without calling the base handler, so a press has no other effect on the frame.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Counts the presses that reach an object (the bare surface of the window).
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Returns false, so it only counts and never keeps a press from the window.
        return false;
    }
};

// One value per kind of input act() performs; ClickListItemAgain does the same click as
// ClickListItem but after prepare() has made one before.
enum class Action { TypeIntoEdit, ClickButton, ShortcutOfAction, RightClickControl,
                    ClickScrollBar, CloseWindow, ClickListItem, ClickListItemAgain,
                    ClickTreeItem, DoubleClickTreeItem, ClickTableCell, ClickHeader,
                    ClickBareSurface };

// A window with every kind of control, and what happened to them.
struct Screen
{
    Screen()
    {
        auto *layout = new QVBoxLayout(&window);
        // The 20 margin leaves the window's own surface around the controls, where
        // ClickBareSurface clicks at (5, 5).
        layout->setContentsMargins(20, 20, 20, 20);
        button = new QPushButton(QStringLiteral("&Go"), &window);
        auto *go = new QAction(&window);
        go->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
        window.addAction(go);
        // Ctrl+G on the window's action counts as an effect; it only fires while the window is
        // active.
        QObject::connect(go, &QAction::triggered, [this] { ++effects; });
        edit = new QLineEdit(&window);
        scrollBar = new QScrollBar(Qt::Vertical, &window);
        // With a range of 0 to 100, a click near the bottom lands in the trough below the slider
        // or on the down arrow, and either raises the value above 0.
        scrollBar->setRange(0, 100);
        scrollBar->setPageStep(10);
        scrollBar->setMinimumHeight(120);
        target = new PressTarget(&window);
        target->setMinimumSize(40, 20);
        list = new QListWidget(&window);
        list->addItems({QStringLiteral("one"), QStringLiteral("two")});
        tree = new QTreeWidget(&window);
        tree->setHeaderLabel(QStringLiteral("Objects"));
        new QTreeWidgetItem(tree, {QStringLiteral("LIB1")});
        table = new QTableWidget(2, 1, &window);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("b")));
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("a")));
        // All controls are children of window and are destroyed with it.
        for (QWidget *control : std::initializer_list<QWidget *>{button, target, edit, scrollBar,
                                                                 list, tree, table})
            layout->addWidget(control);
        QObject::connect(button, &QPushButton::clicked, [this] { ++effects; });
        QObject::connect(list, &QListWidget::itemClicked, [this] { ++effects; });
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, [this] { ++effects; });
        QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked,
                         [this] { ++effects; });
        // Counts the presses that reach the window itself, which no connected signal would report.
        window.installEventFilter(&surface);
        // Tall enough for all seven controls to get visible rectangles that the clicks below aim
        // at.
        window.resize(300, 600);
        window.show();
    }

    static QPoint centre(const QRect &rect) { return rect.center(); }

    void act(Action action)
    {
        switch (action) {
        case Action::TypeIntoEdit:
            // Focus first, so the typed keys go to the edit.
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("abc"));
            break;
        case Action::ClickButton: QTest::mouseClick(button, Qt::LeftButton); break;
        case Action::ShortcutOfAction:
            window.activateWindow();
            // Only warns, so a window that did not become active shows up as a failed check in the
            // test instead of stopping here.
            if (!QTest::qWaitForWindowActive(&window))
                qWarning("window not active");
            QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
            break;
        case Action::RightClickControl: QTest::mouseClick(target, Qt::RightButton); break;
        case Action::ClickScrollBar:
            QTest::mouseClick(scrollBar, Qt::LeftButton, {},
                              QPoint(scrollBar->width() / 2, scrollBar->height() - 20));
            break;
        // Asks the window to close; the rows expect it hidden outside a wait and still visible
        // during one.
        case Action::CloseWindow: window.close(); break;
        case Action::ClickListItem:
        // The same click for both; prepare() makes the difference.
        case Action::ClickListItemAgain:
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              centre(list->visualItemRect(list->item(0))));
            break;
        case Action::ClickTreeItem:
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              centre(tree->visualItemRect(tree->topLevelItem(0))));
            break;
        case Action::DoubleClickTreeItem:
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                               centre(tree->visualItemRect(tree->topLevelItem(0))));
            break;
        case Action::ClickTableCell:
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              centre(table->visualItemRect(table->item(1, 0))));
            break;
        case Action::ClickHeader: {
            QHeaderView *header = table->horizontalHeader();
            // The header's section 0 is the table's only column, so a click at its middle is a
            // section click.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionSize(0) / 2, header->height() / 2));
            break;
        }
        case Action::ClickBareSurface:
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        }
    }

    // Makes an earlier click part of the state the action starts from.
    void prepare(Action action)
    {
        if (action != Action::ClickListItemAgain)
            return;
        // The first click happens outside any wait, so the item is already current when the action
        // repeats it.
        act(action);
        // Clearing the selection and effects leaves only the second click able to show a change.
        list->clearSelection();
        effects = 0;
    }

    bool changed() const
    {
        // Any observable effect counts: signal effects, presses, typed text, a scroll, a hidden
        // window, a selection in any of the views or a press on the bare surface.
        return effects > 0 || target->presses > 0 || !edit->text().isEmpty()
               || scrollBar->value() > 0 || !window.isVisible() || !list->selectedItems().isEmpty()
               || !tree->selectedItems().isEmpty() || !table->selectedItems().isEmpty()
               || surface.presses > 0;
    }

    // Declared before the pointers, which are set in the constructor body once window exists.
    QWidget window;
    PressCounter surface;
    QPushButton *button;
    QLineEdit *edit;
    QScrollBar *scrollBar;
    PressTarget *target;
    QListWidget *list;
    QTreeWidget *tree;
    QTableWidget *table;
    // Incremented by the button, the action, a list item click, a tree double click and a header
    // click.
    int effects = 0;
};

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_ModalWait : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void inputDuringWait_data();
    void inputDuringWait();
    void boxDuringWaitCanBeAnswered();
    void workerHandsOverToUiThread();
    void handOverToAGoneContextDoesNothing();
    void lastingWaitOffersAWindowThatTakesClicks();
};

void tst_ModalWait::cleanup()
{
    // Clears the hook and the filter so a failing test leaves neither behind for the next one.
    Dialogs::setModalHook({});
    Application::setInputFilter(nullptr);
}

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
    QTest::newRow("a list item is not selected") << Action::ClickListItem << false;
    QTest::newRow("a list item clicked before is not clicked again")
        << Action::ClickListItemAgain << false;
    QTest::newRow("a tree item is not selected") << Action::ClickTreeItem << false;
    QTest::newRow("a double click on a tree item is swallowed")
        << Action::DoubleClickTreeItem << false;
    QTest::newRow("a table cell is not selected") << Action::ClickTableCell << false;
    QTest::newRow("a header click does not sort") << Action::ClickHeader << false;
    QTest::newRow("the bare surface of a window takes clicks")
        << Action::ClickBareSurface << true;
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
    // The control screen gets the same preparation, so a row expecting no change cannot pass just
    // because the action does nothing.
    control.prepare(action);
    control.act(action);
    QVERIFY(control.changed());

    // Prepared before the wait, so the earlier click happens without the filter.
    screen.prepare(action);
    // Recorded here and checked after the wait: a failed check inside the timer
    // would skip the release and leave the worker waiting for ever.
    QSemaphore release;
    bool filteredDuringWait = false;
    // The worker blocks until the timer has acted, which keeps the wait going while the action
    // happens.
    std::unique_ptr<QThread> worker(QThread::create([&] { release.acquire(); }));
    // A zero timer runs inside the wait's event handling, with the wait's filter already up.
    QTimer::singleShot(0, [&] {
        filteredDuringWait = Application::inputFilter() != nullptr;
        screen.act(action);
        release.release();
    });
    // Returns once the worker has finished, after the release above.
    ModalWait::run(*worker);

    QVERIFY(filteredDuringWait);
    // Only the scroll bar and the bare surface rows expect a change.
    QCOMPARE(screen.changed(), passes);
    QVERIFY(!Application::inputFilter());
}

// The box is made on the user-interface thread for the worker, and its button is
// clicked for real while the wait holds the filter.
void tst_ModalWait::boxDuringWaitCanBeAnswered()
{
    // Stands in for the modal run: it shows the dialog and clicks its Details button for real; -1
    // marks a dialog that never appeared.
    Dialogs::setModalHook([](QDialog *dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return -1;
        // Found by the object name given in the worker's callable below.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Details")),
                          Qt::LeftButton);
        return dialog->result();
    });
    bool details = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The callable builds and runs the dialog on the user-interface thread, and its bool comes
        // back to the worker.
        details = UiThread::run([] {
            QDialog box;
            auto *button = new QPushButton(QStringLiteral("Details"), &box);
            button->setObjectName(QStringLiteral("Details"));
            QObject::connect(button, &QPushButton::clicked, &box, &QDialog::accept);
            return Dialogs::execModal(&box) == QDialog::Accepted;
        });
    }));
    // The hook's real click has to get past the filter while the wait holds it.
    ModalWait::run(*worker);
    QVERIFY(details);
}

void tst_ModalWait::workerHandsOverToUiThread()
{
    QThread *seen = nullptr;
    int answer = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // UiThread::run hands the callable to the user-interface thread and gives its result, 42,
        // back to the worker.
        answer = UiThread::run([&] {
            seen = QThread::currentThread();
            return 42;
        });
    }));
    ModalWait::run(*worker);
    QCOMPARE(seen, qApp->thread());
    QCOMPARE(answer, 42);
}

// A window destroyed while the worker's hand-over waits for its turn: nothing runs,
// and the worker is not left waiting.
void tst_ModalWait::handOverToAGoneContextDoesNothing()
{
    auto context = std::make_unique<QObject>();
    // Released by the worker just before it hands over, so the timer knows the worker is running.
    QSemaphore handingOver;
    bool ran = false;
    // Starts at -1 so a returned 0 can be told apart from no assignment at all.
    int answer = -1;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        handingOver.release();
        // The hand-over is tied to context; once context is destroyed the callable must not run.
        answer = UiThread::run(context.get(), [&] {
            ran = true;
            return 1;
        });
    }));
    QTimer::singleShot(0, [&] {
        handingOver.acquire();
        QThread::msleep(20); // lets the worker post its hand-over before the context goes
        // Destroyed on the user-interface thread while the hand-over is waiting for its turn
        // there.
        context.reset();
    });
    ModalWait::run(*worker);
    QVERIFY(!ran);
    // With nothing run, the worker still gets a value back, 0, and so finishes.
    QCOMPARE(answer, 0);
}

// What a wait that does not end offers: a window of its own that takes clicks
// while every other window is held.
void tst_ModalWait::lastingWaitOffersAWindowThatTakesClicks()
{
    Screen screen;
    QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
    QSemaphore release;
    // The worker blocks until the callback releases it, so the wait lasts beyond 50 and the
    // callback fires.
    std::unique_ptr<QThread> worker(QThread::create([&] { release.acquire(); }));
    QWidget offer;
    auto *drop = new QPushButton(QStringLiteral("Disconnect"), &offer);
    bool dropped = false;
    QObject::connect(drop, &QPushButton::clicked, [&] { dropped = true; });
    bool offered = false;

    // An instance instead of the static run, so the callback can reach allow() on this wait.
    ModalWait wait;
    wait.whenLasting(50, [&] {
        offered = true;
        // Allowed before it is shown, so clicks on this window pass while the wait filters the
        // others.
        wait.allow(&offer);
        offer.show();
        if (QTest::qWaitForWindowExposed(&offer)) {
            // The click on the held screen must be swallowed while the one on the offered button
            // passes.
            screen.act(Action::ClickButton);
            QTest::mouseClick(drop, Qt::LeftButton);
        }
        // Outside the if, so the worker ends and exec returns even when the window never appeared.
        release.release();
    });
    wait.exec(*worker);

    QVERIFY(offered);
    QVERIFY(dropped);
    // The click on the held window's button changed nothing.
    QVERIFY(!screen.changed());
}

QTEST_MAIN(tst_ModalWait)
#include "tst_ModalWait.moc"
