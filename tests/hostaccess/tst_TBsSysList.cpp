#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/TLogin.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "tests/hostaccess/HostFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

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

private:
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
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
    m_fixture.host().clearLog();
}

void tst_TBsSysList::cleanup()
{
    Dialogs::setModalHook({});
    Application::setTitle(QString());
}

void tst_TBsSysList::connectingMakesActiveAndDisconnectingFallsBack()
{
    QMainWindow window;
    auto *list = new TBsSysList(&window);
    QVERIFY(list->isHidden());

    QVERIFY(list->Connect(QStringLiteral("SYSA"), HostFixture::user(), HostFixture::password()));
    QVERIFY(list->Connect(QStringLiteral("SYSB"), HostFixture::user(), HostFixture::password()));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("SYSA"));
    QCOMPARE(list->ActSystem()->SystemName(), QStringLiteral("SYSB"));
    QCOMPARE(list->currentText(), QStringLiteral("SYSB"));
    QCOMPARE(m_fixture.host().sessionCount(), 2);

    list->Disconnect(list->ActSystem());
    QCOMPARE(list->Systems().size(), 1);
    QCOMPARE(list->ActSystem()->SystemName(), QStringLiteral("SYSA"));
    QCOMPARE(list->currentText(), QStringLiteral("SYSA"));
    QTRY_COMPARE(m_fixture.host().sessionCount(), 1);

    list->Disconnect(list->ActSystem());
    QVERIFY(!list->ActSystem());
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentText(), QString());
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
}

void tst_TBsSysList::failedConnectKeepsNothing()
{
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

    list.setEditText(text);
    QCOMPARE(list.ActSystem()->SystemName(), active);
}

void tst_TBsSysList::missingCredentialsShowSignOn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saveForced");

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
    const QVariantList expected{QStringLiteral("SYSA"), user, password, false, saveForced,
                                !saveForced};
    QCOMPARE(shown.first(), expected);
    QVERIFY(m_fixture.host().calls().isEmpty());
}

QTEST_MAIN(tst_TBsSysList)
#include "tst_TBsSysList.moc"
