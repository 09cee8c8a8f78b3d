/*
 * Tests the static Application helpers: one global input filter that a new setting replaces, the
 * FilterLifted guard that takes the filter down for a scope and restores it, the two message-pump
 * calls, and BusyCursor's nesting. KeyFilter counts in swallowed the keys it kept from the focused
 * control. Each test leaves the filter cleared through cleanup().
 */
#include "tests/platform/KeyFilter.h"
#include "platform/Application.h"

#include <QApplication>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

class tst_Application : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void inputFilterReplacesThePreviousOne();
    void filterLifted_data();
    void filterLifted();
    void handleMessageWaitsForAnEvent();
    void processMessagesHandlesPendingEvents();
    void busyCursorNests();
};

// Runs after every test, so a failing check cannot leave a filter installed for the next one.
void tst_Application::cleanup()
{
    Application::setInputFilter(nullptr);
}

void tst_Application::inputFilterReplacesThePreviousOne()
{
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    KeyFilter first;
    KeyFilter second;

    Application::setInputFilter(&first);
    Application::setInputFilter(&second);
    QTest::keyClick(&edit, Qt::Key_A);
    // Only the latest filter sees the key; the first one was replaced, not chained.
    QCOMPARE(first.swallowed, 0);
    QCOMPARE(second.swallowed, 1);

    Application::setInputFilter(nullptr);
    QTest::keyClick(&edit, Qt::Key_B);
    QCOMPARE(second.swallowed, 1);
    // The edit holds only b, so the a never reached it while the second filter was up.
    QCOMPARE(edit.text(), "b");
    QCOMPARE(Application::inputFilter(), nullptr);
}

void tst_Application::filterLifted_data()
{
    QTest::addColumn<bool>("installed");   // a wait's filter is up before the lift
    QTest::addColumn<QString>("meanwhile"); // what happens while it is lifted
    QTest::addColumn<QString>("after");     // which filter is up afterwards

    QTest::newRow("restored") << true << "" << "wait";
    QTest::newRow("nested lifts restore at the outermost") << true << "nested lift" << "wait";
    QTest::newRow("removed meanwhile stays removed") << true << "remove" << "none";
    QTest::newRow("replaced meanwhile keeps the new one") << true << "replace" << "other";
    QTest::newRow("deleted meanwhile is not restored") << true << "delete" << "none";
    QTest::newRow("nothing to lift") << false << "" << "none";
}

void tst_Application::filterLifted()
{
    QFETCH(bool, installed);
    QFETCH(QString, meanwhile);
    QFETCH(QString, after);

    // Held through a unique_ptr so the delete row can destroy the filter while it is lifted.
    auto wait = std::make_unique<KeyFilter>();
    KeyFilter other;
    if (installed)
        Application::setInputFilter(wait.get());
    // Kept as a plain pointer for the final comparison only; after the delete row it no longer
    // points at a live object.
    QObject *const waitFilter = wait.get();
    {
        // The guard takes the filter down at once and restores it, if still wanted, when this
        // scope ends.
        const Application::FilterLifted lifted;
        QCOMPARE(Application::inputFilter(), nullptr);
        QCOMPARE(Application::isInputFilterLifted(), installed); // the wait goes on
        if (meanwhile == "nested lift") {
            // An inner guard ending inside the outer one must not bring the filter back early; the
            // later null check confirms it.
            const Application::FilterLifted inner;
        } else if (meanwhile == "remove") {
            Application::setInputFilter(nullptr);
        } else if (meanwhile == "replace") {
            Application::setInputFilter(&other);
        } else if (meanwhile == "delete") {
            // Destroying the lifted filter must stop the guard from putting a dangling pointer
            // back.
            wait.reset();
        }
        // In the replace row the new filter is already up, so only the other rows expect null
        // here.
        if (meanwhile != "replace")
            QCOMPARE(Application::inputFilter(), nullptr);
    }
    QObject *expected = after == "wait" ? waitFilter : after == "other" ? &other : nullptr;
    QCOMPARE(Application::inputFilter(), expected);
    // Once every guard has ended, nothing is marked as lifted, whatever the row did meanwhile.
    QVERIFY(!Application::isInputFilterLifted());
}

void tst_Application::handleMessageWaitsForAnEvent()
{
    std::atomic<bool> handled = false;
    // The worker posts a queued call to qApp, so it runs on the main thread; the loop ends only
    // once handleMessage has delivered it.
    std::unique_ptr<QThread> worker(QThread::create([&handled] {
        QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    }));
    worker->start();
    while (!handled)
        Application::handleMessage();
    // Joins the worker before the unique_ptr destroys it, since a QThread must not be destroyed
    // while it is running.
    QVERIFY(worker->wait());
}

void tst_Application::processMessagesHandlesPendingEvents()
{
    bool handled = false;
    QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    // One call must run a call that was already queued, without this test entering an event loop
    // of its own.
    Application::processMessages();
    QVERIFY(handled);
}

void tst_Application::busyCursorNests()
{
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    {
        const Application::BusyCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // The inner cursor ends first and must not remove the outer one's override.
            const Application::BusyCursor inner;
        }
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // Ending the outer cursor leaves no override at all, so each BusyCursor undoes exactly its
    // own.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(tst_Application)

#include "tst_Application.moc"
