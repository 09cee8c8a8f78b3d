/*
 * Tests the system list widget against a host fixture where SYSA and SYSB are configured once. The
 * cases check four things: connecting adds an entry and makes it active, disconnecting falls back
 * to what remains, a refused sign-on keeps nothing, and the combo's edit text picks the active
 * system. Other cases send modal dialogs through a hook to read the sign-on dialog that missing
 * credentials open. One case points a registry entry at a local TCP server that never answers, to
 * check that the wait keeps the window painting and offers a Disconnect button. cleanup resets the
 * hook, title and offer delay that cases change.
 */
#include "hostaccess/HostWait.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "tests/fixtures/HostFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

namespace {

// A main window that counts how often it is painted.
class PaintCounter : public QMainWindow
{
public:
    // Incremented on every paint event; the silent-host case compares it before and after the
    // sign-on to show the event loop kept running during the wait.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QMainWindow::paintEvent(event);
    }
};

// Walks every top-level window for a child named "Disconnect" that is both visible and enabled,
// returning the first match or null; the silent-host case polls it until the offer appears and
// expects null once the sign-on has ended.
QPushButton *visibleDisconnectButton()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("Disconnect"));
        if (button && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

} // namespace

class tst_TBsSysList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectingMakesActiveAndDisconnectingFallsBack();
    void failedConnectKeepsNothing();
    void comboTextChoosesActive_data();
    void comboTextChoosesActive();
    void missingCredentialsShowSignOn_data();
    void missingCredentialsShowSignOn();
    void silentHostCanBeDisconnected_data();
    void silentHostCanBeDisconnected();

private:
    // Shared by all cases, so its host's sessions and call log carry over from one case to the
    // next unless init clears them.
    HostFixture m_fixture;
};

void tst_TBsSysList::initTestCase()
{
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    m_fixture.configureSystem(QStringLiteral("SYSA"));
    m_fixture.configureSystem(QStringLiteral("SYSB"));
}

void tst_TBsSysList::init()
{
    // Sessions closed by the previous case may end after its last check, so this retries until
    // none remain before the log is cleared.
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
    m_fixture.host().clearLog();
}

void tst_TBsSysList::cleanup()
{
    Dialogs::setModalHook({});
    Application::setTitle(QString());
    HostWait::setOfferAfter(0);
}

void tst_TBsSysList::connectingMakesActiveAndDisconnectingFallsBack()
{
    QMainWindow window;
    // Parented to the window, which deletes it when the window goes out of scope.
    auto *list = new TBsSysList(&window);
    QVERIFY(list->isHidden());

    // Each successful Connect appends an entry in connection order and makes the newest system
    // active, so after SYSA then SYSB the active one is SYSB at index 1 and the host holds two
    // sessions.
    QVERIFY(list->Connect(QStringLiteral("SYSA"), HostFixture::user(), HostFixture::password()));
    QVERIFY(list->Connect(QStringLiteral("SYSB"), HostFixture::user(), HostFixture::password()));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("SYSA"));
    QCOMPARE(list->ActSystem()->SystemName(), QStringLiteral("SYSB"));
    QCOMPARE(list->currentText(), QStringLiteral("SYSB"));
    QCOMPARE(m_fixture.host().sessionCount(), 2);

    // Removing the active system hands activity to the one left, SYSA; its host session may close
    // later, hence the retrying compare.
    list->Disconnect(list->ActSystem());
    QCOMPARE(list->Systems().size(), 1);
    QCOMPARE(list->ActSystem()->SystemName(), QStringLiteral("SYSA"));
    QCOMPARE(list->currentText(), QStringLiteral("SYSA"));
    QTRY_COMPARE(m_fixture.host().sessionCount(), 1);

    // Removing the last system leaves no active system and an empty combo text.
    list->Disconnect(list->ActSystem());
    QVERIFY(!list->ActSystem());
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentText(), QString());
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
}

void tst_TBsSysList::failedConnectKeepsNothing()
{
    // Created before Connect so it captures the single box for the wrong password; the refused
    // sign-on must add no entry and leave no session behind.
    BoxRecorder boxes;
    TBsSysList list;
    QVERIFY(!list.Connect(QStringLiteral("SYSA"), HostFixture::user(), QStringLiteral("wrong")));
    QVERIFY(list.Systems().isEmpty());
    QVERIFY(!list.ActSystem());
    QCOMPARE(list.count(), 0);
    QCOMPARE(boxes.texts.size(), 1); // the host's refusal
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
}

void tst_TBsSysList::comboTextChoosesActive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("active");

    // Text naming a connected system selects it; unknown text leaves the last connected system,
    // SYSB, active; empty text falls back to the first entry, SYSA.
    QTest::newRow("name of another system") << "SYSA" << "SYSA";
    QTest::newRow("name of no system") << "NOSUCH" << "SYSB";
    QTest::newRow("empty text takes the first") << "" << "SYSA";
}

void tst_TBsSysList::comboTextChoosesActive()
{
    QFETCH(QString, text);
    QFETCH(QString, active);

    TBsSysList list;
    QVERIFY(list.Connect(QStringLiteral("SYSA"), HostFixture::user(), HostFixture::password()));
    QVERIFY(list.Connect(QStringLiteral("SYSB"), HostFixture::user(), HostFixture::password()));

    // Both connects leave SYSB active, so the first row shows a real switch and the second shows
    // that unknown text changes nothing.
    list.setEditText(text);
    QCOMPARE(list.ActSystem()->SystemName(), active);
}

void tst_TBsSysList::missingCredentialsShowSignOn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saveForced");

    // The first two rows each lack one credential under the normal title; the third uses the
    // service-installation title, under which Remember must be checked and disabled.
    QTest::newRow("empty password") << "QPGMR" << "" << "Pilvaro" << false;
    QTest::newRow("empty user") << "" << "pw" << "Pilvaro" << false;
    QTest::newRow("service installation forces save")
        << "QPGMR" << "" << TLogin::serviceInstallationTitle() << true;
}

void tst_TBsSysList::missingCredentialsShowSignOn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, title);
    QFETCH(bool, saveForced);

    Application::setTitle(title);
    QList<QVariantList> shown; // what each sign-on dialog held
    // Every modal dialog passes through this hook; only sign-on dialogs are recorded, and each is
    // rejected, so Connect fails without signing on.
    Dialogs::setModalHook([&](QDialog *dialog) {
        if (auto *login = qobject_cast<TLogin *>(dialog)) {
            shown.append({login->SysName->text(), login->SysUser->text(),
                          login->SysPwd->text(), login->ChangeSys,
                          login->Remember->isChecked(), login->Remember->isEnabled()});
        }
        return int(QDialog::Rejected);
    });

    TBsSysList list;
    QVERIFY(!list.Connect(QStringLiteral("SYSA"), user, password));
    QCOMPARE(shown.size(), 1);
    // The dialog must hold the requested system and the credentials as passed, ChangeSys false,
    // Remember checked only when saving is forced and enabled only when it is not.
    const QVariantList expected{QStringLiteral("SYSA"), user, password, false, saveForced,
                                !saveForced};
    QCOMPARE(shown.first(), expected);
    // Rejecting the dialog means no call reached the host.
    QVERIFY(m_fixture.host().calls().isEmpty());
}


void tst_TBsSysList::silentHostCanBeDisconnected_data()
{
    QTest::addColumn<bool>("withProgressBox");
    QTest::newRow("in the sign-on's progress box") << true;
    QTest::newRow("in a box of the wait's own") << false;
}

// A host (or a firewall) that accepts the connection and never answers: the window
// keeps painting, the wait offers "Disconnect", which ends the sign-on as a lost
// connection; the next sign-on to a working host succeeds.
void tst_TBsSysList::silentHostCanBeDisconnected()
{
    QFETCH(bool, withProgressBox);
    QTcpServer silent; // its connections are accepted and never read
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(QStringLiteral("SILENT")), true));
    key.writeInteger(QStringLiteral("CommType"), TBsComm::Tcp);
    key.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    key.writeString(QStringLiteral("Port"), QString::number(silent.serverPort()));
    // Sets the offer delay to 100 so the Disconnect button shows up during the test; cleanup puts
    // it back to 0.
    HostWait::setOfferAfter(100);

    PaintCounter window;
    auto *list = new TBsSysList(&window);
    TProgressForm progress(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (withProgressBox)
        progress.show();
    BoxRecorder boxes;

    // Checked after the wait, so that a failure cannot leave it hanging.
    bool clicked = false;
    QString offer;
    QWidget *offeredIn = nullptr;
    QWidget *offeredOver = nullptr;
    QTimer ticker;
    ticker.setInterval(10);
    // Every 10 ms this asks for a repaint and, only once, looks for the offered button; before
    // clicking, it notes the window holding it, that window's parent and the Status label text.
    connect(&ticker, &QTimer::timeout, [&] {
        window.update();
        QPushButton *drop = clicked ? nullptr : visibleDisconnectButton();
        if (!drop)
            return;
        clicked = true;
        offeredIn = drop->window();
        offeredOver = offeredIn->parentWidget();
        offer = offeredIn->findChild<QLabel *>(QStringLiteral("Status"))->text();
        QTest::mouseClick(drop, Qt::LeftButton);
    });
    const int paintsBefore = window.paints;
    ticker.start();
    // Blocks until the sign-on ends while the ticker keeps firing inside it; passing the progress
    // form makes the wait show its offer in that form.
    const bool connected = list->connectSystem(QStringLiteral("SILENT"), HostFixture::user(),
                                               HostFixture::password(),
                                               withProgressBox ? &progress : nullptr);
    ticker.stop();

    QVERIFY(!connected);
    QVERIFY(clicked);
    // At least five paints across the wait; on failure the message gives the total paint count.
    QVERIFY2(window.paints - paintsBefore >= 5, qPrintable(QString::number(window.paints)));
    // A box of the wait's own stands over the window the sign-on was started from.
    QCOMPARE(offeredIn == &progress, withProgressBox);
    QCOMPARE(offeredOver, &window);
    QCOMPARE(offer, QStringLiteral("Waiting for SILENT (address 127.0.0.1, port %1) to answer.")
                        .arg(silent.serverPort()));
    // Exactly one box, the dropped-connection notice, and no entry for SILENT stays in the list.
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("The connection to SILENT was dropped.  The next request to "
                                                     "SILENT signs on again.")});
    QVERIFY(list->Systems().isEmpty());
    QVERIFY(!visibleDisconnectButton());

    // A sign-on to a working system right after the abandoned one must still succeed.
    QVERIFY(list->connectSystem(QStringLiteral("SYSA"), HostFixture::user(),
                                HostFixture::password()));
}

QTEST_MAIN(tst_TBsSysList)
#include "tst_TBsSysList.moc"
