/*
 * Tests the Dialogs entry points and how they run. A responder set with setResponder answers in
 * place of a real message box and receives the Box description; a modal hook stands in for running
 * a dialog. Other tests show real boxes and click them through whenBoxIsUp, check that
 * worker-thread calls run on the user-interface thread, that the input filter is lifted while a
 * box is up and that windows widen for their titles. main starts this same program as a child
 * without a screen for the last test.
 */
#include "tests/platform/KeyFilter.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QProcess>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(Dialogs::Icon)
Q_DECLARE_METATYPE(Dialogs::Button)
Q_DECLARE_METATYPE(Dialogs::Buttons)

namespace {

// Set as the application title in initTestCase; boxes given an empty caption are expected to show
// it.
const QString Title = QStringLiteral("Pilvaro");


// Runs `inspect` on the message box once it is up, polling until it is.
void whenBoxIsUp(const std::function<void(QMessageBox *)> &inspect)
{
    // A zero timer runs on the event loop the box's modal run spins. If no message box is the
    // active modal widget yet, it schedules itself again. Every inspect here ends by clicking a
    // button, which is what lets the modal run return.
    QTimer::singleShot(0, [inspect] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            inspect(box);
        else
            whenBoxIsUp(inspect);
    });
}

// Child mode: a program without a screen, such as the push service, asks a question.
int askWithoutScreen(int argc, char *argv[])
{
    // Only a QCoreApplication is made, so no widget can be shown and the box has to be answered
    // another way.
    QCoreApplication app(argc, argv);
    Application::setTitle("Quillantrex");
    // The returned button becomes the exit code; the parent expects No, the default given here.
    return Dialogs::messageDlg("Restart the service?", Dialogs::Icon::Question,
                               Dialogs::Yes | Dialogs::No, Dialogs::No);
}

} // namespace

class tst_Dialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void responderSeesTheBox_data();
    void responderSeesTheBox();
    void workerCallsReachTheUserInterfaceThread();
    void filterIsLiftedWhileABoxIsUp();
    void realBoxShowsTextsAndReturnsTheClick();
    void realModalRunReturnsItsResult();
    void modalWindowShowsItsWholeTitle_data();
    void modalWindowShowsItsWholeTitle();
    void messageBoxShowsItsWholeTitle();
    void boxWithoutScreenTakesTheDefault();
};

void tst_Dialogs::initTestCase()
{
    Application::setTitle(Title);
}

void tst_Dialogs::cleanup()
{
    // The hooks capture locals of a test by reference, so they are cleared after each test before
    // those locals are gone.
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
    Application::setInputFilter(nullptr);
}

void tst_Dialogs::responderSeesTheBox_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Dialogs::Icon>("icon");
    QTest::addColumn<Dialogs::Buttons>("buttons");
    QTest::addColumn<Dialogs::Button>("defaultButton");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<Dialogs::Button>("answer");

    // showMessage takes only the text, so the row expects no icon, an OK button alone, no default
    // and the title as caption.
    QTest::newRow("showMessage: title and OK")
        << "showMessage" << QString() << Dialogs::Icon::None << Dialogs::Buttons(Dialogs::Ok)
        << Dialogs::NoButton << Title << Dialogs::Ok;
    QTest::newRow("messageDlg: title, icon, buttons and default")
        << "messageDlg" << QString() << Dialogs::Icon::Question
        << Dialogs::Buttons(Dialogs::Yes | Dialogs::No) << Dialogs::Yes << Title << Dialogs::No;
    // A caption passed in is shown as given rather than replaced by the title.
    QTest::newRow("messageBox: its own caption")
        << "messageBox" << "Change connection" << Dialogs::Icon::Warning
        << Dialogs::Buttons(Dialogs::Abort | Dialogs::Retry | Dialogs::Ignore) << Dialogs::Retry
        << "Change connection" << Dialogs::Ignore;
    QTest::newRow("show: empty caption takes the title")
        << "show" << QString() << Dialogs::Icon::Error
        << Dialogs::Buttons(Dialogs::YesToAll | Dialogs::NoToAll) << Dialogs::NoButton << Title
        << Dialogs::NoToAll;
}

void tst_Dialogs::responderSeesTheBox()
{
    QFETCH(QString, call);
    QFETCH(QString, caption);
    QFETCH(Dialogs::Icon, icon);
    QFETCH(Dialogs::Buttons, buttons);
    QFETCH(Dialogs::Button, defaultButton);
    QFETCH(QString, shownCaption);
    QFETCH(Dialogs::Button, answer);

    const QString text = QStringLiteral("Changing the connection will close all of the active "
                                        "windows.  Are you sure you want to &continue?");
    QList<Dialogs::Box> seen;
    // Records each Box the responder gets and answers with the row's button, which need not be the
    // default.
    Dialogs::setResponder([&](const Dialogs::Box &box) {
        seen.append(box);
        return answer;
    });

    // Starts as Ok because showMessage returns nothing; that row's answer is Ok too, so the last
    // check still holds.
    Dialogs::Button returned = Dialogs::Ok;
    if (call == "showMessage")
        Dialogs::showMessage(text);
    else if (call == "messageDlg")
        returned = Dialogs::messageDlg(text, icon, buttons, defaultButton);
    else if (call == "messageBox")
        returned = Dialogs::messageBox(text, caption, icon, buttons, defaultButton);
    else
        returned = Dialogs::show({caption, text, icon, buttons, defaultButton});

    // Exactly one box per call: no retry or second box reaches the responder.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].caption, shownCaption);
    QCOMPARE(seen[0].text, text);
    QCOMPARE(seen[0].icon, icon);
    QCOMPARE(seen[0].buttons, buttons);
    QCOMPARE(seen[0].defaultButton, defaultButton);
    QCOMPARE(returned, answer);
}

void tst_Dialogs::workerCallsReachTheUserInterfaceThread()
{
    QThread *boxThread = nullptr;
    QThread *modalThread = nullptr;
    // Both hooks record the thread they run on and answer at once, so no real window appears.
    Dialogs::setResponder([&](const Dialogs::Box &) {
        boxThread = QThread::currentThread();
        return Dialogs::Retry;
    });
    Dialogs::setModalHook([&](QDialog *) {
        modalThread = QThread::currentThread();
        return 7;
    });
    QDialog dialog;
    Dialogs::Button answer = Dialogs::NoButton;
    int result = 0;
    // The worker makes both calls and takes their results, so it has to wait until the
    // user-interface thread has run them.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        answer = Dialogs::messageDlg("Error during autocommit processing.", Dialogs::Icon::Error,
                                     Dialogs::Retry | Dialogs::Cancel);
        result = Dialogs::execModal(&dialog);
    }));
    worker->start();
    // QTRY_VERIFY keeps processing events while it waits; a blocking join here would keep the main
    // thread from running the handed-over calls the worker waits for.
    QTRY_VERIFY(worker->isFinished());

    QCOMPARE(boxThread, qApp->thread());
    QCOMPARE(modalThread, qApp->thread());
    QCOMPARE(answer, Dialogs::Retry);
    QCOMPARE(result, 7);
}

void tst_Dialogs::filterIsLiftedWhileABoxIsUp()
{
    KeyFilter filter;
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    Application::setInputFilter(&filter);

    QObject *filterDuringBox = &filter;
    Dialogs::setResponder([&](const Dialogs::Box &) {
        filterDuringBox = Application::inputFilter();
        QTest::keyClick(&edit, Qt::Key_A); // the box's user can type
        return Dialogs::Ok;
    });
    QObject *filterDuringModal = &filter;
    Dialogs::setModalHook([&](QDialog *) {
        filterDuringModal = Application::inputFilter();
        return int(QDialog::Accepted);
    });

    // The responder runs while the box is up, so it sees the filter lifted and its key click
    // reaches the edit.
    Dialogs::showMessage("No object is currently selected.");
    QDialog dialog;
    Dialogs::execModal(&dialog);

    QCOMPARE(filterDuringBox, nullptr);
    QCOMPARE(filterDuringModal, nullptr);
    QCOMPARE(edit.text(), "a");
    // No key was swallowed while the box was up.
    QCOMPARE(filter.swallowed, 0);
    QCOMPARE(Application::inputFilter(), &filter);
    QTest::keyClick(&edit, Qt::Key_B); // the wait swallows again
    QCOMPARE(filter.swallowed, 1);
    QCOMPARE(edit.text(), "a");
}

void tst_Dialogs::realBoxShowsTextsAndReturnsTheClick()
{
    KeyFilter filter;
    Application::setInputFilter(&filter);
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QObject *filterDuringBox = &filter;
    // No responder is set, so a real QMessageBox appears; everything is read while it is up and
    // the No click closes it.
    whenBoxIsUp([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(box->defaultButton());
        filterDuringBox = Application::inputFilter();
        box->button(QMessageBox::No)->click();
    });

    // The text holds markup tags, to show how the box presents them.
    const Dialogs::Button answer = Dialogs::messageDlg(
        "Delete the index <b>IX1</b>?  It cannot be undone.", Dialogs::Icon::Question,
        Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);

    QCOMPARE(answer, Dialogs::No);
    QCOMPARE(caption, Title);
    QCOMPARE(text, "Delete the index <b>IX1</b>?  It cannot be undone.");
    // Shown as plain text, so the tags appear literally instead of being rendered.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(defaultButton, QMessageBox::Yes);
    QCOMPARE(filterDuringBox, nullptr);
    QCOMPARE(Application::inputFilter(), &filter);
}

void tst_Dialogs::realModalRunReturnsItsResult()
{
    QDialog dialog;
    // The timer fires inside the modal run's own loop, and done(42) ends that run with 42 as its
    // result.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(42); });
    QCOMPARE(Dialogs::execModal(&dialog), 42);
    // With no dialog, execModal reports Rejected without running anything.
    QCOMPARE(Dialogs::execModal(nullptr), int(QDialog::Rejected));
}

void tst_Dialogs::modalWindowShowsItsWholeTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("fixedWidth"); // 0: it may grow
    QTest::newRow("long title") << "Save current dashboard (application layout and state)" << 0;
    QTest::newRow("short title keeps its size") << "Edit" << 0;
    QTest::newRow("a fixed width stays") << "Save current dashboard (application layout and state)" << 200;
}

// A window manager cuts a title longer than its window: a dialog that may grow is as
// wide as its title, its icon and its buttons need when it runs.
void tst_Dialogs::modalWindowShowsItsWholeTitle()
{
    QFETCH(QString, title);
    QFETCH(int, fixedWidth);
    QDialog dialog;
    dialog.setWindowTitle(title);
    dialog.resize(200, 100);
    if (fixedWidth > 0)
        dialog.setFixedWidth(fixedWidth);
    int shownWidth = 0;
    // The hook reads the width at the point the dialog would run, after any widening.
    Dialogs::setModalHook([&shownWidth](QDialog *shown) {
        shownWidth = shown->width();
        return int(QDialog::Accepted);
    });
    Dialogs::execModal(&dialog);
    QFont bold = dialog.font();
    bold.setBold(true);
    // Width expected is the larger of the 200 set above and the bold title width plus 110. E.g. a
    // title measuring 300 gives 410; a short one measuring 30 gives 140, so the width stays 200.
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
    if (fixedWidth > 0)
        QCOMPARE(shownWidth, fixedWidth);
    else
        QCOMPARE(shownWidth, std::max(200, titleWidth + 110));
}

// A box with a short text under a long program title ("The indexes were created.").
void tst_Dialogs::messageBoxShowsItsWholeTitle()
{
    const QString title = QStringLiteral("ardova/RESOURCES - Quillantrex Technology");
    int shownWidth = 0;
    int titleWidth = 0;
    whenBoxIsUp([&](QMessageBox *box) {
        shownWidth = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        box->button(QMessageBox::Ok)->click();
    });
    Dialogs::messageBox("The indexes were created.", title, Dialogs::Icon::None, Dialogs::Ok);
    // Only a lower bound, since the box's own layout may make it wider still.
    QVERIFY2(shownWidth >= titleWidth + 110, qPrintable(QString("%1 for %2").arg(shownWidth).arg(titleWidth)));
}

void tst_Dialogs::boxWithoutScreenTakesTheDefault()
{
    QProcess child;
    // Starts this same executable in child mode, where askWithoutScreen answers a box with no
    // screen.
    child.start(QCoreApplication::applicationFilePath(), {"--ask-without-screen"});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The exit code is the box's answer, so it must be the default button.
    QCOMPARE(child.exitCode(), int(Dialogs::No));
    // The question is written to standard error, prefixed with the title the child set.
    QVERIFY(child.readAllStandardError().contains("Quillantrex: Restart the service?"));
}

int main(int argc, char *argv[])
{
    // Child mode is chosen before a QApplication exists, because askWithoutScreen must make its
    // own QCoreApplication instead.
    if (argc == 2 && qstrcmp(argv[1], "--ask-without-screen") == 0)
        return askWithoutScreen(argc, argv);
    QApplication app(argc, argv);
    tst_Dialogs test;
    // A custom main replaces QTEST_MAIN because of the child mode above; this macro still gives
    // QTest the source path.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Dialogs.moc"
