/*
 * Tests the main window's start-up, sign-on, connection change, window handling and first-screen
 * choices against one simulated host started for the whole run. That host has two users and a
 * scripted YKGETINF level exchange whose answers come from m_serverLevel, m_returnCode and
 * m_exchange. Before each test, init clears the registry tree, the YKPRIVUSR rows, the host log
 * and these fields. Dialogs never wait for a person: message boxes are recorded in m_boxes, and
 * modal dialogs are recorded by class name in m_dialogs and answered by the hook in answerDialogs.
 * startSignedOn writes the family and system keys pointing at the simulated host, builds a
 * TMainForm whose four tool views are close-counting ToolWindows, and runs one MainTimerTimer
 * tick, which drives the whole start-up.
 */
#include "platform/FamilyKey.h"
#include "clientshell/HelpFile.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/TAboutForm.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/TGettingStarted.h"
#include "clientshell/TInitWizForm.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TSplashForm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TChgSysForm.h"
#include "hostaccess/forms/TLogin.h"
#include "hostsim/HostSimulator.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "platform/Registry.h"
#include "tests/fixtures/ShellHost.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

namespace {

// The system key writeFamilyKey creates uses this name, and a signed-on window's title ends with
// it.
const QString systemName = QStringLiteral("DEMO");
const QString dbaUser = QStringLiteral("DBAUSER");
const QString dbaPassword = QStringLiteral("Dba-pass1");

// A tool window that counts how often its close handler ran.
class ToolWindow : public QWidget
{
public:
    // The counter belongs to the fixture, which lives for the whole run and so outlives every
    // window.
    explicit ToolWindow(int *closes) : m_closes(closes) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Counting here counts each close event the window receives, including those sent when the
        // main window closes its MDI children.
        ++*m_closes;
        QWidget::closeEvent(event);
    }

private:
    int *m_closes;
};

// Runs the menu or tool bar command named `name`.
void trigger(QWidget &window, const char *name)
{
    // A failed QVERIFY2 returns only from this helper; the calling test records the failure and
    // carries on.
    QAction *action = window.findChild<QAction *>(QString::fromLatin1(name));
    QVERIFY2(action, name);
    action->trigger();
}

} // namespace

class tst_TMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noFamilyKeyEndsTheProgram();
    void damagedRegistryEndsTheProgram();
    void settingsFromTheFamilyKey_data();
    void settingsFromTheFamilyKey();
    void splashShowsThePictureUntilStartUp();
    void startUp_data();
    void startUp();
    void signOnDialogTakesTypedText_data();
    void signOnDialogTakesTypedText();
    void changeConnectionForgetsThePreviousSystem();
    void cancelledChangeKeepsEverything();
    void filterInstalledStopsGuardedCommands();
    void exitClosesToolWindowsThroughTheirHandlers();
    void windowMenuListsOpenWindows();
    void welcomeChooser_data();
    void welcomeChooser();
    void aboutShowsTheHostLevels();
    void gettingStartedStoresDontAsk_data();
    void gettingStartedStoresDontAsk();

private:
    void writeFamilyKey();
    void answerDialogs();
    std::unique_ptr<TMainForm> startSignedOn();
    ViewRegistry toolViews();
    QString familyValue(const QString &name) const;

    QTemporaryDir m_hostDir;
    QTemporaryDir m_installDir;
    std::unique_ptr<HostSimulator> m_host;

    // What the host's level exchange answers.
    enum Exchange { Answers, Fails, FailsAfterTheLevels };
    QString m_serverLevel;
    int m_returnCode = 0;
    // Kept as an int so startUp can copy its int data column straight in.
    int m_exchange = Answers;

    // What the sign-on dialog is given, and what was shown.
    QString m_user;
    QString m_password;
    QStringList m_boxes;
    QStringList m_dialogs;
    int m_choosers = 0;
    int m_closes = 0;
    // What the connection-change dialog (TChgSysForm) returns; Rejected cancels the change.
    int m_changeAnswer = QDialog::Accepted;
    // Read when the chooser appears a second time, i.e. after the first system has been let go.
    QString m_levelAtSecondChooser;
    // A QPointer turns null once the form is destroyed, so the hook never reads a deleted window.
    QPointer<TMainForm> m_signedOn; // the window startSignedOn made
    // How the welcome chooser is answered; init's default presses Button2 and returns the dialog's
    // result.
    std::function<int(TInitWizForm *)> m_welcome;
};

void tst_TMainForm::initTestCase()
{
    // The splash, tool windows and the main window all close during tests; without this the
    // application would quit halfway.
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(HostSimulator::initHost(m_hostDir.path(), nullptr));
    HostSettings settings;
    settings.keepLogsAfterSession = true; // the calls are read after the window has signed off
    m_host = std::make_unique<HostSimulator>(m_hostDir.path(), settings);
    QVERIFY(m_host->addUser(dbaUser, dbaPassword));
    QVERIFY(m_host->addUser(QStringLiteral("QSECOFR"), dbaPassword));
    QVERIFY(m_host->start());
    m_host->registerProgram(QStringLiteral("YKGETINF"), [this](ProgramCall &call) {
        // The failure path returns before any output is set, so the client gets an error and no
        // levels.
        if (m_exchange == Fails) {
            call.sendServerMessage(QStringLiteral("CPF9898"),
                                   QStringLiteral("Level exchange failed."));
            return;
        }
        if (m_exchange == FailsAfterTheLevels)
            call.sendServerMessage(QStringLiteral("CPF9898"), QStringLiteral("Profile damaged."));
        call.setOutput(QStringLiteral("AS400LEVEL"), QStringLiteral("V07R04M00"));
        call.setOutput(QStringLiteral("SERVERLEVEL"), m_serverLevel);
        call.setOutput(QStringLiteral("RETURNCODE"), qint64(m_returnCode));
        // PRIVPROF is echoed back trimmed of the padding the client sends.
        call.setOutput(QStringLiteral("PRIVPROF"), call.text(QStringLiteral("PRIVPROF")).trimmed());
        call.setOutput(QStringLiteral("PROGRAMLIBRARY"), QStringLiteral("YKPGM"));
        call.setOutput(QStringLiteral("DATALIBRARY"), QStringLiteral("YKDATA"));
        call.setOutput(QStringLiteral("CUMEPATCHLEVEL"), QStringLiteral("0003"));
        call.setOutput(QStringLiteral("CUMEPATCHDATE"), QStringLiteral("2026-01-31"));
    });
}

void tst_TMainForm::init()
{
    // Deleting the whole tree makes every test a first start; tests that need the family key call
    // writeFamilyKey themselves.
    Registry().deleteKey(QStringLiteral("\\SOFTWARE"));
    // Removes privilege rows a previous test inserted, so CONNECT or DBINF answers never leak
    // between tests.
    m_host->query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM YKPRIVUSR"));
    m_host->clearLog();
    m_serverLevel = QStringLiteral("DBA4.0.001");
    m_returnCode = 0;
    m_exchange = Answers;
    m_user = dbaUser;
    m_password = dbaPassword;
    m_boxes.clear();
    m_dialogs.clear();
    m_choosers = 0;
    m_closes = 0;
    m_changeAnswer = QDialog::Accepted;
    m_levelAtSecondChooser.clear();
    m_welcome = [](TInitWizForm *welcome) {
        welcome->Button2Click();
        return welcome->result();
    };
    // Every message box is accepted with Ok and only its text is kept.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // Tests that install their own modal hook get this one back at the next init, after cleanup
    // has removed theirs.
    answerDialogs();
}

void tst_TMainForm::cleanup()
{
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
    HelpFile::setOpener({});
    Application::setInputFilter(nullptr);
}

// The chooser connects to the first system the first time and is closed the next
// time; the sign-on dialog signs on with the fixture's user; the welcome chooser
// does what the test says.
void tst_TMainForm::answerDialogs()
{
    Dialogs::setModalHook([this](QDialog *dialog) -> int {
        m_dialogs << QString::fromLatin1(dialog->metaObject()->className());
        // Every chooser is counted; the first falls through to the answers below, and any later
        // one is rejected, which ends the start-up.
        if (qobject_cast<TConnectForm *>(dialog) && ++m_choosers > 1) {
            // Records the server version the window holds at that moment; an empty string if no
            // form was made by startSignedOn.
            m_levelAtSecondChooser = m_signedOn ? m_signedOn->hostLevels().ServerVersion : QString();
            return QDialog::Rejected;
        }
        // signOn gives an answer only for dialogs it handles; otherwise the checks go on.
        if (const auto answer = ShellHost::signOn(dialog, m_user, m_password))
            return *answer;
        if (auto *welcome = qobject_cast<TInitWizForm *>(dialog))
            return m_welcome(welcome);
        if (qobject_cast<TChgSysForm *>(dialog))
            return m_changeAnswer;
        // Any other dialog, such as TShowException, is recorded above and rejected.
        return QDialog::Rejected;
    });
}

void tst_TMainForm::writeFamilyKey()
{
    Registry family;
    // The true argument creates the key when it does not exist.
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("InstallDir"), m_installDir.path()));
    Registry system;
    QVERIFY(system.openKey(HostSystems::key(systemName), true));
    system.writeInteger(QStringLiteral("CommType"), 1);
    system.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    // The simulated host listens on a port it picks at start, so the system key is written per
    // run.
    system.writeString(QStringLiteral("Port"), QString::number(m_host->port()));
    system.writeBool(QStringLiteral("Compress"), true);
}

QString tst_TMainForm::familyValue(const QString &name) const
{
    Registry family;
    family.openKeyReadOnly(FamilyKey::path());
    // Integer values are turned into decimal text, so tests compare all family values as strings.
    return family.valueType(name) == Registry::ValueType::Integer
               ? QString::number(family.readInteger(name))
               : family.readString(name);
}

ViewRegistry tst_TMainForm::toolViews()
{
    ViewRegistry views;
    // The four tool ids the tests open; any other id has no view here.
    for (const char *id : {"EXPLAIN", "DATACOL", "DBE", "IDXADV"}) {
        views.addView(QString::fromLatin1(id), ViewRegistry::Placement::MdiChild,
                      [this](const ViewRequest &request, QWidget *) {
                          // A fresh ToolWindow per request, each adding to the same m_closes
                          // counter.
                          auto *window = new ToolWindow(&m_closes);
                          window->setWindowTitle(request.id);
                          return window;
                      });
    }
    return views;
}

std::unique_ptr<TMainForm> tst_TMainForm::startSignedOn()
{
    writeFamilyKey();
    auto form = std::make_unique<TMainForm>(toolViews());
    // Set before the tick so the modal hook can read this form's levels during sign-on.
    m_signedOn = form.get();
    // Calling the timer slot directly runs the start-up at once instead of after the 3000 ms
    // interval.
    form->MainTimerTimer();
    return form;
}

void tst_TMainForm::noFamilyKeyEndsTheProgram()
{
    // No writeFamilyKey: init has deleted the tree, so the form finds no family key.
    TMainForm form;
    QVERIFY(!form.isUsable());
    // The timer is never started, so no start-up and no chooser run.
    QVERIFY(!form.MainTimer->isActive());
    QCOMPARE(m_boxes, QStringList{
        "No authority to product registry for this user. Have your PC Administrator set "
        "Quillantrex registry permissions. If problem persists, contact Quillantrex "
        "Technology support.\n\n"
        "To set up the registry for this user, run \"pilvaro-setup install\" with the folder "
        "Pilvaro is installed in, such as: pilvaro-setup install /usr/local/share/pilvaro"});
    // The form must report the missing key and not create it.
    QVERIFY(!Registry().keyExists(FamilyKey::path()));
}

void tst_TMainForm::damagedRegistryEndsTheProgram()
{
    writeFamilyKey();
    const QString path = Registry::storePath();
    // Kept so the real registry location can be put back after the damaged file is used.
    const QByteArray store = qgetenv("PILVARO_REGISTRY");
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("registry.db"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 copies of one byte, which is not a readable store.
        QVERIFY(file.write(QByteArray(8192, '\x5a')) == 8192);
    }
    qputenv("PILVARO_REGISTRY", QFile::encodeName(damaged));
    {
        TMainForm form;
        QVERIFY(!form.isUsable());
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("The registry file %1 is damaged").arg(damaged)),
                 qPrintable(m_boxes.first()));
        QVERIFY(m_boxes.first().contains(QStringLiteral("\"pilvaro-setup renew\"")));
    }
    qputenv("PILVARO_REGISTRY", store);
    QCOMPARE(Registry::storePath(), path);
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(8192, '\x5a')); // left as it was
}

void tst_TMainForm::settingsFromTheFamilyKey_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("fixedPitch");
    // "first start" writes no flags, so the grid font is neither bold, italic nor fixed.
    QTest::newRow("first start") << QStringList() << false << false << false;
    QTest::newRow("bold italic") << QStringList{"FONTBOLD", "FONTITALIC"} << true << true << false;
    // With both FONTFIXED and FONTVARIABLE set, the font comes out fixed pitch.
    QTest::newRow("fixed wins over variable")
        << QStringList{"FONTFIXED", "FONTVARIABLE"} << false << false << true;
}

void tst_TMainForm::settingsFromTheFamilyKey()
{
    QFETCH(QStringList, flags);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, fixedPitch);
    writeFamilyKey();
    Registry family;
    family.openKey(FamilyKey::path(), false);
    for (const QString &flag : flags)
        family.writeBool(flag, true);

    TMainForm form;
    QVERIFY(form.isUsable());
    QVERIFY(form.MainTimer->isActive());
    // The start-up tick comes three seconds after construction.
    QCOMPARE(form.MainTimer->interval(), 3000);
    QCOMPARE(form.GridFont.font.bold(), bold);
    QCOMPARE(form.GridFont.font.italic(), italic);
    QCOMPARE(form.GridFont.font.fixedPitch(), fixedPitch);
    QCOMPARE(form.ActionFont.font, form.font());
    QCOMPARE(form.GridColor, QColor(Qt::white));
    QCOMPARE(form.installDirectory, m_installDir.path());
    QCOMPARE(Application::helpFile(), m_installDir.path() + "/ykdbhelp.html");
    // On first start these colour values and the ASSIST first screen are written into the family
    // key.
    QCOMPARE(familyValue("MONITOROUTSIDECOLOR"), QStringLiteral("12632256"));
    QCOMPARE(familyValue("MONITORBAR4COLOR"), QStringLiteral("65280"));
    QCOMPARE(familyValue("MONITORBACKCOLOR"), QStringLiteral("0"));
    QCOMPARE(familyValue("FirstScreen"), QStringLiteral("ASSIST"));
    QCOMPARE(form.InitInterface, QStringLiteral("ASSIST"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Pilvaro"));
}

void tst_TMainForm::splashShowsThePictureUntilStartUp()
{
    writeFamilyKey();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_installDir.filePath("cd.jpg"), "JPEG"));
    TMainForm form;
    auto *splash = form.findChild<TSplashForm *>();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QVERIFY(!splash->Image->pixmap().isNull());
    QVERIFY(!form.isVisible());

    // Counting one chooser already makes the next one the "second", which the hook rejects, so the
    // program ends before any sign-on.
    m_choosers = 1; // the chooser is closed: the program ends
    form.MainTimerTimer();

    // The splash is gone after the tick even though no sign-on happened.
    QVERIFY(!form.findChild<TSplashForm *>());
    QCOMPARE(m_dialogs, QStringList{"TConnectForm"});
    QVERIFY(!form.isVisible());
}

void tst_TMainForm::startUp_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("serverLevel");
    QTest::addColumn<int>("returnCode");
    QTest::addColumn<int>("exchange");
    QTest::addColumn<QString>("connectAuth");
    QTest::addColumn<bool>("signedOn");
    QTest::addColumn<bool>("privilegesRead");
    QTest::addColumn<QString>("box");

    const QString noConnect = "You are not authorized to use Pilvaro on this system.  Contact "
                              "your administrator for authorization.";
    // Columns: connectAuth is the AUTH of the CONNECT row inserted for the user, privilegesRead
    // whether YKPRIVUSR was queried, and box a message that must appear, or, when empty, that no
    // box appears.
    QTest::newRow("good sign-on") << dbaUser << dbaPassword << "DBA4.0.001" << 0 << int(Answers)
                                  << "YES" << true << true << QString();
    // The refusal is a plain box: the job never started, so there is no job log to offer.
    QTest::newRow("refused password") << dbaUser << "wrong" << "DBA4.0.001" << 0 << int(Answers) << "YES" << false
                                      << false << "CPF22E2 - Password not correct for user profile DBAUSER.";
    QTest::newRow("newer client note")
        << dbaUser << dbaPassword << "DBA4.0.001" << 99 << int(Answers) << "YES" << true << true
        << "A newer version of the PC client is available.  Install the latest version to "
           "ensure proper operation.";
    QTest::newRow("exchange error code")
        << dbaUser << dbaPassword << "DBA4.0.001" << 7 << int(Answers) << "YES" << false << false
        << "An error occurred while exchanging information with the server.  Check the "
           "AS/400 joblog for more information.  The error code is 7.";
    // The host's refusal is shown in its error box, and that is all: one refusal, one box.
    QTest::newRow("failed exchange is a failed sign-on")
        << dbaUser << dbaPassword << "DBA4.0.001" << 0 << int(Fails) << "YES" << false << false << QString();
    QTest::newRow("error after the levels is a failed sign-on")
        << dbaUser << dbaPassword << "DBA4.0.001" << 0 << int(FailsAfterTheLevels) << "YES"
        << false << false << QString();
    // The privileges are read and AUTH NO refuses the sign-on with the authority message.
    QTest::newRow("no CONNECT") << dbaUser << dbaPassword << "DBA4.0.001" << 0 << int(Answers) << "NO"
                                << false << true << noConnect;
    // QSECOFR signs on even though its CONNECT row says NO.
    QTest::newRow("security officer without CONNECT")
        << "QSECOFR" << dbaPassword << "DBA4.0.001" << 0 << int(Answers) << "NO" << true << true
        << QString();
    // With server level DBA1.0.001 the YKPRIVUSR query is never sent.
    QTest::newRow("old server keeps no privileges")
        << dbaUser << dbaPassword << "DBA1.0.001" << 0 << int(Answers) << "NO" << true << false
        << QString();
}

void tst_TMainForm::startUp()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, serverLevel);
    QFETCH(int, returnCode);
    QFETCH(int, exchange);
    QFETCH(QString, connectAuth);
    QFETCH(bool, signedOn);
    QFETCH(bool, privilegesRead);
    QFETCH(QString, box);
    m_user = user;
    m_password = password;
    m_serverLevel = serverLevel;
    m_returnCode = returnCode;
    m_exchange = exchange;
    // init deletes this row again before the next test.
    m_host->query("YKDATA", QString("INSERT INTO YKPRIVUSR (PRIVTYPE, USERID, AUTH) VALUES "
                                    "('CONNECT', '%1', '%2')").arg(user, connectAuth));

    auto form = startSignedOn();

    QCOMPARE(form->windowTitle(), signedOn ? "Pilvaro - " + systemName : QString("Pilvaro"));
    QCOMPARE(m_dialogs.count("TInitWizForm"), signedOn ? 1 : 0);
    // A failed sign-on brings the chooser back, and the hook's rejection of that second one ends
    // the start-up.
    QCOMPARE(m_choosers, signedOn ? 1 : 2);
    QCOMPARE(form->isVisible(), signedOn);
    QCOMPARE(form->SystemList->ActSystem() != nullptr, signedOn);
    // After a failed sign-on the levels are back at their default, whose server version is
    // DBA1.0.000.
    QCOMPARE(form->hostLevels().ServerVersion, signedOn ? serverLevel : QString("DBA1.0.000"));
    if (box.isEmpty())
        QCOMPARE(m_boxes, QStringList());
    else
        QVERIFY2(m_boxes.contains(box), qPrintable(m_boxes.join('\n')));
    // Both failing exchanges show exactly one exception dialog; a good exchange shows none.
    QCOMPARE(m_dialogs.count("TShowException"), exchange == Answers ? 0 : 1);

    const QString privilegeQuery = "SELECT * FROM YKPRIVUSR WHERE USERID = '" + user + "'";
    QCOMPARE(m_host->statements().contains(privilegeQuery), privilegesRead);
    // Only with the right password does the job start and call YKGETINF, so only then are its
    // parameters checked.
    if (password == dbaPassword) {
        const auto calls = m_host->calls();
        const auto exchange = std::find_if(calls.begin(), calls.end(), [](const ReceivedCall &c) {
            return c.program == QLatin1String("YKGETINF");
        });
        QVERIFY(exchange != calls.end());
        // Char 11, blank padded.
        QCOMPARE(exchange->parameters.value("PCLEVEL"), QStringLiteral("DBA4.0.001 "));
        QCOMPARE(exchange->parameters.value("PRIVPROF").trimmed(), user);
    }
    // Polled, because the host may end the session a little after the client lets go.
    QTRY_COMPARE(m_host->sessionCount(), signedOn ? 1 : 0);
    // The catalogue is registered before the chooser, whatever the sign-on gives.
    Registry groups;
    // This registry check runs for every row, failed sign-ons included.
    QVERIFY(groups.openKeyReadOnly(FamilyKey::sub("Groups")));
    QCOMPARE(groups.readString("Version"), QStringLiteral("1.0.0.11"));
}

void tst_TMainForm::signOnDialogTakesTypedText_data()
{
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // With no remembered user the typed text lands in the user field in upper case, and 12 letters
    // are cut to 10; with a remembered user it lands in the password field unchanged.
    QTest::newRow("no user remembered") << "" << "dbauser" << "DBAUSER" << "";
    QTest::newRow("user cut to the host's length") << "" << "abcdefghijkl" << "ABCDEFGHIJ" << "";
    QTest::newRow("user remembered") << "DBAUSER" << "Secret" << "DBAUSER" << "Secret";
}

void tst_TMainForm::signOnDialogTakesTypedText()
{
    QFETCH(QString, lastUser);
    QFETCH(QString, typed);
    QFETCH(QString, user);
    QFETCH(QString, password);
    writeFamilyKey();
    Registry system;
    QVERIFY(system.openKey(HostSystems::key(systemName), false));
    system.writeString(QStringLiteral("LASTUSER"), lastUser);
    QStringList entered;
    Dialogs::setModalHook([&](QDialog *dialog) -> int {
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
            if (++m_choosers > 1)
                return QDialog::Rejected;
            // Picking the first system and returning the chooser's result lets the start-up go on
            // to TLogin.
            chooser->SpeedButton1Click();
            return chooser->result();
        }
        if (auto *login = qobject_cast<TLogin *>(dialog)) {
            login->show();
            // Keys go where the dialog's focus is; without one they reach no field.
            QWidget *focus = login->focusWidget();
            QTest::keyClicks(focus ? focus : login, typed);
            entered << login->SysUser->text() << login->SysPwd->text();
        }
        // The login is rejected after its fields are read, so no sign-on happens and the start-up
        // ends at the next chooser.
        return QDialog::Rejected;
    });
    TMainForm form(toolViews());
    form.MainTimerTimer();
    QCOMPARE(entered, (QStringList{user, password}));
}

void tst_TMainForm::changeConnectionForgetsThePreviousSystem()
{
    // The later check expects DBA1.0.000, so starting from DBA1.0.002 shows the levels really were
    // reset.
    m_serverLevel = QStringLiteral("DBA1.0.002");
    auto form = startSignedOn();
    QCOMPARE(form->hostLevels().DataLibrary, QStringLiteral("YKDATA"));
    form->ActivateView(QStringLiteral("DBE"));
    QCOMPARE(form->MdiArea->subWindowList().size(), 1);

    // The change closes the open DBE window through its handler, forgets the systems, resets the
    // levels, and shows the chooser again, which the hook rejects.
    form->Connection1Click();

    QCOMPARE(m_levelAtSecondChooser, QStringLiteral("DBA1.0.000"));
    QCOMPARE(m_closes, 1);
    QVERIFY(form->MdiArea->subWindowList().isEmpty());
    QVERIFY(form->SystemList->Systems().isEmpty());
    QCOMPARE(form->hostLevels().DataLibrary, QString());
    QTRY_COMPARE(m_host->sessionCount(), 0);
}

void tst_TMainForm::cancelledChangeKeepsEverything()
{
    // A DBINF row with AUTH NO makes CheckPriv false; still false after the cancel, it shows the
    // privileges were kept.
    m_host->query("YKDATA", "INSERT INTO YKPRIVUSR (PRIVTYPE, USERID, AUTH) VALUES "
                            "('DBINF', 'DBAUSER', 'NO')");
    auto form = startSignedOn();
    form->ActivateView(QStringLiteral("IDXADV"));
    m_boxes.clear();
    // Rejecting TChgSysForm cancels the change before any chooser, window close or sign-off.
    m_changeAnswer = QDialog::Rejected;

    form->Connection1Click();

    QCOMPARE(m_choosers, 1);
    QCOMPARE(form->MdiArea->subWindowList().size(), 1);
    QVERIFY(!form->CheckPriv(QStringLiteral("DBINF")));
    QCOMPARE(form->windowTitle(), "Pilvaro - " + systemName);
    QCOMPARE(m_host->sessionCount(), 1);
}

void tst_TMainForm::filterInstalledStopsGuardedCommands()
{
    auto form = startSignedOn();
    InputFilter filter;
    Application::setInputFilter(&filter);

    // With the filter installed, the first three commands must do nothing, and only
    // Datacollection1 opens a window.
    trigger(*form, "SQLanalyzer1");
    trigger(*form, "Databaseexplorer1");
    trigger(*form, "About1");
    trigger(*form, "Datacollection1"); // the toolbar's usage tracking does not look at the filter
    Application::setInputFilter(nullptr);

    QVERIFY(!m_dialogs.contains("TAboutForm"));
    QStringList open;
    for (const QMdiSubWindow *child : form->MdiArea->subWindowList())
        open << child->objectName();
    QCOMPARE(open, QStringList{"DATACOL"});
    // None of the filtered commands changed AssistLevel, which stays NORMAL.
    QCOMPARE(form->AssistLevel, QStringLiteral("NORMAL"));
}

void tst_TMainForm::exitClosesToolWindowsThroughTheirHandlers()
{
    auto form = startSignedOn();
    form->ActivateView(QStringLiteral("EXPLAIN"));
    form->ActivateView(QStringLiteral("DBE"));

    // Both tool windows must close through their closeEvent, giving two counted closes.
    form->Exit1Click();

    QCOMPARE(m_closes, 2);
    QVERIFY(form->MdiArea->subWindowList().isEmpty());
    QVERIFY(!form->isVisible());
}

void tst_TMainForm::windowMenuListsOpenWindows()
{
    auto form = startSignedOn();
    for (const char *id : {"EXPLAIN", "DBE", "IDXADV"})
        form->ActivateView(QString::fromLatin1(id));
    auto *windowMenu = form->findChild<QMenu *>(QStringLiteral("Window1"));
    QVERIFY(windowMenu);

    // The menu's entries are rebuilt each time, so a second call leaves no duplicates.
    form->FocusView();
    form->FocusView(); // opening it again lists each window once

    const QList<QAction *> entries = windowMenu->actions();
    // Three fixed entries, a separator at index 3, then one entry per window in opening order:
    // EXPLAIN, DBE, IDXADV at 4 to 6.
    QCOMPARE(entries.size(), 7);
    QVERIFY(entries.at(3)->isSeparator());
    QCOMPARE(entries.at(5)->text(), QStringLiteral("DBE"));
    entries.at(5)->trigger();
    QCOMPARE(form->MdiArea->activeSubWindow()->objectName(), QStringLiteral("DBE"));
}

void tst_TMainForm::welcomeChooser_data()
{
    QTest::addColumn<QString>("option");
    // "OK", "Cancel", "double click" on the option, "Escape" or "close box"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("doNotShow");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("firstScreen");
    // opened is the object name of the first MDI window, or HELP when the help file was opened;
    // firstScreen is the stored FirstScreen value.
    QTest::newRow("tool opened as wizard") << "Explain" << "OK" << false << "EXPLAIN" << "WELCOME";
    QTest::newRow("double click opens at once")
        << "IdxMgr" << "double click" << true << "IDXADV" << "ASSIST";
    QTest::newRow("help opens the help file") << "Help" << "OK" << false << "HELP" << "WELCOME";
    QTest::newRow("cancel remembers do not show")
        << "DbProf" << "Cancel" << true << "" << "ASSIST";
    // The sign-on's own chooser has already stored "WELCOME".
    QTest::newRow("escape remembers") << "Explain" << "Escape" << true << "" << "ASSIST";
    QTest::newRow("close box remembers") << "Explain" << "close box" << true << "" << "ASSIST";
}

void tst_TMainForm::welcomeChooser()
{
    QFETCH(QString, option);
    QFETCH(QString, answer);
    QFETCH(bool, doNotShow);
    QFETCH(QString, opened);
    QFETCH(QString, firstScreen);
    auto form = startSignedOn();
    QFile help(m_installDir.filePath("ykdbhelp.html"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    QList<QUrl> helpShown;
    HelpFile::setOpener([&](const QUrl &url) {
        helpShown << url;
        return true;
    });
    m_welcome = [&](TInitWizForm *welcome) {
        // option is the object name of one radio button in the welcome chooser.
        auto *choice = welcome->findChild<QRadioButton *>(option);
        welcome->DoNotShow->setChecked(doNotShow);
        if (answer == "double click") {
            welcome->show();
            QTest::mouseDClick(choice, Qt::LeftButton);
        } else if (answer == "Escape") {
            welcome->show();
            QTest::keyClick(welcome, Qt::Key_Escape);
        } else if (answer == "close box") {
            welcome->show();
            welcome->close();
        } else {
            choice->setChecked(true);
            // Button1Click stands for OK and Button2Click for Cancel.
            answer == "OK" ? welcome->Button1Click() : welcome->Button2Click();
        }
        return welcome->result();
    };

    trigger(*form, "Welcome1");

    QString result;
    // HELP only when the URL is the local help file written above.
    if (!helpShown.isEmpty())
        result = helpShown.first() == QUrl::fromLocalFile(help.fileName()) ? "HELP" : "wrong help";
    else if (!form->MdiArea->subWindowList().isEmpty())
        result = form->MdiArea->subWindowList().first()->objectName();
    QCOMPARE(result, opened);
    // Opening a tool sets AssistLevel to WIZARD; if nothing opened it must be empty.
    QCOMPARE(form->AssistLevel, opened.isEmpty() ? QString() : QStringLiteral("WIZARD"));
    QCOMPARE(familyValue("FirstScreen"), firstScreen);
}

void tst_TMainForm::aboutShowsTheHostLevels()
{
    m_serverLevel = QStringLiteral("DBA1.0.002");
    auto form = startSignedOn();
    QStringList shown;
    // This hook replaces answerDialogs' for the rest of the test and accepts every dialog.
    Dialogs::setModalHook([&](QDialog *dialog) {
        if (auto *about = qobject_cast<TAboutForm *>(dialog))
            shown << about->HostVersion->text() << about->OsVersion->text()
                  << about->PatchLevel->text() << about->PatchDate->text();
        return int(QDialog::Accepted);
    });
    form->About1Click();
    // Server level DBA1.0.002 is shown as 1.0.002, and the OS level and patch fields are
    // YKGETINF's fixed outputs.
    QCOMPARE(shown, QStringList({"1.0.002", "V07R04M00", "0003", "2026-01-31"}));
}

void tst_TMainForm::gettingStartedStoresDontAsk_data()
{
    QTest::addColumn<bool>("dontAsk");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("no, ask again") << false << false;
    QTest::newRow("no, don't ask again") << true << false;
    QTest::newRow("close box, don't ask again") << true << true;
}

void tst_TMainForm::gettingStartedStoresDontAsk()
{
    QFETCH(bool, dontAsk);
    QFETCH(bool, closeBox);
    writeFamilyKey();
    // A newly written family key has no stored answer, so the prompt asks.
    QVERIFY(TGettingStarted::shouldAsk());
    TGettingStarted prompt;
    prompt.show();
    prompt.DontAsk->setChecked(dontAsk);
    // The close box and Button2 both end with Rejected; only the DontAsk box decides what is
    // stored.
    closeBox ? (void)prompt.close() : prompt.Button2Click();
    QCOMPARE(prompt.result(), int(QDialog::Rejected));
    // The choice is stored as the integer 1 or 0, which familyValue turns into text.
    QCOMPARE(familyValue("AUTODBA_GETTING_STARTED"), dontAsk ? QString("1") : QString("0"));
    QCOMPARE(TGettingStarted::shouldAsk(), !dontAsk);
}

QTEST_MAIN(tst_TMainForm)
#include "tst_TMainForm.moc"
