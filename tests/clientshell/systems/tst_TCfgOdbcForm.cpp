/*
 * Drives TCfgOdbcForm, the dialog that creates an ODBC data source for a system, and checks what
 * it writes to the user odbc.ini and what it refuses. Each test builds a ConfigFixture, chooses
 * which drivers are installed, fills the form through fillAndContinue or by hand, and presses
 * Continue. Message boxes the code shows are collected in fixture.boxes. Modal dialogs it opens,
 * such as TDupOdbcForm for a name already in use, are answered by callbacks registered with
 * expectModal before the form runs, and allModalsRun then reports whether every expected dialog
 * appeared.
 */
#include "tests/clientshell/systems/ConfigFixture.h"

#include "clientshell/systems/TCfgOdbcForm.h"
#include "clientshell/systems/TDupOdbcForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using Scope = OdbcSources::Scope;
using Values = OdbcSources::Values;

namespace {

// The message expected when the driver's section is missing; it names YK_A, the data source used
// by that test.
const QString kNoDriver = "Unable to auto-create an ODBC data source for YK_A.  Choose 'Properties' for this "
                          "system and assign an ODBC data source.";

const Values kIbmValues = {{"Driver", "IBM i Access ODBC Driver"},
                           {"System", "10.0.0.7"},
                           {"Description", "Auto-created by Quillantrex Technology, Inc"},
                           {"DefaultLibraries", "YKDATA"},
                           {"ForceTranslation", "1"}};

// Fills the dialog as its callers do and presses Continue.
void fillAndContinue(TCfgOdbcForm &form, const QString &dataSource, bool hit = false)
{
    form.DataSource->setText(dataSource);
    form.SysName->setText("10.0.0.7");
    // IpAddr and DataLibrary are plain members with no field on the form, so they are set
    // directly, as the callers set them.
    form.IpAddr = "10.0.0.7";
    form.DataLibrary = "YKDATA";
    if (hit)
        form.HITODBC->setChecked(true);
    // The form is shown before Continue, since showing it is when the no-driver message appears in
    // noDriverLeavesOnlySkip.
    form.show();
    form.Continue->click();
}

} // namespace

class tst_TCfgOdbcForm : public QObject
{
    Q_OBJECT

private slots:
    void createsIbmDataSource();
    void createsHitDataSource();
    void noDriverLeavesOnlySkip();
    void existingDataSource_data();
    void existingDataSource();
    void replaceRefusedKeepsOldDataSource();
    void missingDriverSectionWritesNothing();
    void unsafeNameRefused();
};

void tst_TCfgOdbcForm::createsIbmDataSource()
{
    ConfigFixture fixture;
    // With only the first driver installed, the form enables IBMODBC and disables HITODBC right
    // from construction, before it is shown.
    fixture.installDrivers(true, false);
    TCfgOdbcForm form;
    QVERIFY(form.IBMODBC->isEnabled());
    QVERIFY(!form.HITODBC->isEnabled());
    // Leading and trailing spaces are trimmed, so the source is written and shown as YK_ibm.
    fillAndContinue(form, " YK_ibm ");

    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.DataSource->text(), "YK_ibm");
    QCOMPARE(OdbcSources::values(Scope::User, "YK_ibm"), kIbmValues);
    const QString shown = ConfigFixture::odbcinstShows("YK_ibm");
    // The source is read back through odbcinstShows, so the description with spaces and a comma
    // must come out whole; the shown text is printed on failure.
    QVERIFY2(shown.contains("Description=Auto-created by Quillantrex Technology, Inc"), qPrintable(shown));
    QVERIFY(shown.contains("DefaultLibraries=YKDATA"));
    // Besides the source's own section, .odbc.ini gets a name=driver line for it.
    QVERIFY(fixture.readFile(".odbc.ini").contains("YK_ibm=IBM i Access ODBC Driver"));
    QVERIFY(fixture.boxes.isEmpty());
}

void tst_TCfgOdbcForm::createsHitDataSource()
{
    ConfigFixture fixture;
    fixture.installDrivers(false, true);
    TCfgOdbcForm form;
    fillAndContinue(form, "YK_hit", true);

    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The HITODBC choice writes a fixed set of settings besides the address, library and
    // description, and writes User ID as an empty value.
    const Values expected = {{"Server", "10.0.0.7"},
                             {"Driver", "HiT ODBC/400 Optimized 32bit"},
                             {"APPCRouter", "10- TCP/IP Native"},
                             {"CodePage", "037- US/Canada/Australia/N.Z."},
                             {"CommitLevel", "0 - None"},
                             {"ConvCCSID", "0 - Don't Convert To Char CCSID 65535"},
                             {"Database", "YKDATA"},
                             {"DESC", "Auto-created by Quillantrex Technology, Inc"},
                             {"HiT Hourglass", "1 - Use HiT Hourglass"},
                             {"Host IP Address", "10.0.0.7"},
                             {"List all Libraries", "0 - Don't list all libraries"},
                             {"Mode Name", "QSERVER"},
                             {"Network Name", "APPN"},
                             {"Package", "1,1,<Default>/<Default>"},
                             {"ReadOnly", "0"},
                             {"SQLSpecialColumns", "0 - Don't use SQLSpecialColumns"},
                             {"SQLStatistics", "1 - Use SQLStatistics"},
                             {"User ID", ""}};
    QCOMPARE(OdbcSources::values(Scope::User, "YK_hit"), expected);
    // The Package value, with its commas and angle brackets, must survive being read back.
    QVERIFY(ConfigFixture::odbcinstShows("YK_hit").contains("Package=1,1,<Default>/<Default>"));
    QVERIFY(fixture.readFile(".odbc.ini").contains("YK_hit=HiT ODBC/400 Optimized 32bit"));
}

void tst_TCfgOdbcForm::noDriverLeavesOnlySkip()
{
    ConfigFixture fixture;
    fixture.installDrivers(false, false);
    TCfgOdbcForm form;
    form.show();
    // The no-driver message arrives after show returns, so QTRY_COMPARE waits for it instead of
    // checking at once.
    QTRY_COMPARE(fixture.boxes.size(), 1);
    QVERIFY(fixture.boxes[0].startsWith("There are no compatible ODBC drivers installed on your system.  Obtain"));
    // With no driver, only skipping is possible: Continue stays disabled and the form stays open
    // until Button1 is pressed.
    QVERIFY(!form.Continue->isEnabled());
    QVERIFY(form.isVisible());

    // Skipping rejects the form and shows a second message saying that no data source was made.
    form.Button1->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(fixture.boxes.size(), 2);
    QVERIFY(fixture.boxes[1].startsWith("An ODBC data source was not created.  Before you can use any"));
}

void tst_TCfgOdbcForm::existingDataSource_data()
{
    // choice is the object name of the radio button to pick in TDupOdbcForm, or empty to press its
    // Button1; accepted and replaced tell whether the form closes and whether the old values are
    // overwritten.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("replaced");
    // The radio button named Cancel means choosing another name, so the form stays open and the
    // old source is kept.
    QTest::newRow("specify another name") << "Cancel" << false << false;
    QTest::newRow("cancel") << "" << false << false;
    QTest::newRow("use") << "Use" << true << false;
    QTest::newRow("replace") << "Replace" << true << true;
}

void tst_TCfgOdbcForm::existingDataSource()
{
    QFETCH(QString, choice);
    QFETCH(bool, accepted);
    QFETCH(bool, replaced);
    ConfigFixture fixture;
    fixture.installDrivers();
    const Values old = {{"Driver", "IBM i Access ODBC Driver"}, {"System", "OLD"}, {"PWD", "hidden"}};
    // The existing source includes a PWD value, so the test can check that the duplicate dialog
    // masks it.
    fixture.writeFile(".odbc.ini", "[YK_dup]\nDriver=IBM i Access ODBC Driver\nSystem=OLD\nPWD=hidden\n");

    QStringList shown;
    // The callback runs when TDupOdbcForm opens modally inside Continue, and records the listed
    // key=value rows before answering.
    fixture.expectModal<TDupOdbcForm>([&](TDupOdbcForm *dup) {
        for (int row = 0; row < dup->OdbcCfg->topLevelItemCount(); ++row)
            shown << dup->OdbcCfg->topLevelItem(row)->text(0) + "=" + dup->OdbcCfg->topLevelItem(row)->text(1);
        if (choice.isEmpty()) {
            dup->Button1->click();
            return;
        }
        dup->findChild<QRadioButton *>(choice)->setChecked(true);
        dup->Button2->click();
    });
    TCfgOdbcForm form;
    fillAndContinue(form, "YK_dup");

    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    // Rows appear in the file's order, and the PWD value shows as eight asterisks.
    QCOMPARE(shown, QStringList({"Driver=IBM i Access ODBC Driver", "System=OLD", "PWD=********"}));
    QCOMPARE(form.result() == QDialog::Accepted, accepted);
    // A form that was not accepted stays visible, so another name can be typed.
    QCOMPARE(form.isVisible(), !accepted);
    // Only Replace overwrites the source, with exactly the values a new source gets, so PWD is
    // gone.
    QCOMPARE(OdbcSources::values(Scope::User, "YK_dup"), replaced ? kIbmValues : old);
}

void tst_TCfgOdbcForm::replaceRefusedKeepsOldDataSource()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    fixture.writeFile(".odbc.ini", "[YK_keep]\nDriver=IBM i Access ODBC Driver\nSystem=OLD\n");
    fixture.expectModal<TDupOdbcForm>([](TDupOdbcForm *dup) {
        dup->Replace->setChecked(true);
        dup->Button2->click();
    });
    TCfgOdbcForm form;
    form.DataSource->setText("YK_keep");
    form.SysName->setText("10.0.0.7");
    form.DataLibrary = "YKDATA\n[Injected]"; // a library name that would break the file
    form.show();
    form.Continue->click();

    // The library value is checked before anything is removed, so even with Replace chosen the old
    // source stays and the form stays open.
    QVERIFY(form.isVisible());
    QCOMPARE(fixture.boxes, QStringList{"The value of DefaultLibraries cannot contain a line break."});
    QCOMPARE(OdbcSources::values(Scope::User, "YK_keep"),
             Values({{"Driver", "IBM i Access ODBC Driver"}, {"System", "OLD"}}));
    QVERIFY(!fixture.readFile(".odbc.ini").contains("Injected"));
}

void tst_TCfgOdbcForm::missingDriverSectionWritesNothing()
{
    ConfigFixture fixture;
    // The IBM driver's library, installed under a section name other than the setting's.
    fixture.writeFile("etc/odbcinst.ini", "[iSeries Access ODBC Driver]\nDriver=/opt/ibm/lib/libcwbodbc.so\n");
    // IBMODBC is enabled although the only odbcinst.ini section carries another name than the
    // driver name the form writes; Continue must then show kNoDriver and create nothing.
    TCfgOdbcForm form;
    QVERIFY(form.IBMODBC->isEnabled());
    fillAndContinue(form, "YK_A");

    QCOMPARE(fixture.boxes, QStringList{kNoDriver});
    QVERIFY(form.isVisible());
    QVERIFY(!OdbcSources::dataSourceExists(Scope::User, "YK_A"));
}

void tst_TCfgOdbcForm::unsafeNameRefused()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    TCfgOdbcForm form;
    // The name contains ], a line break and [, which would open a second section in the ini file;
    // it gets one message, and no user source exists afterwards.
    fillAndContinue(form, "YK_A]\n[B");
    QCOMPARE(fixture.boxes.size(), 1);
    QVERIFY(fixture.boxes[0].contains("cannot contain [ ] = ; { } or a line break."));
    QVERIFY(form.isVisible());
    QVERIFY(OdbcSources::dataSources(Scope::User).isEmpty());
}

QTEST_MAIN(tst_TCfgOdbcForm)
#include "tst_TCfgOdbcForm.moc"
