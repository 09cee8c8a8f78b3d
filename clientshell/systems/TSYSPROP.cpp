/*
 * Edits one host system's connection settings on a General and an ODBC page. The chooser fills
 * SysName before showing the dialog, and the first show runs FormActivate, which loads that
 * system's values from the registry and remembers the system in m_system. OK and Apply both run
 * apply(), which validates, writes through HostSystems and updates m_system; only OK closes the
 * dialog. The ODBC page's name list is filled from the report data sources on its first drop-down,
 * and New opens the data-source form with this system's values.
 */
#include "clientshell/systems/TSYSPROP.h"

#include "clientshell/DropDownComboBox.h"
#include "clientshell/systems/HostSystems.h"
#include "platform/NamedWidget.h"
#include "clientshell/systems/OdbcProviders.h"
#include "clientshell/systems/TCfgOdbcForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TSYSPROP::TSYSPROP(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("System Properties"));

    m_pages = new QTabWidget(this);
    m_pages->addTab(createGeneralPage(), QStringLiteral("&General"));
    // Both pages must be built here, before the connects below, because building them creates
    // Button4 and OdbcSource.
    m_pages->addTab(createOdbcPage(), QStringLiteral("&ODBC"));
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("OK"), this);
    Button1->setDefault(true);
    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("Cancel"), this);
    Button3 = namedButton(QStringLiteral("Button3"), QStringLiteral("&Apply"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TSYSPROP::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSYSPROP::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSYSPROP::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSYSPROP::Button4Click);
    OdbcSource->OnDropDown = [this] { OdbcSourceDropDown(); };
}

QWidget *TSYSPROP::createGeneralPage()
{
    auto *page = new QWidget(this);
    auto *group = new QGroupBox(QStringLiteral(" System information "), page);
    SysName = namedWidget(new QLineEdit(group), QStringLiteral("SysName"));
    IPAddr = namedWidget(new QLineEdit(group), QStringLiteral("IPAddr"));
    Port = namedWidget(new QLineEdit(HostSystems::defaultPort(), group), QStringLiteral("Port"));
    auto *fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("System &name:"), SysName);
    fields->addRow(QStringLiteral("&IP address:"), IPAddr);
    fields->addRow(QStringLiteral("Server &port:"), Port);
    CprDta = namedWidget(new QCheckBox(QStringLiteral("Enable data compression"), page), QStringLiteral("CprDta"));
    // Stays checked for a new system; for an existing one FormActivate replaces it with the stored
    // value.
    CprDta->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(CprDta);
    layout->addStretch();
    return page;
}

QWidget *TSYSPROP::createOdbcPage()
{
    auto *page = new QWidget(this);
    auto *group = new QGroupBox(QStringLiteral(" Data source for reports "), page);
    OdbcSource = namedWidget(new DropDownComboBox(group), QStringLiteral("OdbcSource"));
    OdbcSource->setEditable(true);
    OdbcSource->setInsertPolicy(QComboBox::NoInsert);
    auto *fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("&Data source name:"), OdbcSource);
    Button4 = namedButton(QStringLiteral("Button4"), QStringLiteral("&New"), group);
    fields->addRow(QString(), Button4);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

void TSYSPROP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads only on the first show, after the caller has set SysName; a later show keeps whatever
    // the user has edited.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TSYSPROP::FormActivate()
{
    const QString name = SysName->text();
    // An empty name means a new system: the defaults stay and m_system stays empty.
    if (name.isEmpty())
        return;
    Registry registry(Registry::Root::LocalMachine);
    if (!HostSystems::checkName(name).ok() || !registry.openKey(HostSystems::key(), true)
        || !registry.keyExists(name) || !registry.openKey(name, false)) {
        Dialogs::showMessage(QStringLiteral("Error retrieving existing system information."));
        return;
    }
    m_system = name;
    IPAddr->setText(registry.readString(QStringLiteral("IpAddress")));
    Port->setText(registry.readString(QStringLiteral("Port")));
    if (registry.valueExists(QStringLiteral("Odbc")))
        OdbcSource->setEditText(registry.readString(QStringLiteral("Odbc")));
    // A missing Compress value unchecks the box, unlike the checked default a new system gets.
    CprDta->setChecked(registry.valueExists(QStringLiteral("Compress"))
                       && registry.readBool(QStringLiteral("Compress")));
}

bool TSYSPROP::isOtherConfiguredSystem(const QString &name) const
{
    const QString configured = HostSystems::configuredName(name);
    // With m_system PROD, typing prod finds PROD, which matches case-insensitively, so it is this
    // system. For a new system m_system is empty, so any name configuredName reports counts as
    // another system.
    return !configured.isEmpty() && configured.compare(m_system, Qt::CaseInsensitive) != 0;
}

bool TSYSPROP::dataSourceAcceptable(const QString &name) const
{
    // No name means no data source for reports, which is allowed.
    if (name.isEmpty())
        return true;
    if (const OdbcSources::Status status = OdbcSources::checkName(name); !status.ok()) {
        Dialogs::showMessage(status.error);
        return false;
    }
    using Scope = OdbcSources::Scope;
    // The name is accepted if it exists in either the user or the system scope.
    if (!OdbcSources::dataSourceExists(Scope::User, name) && !OdbcSources::dataSourceExists(Scope::System, name)) {
        Dialogs::showMessage(QStringLiteral("The ODBC data source %1 does not exist.  Choose an existing data "
                                            "source, or click New on the ODBC page to create one.")
                                 .arg(name));
        return false;
    }
    return true;
}

bool TSYSPROP::Validate()
{
    const QString name = SysName->text().trimmed();
    const auto refuse = [](const QString &message) {
        Dialogs::showMessage(message);
        return false;
    };
    // Checks run in this order and stop at the first failure, so only one message is shown per
    // attempt.
    if (name.isEmpty())
        return refuse(QStringLiteral("System name is required."));
    if (IPAddr->text().trimmed().isEmpty())
        return refuse(QStringLiteral("IP address is required."));
    if (Port->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Port is required."));
    if (const HostSystems::Status status = HostSystems::checkName(name); !status.ok())
        return refuse(status.error);
    if (const HostSystems::Status status = HostSystems::checkPort(Port->text()); !status.ok())
        return refuse(status.error);
    if (isOtherConfiguredSystem(name)) {
        return refuse(QStringLiteral("The system %1 is already configured.  Choose Properties for that "
                                     "system to change it.")
                          .arg(HostSystems::configuredName(name)));
    }
    return dataSourceAcceptable(OdbcSource->currentText().trimmed());
}

bool TSYSPROP::apply()
{
    if (!Validate())
        return false;
    const QString name = SysName->text().trimmed();
    HostSystems::Connection connection;
    connection.ipAddress = IPAddr->text().trimmed();
    connection.port = Port->text().trimmed();
    connection.compress = CprDta->isChecked();
    HostSystems::Status status = HostSystems::writeConnection(name, connection);
    // The data-source name is written only after the connection was written; an empty name is
    // passed on as empty.
    if (status.ok())
        status = HostSystems::writeText(name, QStringLiteral("Odbc"), OdbcSource->currentText().trimmed());
    if (!status.ok()) {
        Dialogs::showMessage(status.error);
        return false;
    }
    // Recording the name lets a second Apply or OK with the same name pass
    // isOtherConfiguredSystem.
    m_system = name;
    return true;
}

void TSYSPROP::Button1Click()
{
    if (apply())
        accept();
}

void TSYSPROP::Button3Click()
{
    // Apply keeps the dialog open; apply() has already shown any failure.
    apply();
}

void TSYSPROP::Button2Click()
{
    reject();
}

void TSYSPROP::OdbcSourceDropDown()
{
    // A non-empty list means it was filled before. If reportDataSources returns nothing, the list
    // stays empty and the next drop-down tries again.
    if (OdbcSource->count() > 0)
        return;
    // Filling the list must not replace a name the user typed.
    const QString typed = OdbcSource->currentText();
    OdbcSource->addItems(OdbcProviders::reportDataSources());
    OdbcSource->setEditText(typed);
}

void TSYSPROP::Button4Click()
{
    const QString typed = OdbcSource->currentText().trimmed();
    TCfgOdbcForm form(this);
    // With nothing typed, the new source is named after the system, so system PROD gives YK_PROD.
    form.DataSource->setText(typed.isEmpty() ? QStringLiteral("YK_") + SysName->text().trimmed() : typed);
    form.IpAddr = IPAddr->text();
    form.SysName->setText(IPAddr->text());
    form.DataLibrary = DataLibrary;
    // Only an accepted form puts its name in the box, and the name is not checked until OK or
    // Apply.
    if (Dialogs::execModal(&form) == QDialog::Accepted)
        OdbcSource->setEditText(form.DataSource->text());
}
