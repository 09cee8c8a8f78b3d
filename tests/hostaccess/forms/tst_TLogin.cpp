/*
 * Tests the sign-on dialog TLogin against the simulated host of HostFixture. It covers what the
 * dialog keeps under the system's registry key (the last user under LASTUSER, the password
 * encrypted under PID), which message boxes it shows, and how it fills an ODBC data source's
 * default libraries. initTestCase sets up the system once and points unixODBC at a temporary
 * driver list. init removes PID and LASTUSER and waits for the host to have no sessions, so each
 * test starts with no saved sign-on. Most tests drive the dialog through signOn and then read the
 * registry back.
 */
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostaccess/forms/TProgressForm.h"
#include "platform/OdbcSources.h"
#include "platform/Registry.h"
#include "tests/fixtures/HostFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Used both as the registry system key and in the progress text, which the progress test expects
// to read "Connecting to SYSL".
const QString systemName = QStringLiteral("SYSL");
// Driver name written to the temporary odbcinst.ini and, per row of odbcDefaultLibrary, to the
// IbmOdbcDriver setting, so a row can name either this driver or one that is not listed.
const QString installedDriver = QStringLiteral("IBM i Access ODBC Driver");

// Everything the registry keeps on disk: the store and its journal files.
QByteArray registryFiles()
{
    // Only the store's folder is used: every plain file in it is read, so a password left in any
    // of the files is found.
    const QFileInfo store(Registry::storePath());
    QByteArray all;
    for (const QFileInfo &file : store.dir().entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        // A file that cannot be opened adds nothing rather than failing the check.
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

bool containsText(const QByteArray &bytes, const QString &text)
{
    // The text's UTF-16 code units as raw bytes in host byte order, e.g. "ab" gives 4 bytes, so
    // the text is found whichever of the two encodings holds it.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}

} // namespace

class tst_TLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void signOnRemembersUser();
    void savedPasswordIsEncrypted();
    void uncheckingSaveRemovesPassword();
    void emptyPasswordIsNotSaved();
    void refusedSignOnClosesWithCancel();
    void refusedSignOnKeepsTheSavedPassword_data();
    void refusedSignOnKeepsTheSavedPassword();
    void progressBoxFollowsSignOn();
    void savedPasswordBelongsToItsUser_data();
    void savedPasswordBelongsToItsUser();
    void storedPassword_data();
    void storedPassword();
    void odbcDefaultLibrary_data();
    void odbcDefaultLibrary();

private:
    // Fills the dialog as a user would and presses "&Connect".
    int signOn(const QString &password, bool remember, TBsSysList &list,
               const QString &user = HostFixture::user());

    // The simulated host and the configured system, shared by every test of the run.
    HostFixture m_fixture;
    // Holds odbcinst.ini for the whole run; ODBCSYSINI points here, so the folder must live as
    // long as the test object.
    QTemporaryDir m_odbcDir;
};

void tst_TLogin::initTestCase()
{
    // A fixture that failed to start stops the run and shows its own message.
    QVERIFY2(m_fixture.error().isEmpty(), qPrintable(m_fixture.error()));
    m_fixture.configureSystem(systemName);
    // Set before the driver list is written, so any unixODBC lookup in the run reads drivers from
    // this folder.
    qputenv("ODBCSYSINI", m_odbcDir.path().toLocal8Bit());
    QFile drivers(m_odbcDir.filePath(QStringLiteral("odbcinst.ini")));
    QVERIFY(drivers.open(QIODevice::WriteOnly));
    drivers.write("[" + installedDriver.toUtf8() + "]\nDriver=/opt/ibm/iaccess/lib64/libcwbodbc.so\n");
}

void tst_TLogin::init()
{
    Registry key;
    // Opened with creation allowed, so a first run with no key yet still gets one to clear.
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    key.deleteValue(QStringLiteral("PID"));
    key.deleteValue(QStringLiteral("LASTUSER"));
    // Waits for sessions left by the previous test to close; otherwise their calls could land in
    // the log cleared next.
    QTRY_COMPARE(m_fixture.host().sessionCount(), 0);
    // Afterwards calls() holds only what the current test sent.
    m_fixture.host().clearLog();
}

int tst_TLogin::signOn(const QString &password, bool remember, TBsSysList &list, const QString &user)
{
    // A fresh dialog per call, so only what the registry kept links one sign-on to the next.
    TLogin login;
    login.SystemList = &list;
    login.SysName->setText(systemName);
    login.show();
    // Typed key by key in lower case, as a user would, so the dialog's own edit handling runs; the
    // tests still expect the stored and sent id to equal HostFixture::user().
    QTest::keyClicks(login.SysUser, user.toLower());
    login.SysPwd->setText(password);
    login.Remember->setChecked(remember);
    // The tests read result() right after the click, so the whole sign-on, refusal boxes included,
    // must finish inside it.
    login.Button1->click();
    return login.result();
}

void tst_TLogin::signOnRemembersUser()
{
    TBsSysList list;
    // Save password left unticked.
    QCOMPARE(signOn(HostFixture::password(), false, list), int(QDialog::Accepted));
    QCOMPARE(list.ActSystem()->UserId(), HostFixture::user()); // typed in lower case

    Registry key;
    QVERIFY(key.openKeyReadOnly(TBsComm::systemKey(systemName)));
    QCOMPARE(key.readString(QStringLiteral("LASTUSER")), HostFixture::user());
    // With Save unticked no PID value is written.
    QVERIFY(!key.valueExists(QStringLiteral("PID")));
    // The USERID parameter of the last call the host received.
    QCOMPARE(m_fixture.host().calls().last().parameters.value(QStringLiteral("USERID")),
             HostFixture::user());
}

void tst_TLogin::savedPasswordIsEncrypted()
{
    TBsSysList list;
    QCOMPARE(signOn(HostFixture::password(), true, list), int(QDialog::Accepted));

    Registry key;
    QVERIFY(key.openKeyReadOnly(TBsComm::systemKey(systemName)));
    // The password is kept as a binary value, not as a string.
    QCOMPARE(key.valueType(QStringLiteral("PID")), Registry::ValueType::Binary);
    QVERIFY(!containsText(key.readBinary(QStringLiteral("PID")), HostFixture::password()));
    // Neither the value nor any file of the store may hold the plain password in UTF-8 or UTF-16.
    QVERIFY(!containsText(registryFiles(), HostFixture::password()));
    // Decrypt still reads the original password back.
    QCOMPARE(TLogin::Decrypt(key), HostFixture::password());
}

void tst_TLogin::uncheckingSaveRemovesPassword()
{
    TBsSysList list;
    QCOMPARE(signOn(HostFixture::password(), true, list), int(QDialog::Accepted));
    // The second sign-on, with Save unticked, must remove the PID written by the first.
    QCOMPARE(signOn(HostFixture::password(), false, list), int(QDialog::Accepted));

    Registry key;
    QVERIFY(key.openKeyReadOnly(TBsComm::systemKey(systemName)));
    QVERIFY(!key.valueExists(QStringLiteral("PID")));
}

void tst_TLogin::emptyPasswordIsNotSaved()
{
    // Catches the texts of message boxes instead of showing them.
    BoxRecorder boxes;
    TBsSysList list;
    // An empty password is refused before anything reaches the host, and the ticked Save box
    // writes nothing.
    QCOMPARE(signOn(QString(), true, list), int(QDialog::Rejected));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("User id and password required.")});

    Registry key;
    QVERIFY(key.openKeyReadOnly(TBsComm::systemKey(systemName)));
    QVERIFY(!key.valueExists(QStringLiteral("PID")));
    QVERIFY(m_fixture.host().calls().isEmpty()); // nothing was sent
}

void tst_TLogin::refusedSignOnClosesWithCancel()
{
    BoxRecorder boxes;
    TBsSysList list;
    QCOMPARE(signOn(QStringLiteral("wrong"), false, list), int(QDialog::Rejected));
    // A refused sign-on leaves no active system in the list.
    QVERIFY(!list.ActSystem());
    QCOMPARE(boxes.texts.size(), 1);
    // The host's refusal is shown; the host keeps nothing of a caller who did not sign on.
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("Password not correct for user profile")),
             qPrintable(boxes.texts.first()));
    QVERIFY(m_fixture.host().calls().isEmpty());
}

void tst_TLogin::refusedSignOnKeepsTheSavedPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("kept");
    // Same user with a wrong password: the saved password stays.
    QTest::newRow("its user mistyped") << HostFixture::user() << true;
    // Another user: the saved password is dropped, since it belongs to the earlier user.
    QTest::newRow("another user") << QStringLiteral("OTHERUSR") << false;
}

// A mistyped password is no password to offer next time in place of the one that
// worked; and the saved one is kept only while it belongs to the last user entered.
void tst_TLogin::refusedSignOnKeepsTheSavedPassword()
{
    QFETCH(QString, user);
    QFETCH(bool, kept);
    TBsSysList list;
    // The first sign-on succeeds and saves the password.
    QCOMPARE(signOn(HostFixture::password(), true, list), int(QDialog::Accepted));
    {
        // Scoped so it catches only the refusal box of the second sign-on.
        BoxRecorder boxes;
        QCOMPARE(signOn(QStringLiteral("mistyped"), true, list, user), int(QDialog::Rejected));
    }

    Registry key;
    QVERIFY(key.openKeyReadOnly(TBsComm::systemKey(systemName)));
    // LASTUSER takes the typed user even though the sign-on was refused; "otherusr" is expected
    // back in upper case.
    QCOMPARE(key.readString(QStringLiteral("LASTUSER")), user);
    // Decrypt reads an empty string once the password has been dropped.
    QCOMPARE(TLogin::Decrypt(key), kept ? HostFixture::password() : QString());
}

void tst_TLogin::progressBoxFollowsSignOn()
{
    TBsSysList list;
    TProgressForm progress;
    TLogin login;
    login.SystemList = &list;
    login.Progress = &progress;
    login.SysName->setText(systemName);
    login.SysUser->setText(HostFixture::user());
    login.SysPwd->setText(HostFixture::password());
    login.show();

    // Called directly instead of through a click, then the dialog and the progress box are checked
    // in the state the call leaves them.
    login.Button1Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    // On success the dialog hides and the progress box takes its place, with the same status text
    // on both.
    QVERIFY(login.isHidden());
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.Status->text(), QStringLiteral("Connecting to SYSL"));
    QCOMPARE(progress.Bar->value(), 40);
    QCOMPARE(login.ConnectString->text(), QStringLiteral("Connecting to SYSL"));

    progress.close(); // the user cannot close it
    // Closing is ignored and the box stays visible.
    QVERIFY(progress.isVisible());
}

void tst_TLogin::savedPasswordBelongsToItsUser_data()
{
    QTest::addColumn<QStringList>("typed"); // user names typed in turn over the offered one
    QTest::addColumn<bool>("forced");       // Save password ticked and locked, as the service's set-up has it
    QTest::addColumn<bool>("offered");      // the password is in its field at the end
    QTest::newRow("its own user") << QStringList() << false << true;
    QTest::newRow("another user") << QStringList{"other"} << false << false;
    // Typing "svcuser" back over another name restores the password saved for "SVCUSER", so the
    // names are matched without regard to case.
    QTest::newRow("another user, then its own again") << QStringList{"other", "svcuser"} << false << true;
    // With Save forced, the tick stays on even though no password is offered.
    QTest::newRow("another user, Save password forced") << QStringList{"dbauser"} << true << false;
}

// The password saved at a sign-on is offered for the user it was saved for, never for a
// name typed over it (a set-up program and the tools share the registry's system key).
void tst_TLogin::savedPasswordBelongsToItsUser()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, forced);
    QFETCH(bool, offered);
    TLogin login;
    // The locked tick is set before the offer, as a set-up program would leave it.
    if (forced) {
        login.Remember->setChecked(true);
        login.Remember->setEnabled(false);
    }
    // Fills the user field with SVCUSER and the password field with its saved password.
    login.offerSavedPassword(QStringLiteral("SVCUSER"), QStringLiteral("Saved1"));
    login.show();
    for (const QString &user : typed) {
        // Selecting first makes each typed name replace the whole field instead of adding to it.
        login.SysUser->selectAll();
        QTest::keyClicks(login.SysUser, user);
    }
    QCOMPARE(login.SysPwd->text(), offered ? QStringLiteral("Saved1") : QString());
    // Save stays ticked only while the saved password is offered, unless it is forced.
    QCOMPARE(login.Remember->isChecked(), offered || forced);
}

void tst_TLogin::storedPassword_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("kept");

    // 200 characters, so Decrypt must cut the text to its first 128.
    const QString longPassword(200, QLatin1Char('p'));
    QTest::newRow("longer than 128 keeps the first 128")
        << QVariant(TLogin::Encrypt(longPassword, systemName)) << longPassword.left(128) << true;
    // 40 bytes that Encrypt did not produce: Decrypt reads them as empty but leaves the value in
    // place.
    QTest::newRow("not decryptable reads empty")
        << QVariant(QByteArray(40, 'x')) << QString() << true;
    // A string rather than a binary PID is removed by Decrypt.
    QTest::newRow("text value is removed") << QVariant(QStringLiteral("plain")) << QString()
                                           << false;
}

void tst_TLogin::storedPassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    QFETCH(bool, kept);

    Registry key;
    QVERIFY(key.openKey(TBsComm::systemKey(systemName), true));
    // Byte arrays go through WriteEncryptedPassword as binary values; any other row stores a plain
    // string value.
    if (stored.typeId() == QMetaType::QByteArray)
        TLogin::WriteEncryptedPassword(stored.toByteArray(), key);
    else
        key.writeString(QStringLiteral("PID"), stored.toString());

    QCOMPARE(TLogin::Decrypt(key), expected);
    // Decrypt removes the value or leaves it, depending on the row.
    QCOMPARE(key.valueExists(QStringLiteral("PID")), kept);
}

void tst_TLogin::odbcDefaultLibrary_data()
{
    QTest::addColumn<bool>("driverInstalled");
    QTest::addColumn<bool>("dataSourceExists");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // An empty DefaultLibraries value is filled with the library handed in.
    QTest::newRow("empty value is filled") << true << true << "" << "YKDATA";
    QTest::newRow("set value is kept") << true << true << "MYLIB" << "MYLIB";
    // A missing data source is reported in a box and not created.
    QTest::newRow("missing data source is told, not made") << true << false << "" << "";
    QTest::newRow("data source over another driver is filled") << false << true << ""
                                                               << "YKDATA";
    QTest::newRow("missing data source without the driver is told") << false << false << ""
                                                                     << "";
}

// unixODBC caches what it read for a while, so each row has a file and a data source
// name of its own.
void tst_TLogin::odbcDefaultLibrary()
{
    QFETCH(bool, driverInstalled);
    QFETCH(bool, dataSourceExists);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // The counter lives across rows, giving DSN1, DSN2 and so on, one data source name per row.
    static int row = 0;
    const QString dataSource = QStringLiteral("DSN%1").arg(++row);
    QTemporaryDir userDir;
    // Each row also gets its own user odbc.ini in a fresh folder.
    qputenv("ODBCINI", userDir.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
    Registry settings;
    QVERIFY(settings.openKey(QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra"), true));
    // Rows choose between the listed driver and a name that no driver carries.
    settings.writeString(QStringLiteral("IbmOdbcDriver"),
                         driverInstalled ? installedDriver : QStringLiteral("Not Installed"));
    const auto scope = OdbcSources::Scope::User;
    const QString key = QStringLiteral("DefaultLibraries");
    if (dataSourceExists) {
        // Created with DefaultLibraries set to the row's starting value.
        QVERIFY(OdbcSources::createDataSource(scope, dataSource, installedDriver,
                                              {{key, before}}).ok());
    }

    BoxRecorder recorder;
    TLogin::ConfigOdbcDefaultDataLibrary(dataSource, QStringLiteral("YKDATA"));

    QCOMPARE(OdbcSources::value(scope, dataSource, key), after);
    // The call must never create a data source that did not exist.
    QCOMPARE(OdbcSources::dataSourceExists(scope, dataSource), dataSourceExists);
    const QString refusal = QStringLiteral("Unable to locate an ODBC data source for ") + dataSource
        + QStringLiteral(" in ConfigOdbcDefaultDataLibrary.Choose 'Properties' for this system "
                         "and assign an ODBC data source.");
    // The exact refusal text is expected only for a missing data source; otherwise no box at all.
    QCOMPARE(recorder.texts, dataSourceExists ? QStringList() : QStringList{refusal});
}

QTEST_MAIN(tst_TLogin)
#include "tst_TLogin.moc"
