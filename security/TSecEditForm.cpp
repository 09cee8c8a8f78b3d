/*
 * Edits a security policy on top of `PolicyEditForm`. It builds the profile tree, the period list
 * and three tabbed pages, then loads profiles, interfaces, the default period and the audit
 * clean-up options. Each period carries a `TSecAtr`: `showSettings` moves it into the Security and
 * Audit widgets, and `storeSettings` moves it back. The interface list and the port grid have one
 * row per entry of `m_exitTypes`, in the same order. Retrieved ports fill the grid's port column,
 * and the grid replaces the list while "Except on specified ports" is checked. `save` builds a
 * `PolicyDraft`, adds clean-up options for audited policies, and hands both to `PolicySaver`.
 * `m_loading` marks changes made by code so that port checks skip them.
 */
#include "security/TSecEditForm.h"

#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/PolicyText.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "security/PolicyRows.h"
#include "security/PolicySaver.h"
#include "security/PortCellDelegate.h"
#include "security/ProfileImages.h"
#include "security/ProxyUserBox.h"
#include "security/TSecAtr.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The value under the family key that holds "*GROUP" or "*USER" for the Show group profiles only
// box; `done` writes it.
const QString subsetValue = QStringLiteral("USERSUBSET");

} // namespace

TSecEditForm::TSecEditForm(ToolContext context, QWidget *parent)
    : PolicyEditForm(std::move(context), parent)
{
    setObjectName(QStringLiteral("SecEditForm"));
    setWindowTitle(QStringLiteral("Edit ardova/SECURITY policy"));
    resize(760, 500);
    // The wait cursor covers the host calls below and is restored once they finish.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *profiles = createProfiles();
    QWidget *periods = createPeriods();
    QHBoxLayout *buttons = createButtons();
    layOut(profiles, periods, buttons, createPages());

    Registry key;
    key.openKey(FamilyKey::path(), true);
    // A missing value reads as "*USER", so the box starts unchecked; any stored text other than
    // "*GROUP" does the same.
    GroupsOnly->setChecked(key.readString(subsetValue, QStringLiteral("*USER")) == QLatin1String("*GROUP"));
    LoadUsers();
    LoadDrivers();
    showDefaultPeriod();
    loadOptions();
    // Disabled after every loading step, because those steps can call `changed()`
    // (`AllowODBCClick` does), so a new form starts with nothing to apply.
    Apply->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

QWidget *TSecEditForm::createProfiles()
{
    auto *group = new QGroupBox(QStringLiteral(" Profiles "), this);
    GroupsOnly = new QCheckBox(QStringLiteral("Show group profiles only"), group);
    GroupsOnly->setObjectName(QStringLiteral("GroupsOnly"));
    QHBoxLayout *lists = createProfileLists(
        group, {"Button2", "Button4", QStringLiteral("Retrieve policies"), QStringLiteral("User profiles")});
    ProfTree->setMinimumWidth(150);
    // The chosen profiles are kept in sorted order whatever order they are added in.
    SelectedUsers->setSortingEnabled(true);
    SelectedUsers->setMinimumWidth(120);
    connect(GroupsOnly, &QCheckBox::clicked, this, &TSecEditForm::GroupsOnlyClick);
    auto *current = new QVBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current profiles"), group));
    current->addWidget(SelectedUsers);
    lists->addLayout(current);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(GroupsOnly);
    layout->addLayout(lists);
    return group;
}

QWidget *TSecEditForm::createPeriods()
{
    QGroupBox *group = PolicyEditForm::createPeriods("Button3");
    TimeList->setColumnWidth(0, 88);
    TimeList->setColumnWidth(1, 88);
    TimeList->setMinimumWidth(290);
    // Relies on the base class giving the group a `QVBoxLayout`; the label goes above everything
    // it holds.
    static_cast<QVBoxLayout *>(group->layout())->insertWidget(0, new QLabel(QStringLiteral("Time of day"), group));
    return group;
}

QWidget *TSecEditForm::createPages()
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(createSecurityPage(pages), QStringLiteral("Security"));
    pages->addTab(createAuditPage(pages), QStringLiteral("Audit"));
    pages->addTab(createInterfacesPage(pages), QStringLiteral("Interfaces"));

    // Every Security and Audit input goes through `AllowODBCClick`, so each change also refreshes
    // which widgets are enabled or shown.
    for (QRadioButton *choice : {AllowODBC, ExcludeOdbc})
        connect(choice, &QRadioButton::clicked, this, &TSecEditForm::AllowODBCClick);
    connect(ProxyUser, &ProxyUserBox::userChanged, this, &TSecEditForm::AllowODBCClick);
    connect(AuditCheckBox, &QCheckBox::clicked, this, &TSecEditForm::AllowODBCClick);
    // Toggling the port box swaps the grid and the list at once and marks the policy changed.
    connect(SpecifiedPorts, &QCheckBox::clicked, this, [this] {
        showPortsOrInterfaces();
        changed();
    });
    connect(Interfaces, &QListWidget::itemChanged, this, &TSecEditForm::changed);
    connect(XStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cell) {
        // `changed()` runs for every cell change, including changes made by code; only the port
        // check below is skipped while loading.
        changed();
        if (m_loading || cell->column() != 0)
            return;
        bool isNumber = false;
        const int port = cell->text().trimmed().toInt(&isNumber);
        // Any whole number from 0 to 65535 passes. For example "70000" or "abc" shows the message
        // and becomes "0". That `setText` emits `itemChanged` again with "0", which passes, so the
        // handler does not loop.
        if (isNumber && port >= 0 && port <= 65535)
            return;
        Dialogs::showMessage(QStringLiteral("Invalid port value entered. Please specify a value between 1-65535. "
                                            "Defaulting to *ALL (0)."));
        cell->setText(QStringLiteral("0"));
    });
    // `textEdited` fires only for user edits, so the `setText` calls in `loadOptions` do not mark
    // the form changed.
    for (QLineEdit *edit : {OptionsDaysEdit, OptionsHoursEdit})
        connect(edit, &QLineEdit::textEdited, this, &TSecEditForm::changed);
    return pages;
}

QWidget *TSecEditForm::createSecurityPage(QWidget *pages)
{
    auto *security = new QWidget(pages);
    auto *access = new QGroupBox(QStringLiteral(" System access "), security);
    AllowODBC = new QRadioButton(QStringLiteral("Allow connection"), access);
    AllowODBC->setObjectName(QStringLiteral("AllowODBC"));
    AllowODBC->setChecked(true);
    ExcludeOdbc = new QRadioButton(QStringLiteral("Exclude access to the system"), access);
    ExcludeOdbc->setObjectName(QStringLiteral("ExcludeOdbc"));
    SpecifiedPorts = new QCheckBox(QStringLiteral("Except on specified ports"), access);
    SpecifiedPorts->setObjectName(QStringLiteral("SpecifiedPorts"));
    // Hidden until an exclusion is chosen; `AllowODBCClick` shows it.
    SpecifiedPorts->hide();
    auto *accessLayout = new QVBoxLayout(access);
    accessLayout->addWidget(AllowODBC);
    accessLayout->addWidget(ExcludeOdbc);
    accessLayout->addWidget(SpecifiedPorts);
    accessLayout->addStretch();

    AuthorityGroup = new QGroupBox(QStringLiteral(" User authority "), security);
    AuthorityGroup->setObjectName(QStringLiteral("AuthorityGroup"));
    // The profiles a proxy may be; a typed name is checked when saved.
    ProxyUser = new ProxyUserBox(m_context.connection, AuthorityGroup);
    ProxyUser->setObjectName(QStringLiteral("ProxyUser"));
    // "*NONE" matches the proxy user that `TSecAtr` gives a new period.
    ProxyUser->setEditText(QStringLiteral("*NONE"));
    auto *authorityLayout = new QVBoxLayout(AuthorityGroup);
    authorityLayout->addWidget(new QLabel(QStringLiteral("Proxy user profile:"), AuthorityGroup));
    authorityLayout->addWidget(ProxyUser);
    authorityLayout->addStretch();

    auto *layout = new QHBoxLayout(security);
    layout->addWidget(access);
    layout->addWidget(AuthorityGroup);
    return security;
}

QWidget *TSecEditForm::createAuditPage(QWidget *pages)
{
    auto *audit = new QWidget(pages);
    auto *log = new QGroupBox(QStringLiteral("Log "), audit);
    AuditCheckBox = new QCheckBox(QStringLiteral("Record all operations in an audit file"), log);
    AuditCheckBox->setObjectName(QStringLiteral("AuditCheckBox"));
    auto *logLayout = new QVBoxLayout(log);
    logLayout->addWidget(new QLabel(
        QStringLiteral("To audit each operation performed by the chosen interfaces click the box below."), log));
    logLayout->addWidget(AuditCheckBox);

    auto *cleanup = new QGroupBox(QStringLiteral("Data Cleanup"), audit);
    // Seven days and zero hours are shown until `loadOptions` replaces them with the stored
    // period.
    OptionsDaysEdit = new QLineEdit(QStringLiteral("7"), cleanup);
    OptionsDaysEdit->setObjectName(QStringLiteral("OptionsDaysEdit"));
    OptionsHoursEdit = new QLineEdit(QStringLiteral("0"), cleanup);
    OptionsHoursEdit->setObjectName(QStringLiteral("OptionsHoursEdit"));
    auto *explanation = new QLabel(QStringLiteral("Specify how many days and/or hours audit information should be "
                                                  "kept. This setting will appy to all policies."),
                                   cleanup);
    explanation->setWordWrap(true);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Days:"), cleanup));
    period->addWidget(OptionsDaysEdit);
    period->addWidget(new QLabel(QStringLiteral("Hours:"), cleanup));
    period->addWidget(OptionsHoursEdit);
    auto *cleanupLayout = new QVBoxLayout(cleanup);
    cleanupLayout->addWidget(explanation);
    cleanupLayout->addLayout(period);

    auto *layout = new QHBoxLayout(audit);
    layout->addWidget(log);
    layout->addWidget(cleanup);
    return audit;
}

QWidget *TSecEditForm::createInterfacesPage(QWidget *pages)
{
    auto *page = new QWidget(pages);
    auto *interfaces = new QGroupBox(QStringLiteral(" Interfaces for settings "), page);
    Interfaces = new QListWidget(interfaces);
    Interfaces->setObjectName(QStringLiteral("Interfaces"));
    // Column 0 is the port, column 1 the mark and column 2 the interface name; `draft` and
    // `markInterface` read the cells by these indexes.
    XStringGrid1 = new QTableWidget(0, 3, interfaces);
    XStringGrid1->setObjectName(QStringLiteral("XStringGrid1"));
    XStringGrid1->setHorizontalHeaderLabels({QStringLiteral("Port"), QString(), QStringLiteral("Interface")});
    XStringGrid1->horizontalHeader()->setStretchLastSection(true);
    XStringGrid1->setItemDelegateForColumn(0, new PortCellDelegate(XStringGrid1));
    // Stays hidden until `SpecifiedPorts` is checked, through `showPortsOrInterfaces`.
    XStringGrid1->hide();
    auto *groupLayout = new QHBoxLayout(interfaces);
    groupLayout->addWidget(Interfaces);
    groupLayout->addWidget(XStringGrid1);
    groupLayout->addLayout(createMarkAllButtons(interfaces, "ClearAll", "SetAll"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(interfaces);
    return page;
}

// In the list and in the port grid alike; the marks are the policy's, so Apply takes them.
void TSecEditForm::markAllInterfaces(bool marked)
{
    PolicyEditForm::markAllInterfaces(marked);
    // Setting `m_loading` makes the cell handler skip the port check for these mark changes.
    // `std::exchange` puts back the earlier value, so a call made while already loading stays
    // loading.
    const bool wasLoading = std::exchange(m_loading, true);
    for (int row = 0; row < XStringGrid1->rowCount(); ++row)
        XStringGrid1->item(row, 1)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    m_loading = wasLoading;
    changed();
}

void TSecEditForm::LoadUsers()
{
    const auto profiles = PolicyText::listUsers(
        m_context.connection, GroupsOnly->isChecked() ? QStringLiteral("*GROUP") : QStringLiteral("*USER"));
    ProfTree->clear();
    // *PUBLIC is always the first node and shows the group picture, even when the host lists no
    // profiles.
    auto *everyone = new QTreeWidgetItem(ProfTree, {QStringLiteral("*PUBLIC")});
    everyone->setIcon(0, ProfileImages::icon(ProfileImages::Group));
    for (const auto &[profile, isGroup] : profiles) {
        auto *node = new QTreeWidgetItem(ProfTree, {profile});
        node->setIcon(0, ProfileImages::forProfile(isGroup));
        // A group shows an expand indicator before it has any children; `addMembers` fills them
        // later by listing the group by its name.
        if (isGroup)
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TSecEditForm::addMembers(QTreeWidgetItem *group)
{
    // The group's displayed name is passed as the list selector, in place of "*USER" or "*GROUP".
    for (const auto &[profile, isGroup] : PolicyText::listUsers(m_context.connection, group->text(0))) {
        auto *member = new QTreeWidgetItem(group, {profile});
        member->setIcon(0, ProfileImages::forProfile(isGroup));
    }
}

void TSecEditForm::GroupsOnlyClick()
{
    // Rebuilds the tree from the host, so members that were already expanded are gone.
    LoadUsers();
}

void TSecEditForm::interfaceAdded(int row, const QString &description)
{
    // Grows the grid to `row` + 1 rows, so rows must arrive in order from 0. A new row has port
    // "0" (*ALL), is marked, and has a read-only name.
    XStringGrid1->setRowCount(row + 1);
    XStringGrid1->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
    auto *mark = new QTableWidgetItem;
    mark->setCheckState(Qt::Checked);
    XStringGrid1->setItem(row, 1, mark);
    auto *name = new QTableWidgetItem(description);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    XStringGrid1->setItem(row, 2, name);
}

void TSecEditForm::loadOptions()
{
    // An empty table: the boxes' own seven days and the options dialog's reset minutes.
    const PolicyOptions::Settings defaults{7 * 24, PolicyOptions::DefaultResetMinutes};
    QString error;
    const std::optional<PolicyOptions::Settings> options =
        PolicyOptions::GetSettingsOr(m_context.connection, defaults, &error);
    // When the options cannot be read, the boxes keep their initial values and the error is kept,
    // so that `save` refuses an audited policy instead of overwriting the options row.
    if (!options) {
        m_optionsUnread = error;
        return;
    }
    OptionsDaysEdit->setText(QString::number(options->days()));
    OptionsHoursEdit->setText(QString::number(options->hours()));
    // The reset minutes are kept as text because `save` writes them back together with the
    // clean-up period.
    m_resetMinutes = QString::number(options->resetMinutes);
}

void TSecEditForm::showSettings(const Period &period)
{
    // `TSecAtr::of` casts without a check; every period of this form is created by
    // `TSecAtr::DefaultSettings`, through `defaultSettings`.
    const TSecAtr &settings = TSecAtr::of(period);
    (settings.allowAccess ? AllowODBC : ExcludeOdbc)->setChecked(true);
    ProxyUser->setEditText(settings.proxyUser.toUpper());
    AuditCheckBox->setChecked(settings.auditOperations);
    // Refreshes the enabled and shown widgets for the period just shown; this also calls
    // `changed()`.
    AllowODBCClick();
}

void TSecEditForm::storeSettings(Period &period) const
{
    TSecAtr &settings = TSecAtr::of(period);
    settings.allowAccess = AllowODBC->isChecked();
    // Trimmed and upper-cased, so " qsecofr " is stored as "QSECOFR".
    settings.proxyUser = ProxyUser->currentText().trimmed().toUpper();
    settings.auditOperations = AuditCheckBox->isChecked();
}

PeriodList::Factory TSecEditForm::defaultSettings() const
{
    // The factory the period list uses for each new period.
    return &TSecAtr::DefaultSettings;
}

void TSecEditForm::AllowODBCClick()
{
    changed();
    const bool allow = AllowODBC->isChecked();
    AuthorityGroup->setEnabled(allow);
    AuditCheckBox->setEnabled(allow);
    // Allowing a connection hides the port option and unchecks it, so the port grid never stays up
    // while AllowODBC is checked.
    SpecifiedPorts->setVisible(!allow);
    if (allow)
        SpecifiedPorts->setChecked(false);
    showPortsOrInterfaces();
    // The days and hours follow the audit box's check state, even while the audit box itself is
    // disabled.
    OptionsDaysEdit->setEnabled(AuditCheckBox->isChecked());
    OptionsHoursEdit->setEnabled(AuditCheckBox->isChecked());
}

// The port grid stands in for the interface list while ports are specified.
void TSecEditForm::showPortsOrInterfaces()
{
    XStringGrid1->setVisible(SpecifiedPorts->isChecked());
    Interfaces->setVisible(!SpecifiedPorts->isChecked());
}

QIcon TSecEditForm::chosenIcon() const
{
    return ProfileImages::icon(ProfileImages::User);
}

QString TSecEditForm::selectStatement(const QString &profile) const
{
    return PolicyStatements::select(profile);
}

RetrievedPeriods TSecEditForm::readPolicy(const TBsResults &results)
{
    const RetrievedPolicy policy = PolicyRows::read(PolicyRows::fromResults(results));
    // Ports are kept by exit type, for `markInterface` and `policyShown` to use once the policy is
    // shown.
    m_retrievedPorts = policy.ports;
    return policy;
}

// Every port cell shows the retrieved policy's port, *ALL (0) where its rows name none:
// a port left from the policy shown before would spare that port at the next save.
void TSecEditForm::markInterface(int row, bool marked)
{
    PolicyEditForm::markInterface(row, marked);
    XStringGrid1->item(row, 1)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    // An exit type with no retrieved port gets "0", overwriting whatever port the row held before.
    XStringGrid1->item(row, 0)->setText(m_retrievedPorts.value(m_exitTypes.at(row), QStringLiteral("0")));
}

// A row with a port means "Exclude access to the system" with specified ports. The
// ports are shown with the first period that excludes: a period that allows keeps its
// own setting, which the form would otherwise store into it as an exclusion. A policy
// without ports is shown without them: the ports of the policy retrieved before would
// otherwise narrow its exclusions to those ports at the next save.
void TSecEditForm::policyShown(const RetrievedPeriods &)
{
    if (m_retrievedPorts.isEmpty()) {
        SpecifiedPorts->setChecked(false);
        showPortsOrInterfaces();
        return;
    }
    const auto excludes = std::find_if(m_periods.cbegin(), m_periods.cend(),
                                       [](const Period &period) { return !TSecAtr::of(period).allowAccess; });
    // With no excluding period, the port setting is left as it is.
    if (excludes == m_periods.cend())
        return;
    // The tree rows are taken to follow the order of `m_periods`, so the period's position selects
    // its row.
    TimeList->setCurrentItem(TimeList->topLevelItem(int(excludes - m_periods.cbegin())));
    SpecifiedPorts->setChecked(true);
    // `AllowODBCClick` unchecks `SpecifiedPorts` whenever `AllowODBC` is checked, so the ports
    // stay on screen only if the form now shows the excluding period.
    AllowODBCClick();
}

PolicyDraft TSecEditForm::draft() const
{
    PolicyDraft draft;
    draft.profiles = chosenProfiles();
    draft.periods = m_periods;
    draft.specifiedPorts = SpecifiedPorts->isChecked();
    // Row i of `m_exitTypes`, of the interface list and of the port grid must describe the same
    // interface.
    for (int row = 0; row < m_exitTypes.size(); ++row) {
        // The mark comes from whichever widget is in use, the grid's column 1 with specified ports
        // or the list otherwise, while the port always comes from grid column 0.
        const bool chosen = draft.specifiedPorts ? XStringGrid1->item(row, 1)->checkState() == Qt::Checked
                                                 : Interfaces->item(row)->checkState() == Qt::Checked;
        draft.interfaces << PolicyInterface{m_exitTypes.at(row), chosen, XStringGrid1->item(row, 0)->text()};
    }
    return draft;
}

QStringList TSecEditForm::chosenExitTypes() const
{
    QStringList exitTypes;
    // Builds a full draft and keeps only the exit types whose mark is set, in row order.
    for (const PolicyInterface &interface : draft().interfaces) {
        if (interface.chosen)
            exitTypes << interface.exitType;
    }
    return exitTypes;
}

bool TSecEditForm::save()
{
    std::optional<PolicySaver::Cleanup> cleanup;
    // An unaudited policy passes no clean-up, so an options read failure blocks only audited
    // saves.
    if (AuditCheckBox->isChecked()) {
        // The clean-up period is stored with the job-reset minutes in one row, rewritten
        // whole: a row that could not be read is not overwritten.
        if (!m_optionsUnread.isEmpty()) {
            Dialogs::showMessage(QStringLiteral("The policies were not saved: an audited policy stores its clean-up "
                                                "period in YKRVOPT, whose options could not be read.\n\n")
                                 + m_optionsUnread);
            return false;
        }
        // The days and hours go to the saver as the raw text of the boxes.
        cleanup = PolicySaver::Cleanup{OptionsDaysEdit->text(), OptionsHoursEdit->text(), m_resetMinutes};
    }
    return PolicySaver::SaveSettings(m_context.connection, draft(), cleanup);
}

void TSecEditForm::done(int result)
{
    // However it closes, the dialog remembers which profiles its tree showed.
    Registry key;
    // Writes nothing when the key cannot be opened; the dialog still closes.
    if (key.openKey(FamilyKey::path(), true))
        key.writeString(subsetValue, GroupsOnly->isChecked() ? QStringLiteral("*GROUP") : QStringLiteral("*USER"));
    QDialog::done(result);
}
