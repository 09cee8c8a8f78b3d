/*
 * Exercises the Options dialog TPropForm over a private registry store and private unixODBC files
 * in a temporary directory. init rebuilds the family key and the system SYSOPT (address, port and
 * ODBC source) for each test. It routes boxes into m_boxes, answering Ok, and routes modal dialogs
 * to m_modal, which rejects them when unset. Tests fill fields, call ApplyClick, which returns
 * whether the options were stored, and read the stored values back with familyValue and
 * systemValue. Started with --hold-write-lock, the same executable instead runs as a child that
 * holds the store's SQLite write lock.
 */
#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/TCfgOdbcForm.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TPropForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>

// The Options dialog over a private registry store and private unixODBC files.
class tst_TPropForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowLimitOnLeaving_data();
    void rowLimitOnLeaving();
    void rowLimitTakesDigitsOnly();
    void refusedValueWritesNothing_data();
    void refusedValueWritesNothing();
    void servicePortIsKept();
    void removedSystemTakesNoConnectionData();
    void systemRemovedWhileOpenIsToldOnce();
    void applyRoundTripsEveryValue();
    void storedCharacterSetsAreKept();
    void unknownFirstScreenIsKept_data();
    void unknownFirstScreenIsKept();
    void dataSourcesMatchDriverFileInAnyCase();
    void newDataSourceComesFromTheOdbcDialog();
    void lockedRegistryHoldsUpNoWindow_data();
    void lockedRegistryHoldsUpNoWindow();

private:
    void writeFile(const QString &name, const QByteArray &text);
    QString familyValue(const QString &name) const;
    QString systemValue(const QString &name) const;

    QTemporaryDir m_dir;
    QStringList m_boxes;
    // Set by a test to script the font or ODBC dialog; while unset, every modal dialog is
    // rejected.
    std::function<int(QDialog *)> m_modal;
};

namespace {

// The one system each test configures in init.
const QString systemName = QStringLiteral("SYSOPT");

// Child mode: another program that holds the registry store's write lock for a while.
int holdWriteLock(int milliseconds)
{
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so other writers to the store wait until
    // COMMIT. The return value becomes the child's exit code: 1 when opening, locking or
    // committing fails.
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(Registry::storePath()).constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    // The parent waits for this line, so the lock is held before the dialog is built.
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    QThread::msleep(milliseconds);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1;
}

} // namespace

void tst_TPropForm::writeFile(const QString &name, const QByteArray &text)
{
    // Paths are relative to the temporary directory; an existing file is truncated.
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QString tst_TPropForm::familyValue(const QString &name) const
{
    Registry family;
    family.openKeyReadOnly(FamilyKey::path());
    // "(absent)" tells a missing value apart from an empty string.
    if (!family.valueExists(name))
        return "(absent)";
    // Integers are given in decimal, so stored numbers compare as text.
    return family.valueType(name) == Registry::ValueType::Integer
               ? QString::number(family.readInteger(name))
               : family.readString(name);
}

QString tst_TPropForm::systemValue(const QString &name) const
{
    Registry system;
    system.openKeyReadOnly(HostSystems::key(systemName));
    return system.readString(name);
}

void tst_TPropForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir("system"));
    // unixODBC reads odbcinst.ini and the system odbc.ini from ODBCSYSINI and the user odbc.ini
    // from ODBCINI. Setting them before any dialog exists keeps the host machine's files out of
    // the tests.
    qputenv("ODBCSYSINI", m_dir.filePath("system").toUtf8());
    qputenv("ODBCINI", m_dir.filePath("odbc.ini").toUtf8());
    // Two drivers, SQLite3 and Other, each with its own library file.
    writeFile("system/odbcinst.ini", "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
                              "[Other]\nDriver=/opt/other/libother.so\n");
    // REPORTS names its driver, BYPATH names the driver's library file directly, and OTHER uses
    // the second driver.
    writeFile("odbc.ini", "[ODBC Data Sources]\nREPORTS=SQLite3\nBYPATH=x\nOTHER=Other\n\n"
                          "[REPORTS]\nDriver=SQLite3\n\n"
                          "[BYPATH]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n"
                          "[OTHER]\nDriver=Other\n");
    // Present in both hives: listed once for each.
    writeFile("system/odbc.ini", "[ODBC Data Sources]\nREPORTS=SQLite3\n\n[REPORTS]\nDriver=SQLite3\n");
}

void tst_TPropForm::init()
{
    // The whole family key is removed, so no option stored by an earlier test remains.
    Registry().deleteKey(FamilyKey::path());
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(HostSystems::writeConnection(systemName, {"10.1.1.1", "9918", true}).ok());
    QVERIFY(HostSystems::writeText(systemName, "Odbc", "REPORTS").ok());
    m_boxes.clear();
    m_modal = nullptr;
    // Every box is recorded and answered with Ok, so no test blocks on a dialog.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([this](QDialog *dialog) { return m_modal ? m_modal(dialog) : int(QDialog::Rejected); });
}

void tst_TPropForm::cleanup()
{
    // Both hooks are cleared so that nothing outside these tests uses them.
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

void tst_TPropForm::rowLimitOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept");
    const QString reset = " is an invalid input value. Autonomic DBA row limit will default to "
                          "5000 row limit (shipped value).";
    // Empty, non-numeric, zero and out-of-range input are replaced by 5000 with a message.
    // 2147483648 is one past the largest 32-bit signed integer, so it is not a valid integer.
    QTest::newRow("empty") << "" << "Empty string" + reset << "5000";
    QTest::newRow("letters") << "abc" << "abc is not a valid integer and " + reset << "5000";
    QTest::newRow("zero") << "0" << "0" + reset << "5000";
    QTest::newRow("beyond 32 bits") << "2147483648" << "2147483648 is not a valid integer and " + reset
                                    << "5000";
    // Values above 10000 are kept with a warning, up to 2147483647, the largest accepted; 5000
    // passes silently.
    QTest::newRow("large") << "20000"
                           << "Be advised that setting row limit to value greater than 10000 may "
                              "cause long delays on the PC client."
                           << "20000";
    QTest::newRow("shipped") << "5000" << "" << "5000";
    QTest::newRow("largest") << "2147483647"
                             << "Be advised that setting row limit to value greater than 10000 may "
                                "cause long delays on the PC client."
                             << "2147483647";
}

void tst_TPropForm::rowLimitOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    TPropForm form(nullptr, systemName);
    form.AutoDbaRowLimit->setText(typed);
    // Emitted directly, because the field never had focus to lose.
    emit form.AutoDbaRowLimit->editingFinished();
    QCOMPARE(m_boxes, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(form.AutoDbaRowLimit->text(), kept);
}

void tst_TPropForm::rowLimitTakesDigitsOnly()
{
    TPropForm form(nullptr, systemName);
    form.AutoDbaRowLimit->clear();
    // The x is refused with one box, leaving "12"; Backspace gives "1" and the 7 makes "17".
    QTest::keyClicks(form.AutoDbaRowLimit, "1x2");
    QTest::keyClick(form.AutoDbaRowLimit, Qt::Key_Backspace);
    QTest::keyClicks(form.AutoDbaRowLimit, "7");
    QCOMPARE(form.AutoDbaRowLimit->text(), QString("17"));
    QCOMPARE(m_boxes, QStringList{"Invalid input.  Please enter integer values between 1 and 2147483647."});
    // Delete types the control character DEL, as the X server gives it.
    QTest::keyClick(form.AutoDbaRowLimit, Qt::Key_Home);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    // Sent after Home, it deletes the leading 1; the control character in its text raises no
    // second box.
    QCoreApplication::sendEvent(form.AutoDbaRowLimit, &del);
    QCOMPARE(form.AutoDbaRowLimit->text(), QString("7"));
    QCOMPARE(m_boxes.size(), 1);
}

void tst_TPropForm::refusedValueWritesNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("rowLimit");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    // Each row has one bad field and AutoConfig cleared. The data-source row checks only that one
    // box appears, not its text.
    QTest::newRow("row limit") << "10.2.2.2" << "9919" << "0" << "REPORTS"
                               << "0 is an invalid input value. Autonomic DBA row limit will default "
                                  "to 5000 row limit (shipped value).";
    QTest::newRow("no address") << " " << "9919" << "100" << "REPORTS" << "IP address is required.";
    QTest::newRow("port neither number nor service") << "10.2.2.2" << "99x" << "100" << "REPORTS"
                                                     << "Port must be a number from 1 to 65535 or a TCP "
                                                        "service name.";
    QTest::newRow("port too large") << "10.2.2.2" << "65536" << "100" << "REPORTS"
                                    << "Port must be a number from 1 to 65535 or a TCP service name.";
    // A semicolon in the name would add another key to a connection string.
    QTest::newRow("data source breaking a connection string")
        << "10.2.2.2" << "9919" << "100" << "A;DSN=B" << "";
}

void tst_TPropForm::refusedValueWritesNothing()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, rowLimit);
    QFETCH(QString, source);
    QFETCH(QString, message);
    TPropForm form(nullptr, systemName);
    form.SysAddr->setText(address);
    form.SysPort->setText(port);
    form.AutoDbaRowLimit->setText(rowLimit);
    form.ODBCSource->setEditText(source);
    form.AutoConfig->setChecked(false);
    QVERIFY(!form.ApplyClick());
    QCOMPARE(m_boxes.size(), 1);
    if (!message.isEmpty())
        QCOMPARE(m_boxes.first(), message);
    QCOMPARE(systemValue("IpAddress"), QString("10.1.1.1"));
    QCOMPARE(systemValue("Odbc"), QString("REPORTS"));
    QCOMPARE(familyValue("AUTOCONFIG"), QString("(absent)"));
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), QString("(absent)"));
}

// A system whose port is a service name, as the system's properties and the connection
// take it: the options are saved and the port stays.
void tst_TPropForm::servicePortIsKept()
{
    // A TCP service name instead of a number.
    QVERIFY(HostSystems::writeText(systemName, "Port", "ssh").ok());
    TPropForm form(nullptr, systemName);
    form.AutoDbaRowLimit->setText("700");
    QVERIFY(form.ApplyClick());
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(systemValue("Port"), QString("ssh"));
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), QString("700"));
}

// The active system's key is gone (another program's chooser removed it): nothing typed
// on the System page could be stored, so the page takes nothing and the other options
// are saved.
void tst_TPropForm::removedSystemTakesNoConnectionData()
{
    QVERIFY(HostSystems::remove(systemName).ok());
    TPropForm form(nullptr, systemName);
    QCOMPARE(form.SysName->text(), systemName);
    // Button6, which opens the ODBC dialog, is disabled with the other System fields.
    for (QWidget *field : {static_cast<QWidget *>(form.SysAddr), static_cast<QWidget *>(form.SysPort),
                           static_cast<QWidget *>(form.ODBCSource), static_cast<QWidget *>(form.Button6)})
        QVERIFY2(!field->isEnabled(), qPrintable(field->objectName()));
    form.AutoDbaRowLimit->setText("800");
    QVERIFY(form.ApplyClick());
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), QString("800"));
    // Saving the other options does not recreate the system's key.
    QVERIFY(!Registry().keyExists(HostSystems::key(systemName)));
}

// Removed while the dialog is open: the typed address is not dropped in silence. The
// dialog says so and stays; the next OK saves the other options, whatever the page,
// which takes no more input, still holds.
void tst_TPropForm::systemRemovedWhileOpenIsToldOnce()
{
    TPropForm form(nullptr, systemName);
    form.SysAddr->setText("10.6.6.6");
    form.ODBCSource->setEditText("A;DSN=B");
    form.AutoDbaRowLimit->setText("800");
    QVERIFY(HostSystems::remove(systemName).ok());
    // The first OK is refused with one box and saves nothing, and the System page stops taking
    // input.
    QVERIFY(!form.ApplyClick());
    QCOMPARE(m_boxes, QStringList{"The system SYSOPT is no longer configured.  Its connection information "
                                  "was not saved."});
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), QString("(absent)"));
    QVERIFY(!form.SysAddr->isEnabled());
    // The second OK saves the row limit without another box, and the system key stays removed.
    QVERIFY(form.ApplyClick());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), QString("800"));
    QVERIFY(!Registry().keyExists(HostSystems::key(systemName)));
}

void tst_TPropForm::applyRoundTripsEveryValue()
{
    TMainForm main;
    main.MainTimer->stop();
    // White, so that the darkCyan chosen below shows as a change.
    main.GridColor = Qt::white;
    {
        TPropForm form(&main, systemName);
        QCOMPARE(form.SysName->text(), systemName);
        QCOMPARE(form.SysAddr->text(), QString("10.1.1.1"));
        QCOMPARE(form.ODBCSource->currentText(), QString("REPORTS"));
        QVERIFY(form.AutoConfig->isChecked()); // ticked while absent
        form.SysAddr->setText("10.3.3.3");
        form.SysPort->setText("9920");
        form.ODBCSource->setEditText("BYPATH");
        form.AutoConfig->setChecked(false);
        form.ChartTypeDefault->setChecked(true);
        form.AutoDbaExecuteAllCheckbox->setChecked(true);
        form.AutoDbaGettingStartedCheckbox->setChecked(true);
        form.AutoDbaRowLimit->setText("750");
        form.ASsist->setChecked(true);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice would.
        form.BackColor->setCurrentIndex(form.BackColor->findText(QColor(Qt::darkCyan).name()));
        emit form.BackColor->activated(form.BackColor->currentIndex());
        // Answers the font dialog with DejaVu Sans Mono, 13 points, italic and fixed pitch.
        m_modal = [](QDialog *dialog) {
            auto *fonts = qobject_cast<QFontDialog *>(dialog);
            QFont chosen("DejaVu Sans Mono", 13);
            chosen.setFixedPitch(true);
            chosen.setItalic(true);
            fonts->setCurrentFont(chosen);
            return int(QDialog::Accepted);
        };
        const QList<QPushButton *> edits = form.findChildren<QPushButton *>();
        for (QPushButton *button : edits) {
            // The first button labelled Edit opens the dialog the hook answers as a font dialog.
            if (button->text() == "Edit") {
                button->click();
                break;
            }
        }
        QVERIFY(form.ApplyClick());
    }
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(systemValue("IpAddress"), QString("10.3.3.3"));
    QCOMPARE(systemValue("Port"), QString("9920"));
    QCOMPARE(systemValue("Odbc"), QString("BYPATH"));
    // Apply also hands the new data source to the main form.
    QCOMPARE(main.OdbcDataSource, QString("BYPATH"));
    const QStringList names = {"AUTOCONFIG", "MONITOR_CHARTS_PIE_DFT", "AUTODBA_EXECUTE_ALL",
                               "AUTODBA_GETTING_STARTED", "AUTODBA_ROW_LIMIT", "BACKGROUNDCOLOR",
                               "FirstScreen", "FONTSIZE", "FONTITALIC", "FONTFIXED", "FONTBOLD"};
    QStringList values;
    for (const QString &name : names)
        values << familyValue(name);
    // BACKGROUNDCOLOR: darkCyan is #008080, stored as 0x808000 with its bytes in blue-green-red
    // order. FirstScreen is ASSIST because the ASsist button was chosen, and bold stays 0.
    QCOMPARE(values, QStringList({"0", "1", "1", "1", "750", QString::number(0x808000),
                                  "ASSIST", "13", "1", "1", "0"}));
    QCOMPARE(main.GridColor, QColor(Qt::darkCyan));
    QCOMPARE(main.GridFont.font.pointSize(), 13);
    QVERIFY(main.GridFont.font.italic());

    // A second dialog reads every value back from the store.
    TPropForm again(&main, systemName);
    QVERIFY(!again.AutoConfig->isChecked());
    QVERIFY(again.ChartTypeDefault->isChecked());
    QVERIFY(again.AutoDbaExecuteAllCheckbox->isChecked());
    QVERIFY(again.AutoDbaGettingStartedCheckbox->isChecked());
    QCOMPARE(again.AutoDbaRowLimit->text(), QString("750"));
    QVERIFY(again.ASsist->isChecked());
    // The font field shows the family name of the main form's grid font.
    QCOMPARE(again.Gridfont->text(), main.GridFont.font.family());
}

// The character sets are not applied to the fonts, yet they are settings of their own:
// saving the options writes back what is stored.
void tst_TPropForm::storedCharacterSetsAreKept()
{
    Registry family;
    // Opened without creating, since init made the key.
    QVERIFY(family.openKey(FamilyKey::path(), false));
    QVERIFY(family.writeInteger("FONTCHARSET", 238));
    QVERIFY(family.writeInteger("ACTIONFONTCHARSET", 161));
    TMainForm main;
    main.MainTimer->stop();
    TPropForm form(&main, systemName);
    // The dialog does not touch these values, yet Apply writes them back unchanged.
    QVERIFY(form.ApplyClick());
    QCOMPARE(familyValue("FONTCHARSET"), QString("238"));
    QCOMPARE(familyValue("ACTIONFONTCHARSET"), QString("161"));
}

void tst_TPropForm::unknownFirstScreenIsKept_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    // Known values select their radio button; an unknown or absent value selects SelectedInterface
    // and is stored back as it was. In the absent row the comparison expects an empty string
    // rather than "(absent)".
    QTest::newRow("welcome") << "WELCOME" << "Welcome";
    QTest::newRow("navigator") << "NAVIGATOR" << "Navigator";
    QTest::newRow("assist") << "ASSIST" << "ASsist";
    QTest::newRow("unknown") << "EXPLORER" << "SelectedInterface";
    QTest::newRow("absent") << "" << "SelectedInterface";
}

void tst_TPropForm::unknownFirstScreenIsKept()
{
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    if (!stored.isEmpty()) {
        Registry family;
        family.openKey(FamilyKey::path(), false);
        family.writeString("FirstScreen", stored);
    }
    TPropForm form(nullptr, systemName);
    QVERIFY(form.findChild<QRadioButton *>(selected)->isChecked());
    // The Interfaces group is disabled in every row.
    QVERIFY(!form.Interfaces->isEnabled());
    QVERIFY(form.ApplyClick());
    QCOMPARE(familyValue("FirstScreen"), stored);
}

void tst_TPropForm::dataSourcesMatchDriverFileInAnyCase()
{
    Registry valid;
    QVERIFY(valid.openKey(FamilyKey::sub("ValidODBC"), true));
    // The file name is stored in upper case, while the driver files are in lower case, so matching
    // ignores case.
    valid.writeString("LIBSQLITE3ODBC.SO", "");
    TPropForm form(nullptr, systemName);
    form.ODBCSource->setEditText("typed");
    // Called directly to fill the list as opening the drop-down would.
    form.ODBCSourceDropDown();
    QStringList listed;
    for (int i = 0; i < form.ODBCSource->count(); ++i)
        listed << form.ODBCSource->itemText(i);
    // Sorted; REPORTS comes from both the user and the system file. OTHER's driver file is not in
    // ValidODBC, so it is left out.
    QCOMPARE(listed, QStringList({"BYPATH", "REPORTS", "REPORTS"}));
    // Filling the list keeps the text already typed.
    QCOMPARE(form.ODBCSource->currentText(), QString("typed"));
}

void tst_TPropForm::newDataSourceComesFromTheOdbcDialog()
{
    TPropForm form(nullptr, systemName);
    form.ODBCSource->setEditText("");
    QString offered;
    QString address;
    m_modal = [&](QDialog *dialog) {
        auto *odbc = qobject_cast<TCfgOdbcForm *>(dialog);
        offered = odbc->DataSource->text();
        address = odbc->IpAddr;
        odbc->DataSource->setText("YK_NEW");
        return int(QDialog::Accepted);
    };
    // The ODBC dialog is offered YK_ plus the system name and the system's stored address; the
    // name it accepts becomes the data source.
    form.Button6->click();
    QCOMPARE(offered, "YK_" + systemName);
    QCOMPARE(address, QString("10.1.1.1"));
    QCOMPARE(form.ODBCSource->currentText(), QString("YK_NEW"));
}

void tst_TPropForm::lockedRegistryHoldsUpNoWindow_data()
{
    QTest::addColumn<int>("heldFor");
    QTest::addColumn<bool>("stored");
    // The dialog's wait for the lock ends somewhere between these two hold times.
    QTest::newRow("lock given back during the wait") << 1500 << true;
    QTest::newRow("lock held past the wait") << 15000 << false;
}

// Another program holds the store's write lock as OK is clicked: the window goes on
// handling its events under the busy cursor; the options are stored once the lock is
// given back, or, when the wait ends first, nothing is and the dialog keeps them.
void tst_TPropForm::lockedRegistryHoldsUpNoWindow()
{
    QFETCH(int, heldFor);
    QFETCH(bool, stored);
    QProcess holder;
    // The child is this same executable, taking the lock as main reads the option.
    holder.start(QCoreApplication::applicationFilePath(), {"--hold-write-lock", QString::number(heldFor)});
    // Waits up to 10 seconds for the child's "held" line before clicking OK.
    QVERIFY(holder.waitForReadyRead(10000));
    TPropForm form(nullptr, systemName);
    form.SysAddr->setText("10.4.4.4");
    form.AutoDbaRowLimit->setText("600");
    int ticks = 0;
    bool busy = false;
    QTimer ticker;
    // Every 100 ms the ticker counts a tick and notes whether the wait cursor is shown; it can
    // only fire while ApplyClick keeps handling events.
    connect(&ticker, &QTimer::timeout, this, [&] {
        ++ticks;
        busy = busy || (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    ticker.start(100);
    QCOMPARE(form.ApplyClick(), stored);
    ticker.stop();
    holder.kill();
    holder.waitForFinished();
    // At least three ticks means the window handled events for roughly 300 ms or more during the
    // wait.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QVERIFY(busy);
    QCOMPARE(systemValue("IpAddress"), stored ? "10.4.4.4" : "10.1.1.1");
    QCOMPARE(familyValue("AUTODBA_ROW_LIMIT"), stored ? "600" : "(absent)");
    if (stored) {
        QCOMPARE(m_boxes, QStringList());
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith("The options were not saved. Another program kept the registry store "),
                 qPrintable(m_boxes.first()));
        // After the refused save, the dialog still holds the typed address.
        QCOMPARE(form.SysAddr->text(), "10.4.4.4");
    }
}

int main(int argc, char *argv[])
{
    // Child mode is checked before QApplication is built, so the lock holder starts no GUI.
    if (argc == 3 && qstrcmp(argv[1], "--hold-write-lock") == 0)
        return holdWriteLock(QByteArray(argv[2]).toInt());
    QApplication app(argc, argv);
    tst_TPropForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TPropForm.moc"
