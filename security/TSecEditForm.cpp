#include "security/TSecEditForm.h"

#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/PolicyText.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "security/PolicyRows.h"
#include "security/PolicySaver.h"
#include "security/PortCellDelegate.h"
#include "security/ProfileImages.h"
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

namespace {

const QString subsetValue = QStringLiteral("USERSUBSET");

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

TSecEditForm::TSecEditForm(ToolContext context, QWidget *parent) : PolicyEditForm(std::move(context), parent)
{
    setObjectName(QStringLiteral("SecEditForm"));
    setWindowTitle(QStringLiteral("Edit ardova/SECURITY policy"));
    resize(760, 500);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *profiles = createProfiles();
    QWidget *periods = createPeriods();
    QHBoxLayout *buttons = createButtons();
    layOut(profiles, periods, buttons, createPages());

    Registry key;
    key.openKey(FamilyKey::path(), true);
    GroupsOnly->setChecked(key.readString(subsetValue, QStringLiteral("*USER")) == QLatin1String("*GROUP"));
    LoadUsers();
    LoadDrivers();
    showDefaultPeriod();
    loadOptions();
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
    SelectedUsers->setSortingEnabled(true);
    SelectedUsers->setMinimumWidth(120);
    connect(GroupsOnly, &QCheckBox::clicked, this, &TSecEditForm::GroupsOnlyClick);
    lists->addWidget(SelectedUsers);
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
    static_cast<QVBoxLayout *>(group->layout())->insertWidget(0, new QLabel(QStringLiteral("Time of day"), group));
    return group;
}

QWidget *TSecEditForm::createPages()
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));

    auto *security = new QWidget(pages);
    AllowODBC = new QRadioButton(QStringLiteral("Allow connection"), security);
    AllowODBC->setObjectName(QStringLiteral("AllowODBC"));
    AllowODBC->setChecked(true);
    ExcludeOdbc = new QRadioButton(QStringLiteral("Exclude access to the system"), security);
    ExcludeOdbc->setObjectName(QStringLiteral("ExcludeOdbc"));
    SpecifiedPorts = new QCheckBox(QStringLiteral("Except on specified ports"), security);
    SpecifiedPorts->setObjectName(QStringLiteral("SpecifiedPorts"));
    SpecifiedPorts->hide();
    // The host's user profiles to pick from; a typed name is checked when saved.
    ProxyUser = new TBsObjCombo(security);
    ProxyUser->setObjectName(QStringLiteral("ProxyUser"));
    ProxyUser->System = ActiveSystem::connection();
    ProxyUser->LibraryName = QStringLiteral("QSYS");
    ProxyUser->ObjectType = QStringLiteral("*USRPRF");
    ProxyUser->lineEdit()->setMaxLength(10);
    ProxyUser->setEditText(QStringLiteral("*NONE"));
    auto *securityLayout = new QHBoxLayout(security);
    auto *access = new QVBoxLayout;
    access->addWidget(AllowODBC);
    access->addWidget(ExcludeOdbc);
    access->addWidget(SpecifiedPorts);
    securityLayout->addLayout(access);
    securityLayout->addWidget(new QLabel(QStringLiteral("Proxy user profile:"), security));
    securityLayout->addWidget(ProxyUser);
    pages->addTab(security, QStringLiteral("Security"));

    auto *audit = new QWidget(pages);
    AuditCheckBox = new QCheckBox(QStringLiteral("Record all operations in an audit file"), audit);
    AuditCheckBox->setObjectName(QStringLiteral("AuditCheckBox"));
    OptionsDaysEdit = new QLineEdit(QStringLiteral("7"), audit);
    OptionsDaysEdit->setObjectName(QStringLiteral("OptionsDaysEdit"));
    OptionsHoursEdit = new QLineEdit(QStringLiteral("0"), audit);
    OptionsHoursEdit->setObjectName(QStringLiteral("OptionsHoursEdit"));
    auto *auditLayout = new QHBoxLayout(audit);
    auditLayout->addWidget(AuditCheckBox);
    auditLayout->addWidget(new QLabel(QStringLiteral("Days:"), audit));
    auditLayout->addWidget(OptionsDaysEdit);
    auditLayout->addWidget(new QLabel(QStringLiteral("Hours:"), audit));
    auditLayout->addWidget(OptionsHoursEdit);
    pages->addTab(audit, QStringLiteral("Audit"));

    auto *interfaces = new QWidget(pages);
    Interfaces = new QListWidget(interfaces);
    Interfaces->setObjectName(QStringLiteral("Interfaces"));
    XStringGrid1 = new QTableWidget(0, 3, interfaces);
    XStringGrid1->setObjectName(QStringLiteral("XStringGrid1"));
    XStringGrid1->setHorizontalHeaderLabels({QStringLiteral("Port"), QString(), QStringLiteral("Interface")});
    XStringGrid1->horizontalHeader()->setStretchLastSection(true);
    XStringGrid1->setItemDelegateForColumn(0, new PortCellDelegate(XStringGrid1));
    XStringGrid1->hide();
    auto *interfacesLayout = new QHBoxLayout(interfaces);
    interfacesLayout->addWidget(Interfaces);
    interfacesLayout->addWidget(XStringGrid1);
    pages->addTab(interfaces, QStringLiteral("Interfaces"));

    for (QRadioButton *choice : {AllowODBC, ExcludeOdbc})
        connect(choice, &QRadioButton::clicked, this, &TSecEditForm::AllowODBCClick);
    connect(ProxyUser, &TBsObjCombo::userChanged, this, &TSecEditForm::AllowODBCClick);
    connect(AuditCheckBox, &QCheckBox::clicked, this, &TSecEditForm::AllowODBCClick);
    connect(SpecifiedPorts, &QCheckBox::clicked, this, [this] {
        XStringGrid1->setVisible(SpecifiedPorts->isChecked());
        Interfaces->setVisible(!SpecifiedPorts->isChecked());
        changed();
    });
    connect(Interfaces, &QListWidget::itemChanged, this, &TSecEditForm::changed);
    connect(XStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cell) {
        changed();
        if (m_loading || cell->column() != 0)
            return;
        bool isNumber = false;
        const int port = cell->text().trimmed().toInt(&isNumber);
        if (isNumber && port >= 0 && port <= 65535)
            return;
        Dialogs::showMessage(QStringLiteral("Invalid port value entered. Please specify a value between 1-65535. "
                                            "Defaulting to *ALL (0)."));
        cell->setText(QStringLiteral("0"));
    });
    for (QLineEdit *edit : {OptionsDaysEdit, OptionsHoursEdit})
        connect(edit, &QLineEdit::textEdited, this, &TSecEditForm::changed);
    return pages;
}

void TSecEditForm::LoadUsers()
{
    const auto profiles = PolicyText::listUsers(GroupsOnly->isChecked() ? QStringLiteral("*GROUP") : QStringLiteral("*USER"));
    ProfTree->clear();
    auto *everyone = new QTreeWidgetItem(ProfTree, {QStringLiteral("*PUBLIC")});
    everyone->setIcon(0, ProfileImages::icon(ProfileImages::Group));
    for (const auto &[profile, isGroup] : profiles) {
        auto *node = new QTreeWidgetItem(ProfTree, {profile});
        node->setIcon(0, ProfileImages::forProfile(isGroup));
        if (isGroup)
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TSecEditForm::addMembers(QTreeWidgetItem *group)
{
    for (const auto &[profile, isGroup] : PolicyText::listUsers(group->text(0))) {
        auto *member = new QTreeWidgetItem(group, {profile});
        member->setIcon(0, ProfileImages::forProfile(isGroup));
    }
}

void TSecEditForm::GroupsOnlyClick()
{
    LoadUsers();
}

void TSecEditForm::interfaceAdded(int row, const QString &description)
{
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
    QString error;
    const std::optional<PolicyOptions::Settings> options =
        PolicyOptions::GetSettings(ActiveSystem::connection(), &error);
    if (!options)
        return;
    OptionsDaysEdit->setText(QString::number(options->days()));
    OptionsHoursEdit->setText(QString::number(options->hours()));
    m_resetMinutes = QString::number(options->resetMinutes);
}

void TSecEditForm::showSettings(const Period &period)
{
    const TSecAtr &settings = TSecAtr::of(period);
    (settings.allowAccess ? AllowODBC : ExcludeOdbc)->setChecked(true);
    ProxyUser->setEditText(settings.proxyUser.toUpper());
    AuditCheckBox->setChecked(settings.auditOperations);
    AllowODBCClick();
}

void TSecEditForm::storeSettings(Period &period) const
{
    TSecAtr &settings = TSecAtr::of(period);
    settings.allowAccess = AllowODBC->isChecked();
    settings.proxyUser = ProxyUser->currentText().trimmed().toUpper();
    settings.auditOperations = AuditCheckBox->isChecked();
}

PeriodList::Factory TSecEditForm::defaultSettings() const
{
    return &TSecAtr::DefaultSettings;
}

void TSecEditForm::AllowODBCClick()
{
    changed();
    const bool allow = AllowODBC->isChecked();
    ProxyUser->setEnabled(allow);
    AuditCheckBox->setEnabled(allow);
    SpecifiedPorts->setVisible(!allow);
    if (allow)
        SpecifiedPorts->setChecked(false);
    XStringGrid1->setVisible(SpecifiedPorts->isChecked());
    Interfaces->setVisible(!SpecifiedPorts->isChecked());
    OptionsDaysEdit->setEnabled(AuditCheckBox->isChecked());
    OptionsHoursEdit->setEnabled(AuditCheckBox->isChecked());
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
    m_retrievedPorts = policy.ports;
    return policy;
}

void TSecEditForm::markInterface(int row, bool marked)
{
    PolicyEditForm::markInterface(row, marked);
    XStringGrid1->item(row, 1)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    if (m_retrievedPorts.contains(m_exitTypes.at(row)))
        XStringGrid1->item(row, 0)->setText(m_retrievedPorts.value(m_exitTypes.at(row)));
}

void TSecEditForm::policyShown(const RetrievedPeriods &)
{
    // A row with a port means "Exclude access to the system" with specified ports.
    if (!m_retrievedPorts.isEmpty()) {
        ExcludeOdbc->setChecked(true);
        SpecifiedPorts->setChecked(true);
        AllowODBCClick();
    }
}

PolicyDraft TSecEditForm::draft() const
{
    PolicyDraft draft;
    draft.profiles = chosenProfiles();
    draft.periods = m_periods;
    draft.specifiedPorts = SpecifiedPorts->isChecked();
    for (int row = 0; row < m_exitTypes.size(); ++row) {
        const bool chosen = draft.specifiedPorts ? XStringGrid1->item(row, 1)->checkState() == Qt::Checked
                                                 : Interfaces->item(row)->checkState() == Qt::Checked;
        draft.interfaces << PolicyInterface{m_exitTypes.at(row), chosen, XStringGrid1->item(row, 0)->text()};
    }
    return draft;
}

QStringList TSecEditForm::chosenExitTypes() const
{
    QStringList exitTypes;
    for (const PolicyInterface &interface : draft().interfaces) {
        if (interface.chosen)
            exitTypes << interface.exitType;
    }
    return exitTypes;
}

bool TSecEditForm::save()
{
    std::optional<PolicySaver::Cleanup> cleanup;
    if (AuditCheckBox->isChecked())
        cleanup = PolicySaver::Cleanup{OptionsDaysEdit->text(), OptionsHoursEdit->text(), m_resetMinutes};
    return PolicySaver::SaveSettings(draft(), cleanup);
}

void TSecEditForm::done(int result)
{
    // However it closes, the dialog remembers which profiles its tree showed.
    Registry key;
    if (key.openKey(FamilyKey::path(), true))
        key.writeString(subsetValue, GroupsOnly->isChecked() ? QStringLiteral("*GROUP") : QStringLiteral("*USER"));
    QDialog::done(result);
}
