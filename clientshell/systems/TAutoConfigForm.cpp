/*
 * A dialog that lists the discovered systems as check items, all of them checked. OK stores the
 * Disable choice and then configures each checked row in order. For each one it asks for a missing
 * address, writes the connection and LastUser through HostSystems, and on success opens
 * TCfgOdbcForm; an accepted data source name is written as Odbc. Rows match m_found by index,
 * because the list is filled in m_found order and never sorted. run() is the entry point that
 * TConnectForm calls before it loads its list.
 */
#include "clientshell/systems/TAutoConfigForm.h"

#include "clientshell/systems/HostSystems.h"
#include "platform/NamedWidget.h"
#include "clientshell/systems/TCfgOdbcForm.h"
#include "clientshell/systems/TIPAddrForm.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void reportFailure(const HostSystems::Status &status)
{
    // Only failures are shown; a successful write says nothing.
    if (!status.ok())
        Dialogs::showMessage(status.error);
}

} // namespace

TAutoConfigForm::TAutoConfigForm(const QList<SystemDiscovery::Found> &found, const QString &dataLibrary,
                                 QWidget *parent)
    : QDialog(parent)
    , m_found(found)
    , m_dataLibrary(dataLibrary)
{
    setWindowTitle(QStringLiteral("Auto Configuration"));
    setMinimumWidth(440);

    auto *text = new QLabel(QStringLiteral(
        "The following AS/400 or iSeries systems that are not configured but that you may want to manage were "
        "detected.  Select the systems that you want to automatically configure."), this);
    text->setWordWrap(true);
    SysNames = namedWidget(new QListWidget(this), QStringLiteral("SysNames"));
    // A check list in three columns, each a third of the list's width, filled top
    // to bottom.
    SysNames->setFlow(QListView::TopToBottom);
    SysNames->setWrapping(true);
    SysNames->setResizeMode(QListView::Adjust);
    SysNames->setSpacing(0);
    // The viewport's resizes drive the grid size in eventFilter.
    SysNames->viewport()->installEventFilter(this);
    // Row i is m_found[i], and Button2Click depends on this.
    for (const SystemDiscovery::Found &item : m_found) {
        auto *entry = new QListWidgetItem(item.name, SysNames);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Checked);
    }
    Disable = namedWidget(new QCheckBox(QStringLiteral("&Disable auto configuration on startup"), this),
                          QStringLiteral("Disable"));
    Button2 = namedWidget(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = namedWidget(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Button1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(SysNames);
    layout->addWidget(Disable);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, &TAutoConfigForm::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TAutoConfigForm::Button1Click);
}

bool TAutoConfigForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SysNames->viewport() && event->type() == QEvent::Resize) {
        const int height = SysNames->fontMetrics().height() + 6;
        // Example: a viewport 420 px wide gives 140 px cells and three columns. qMax keeps the
        // width at 1 when the viewport is narrower than 3 px, where width / 3 would be 0.
        SysNames->setGridSize(QSize(qMax(1, SysNames->viewport()->width() / 3), height));
    }
    // The event is passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

void TAutoConfigForm::run(const QString &dataLibrary, QWidget *parent)
{
    // When disabled, the function returns before discovery, so no registry is scanned.
    if (!SystemDiscovery::enabled())
        return;
    const QList<SystemDiscovery::Found> found = SystemDiscovery::discover();
    if (found.isEmpty())
        return;
    TAutoConfigForm form(found, dataLibrary, parent);
    Dialogs::execModal(&form);
}

void TAutoConfigForm::storeDisable()
{
    if (Disable->isChecked() && !SystemDiscovery::disable())
        Dialogs::showMessage(QStringLiteral("The system configuration could not be saved."));
}

void TAutoConfigForm::Button2Click()
{
    // The dialog stays hidden while the per-system dialogs run. accept() follows only after every
    // checked row has been handled. OK does not pass through reject(), so storeDisable is called
    // here as well.
    hide();
    storeDisable();
    for (int row = 0; row < SysNames->count(); ++row) {
        if (SysNames->item(row)->checkState() == Qt::Checked)
            configure(SysNames->item(row)->text(), m_found.at(row).info);
    }
    accept();
}

void TAutoConfigForm::Button1Click()
{
    reject();
}

void TAutoConfigForm::reject()
{
    storeDisable();
    QDialog::reject();
}

// info is taken by value, so askAddress can fill IpAddr without changing m_found.
void TAutoConfigForm::configure(const QString &system, TSourceInfo info)
{
    // If the address is empty and the prompt is cancelled, this system is skipped and nothing is
    // written for it.
    if (info.IpAddr.isEmpty() && !askAddress(system, info.IpAddr))
        return;
    // The port and compression keep their defaults ("9918" and true).
    HostSystems::Connection connection;
    connection.ipAddress = info.IpAddr;
    HostSystems::Status status = HostSystems::writeConnection(system, connection);
    // LastUser is written even when empty, but only after the connection was written. The data
    // source is offered only when both writes succeed.
    if (status.ok())
        status = HostSystems::writeText(system, QStringLiteral("LastUser"), info.User);
    reportFailure(status);
    if (status.ok())
        offerDataSource(system, info);
}

bool TAutoConfigForm::askAddress(const QString &system, QString &address)
{
    TIPAddrForm form(this);
    form.SYSTEM->setText(system);
    if (Dialogs::execModal(&form) != QDialog::Accepted)
        return false;
    address = form.IPAddr->text().trimmed();
    return true;
}

void TAutoConfigForm::offerDataSource(const QString &system, const TSourceInfo &info)
{
    TCfgOdbcForm form(this);
    form.DataSource->setText(QStringLiteral("YK_") + info.IpAddr.trimmed());
    form.IpAddr = info.IpAddr;
    form.DataLibrary = m_dataLibrary;
    form.SysName->setText(system.trimmed());
    // TCfgOdbcForm starts with IBMODBC checked. The two radio buttons share a parent, so checking
    // HITODBC unchecks it. A ShowCase-only system keeps the IBMODBC default.
    if (info.IbmCa)
        form.IBMODBC->setChecked(true);
    if (info.HitOdbc)
        form.HITODBC->setChecked(true);
    // Odbc is written only on Accepted, which TCfgOdbcForm returns only when the named data source
    // exists.
    if (Dialogs::execModal(&form) == QDialog::Accepted)
        reportFailure(HostSystems::writeText(system, QStringLiteral("Odbc"), form.DataSource->text()));
}
