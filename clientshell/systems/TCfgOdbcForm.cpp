/*
 * A dialog that takes a data source name and a provider and creates or replaces a user-scope ODBC
 * data source for a system. The constructor builds the widgets disabled, and FormCreate enables
 * only the providers that are installed. The first show posts FormActivate, which warns when
 * neither provider is installed. The caller sets SysName, IpAddr and DataLibrary before running
 * the dialog. ContinueClick checks the name and settles a duplicate through TDupOdbcForm.
 * configure then writes the values from OdbcProviders::values, and the dialog is accepted only
 * once the data source exists.
 */
#include "clientshell/systems/TCfgOdbcForm.h"

#include "platform/NamedWidget.h"
#include "clientshell/systems/TDupOdbcForm.h"
#include "platform/Dialogs.h"
#include "platform/OdbcSources.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Scope = OdbcSources::Scope;

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TCfgOdbcForm::TCfgOdbcForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ODBC provider"));

    SysName = namedWidget(new QLineEdit(this), QStringLiteral("SysName"));
    DataSource = namedWidget(new QLineEdit(this), QStringLiteral("DataSource"));
    IBMODBC = namedWidget(new QRadioButton(QStringLiteral("IBM Client Access (32 bit)"), this), QStringLiteral("IBMODBC"));
    // IBMODBC starts checked even while disabled. FormCreate later decides which buttons can be
    // used.
    IBMODBC->setChecked(true);
    IBMODBC->setEnabled(false);
    HITODBC = namedWidget(new QRadioButton(QStringLiteral("HiT ODBC/400 Optimized (32 bit)"), this),
                    QStringLiteral("HITODBC"));
    HITODBC->setEnabled(false);
    Continue = namedWidget(new QPushButton(QStringLiteral("Continue"), this), QStringLiteral("Continue"));
    Continue->setEnabled(false);
    Button1 = namedWidget(new QPushButton(QStringLiteral("Skip"), this), QStringLiteral("Button1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("Pilvaro uses ODBC when running reports.  An ODBC data source "
                                             "will be automatically created for this purpose."), this));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("iSeries system :"), SysName);
    fields->addRow(QStringLiteral("ODBC data source to be created:"), DataSource);
    layout->addLayout(fields);
    layout->addWidget(wrapped(QStringLiteral("The following ODBC providers are available on your system.  "
                                             "Choose the provider to use."), this));
    layout->addWidget(IBMODBC);
    layout->addWidget(HITODBC);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Continue);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Continue, &QPushButton::clicked, this, &TCfgOdbcForm::ContinueClick);
    connect(Button1, &QPushButton::clicked, this, &TCfgOdbcForm::Button1Click);
    // FormCreate must run last, once every button it enables exists.
    FormCreate();
}

void TCfgOdbcForm::FormCreate()
{
    const bool hit = OdbcProviders::isInstalled(OdbcProviders::Provider::Hit);
    const bool ibm = OdbcProviders::isInstalled(OdbcProviders::Provider::Ibm);
    HITODBC->setEnabled(hit);
    IBMODBC->setEnabled(ibm);
    // Continue needs at least one installed provider. FormActivate's warning depends on this
    // state.
    Continue->setEnabled(hit || ibm);
}

void TCfgOdbcForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_activated limits FormActivate to the first show. The zero-delay timer runs it after
    // showEvent returns, once the event loop continues.
    if (!m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, &TCfgOdbcForm::FormActivate);
    }
}

void TCfgOdbcForm::FormActivate()
{
    // The warning is given only when no provider is installed, which is the one case where
    // Continue is disabled.
    if (Continue->isEnabled())
        return;
    Dialogs::showMessage(QStringLiteral(
        "There are no compatible ODBC drivers installed on your system.  Obtain either the IBM Client Access "
        "32-bit ODBC driver or the HiT Software 32-bit Optimized ODBC driver.  Pilvaro will be functional, "
        "however, none of the reporting functions leveraging Crystal reports will be available until a valid "
        "ODBC data source is created."));
}

void TCfgOdbcForm::Button1Click()
{
    // Skip hides the dialog, explains, then rejects. The caller gets Rejected and records no Odbc
    // value.
    hide();
    Dialogs::showMessage(QStringLiteral(
        "An ODBC data source was not created.  Before you can use any of the Pilvaro reporting features, you "
        "must configure a data source.  To select an existing ODBC data source or create a new data source, "
        "choose properties for this system on the connection dialog and manually set the data source to use."));
    reject();
}

void TCfgOdbcForm::ContinueClick()
{
    const bool ibm = IBMODBC->isChecked();
    // Equal states mean no single provider is chosen.
    if (ibm == HITODBC->isChecked()) {
        Dialogs::showMessage(QStringLiteral("Select one of the ODBC providers before continuing."));
        return;
    }
    const QString name = DataSource->text().trimmed();
    if (const OdbcSources::Status status = OdbcSources::checkName(name); !status.ok()) {
        Dialogs::showMessage(status.error);
        return;
    }
    // The trimmed name is written back, because configure and the caller read the text of
    // DataSource.
    DataSource->setText(name);
    bool replace = false;
    if (OdbcSources::dataSourceExists(Scope::User, name)) {
        TDupOdbcForm duplicate(OdbcSources::values(Scope::User, name), this);
        // Cancelling the duplicate dialog leaves this dialog open with nothing written.
        if (Dialogs::execModal(&duplicate) != QDialog::Accepted)
            return;
        // Use keeps the existing source unchanged and accepts. Any other accepted choice replaces
        // it.
        if (duplicate.Use->isChecked()) {
            accept();
            return;
        }
        replace = true;
    }
    // The dialog closes only when the write succeeded. On failure the message has been shown and
    // the dialog stays open for another try.
    if (ibm ? ConfigIbmOdbc(replace) : ConfigHitOdbc(replace))
        accept();
}

bool TCfgOdbcForm::ConfigIbmOdbc(bool replace)
{
    return configure(OdbcProviders::Provider::Ibm, replace);
}

bool TCfgOdbcForm::ConfigHitOdbc(bool replace)
{
    return configure(OdbcProviders::Provider::Hit, replace);
}

// The driver is checked before anything is removed, and a data source that could
// not be written leaves the dialog open: the caller records only one that exists.
bool TCfgOdbcForm::configure(OdbcProviders::Provider provider, bool replace)
{
    // The name was trimmed and checked by ContinueClick, so this must be called only from there.
    const QString name = DataSource->text();
    const QString driver = OdbcProviders::driverName(provider);
    if (!OdbcSources::driverInstalled(driver)) {
        Dialogs::showMessage(QStringLiteral("Unable to auto-create an ODBC data source for ") + name
                             + QStringLiteral(".  Choose 'Properties' for this system and assign an ODBC data "
                                              "source."));
        return false;
    }
    const OdbcSources::Values values = OdbcProviders::values(provider, SysName->text(), IpAddr, DataLibrary);
    // replace is true only after TDupOdbcForm was accepted without Use, that is, when the user
    // chose to overwrite an existing user source.
    const OdbcSources::Status status = replace
                                           ? OdbcSources::replaceDataSource(Scope::User, name, driver, values)
                                           : OdbcSources::createDataSource(Scope::User, name, driver, values);
    if (!status.ok())
        Dialogs::showMessage(status.error);
    return status.ok();
}
