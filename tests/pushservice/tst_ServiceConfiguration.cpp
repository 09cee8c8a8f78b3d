/*
 * Drives the service's configuration the way an administrator would, with ConfigurationScript
 * answering each window and recording the windows opened, the message boxes shown, the password
 * offered and whether saving the password was forced. The host is an in-process HostFixture that
 * records the programs called, and the service's password file lives in a temporary folder. init()
 * gives every test the same start: the system configured and last chosen, no stored interval and
 * no password file. RefusedValue makes the store's SQLite database fail writes of one value, to
 * test what happens when the interval, the system or the user cannot be saved.
 */
#include "ConfigurationScript.h"

#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/service/RecordingEventLog.h"
#include "pushservice/PushInterval.h"
#include "pushservice/ServicePassword.h"
#include "pushservice/ServiceSession.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/config/ServiceConfiguration.h"
#include "pushservice/config/TInterval.h"
#include "tests/fixtures/HostFixture.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

const QString systemName = QStringLiteral("SYSC");
const QString otherUser = QStringLiteral("BOB");
const QString otherPassword = QStringLiteral("b0b-Pw");

// Returns a null QVariant when the system's key cannot be opened or has no INTERVAL, so a test can
// tell "not stored" apart from any stored number, zero included.
QVariant intervalValue()
{
    Registry key;
    if (!key.openKeyReadOnly(TBsComm::systemKey(systemName)) || !key.valueExists(QStringLiteral("INTERVAL")))
        return QVariant();
    return key.readInteger(QStringLiteral("INTERVAL"));
}

// A null value deletes INTERVAL instead of writing one, which is how init() clears it.
void setInterval(const QVariant &value)
{
    Registry key;
    key.openKey(TBsComm::systemKey(systemName), true);
    value.isNull() ? (void)key.deleteValue(QStringLiteral("INTERVAL"))
                   : (void)key.writeInteger(QStringLiteral("INTERVAL"), value.toInt());
}

// While it lives, the registry store refuses every write of the value `name`, as a
// store does whose disk is full or that another program keeps locked.
class RefusedValue
{
public:
    // Both triggers compare the new row's fold column with the name case-folded, so the refusal
    // matches the value however its name is cased. RAISE(ABORT) makes the insert or update fail
    // with the error text the tests look for in the message boxes.
    explicit RefusedValue(const QString &name)
    {
        const QString refusal = QStringLiteral(" ON registry_values WHEN NEW.fold = '%1' "
                                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;")
                                    .arg(name.toCaseFolded());
        run(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT") + refusal
            + QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE") + refusal);
    }
    // Drops both triggers, so the refusal ends with the scope that holds it; copying is deleted so
    // the triggers are dropped only once.
    ~RefusedValue() { run(QStringLiteral("DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;")); }
    RefusedValue(const RefusedValue &) = delete;
    RefusedValue &operator=(const RefusedValue &) = delete;

private:
    // Opens its own connection to the store file on each call. Any failure stops the whole test
    // program through qFatal, since a trigger left behind would refuse writes in later tests.
    static void run(const QString &sql)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(QFile::encodeName(Registry::storePath()).constData(), &db) != SQLITE_OK
            || sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("The registry store cannot be changed: %s", sqlite3_errmsg(db));
        sqlite3_close(db);
    }
};

} // namespace

// The configuration with the administrator at the desktop, against an in-process host.
class tst_ServiceConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void intervalDialogRange_data();
    void intervalDialogRange();
    void interactiveInterval_data();
    void interactiveInterval();
    void noSystemConfigured();
    void intervalNotStoredIsNoConfiguration_data();
    void intervalNotStoredIsNoConfiguration();
    void configures();
    void reconfigurationOffersTheStoredPassword();
    void failedSignOnBringsTheChooserBack();
    void failedConfigurationKeepsTheServicesSignOn_data();
    void failedConfigurationKeepsTheServicesSignOn();
    void refusedAccountKeepsTheServicesSignOn_data();
    void refusedAccountKeepsTheServicesSignOn();
    void closingTheChooserFails();

private:
    HostFixture m_host;
    QTemporaryDir m_dir;
};

void tst_ServiceConfiguration::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    // The password file goes into the temporary folder, AUTOCONFIG is turned off, and a second
    // user is added on the host for the tests that sign on as someone else.
    qputenv("QUILLANTREX_PASSWORD_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("password"))));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeBool(QStringLiteral("AUTOCONFIG"), false);
    QString error;
    QVERIFY2(m_host.host().addUser(otherUser, otherPassword, &error), qPrintable(error));
}

void tst_ServiceConfiguration::init()
{
    // Runs before every test, so a different last system, a stored interval or a password file
    // from the previous test never carries over.
    m_host.configureSystem(systemName);
    Registry systems;
    QVERIFY(systems.openKey(FamilyKey::systems(), true));
    systems.writeString(QStringLiteral("LASTSYSTEM"), systemName);
    setInterval(QVariant());
    QFile::remove(m_dir.filePath(QStringLiteral("password")));
}

// The dialog's range is 1 to 120: a stored value inside it is shown, and anything outside it shows
// 15.
void tst_ServiceConfiguration::intervalDialogRange_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("110 shows 110") << 110 << 110;
    QTest::newRow("120 shows 120") << 120 << 120;
    QTest::newRow("1 shows 1") << 1 << 1;
    QTest::newRow("130 is refused") << 130 << 15;
    QTest::newRow("0 is refused") << 0 << 15;
    QTest::newRow("negative is refused") << -4 << 15;
}

void tst_ServiceConfiguration::intervalDialogRange()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    int interval = stored;
    TInterval dialog(nullptr, &interval);
    QCOMPARE(dialog.UpDown1->value(), shown);
    // Values set past either end are clamped to 120 or 1. Button2Click leaves the caller's int as
    // it was, and only Button1Click writes the shown value back.
    dialog.UpDown1->setValue(500);
    QCOMPARE(dialog.UpDown1->value(), 120);
    dialog.UpDown1->setValue(0);
    QCOMPARE(dialog.UpDown1->value(), 1);
    dialog.Button2Click();
    QCOMPARE(interval, stored);
    dialog.UpDown1->setValue(45);
    dialog.Button1Click();
    QCOMPARE(interval, 45);
}

void tst_ServiceConfiguration::interactiveInterval_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("chosen"); // 0: cancelled
    QTest::addColumn<int>("result");
    QTest::addColumn<QVariant>("written");
    // A chosen value of 0 means the script cancels. Cancelling keeps a stored interval, but with
    // none stored the default 15 is written, so the service has one afterward.
    QTest::newRow("stored, OK") << QVariant(40) << 60 << 60 << QVariant(60);
    QTest::newRow("stored, cancelled: unchanged") << QVariant(40) << 0 << 40 << QVariant(40);
    QTest::newRow("none, OK") << QVariant() << 25 << 25 << QVariant(25);
    QTest::newRow("none, cancelled: 15 written") << QVariant() << 0 << 15 << QVariant(15);
}

void tst_ServiceConfiguration::interactiveInterval()
{
    QFETCH(QVariant, stored);
    QFETCH(int, chosen);
    QFETCH(int, result);
    QFETCH(QVariant, written);
    setInterval(stored);
    ConfigurationScript script;
    script.interval = chosen;
    // Wraps the real TInterval dialog in the shape PushInterval::get takes: it edits the int in
    // place and returns whether it was accepted.
    const auto dialog = [](int &interval) {
        TInterval intervalDialog(nullptr, &interval);
        return Dialogs::execModal(&intervalDialog) == QDialog::Accepted;
    };
    QCOMPARE(PushInterval::get(dialog, [](const QString &text) { Dialogs::showMessage(text); }), result);
    QCOMPARE(intervalValue(), written);
    // The dialog opened with the stored value, or with 15 when none was stored.
    QCOMPARE(script.intervalShown, stored.isNull() ? 15 : stored.toInt());
    QCOMPARE(script.boxes, QStringList());
}

void tst_ServiceConfiguration::noSystemConfigured()
{
    Registry systems;
    QVERIFY(systems.openKey(FamilyKey::systems(), true));
    // Without LASTSYSTEM there is no system to store an interval for, so get returns NoSystem
    // after a single message box.
    systems.deleteValue(QStringLiteral("LASTSYSTEM"));
    ConfigurationScript script;
    const auto dialog = [](int &) { return true; };
    QCOMPARE(PushInterval::get(dialog, [](const QString &text) { Dialogs::showMessage(text); }),
             PushInterval::NoSystem);
    QCOMPARE(script.boxes, QStringList{ServiceTexts::noSystemConfigured()});
}

void tst_ServiceConfiguration::intervalNotStoredIsNoConfiguration_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("chosen"); // 0: cancelled
    QTest::newRow("stored, OK") << QVariant(40) << 60;
    QTest::newRow("none, OK") << QVariant() << 25;
    QTest::newRow("none, cancelled") << QVariant() << 0;
}

// An interval the store refused is no configuration: the administrator is told why,
// and the service keeps what it had.
void tst_ServiceConfiguration::intervalNotStoredIsNoConfiguration()
{
    QFETCH(QVariant, stored);
    QFETCH(int, chosen);
    setInterval(stored);
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    // LASTUSER is set so that the sign-on with the fixture's password goes through and the run
    // reaches the interval dialog.
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    ConfigurationScript script;
    script.system = systemName;
    script.password = HostFixture::password();
    script.interval = chosen;
    {
        // The refusal and the configuration live only in this block, so the triggers are dropped
        // before the checks and before the next test.
        const RefusedValue refused(QStringLiteral("INTERVAL"));
        ServiceConfiguration configuration;
        QVERIFY(!configuration.run());
    }
    // The dialog was shown, and the store kept the old value or none. The one message begins with
    // the interval-not-saved text and carries the SQLite error.
    QCOMPARE(script.windows.last(), QStringLiteral("TInterval"));
    QCOMPARE(intervalValue(), stored);
    QCOMPARE(script.boxes.size(), 1);
    QVERIFY2(script.boxes.first().startsWith(ServiceTexts::intervalNotSaved(QString())),
             qPrintable(script.boxes.first()));
    QVERIFY2(script.boxes.first().contains(QStringLiteral("database or disk is full")),
             qPrintable(script.boxes.first()));
}

// The chosen system and its user become the service's, the password goes to the
// service's file (forced, as Save password shows), and the host saw the sign-on.
void tst_ServiceConfiguration::configures()
{
    // Clears the host's log so that calls() holds only this run's two program calls, in order.
    m_host.host().clearLog();
    ConfigurationScript script;
    script.system = systemName;
    script.password = HostFixture::password();
    script.interval = 45;
    {
        ServiceConfiguration configuration;
        // LASTUSER is written before run(), so the run signs on as the fixture's user.
        Registry key;
        QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
        key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
        QVERIFY(configuration.run());
        // Checked while the configuration still exists, since its system list holds the
        // connection.
        QVERIFY(configuration.SystemList->ActSystem()->Connected());
    }
    QCOMPARE(script.windows, (QStringList{"TConnectForm", "TLogin", "TInterval"}));
    QVERIFY(script.saveForced);
    QCOMPARE(script.boxes, QStringList());
    QCOMPARE(intervalValue(), QVariant(45));
    QString error;
    QCOMPARE(ServicePassword::read(m_dir.filePath(QStringLiteral("password")), &error),
             std::optional<QString>(HostFixture::password()));
    QStringList programs;
    for (const ReceivedCall &call : m_host.host().calls())
        programs << call.program;
    QCOMPARE(programs, (QStringList{"YKSIGNON", "YKGETINF"}));
}

// Redone for the service's system, the sign-on offers the password the service keeps.
void tst_ServiceConfiguration::reconfigurationOffersTheStoredPassword()
{
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    QString error;
    QVERIFY(ServicePassword::write(m_dir.filePath(QStringLiteral("password")), HostFixture::password(), &error));
    ConfigurationScript script;
    // No password is scripted, so the run can succeed only with the password read from the
    // service's file.
    script.system = systemName;
    ServiceConfiguration configuration;
    QVERIFY(configuration.run());
    QCOMPARE(script.passwordOffered, HostFixture::password());
    QCOMPARE(script.boxes, QStringList());
}

void tst_ServiceConfiguration::failedSignOnBringsTheChooserBack()
{
    ConfigurationScript script;
    script.system = systemName;
    script.password = QStringLiteral("wrong");
    // With a wrong password and two choices, the chooser opens three times: twice it leads to a
    // failed login, and the third time it is closed. Nothing reaches the interval dialog, and no
    // password file is written.
    script.choices = 2;
    ServiceConfiguration configuration;
    QVERIFY(!configuration.run());
    QCOMPARE(script.windows.count(QStringLiteral("TConnectForm")), 3);
    QCOMPARE(script.windows.count(QStringLiteral("TLogin")), 2);
    QVERIFY(!script.windows.contains(QStringLiteral("TInterval")));
    QCOMPARE(script.boxes.last(), ServiceTexts::connectFailed(systemName));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("password"))));
}

void tst_ServiceConfiguration::failedConfigurationKeepsTheServicesSignOn_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("user");
    QTest::newRow("another system") << "SYSX" << HostFixture::user();
    QTest::newRow("another user") << systemName << "BOB";
}

// Two sign-ons that fail, then the chooser is closed: the service still signs on to its
// system as its user with its password, and the second sign-on, for a system or user
// the service does not sign on as, was not offered the service's password.
void tst_ServiceConfiguration::failedConfigurationKeepsTheServicesSignOn()
{
    QFETCH(QString, system);
    QFETCH(QString, user);
    // SYSX is configured only for this test and removed once the configuration is done.
    m_host.configureSystem(QStringLiteral("SYSX"));
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    QVERIFY(ServicePassword::write(passwordFile, HostFixture::password(), nullptr));
    {
        ConfigurationScript script;
        script.system = system;
        script.user = user;
        script.password = QStringLiteral("wrong");
        script.choices = 2;
        ServiceConfiguration configuration;
        QVERIFY(!configuration.run());
        QCOMPARE(script.windows.count(QStringLiteral("TLogin")), 2);
        // The service's stored password was not offered to a sign-on for another system or user.
        QCOMPARE(script.passwordOffered, QString());
    }
    HostFixture::removeSystem(QStringLiteral("SYSX"));

    m_host.host().clearLog();
    RecordingEventLog events;
    // The session reads the same password file the service uses, to show that its system, user and
    // password survived.
    ServiceSession service(events, passwordFile);
    QVERIFY(service.connect());
    QCOMPARE(service.systemName(), systemName);
    // value(0) gives an empty call when the log is empty, so a missing sign-on fails the
    // comparison instead of reading out of range.
    QCOMPARE(m_host.host().calls().value(0).parameters.value(QStringLiteral("USERID")), HostFixture::user());
}

void tst_ServiceConfiguration::refusedAccountKeepsTheServicesSignOn_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("system refused") << "LASTSYSTEM";
    QTest::newRow("user refused") << "LASTUSER";
}

// Another user signs on for the service, and the store refuses to make them the
// service's: the administrator is told, and the service still signs on as its user with
// its password.
void tst_ServiceConfiguration::refusedAccountKeepsTheServicesSignOn()
{
    QFETCH(QString, refused);
    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.writeString(QStringLiteral("LASTUSER"), HostFixture::user());
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    QVERIFY(ServicePassword::write(passwordFile, HostFixture::password(), nullptr));
    {
        ConfigurationScript script;
        script.system = systemName;
        script.user = otherUser;
        script.password = otherPassword;
        script.choices = 1;
        // The trigger refuses writes of LASTSYSTEM or LASTUSER, so making the other user the
        // service's fails after their login succeeded.
        const RefusedValue refusal(refused);
        ServiceConfiguration configuration;
        QVERIFY(!configuration.run());
        QCOMPARE(script.windows.count(QStringLiteral("TLogin")), 1);
        QVERIFY(!script.windows.contains(QStringLiteral("TInterval")));
        QVERIFY2(script.boxes.first().contains(QStringLiteral("database or disk is full")),
                 qPrintable(script.boxes.join(u'\n')));
    }
    // The password file still holds the service's password, not the other user's.
    QCOMPARE(ServicePassword::read(passwordFile, nullptr), std::optional<QString>(HostFixture::password()));

    m_host.host().clearLog();
    RecordingEventLog events;
    ServiceSession service(events, passwordFile);
    QVERIFY(service.connect());
    QCOMPARE(service.systemName(), systemName);
    QCOMPARE(m_host.host().calls().value(0).parameters.value(QStringLiteral("USERID")), HostFixture::user());
}

void tst_ServiceConfiguration::closingTheChooserFails()
{
    // With no system scripted, the chooser is closed at once, the message names no system, and no
    // interval is written.
    ConfigurationScript script;
    ServiceConfiguration configuration;
    QVERIFY(!configuration.run());
    QCOMPARE(script.windows, QStringList{"TConnectForm"});
    QCOMPARE(script.boxes, QStringList{ServiceTexts::connectFailed(QString())});
    QCOMPARE(intervalValue(), QVariant());
}

QTEST_MAIN(tst_ServiceConfiguration)
#include "tst_ServiceConfiguration.moc"
