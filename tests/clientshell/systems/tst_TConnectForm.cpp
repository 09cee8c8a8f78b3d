/*
 * Exercises the system chooser TConnectForm and its dialogs. TSYSPROP edits a system's properties,
 * and TAutoConfigForm, TIPAddrForm and TCfgOdbcForm handle the auto-configuration that runs while
 * the chooser is built; sign-on goes through TBsSysList against a HostSimulator on a loopback
 * port. Each test starts from a ConfigFixture, seeds systems, ini files or registry values, and
 * registers answers for the modal dialogs it expects with expectModal. It then checks the systems
 * written to the registry through systemValues and the messages collected in fixture.boxes. The
 * last tests start this same executable as a second process, in the child modes chosen in main, to
 * add systems or to act as another SQLite client of the store while this process holds it open.
 */
#include "tests/clientshell/systems/ConfigFixture.h"

#include "clientshell/DropDownComboBox.h"
#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/SystemDiscovery.h"
#include "clientshell/systems/TAutoConfigForm.h"
#include "clientshell/systems/TCfgOdbcForm.h"
#include "clientshell/systems/TConnectForm.h"
#include "clientshell/systems/TIPAddrForm.h"
#include "clientshell/systems/TSYSPROP.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostsim/HostSimulator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTreeWidget>

#include <sqlite3.h>

#include <cstdio>

using Scope = OdbcSources::Scope;

namespace {

// Returns the first-column text of each row, top to bottom.
QStringList listed(const TConnectForm &chooser)
{
    QStringList names;
    for (int row = 0; row < chooser.SysList->topLevelItemCount(); ++row)
        names << chooser.SysList->topLevelItem(row)->text(0);
    return names;
}

// A system's values as "name=value", in the order the registry keeps them.
QStringList systemValues(const QString &system)
{
    Registry registry(Registry::Root::LocalMachine);
    // A system without a key gives an empty list rather than a failure.
    if (!registry.openKeyReadOnly(HostSystems::key(system)))
        return {};
    QStringList values;
    for (const QString &name : registry.valueNames()) {
        // Integer values print as decimal numbers, e.g. Compress=1, and all others are read as
        // strings, so an empty string shows as "Odbc=".
        const bool number = registry.valueType(name) == Registry::ValueType::Integer;
        values << name + "=" + (number ? QString::number(registry.readInteger(name)) : registry.readString(name));
    }
    // Sorting puts the entries in alphabetical order, which is why the expected lists read
    // CommType, Compress, IpAddress, and so on.
    values.sort();
    return values;
}

// A host of its own with the user QPGMR, serving on a free loopback port.
struct OwnHost
{
    // On any failure, error holds the reason, and the tests stop on it before touching host; if
    // initHost fails, host stays null.
    OwnHost()
    {
        if (!HostSimulator::initHost(dir.filePath("host"), &error))
            return;
        host = std::make_unique<HostSimulator>(dir.filePath("host"));
        // The server starts only once the user is added; port 0 lets the system pick a free port,
        // which the tests read back with host.port().
        if (host->addUser("QPGMR", "s3cret-Pw", &error))
            host->start(QHostAddress::LocalHost, 0, &error);
    }

    // dir is declared before host, so it exists when the constructor runs, and members are
    // destroyed in reverse order, so the simulator goes before its folder.
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<HostSimulator> host;
};

// The sign-on dialog, when it shows, signs on as QPGMR.
void answerSignOn(ConfigFixture &fixture)
{
    // Registers an answer for the next TLogin that opens: it types the OwnHost user and password
    // and presses Button1.
    fixture.expectModal<TLogin>([](TLogin *login) {
        login->SysUser->setText("QPGMR");
        login->SysPwd->setText("s3cret-Pw");
        login->Button1->click();
    });
}

void fillProperties(TSYSPROP *properties, const QString &name, const QString &address, const QString &port)
{
    // Only text is set here; trimming and checks are left to the dialog.
    properties->SysName->setText(name);
    properties->IPAddr->setText(address);
    properties->Port->setText(port);
}

} // namespace

class tst_TConnectForm : public QObject
{
    Q_OBJECT

private slots:
    void emptyChooserOnlyNewAndClose();
    void addChangeRemoveSystem();
    void selectionSurvivesTheDialogs_data();
    void selectionSurvivesTheDialogs();
    void instructionShowsNoAmpersand();
    void propertiesRefusals_data();
    void propertiesRefusals();
    void propertiesOfExistingSystem();
    void applyTwiceLeavesOneKey();
    void dataSourceList();
    void newDataSourceFromProperties();
    void autoConfiguration();
    void autoConfigurationSkipAndDisable();
    void autoConfigurationWritesNothing_data();
    void autoConfigurationWritesNothing();
    void systemAddedHereSignsOn();
    void systemAddedByAnotherProgramSignsOn();
    void systemSignsOnAfterAnotherClientClosedTheStore();
};

void tst_TConnectForm::emptyChooserOnlyNewAndClose()
{
    ConfigFixture fixture;
    TConnectForm chooser;
    chooser.show();
    QVERIFY(listed(chooser).isEmpty());
    QSignalSpy finished(&chooser, &QDialog::finished);
    // With no system listed, SpeedButton1, BitBtn3 and BitBtn2 do nothing: no dialog opens and the
    // chooser does not finish.
    chooser.SpeedButton1->click();
    chooser.BitBtn3->click();
    chooser.BitBtn2->click();
    QCOMPARE(finished.size(), 0);
    QVERIFY(fixture.allModalsRun());

    // SpeedButton4 closes the chooser as rejected, without any message.
    chooser.SpeedButton4->click();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
    QVERIFY(fixture.boxes.isEmpty());
}

void tst_TConnectForm::addChangeRemoveSystem()
{
    ConfigFixture fixture;
    TConnectForm chooser;
    chooser.show();

    fixture.expectModal<TSYSPROP>([](TSYSPROP *properties) {
        // A new system starts with port 9918 and compression on.
        QCOMPARE(properties->Port->text(), "9918");
        QVERIFY(properties->CprDta->isChecked());
        // Name and address are given with spaces, which are trimmed before they are stored.
        fillProperties(properties, " AS1 ", " 10.0.0.9 ", "9918");
        properties->Button1->click();
    });
    chooser.BitBtn1->click();
    QCOMPARE(listed(chooser), QStringList{"AS1"});
    // A system saved from the dialog gets CommType 1, and an empty Odbc value when no data source
    // was chosen.
    QCOMPARE(systemValues("AS1"), QStringList({"CommType=1", "Compress=1", "IpAddress=10.0.0.9", "Odbc=", "Port=9918"}));

    chooser.SysList->setCurrentItem(chooser.SysList->topLevelItem(0));
    fixture.expectModal<TSYSPROP>([](TSYSPROP *properties) {
        QCOMPARE(properties->SysName->text(), "AS1");
        QCOMPARE(properties->IPAddr->text(), "10.0.0.9");
        properties->Port->setText(" ssh "); // a service name, as the connection takes it
        properties->CprDta->setChecked(false);
        properties->Button1->click();
    });
    chooser.BitBtn3->click();
    // The port is stored trimmed as ssh, and clearing compression writes Compress=0 instead of
    // removing the value.
    QCOMPARE(systemValues("AS1"), QStringList({"CommType=1", "Compress=0", "IpAddress=10.0.0.9", "Odbc=", "Port=ssh"}));

    chooser.SysList->setCurrentItem(chooser.SysList->topLevelItem(0));
    QSignalSpy accepted(&chooser, &QDialog::accepted);
    // SpeedButton1 accepts the chooser, and selectedSystem then names the chosen row.
    chooser.SpeedButton1->click();
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(chooser.selectedSystem(), "AS1");

    // BitBtn2 removes the selected system and its registry key without asking first.
    chooser.BitBtn2->click();
    QVERIFY(listed(chooser).isEmpty());
    QVERIFY(!Registry(Registry::Root::LocalMachine).keyExists(HostSystems::key("AS1")));
    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    QVERIFY(fixture.boxes.isEmpty());
}

void tst_TConnectForm::selectionSurvivesTheDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("save"); // OK in the properties dialog, else Cancel
    QTest::newRow("properties saved") << "BitBtn3" << true;
    QTest::newRow("properties cancelled") << "BitBtn3" << false;
    QTest::newRow("new system saved") << "BitBtn1" << true;
    QTest::newRow("new system cancelled") << "BitBtn1" << false;
}

// Enter connects to the system chosen before the properties dialog, whatever it did.
void tst_TConnectForm::selectionSurvivesTheDialogs()
{
    QFETCH(QString, button);
    QFETCH(bool, save);
    ConfigFixture fixture;
    // writeConnection takes address, port and compression, as the stored values of AS1 in
    // propertiesRefusals show.
    for (const char *name : {"AS1", "AS2"})
        QVERIFY(HostSystems::writeConnection(name, {"10.0.0.1", "9918", true}).ok());
    TConnectForm chooser;
    chooser.show();
    // Row 1 is AS2.
    chooser.SysList->setCurrentItem(chooser.SysList->topLevelItem(1));
    fixture.expectModal<TSYSPROP>([save](TSYSPROP *properties) {
        // An empty name means BitBtn1 opened a new-system dialog; it is filled with AS0 so that
        // saving adds a row.
        if (properties->SysName->text().isEmpty())
            fillProperties(properties, "AS0", "10.0.0.2", "9918");
        (save ? properties->Button1 : properties->Button2)->click();
    });
    chooser.findChild<QPushButton *>(button)->click();
    QVERIFY(fixture.allModalsRun());

    QSignalSpy accepted(&chooser, &QDialog::accepted);
    // Return must still connect to AS2, whether the dialog added a system, saved changes, or was
    // cancelled.
    QTest::keyClick(&chooser, Qt::Key_Return);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(chooser.selectedSystem(), "AS2");
}

// The "&" of the instruction marks underlined letters, as on the buttons it names.
void tst_TConnectForm::instructionShowsNoAmpersand()
{
    ConfigFixture fixture;
    TConnectForm chooser;
    // The first QLabel child is the instruction text.
    const QLabel *text = chooser.findChild<QLabel *>();
    QVERIFY(text);
    QTextDocument shown;
    // The text is rendered the way the label displays it, rich or plain, so the comparison sees
    // neither markup nor an ampersand.
    if (text->textFormat() == Qt::RichText)
        shown.setHtml(text->text());
    else
        shown.setPlainText(text->text());
    QCOMPARE(shown.toPlainText(), "Select the iSeries or AS/400 system that you want to work with and "
                                  "click Connect.  To configure access to a system that is not listed, "
                                  "click New.");
    // The letter C is underlined with markup instead.
    QVERIFY(text->text().contains("<u>C</u>onnect"));
}

void tst_TConnectForm::propertiesRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << "  " << "10.0.0.1" << "9918" << "" << "System name is required.";
    QTest::newRow("no address") << "AS2" << " " << "9918" << "" << "IP address is required.";
    QTest::newRow("no port") << "AS2" << "10.0.0.1" << "" << "" << "Port is required.";
    // A port must be plain digits from 1 to 65535 with no sign, or a TCP service name; "99x" is
    // neither.
    const QString badPort = "Port must be a number from 1 to 65535 or a TCP service name.";
    QTest::newRow("port neither number nor service") << "AS2" << "10.0.0.1" << "99x" << "" << badPort;
    QTest::newRow("port zero") << "AS2" << "10.0.0.1" << "0" << "" << badPort;
    QTest::newRow("port with a sign") << "AS2" << "10.0.0.1" << "+9918" << "" << badPort;
    QTest::newRow("port too big") << "AS2" << "10.0.0.1" << "65536" << "" << badPort;
    QTest::newRow("name with a backslash") << "AS2\\Sub" << "10.0.0.1" << "9918" << ""
                                           << "The system name \"AS2\\Sub\" cannot be used.  A system name "
                                              "cannot contain \\ [ ] = ; { } or a line break.";
    // The duplicate check ignores case, and the message names the stored AS1.
    QTest::newRow("configured system in another case") << "as1" << "10.0.0.1" << "9918" << ""
                                                       << "The system AS1 is already configured.  Choose "
                                                          "Properties for that system to change it.";
    QTest::newRow("data source that does not exist")
        << "AS2" << "10.0.0.1" << "9918" << "YK_none"
        << "The ODBC data source YK_none does not exist.  Choose an existing data source, or click New on "
           "the ODBC page to create one.";
    // YK;PWD=x holds ; and =, which are refused in data source names.
    QTest::newRow("data source name that cannot be used")
        << "AS2" << "10.0.0.1" << "9918" << "YK;PWD=x"
        << "The data source name \"YK;PWD=x\" cannot be used.  A data source name cannot contain [ ] = ; { } "
           "or a line break.";
}

void tst_TConnectForm::propertiesRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, dataSource);
    QFETCH(QString, message);
    ConfigFixture fixture;
    // AS1 is written directly, without an Odbc value, so its expected list below differs from that
    // of systems saved from the dialog.
    QVERIFY(HostSystems::writeConnection("AS1", {"10.9.9.9", "9918", true}).ok());

    TSYSPROP properties;
    properties.show();
    fillProperties(&properties, name, address, port);
    properties.OdbcSource->setEditText(dataSource);
    // OK refuses with exactly one message and keeps the dialog open.
    properties.Button1->click();
    QCOMPARE(fixture.boxes, QStringList{message});
    QVERIFY(properties.isVisible());
    // Button3 applies the same values and is refused with a second message; afterwards AS1 must be
    // unchanged and no other system added.
    properties.Button3->click();
    QCOMPARE(fixture.boxes.size(), 2);
    QCOMPARE(HostSystems::names(), QStringList{"AS1"});
    QCOMPARE(systemValues("AS1"), QStringList({"CommType=1", "Compress=1", "IpAddress=10.9.9.9", "Port=9918"}));
}

void tst_TConnectForm::propertiesOfExistingSystem()
{
    ConfigFixture fixture;
    // AS1 is stored with only an address and a data source: no port and no Compress value.
    ConfigFixture::writeRegistry(Registry::Root::LocalMachine, HostSystems::key("AS1"), "IpAddress", "10.0.0.1");
    ConfigFixture::writeRegistry(Registry::Root::LocalMachine, HostSystems::key("AS1"), "Odbc", "YK_AS1");
    {
        TSYSPROP properties;
        properties.SysName->setText("AS1");
        properties.show();
        QCOMPARE(properties.IPAddr->text(), "10.0.0.1");
        QCOMPARE(properties.Port->text(), ""); // stored without a port
        QCOMPARE(properties.OdbcSource->currentText(), "YK_AS1");
        QVERIFY(!properties.CprDta->isChecked()); // no Compress value
        QVERIFY(fixture.boxes.isEmpty());
    }
    // The first dialog is destroyed before this one, which asks for a system that has no key.
    TSYSPROP missing;
    missing.SysName->setText("GONE");
    missing.show();
    // A missing system gives one message, and the dialog keeps the new-system defaults.
    QCOMPARE(fixture.boxes, QStringList{"Error retrieving existing system information."});
    QCOMPARE(missing.Port->text(), "9918");
    QVERIFY(missing.CprDta->isChecked());
}

void tst_TConnectForm::applyTwiceLeavesOneKey()
{
    ConfigFixture fixture;
    TSYSPROP properties;
    properties.show();
    fillProperties(&properties, "AS1", "10.0.0.1", "9918");
    // Button3 applies, writing AS1 while the dialog stays open.
    properties.Button3->click();
    properties.IPAddr->setText("10.0.0.2");
    // OK then updates the same key, so there is still only one system, now with the new address.
    properties.Button1->click();
    QVERIFY(fixture.boxes.isEmpty());
    QCOMPARE(properties.result(), int(QDialog::Accepted));
    QCOMPARE(HostSystems::names(), QStringList{"AS1"});
    QVERIFY(systemValues("AS1").contains("IpAddress=10.0.0.2"));
}

void tst_TConnectForm::dataSourceList()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    // The user sources are one naming the driver, one with a Windows path ending in cwbodbc.dll,
    // and one SQLite source that must not be offered.
    fixture.writeFile(".odbc.ini", "[YK_ibm]\nDriver=IBM i Access ODBC Driver\n\n"
                                   "[YK_path]\nDriver=C:\\WINDOWS\\SYSTEM32\\cwbodbc.dll\n\n"
                                   "[Local]\nDriver=SQLite3\n");
    fixture.writeFile("etc/odbc.ini", "[YK_ibm]\nDriver=/opt/ibm/iaccess/lib64/libcwbodbc.so\n");
    // ValidODBC lists CWBODBC.DLL, and YK_path, whose path ends in the same name in lower case, is
    // listed below.
    ConfigFixture::writeRegistry(Registry::Root::LocalMachine, FamilyKey::sub("ValidODBC"), "CWBODBC.DLL", "");

    TSYSPROP properties;
    properties.show();
    properties.OdbcSource->setEditText("Typed");
    // Filling the drop-down lists user sources, then system sources, keeps YK_ibm twice, leaves
    // out the SQLite source, and keeps the typed text as the current text.
    properties.OdbcSourceDropDown();
    QStringList items;
    for (int index = 0; index < properties.OdbcSource->count(); ++index)
        items << properties.OdbcSource->itemText(index);
    QCOMPARE(items, QStringList({"YK_ibm", "YK_path", "YK_ibm"}));
    QCOMPARE(properties.OdbcSource->currentText(), "Typed");
}

void tst_TConnectForm::newDataSourceFromProperties()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    TSYSPROP properties;
    // DataLibrary is handed on to the data source form and ends up as DefaultLibraries.
    properties.DataLibrary = "YKDATA";
    properties.show();
    fillProperties(&properties, "AS1", "10.0.0.1", "9918");
    fixture.expectModal<TCfgOdbcForm>([](TCfgOdbcForm *form) {
        // Button4 opens TCfgOdbcForm with YK_ plus the system name as the source name and the
        // address as SysName.
        QCOMPARE(form->DataSource->text(), "YK_AS1");
        QCOMPARE(form->SysName->text(), "10.0.0.1");
        form->Continue->click();
    });
    properties.Button4->click();
    QVERIFY(fixture.allModalsRun());
    // After Continue, the new name becomes the current data source, and OK then stores it as the
    // system's Odbc value.
    QCOMPARE(properties.OdbcSource->currentText(), "YK_AS1");
    QCOMPARE(OdbcSources::value(Scope::User, "YK_AS1", "DefaultLibraries"), "YKDATA");

    properties.Button1->click();
    QVERIFY(systemValues("AS1").contains("Odbc=YK_AS1"));
}

void tst_TConnectForm::autoConfiguration()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    // H1 gives AS1 with an address and a user; H2 names as3, which matches the configured AS3 and
    // is left out.
    fixture.writeFile(".odbc.ini", "[H1]\nDriver=HiT ODBC/400 Optimized 32bit\nServer=AS1\n"
                                   "Host IP Address=10.0.0.1\nUser ID=ANN\n\n"
                                   "[H2]\nDriver=HiT ODBC/400 Optimized 32bit\nServer=as3\n");
    // This client access entry gives as2 with a user but no address.
    ConfigFixture::writeRegistry(Registry::Root::CurrentUser, SystemDiscovery::clientAccessKey() + "\\Env\\as2",
                                 "User ID", "JOE");
    QVERIFY(HostSystems::writeConnection("AS3", {"10.0.0.3", "9918", true}).ok());

    fixture.expectModal<TAutoConfigForm>([](TAutoConfigForm *form) {
        // Only AS1 and AS2 are offered, AS2 checked, and Button2 accepts the list.
        QCOMPARE(form->SysNames->count(), 2);
        QCOMPARE(form->SysNames->item(0)->text(), "AS1");
        QCOMPARE(form->SysNames->item(1)->text(), "AS2");
        QCOMPARE(form->SysNames->item(1)->checkState(), Qt::Checked);
        form->Button2->click();
    });
    fixture.expectModal<TCfgOdbcForm>([](TCfgOdbcForm *form) {
        QCOMPARE(form->SysName->text(), "AS1");
        QCOMPARE(form->DataSource->text(), "YK_10.0.0.1");
        QVERIFY(form->HITODBC->isChecked());
        form->Continue->click();
    });
    fixture.expectModal<TIPAddrForm>([](TIPAddrForm *form) {
        QCOMPARE(form->SYSTEM->text(), "AS2");
        // AS2 has no address, so TIPAddrForm asks for one, starting from 0.0.0.0.
        QCOMPARE(form->IPAddr->text(), "0.0.0.0");
        form->IPAddr->setText("10.0.0.2");
        form->Button2->click();
    });
    fixture.expectModal<TCfgOdbcForm>([](TCfgOdbcForm *form) {
        // AS2 comes from client access, so IBMODBC is preselected; its source is named after the
        // address typed above.
        QVERIFY(form->IBMODBC->isChecked());
        form->Continue->click();
    });
    // Auto-configuration runs inside the constructor, before the chooser is shown; YKDATA is the
    // data library for the sources it creates.
    TConnectForm chooser(nullptr, "YKDATA");
    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    QVERIFY(fixture.boxes.isEmpty());

    QCOMPARE(listed(chooser), QStringList({"AS1", "AS2", "AS3"})); // the registry's order
    QCOMPARE(chooser.selectedSystem(), "AS1");
    // Discovered users become LastUser, and the added systems get port 9918 and compression on.
    QCOMPARE(systemValues("AS1"), QStringList({"CommType=1", "Compress=1", "IpAddress=10.0.0.1", "LastUser=ANN",
                                               "Odbc=YK_10.0.0.1", "Port=9918"}));
    QCOMPARE(systemValues("AS2"), QStringList({"CommType=1", "Compress=1", "IpAddress=10.0.0.2", "LastUser=JOE",
                                               "Odbc=YK_10.0.0.2", "Port=9918"}));
    // AS3 was already configured and is left untouched.
    QCOMPARE(systemValues("AS3"), QStringList({"CommType=1", "Compress=1", "IpAddress=10.0.0.3", "Port=9918"}));
    QVERIFY(ConfigFixture::odbcinstShows("YK_10.0.0.1").contains("Host IP Address=10.0.0.1"));
    const QString ibm = ConfigFixture::odbcinstShows("YK_10.0.0.2");
    // The IBMODBC source gets the system name, not the address, as System, and YKDATA as
    // DefaultLibraries.
    QVERIFY2(ibm.contains("System=AS2") && ibm.contains("DefaultLibraries=YKDATA"), qPrintable(ibm));
    // Accepting with Disable unchecked leaves discovery enabled.
    QVERIFY(SystemDiscovery::enabled());
}

void tst_TConnectForm::autoConfigurationSkipAndDisable()
{
    ConfigFixture fixture;
    fixture.installDrivers();
    // AS4 has no address and AS5 has one.
    fixture.writeFile(".odbc.ini", "[H3]\nDriver=HiT ODBC/400 Optimized 32bit\nServer=AS4\n\n"
                                   "[H4]\nDriver=HiT ODBC/400 Optimized 32bit\nServer=AS5\n"
                                   "Host IP Address=10.0.0.5\n");
    fixture.expectModal<TAutoConfigForm>([](TAutoConfigForm *form) {
        // Disable is checked, but the list is still accepted with Button2.
        form->Disable->setChecked(true);
        form->Button2->click();
    });
    // Answered in order: cancelling the address dialog drops AS4, and skipping the data source
    // form still adds AS5, without an Odbc value.
    fixture.expectModal<TIPAddrForm>([](TIPAddrForm *form) { form->Button1->click(); });
    fixture.expectModal<TCfgOdbcForm>([](TCfgOdbcForm *form) { form->Button1->click(); });
    {
        TConnectForm chooser;
        QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
        QCOMPARE(listed(chooser), QStringList{"AS5"});
    }
    // The single message, counted after the chooser is gone, is the one from skipping the data
    // source form.
    QCOMPARE(fixture.boxes.size(), 1);
    QVERIFY(fixture.boxes[0].startsWith("An ODBC data source was not created."));
    QVERIFY(!systemValues("AS5").join(',').contains("Odbc"));
    QVERIFY(!SystemDiscovery::enabled());

    // Disabled: the next chooser shows no auto-configuration at all.
    TConnectForm again;
    QVERIFY(fixture.allModalsRun());
    QCOMPARE(listed(again), QStringList{"AS5"});
}

void tst_TConnectForm::autoConfigurationWritesNothing_data()
{
    QTest::addColumn<QString>("button"); // "ok" with every entry unchecked, "cancel", "escape"
    QTest::addColumn<bool>("disable");
    QTest::newRow("ok with nothing checked, disabled") << "ok" << true;
    QTest::newRow("ok with nothing checked") << "ok" << false;
    QTest::newRow("cancel, disabled") << "cancel" << true;
    QTest::newRow("escape, disabled") << "escape" << true;
    QTest::newRow("cancel") << "cancel" << false;
}

void tst_TConnectForm::autoConfigurationWritesNothing()
{
    QFETCH(QString, button);
    QFETCH(bool, disable);
    ConfigFixture fixture;
    fixture.installDrivers();
    fixture.writeFile(".odbc.ini", "[H5]\nDriver=HiT ODBC/400 Optimized 32bit\nServer=AS6\nHost IP Address=10.0.0.6\n");
    fixture.expectModal<TAutoConfigForm>([&](TAutoConfigForm *form) {
        form->Disable->setChecked(disable);
        // The only discovered system is unchecked, so even OK configures nothing.
        form->SysNames->item(0)->setCheckState(Qt::Unchecked);
        if (button == "ok")
            form->Button2->click();
        else if (button == "cancel")
            form->Button1->click();
        else
            QTest::keyClick(form, Qt::Key_Escape);
    });
    TConnectForm chooser;
    QVERIFY(fixture.allModalsRun());
    QVERIFY(listed(chooser).isEmpty());
    // H5 stays the only user source, so no source was created.
    QVERIFY(OdbcSources::dataSources(Scope::User) == QStringList{"H5"});
    // The Disable box is honoured however the dialog closes, including Cancel and Escape.
    QCOMPARE(SystemDiscovery::enabled(), !disable);
}

void tst_TConnectForm::systemAddedHereSignsOn()
{
    ConfigFixture fixture;
    // OwnHost must report no error before its host is used.
    OwnHost own;
    QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
    HostSimulator &host = *own.host;

    TConnectForm chooser;
    chooser.show();
    fixture.expectModal<TSYSPROP>([&host](TSYSPROP *properties) {
        // The new system points at the simulator's loopback port.
        fillProperties(properties, "SIM", "127.0.0.1", QString::number(host.port()));
        properties->Button1->click();
    });
    chooser.BitBtn1->click();
    chooser.SysList->setCurrentItem(chooser.SysList->topLevelItem(0));
    chooser.SpeedButton1->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));

    // Connect with no user or password opens the sign-on dialog, which shows the system name.
    fixture.expectModal<TLogin>([](TLogin *login) {
        QCOMPARE(login->SysName->text(), "SIM");
        login->SysUser->setText("QPGMR");
        login->SysPwd->setText("s3cret-Pw");
        login->Button1->click();
    });
    TBsSysList systems;
    QVERIFY(systems.Connect(chooser.selectedSystem(), QString(), QString()));
    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    QVERIFY(systems.ActSystem());
    QVERIFY(!host.calls().isEmpty());
    QCOMPARE(host.calls().first().program, "YKSIGNON");
    QCOMPARE(host.calls().first().compressed, true); // the dialog's "Enable data compression"
    // Any collected message is printed on failure.
    QVERIFY2(fixture.boxes.isEmpty(), qPrintable(fixture.boxes.join('\n')));
}

void tst_TConnectForm::systemAddedByAnotherProgramSignsOn()
{
    ConfigFixture fixture;
    OwnHost own;
    QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
    HostSimulator &host = *own.host;

    // This program runs with the store open, and some part of it reads the store's
    // file as any file: that loses its locks on the file.
    TConnectForm chooser;
    QVERIFY(listed(chooser).isEmpty());
    QFile file(Registry::storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.read(16).isEmpty());
    file.close();

    QProcess setup;
    setup.setProcessChannelMode(QProcess::ForwardedChannels);
    setup.start(QCoreApplication::applicationFilePath(), {"--add-system", "OTHER", QString::number(host.port())});
    // The test waits up to 60 seconds for the child; a nonzero exit code means the child could not
    // write the system.
    QVERIFY(setup.waitForFinished(60000));
    QCOMPARE(setup.exitCode(), 0);

    answerSignOn(fixture);
    TBsSysList systems;
    // This process must see the system the child wrote, although the chooser opened the store
    // before.
    QVERIFY(systems.Connect("OTHER", QString(), QString()));
    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    QVERIFY2(fixture.boxes.isEmpty(), qPrintable(fixture.boxes.join('\n')));
    QVERIFY(!host.calls().isEmpty());
    QCOMPARE(host.calls().first().program, "YKSIGNON");
    // A second system from the other program after the first one's end is seen too.
    setup.start(QCoreApplication::applicationFilePath(), {"--add-system", "THIRD", QString::number(host.port())});
    QVERIFY(setup.waitForFinished(60000));
    QCOMPARE(setup.exitCode(), 0);
    // Both systems written by the child runs are listed.
    QCOMPARE(HostSystems::names(), (QStringList{"OTHER", "THIRD"}));
}

// Another SQLite client, such as the sqlite3 shell, runs `sql` on the store and ends; it
// prints the first column of each row.
QString otherClient(const QString &sql)
{
    // Runs this executable in --other-client mode; its errors go to the test's stderr, while its
    // standard output is captured.
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QCoreApplication::applicationFilePath(), {"--other-client", Registry::storePath(), sql});
    // A timeout or nonzero exit gives "failed", which matches no expected value; otherwise the
    // result is the trimmed output, empty for statements that return no rows.
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
}

void tst_TConnectForm::systemSignsOnAfterAnotherClientClosedTheStore()
{
    ConfigFixture fixture;
    OwnHost own;
    QVERIFY2(own.error.isEmpty(), qPrintable(own.error));
    HostSimulator &host = *own.host;
    // PROD is configured before the chooser opens the store.
    QVERIFY(HostSystems::writeConnection("PROD", {"127.0.0.1", QString::number(host.port()), true}).ok());

    // A file dialog showing the store's folder reads the file as any file.
    TConnectForm chooser;
    QCOMPARE(listed(chooser), QStringList{"PROD"});
    QFile file(Registry::storePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.read(16).isEmpty());
    file.close();

    // The other client creates a table and inserts a row, and prints nothing.
    QCOMPARE(otherClient("CREATE TABLE IF NOT EXISTS other_client (note TEXT); "
                         "INSERT INTO other_client VALUES ('written')"),
             QString());
    // By the child-mode comment below, the other client deletes the -wal and -shm files only when
    // no other program holds the store, so their presence shows this program still holds it after
    // the read above.
    QVERIFY(QFileInfo::exists(Registry::storePath() + "-wal"));
    QVERIFY(QFileInfo::exists(Registry::storePath() + "-shm"));
    // This program goes on writing, and its sign-on reads the system on another thread.
    Registry settings;
    QVERIFY(settings.openKey(FamilyKey::path(), true));
    QVERIFY(settings.writeString("LastUser", "QPGMR"));
    answerSignOn(fixture);
    TBsSysList systems;
    QVERIFY(systems.Connect("PROD", QString(), QString()));
    QVERIFY2(fixture.allModalsRun(), qPrintable(fixture.unexpectedModals().join(',')));
    QVERIFY2(fixture.boxes.isEmpty(), qPrintable(fixture.boxes.join('\n')));
    QCOMPARE(host.calls().first().program, "YKSIGNON");
    // What it wrote is in the store others read.
    QCOMPARE(otherClient("SELECT data FROM registry_values WHERE name = 'LastUser'"), QStringLiteral("QPGMR"));
}

// Child mode: a plain SQLite client of the store, which deletes the WAL files when it
// closes and finds no other program holding the store.
int runOtherClient(const char *path, const char *sql)
{
    // Only the SQLite C API is used in this mode; no Qt object is involved.
    sqlite3 *db = nullptr;
    // A captureless lambda converts to the callback pointer sqlite3_exec expects. It prints the
    // first column of each row, NULL as an empty line, and returns 0 so the remaining rows are
    // processed.
    const auto print = [](void *, int, char **values, char **) {
        std::printf("%s\n", values[0] ? values[0] : "");
        return 0;
    };
    char *message = nullptr;
    // The calls run in order and stop at the first failure; the busy timeout makes the client wait
    // up to 10 seconds for locks held by the test process instead of failing at once.
    const bool ran = sqlite3_open(path, &db) == SQLITE_OK && sqlite3_busy_timeout(db, 10000) == SQLITE_OK
                     && sqlite3_exec(db, sql, print, nullptr, &message) == SQLITE_OK;
    if (!ran)
        std::fprintf(stderr, "%s\n", message ? message : sqlite3_errmsg(db));
    // sqlite3_free and sqlite3_close both accept null, so they run whichever step failed.
    sqlite3_free(message);
    sqlite3_close(db);
    return ran ? 0 : 1;
}

int main(int argc, char *argv[])
{
    // Child modes are checked before any application object exists, and --other-client never
    // creates one.
    if (argc == 4 && qstrcmp(argv[1], "--other-client") == 0)
        return runOtherClient(argv[2], argv[3]);
    // Child mode: another program of the suite adds a system while the test runs.
    if (argc == 4 && qstrcmp(argv[1], "--add-system") == 0) {
        // A QCoreApplication, without GUI, is enough for writing a system.
        QCoreApplication app(argc, argv);
        const HostSystems::Status status = HostSystems::writeConnection(
            QString::fromLocal8Bit(argv[2]), {QStringLiteral("127.0.0.1"), QString::fromLocal8Bit(argv[3]), true});
        if (!status.ok())
            qCritical("%s", qPrintable(status.error));
        return status.ok() ? 0 : 1;
    }
    // In a normal run, a GUI application is needed for the dialogs under test.
    QApplication app(argc, argv);
    tst_TConnectForm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TConnectForm.moc"
