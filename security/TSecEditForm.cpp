#include "security/TSecEditForm.h"

#include "clientshell/policies/PolicyOptions.h"
#include "clientshell/policies/PolicyText.h"
#include "clientshell/policies/TTimeForm.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/HostQuery.h"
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

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss AP"));
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

TSecEditForm::TSecEditForm(ToolContext context, QWidget *parent) : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("SecEditForm"));
    setWindowTitle(QStringLiteral("Edit ardova/SECURITY policy"));
    resize(760, 500);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *top = new QHBoxLayout;
    top->addWidget(createProfiles(), 3);
    top->addWidget(createPeriods(), 2);
    auto *okButton = button("Button1", QStringLiteral("OK"), this);
    auto *cancel = button("Button6", QStringLiteral("Cancel"), this);
    Apply = button("Apply", QStringLiteral("Apply"), this);
    connect(okButton, &QPushButton::clicked, this, &TSecEditForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Apply, &QPushButton::clicked, this, &TSecEditForm::ApplyClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    buttons->addWidget(Apply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(createPages(), 2);
    layout->addLayout(buttons);

    Registry key;
    key.openKey(FamilyKey::path(), true);
    GroupsOnly->setChecked(key.readString(subsetValue, QStringLiteral("*USER")) == QLatin1String("*GROUP"));
    LoadUsers();
    LoadDrivers();
    m_periods = {Period{QTime(0, 0), QTime(23, 59, 59), QStringLiteral("All"), TSecAtr::DefaultSettings()}};
    showPeriods(0);
    loadOptions();
    Apply->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

QWidget *TSecEditForm::createProfiles()
{
    auto *group = new QGroupBox(QStringLiteral(" Profiles "), this);
    GroupsOnly = new QCheckBox(QStringLiteral("Show group profiles only"), group);
    GroupsOnly->setObjectName(QStringLiteral("GroupsOnly"));
    ProfTree = new QTreeWidget(group);
    ProfTree->setObjectName(QStringLiteral("ProfTree"));
    ProfTree->setHeaderLabel(QStringLiteral("User profiles"));
    ProfTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ProfTree->setMinimumWidth(150);
    SelectedUsers = new QListWidget(group);
    SelectedUsers->setObjectName(QStringLiteral("SelectedUsers"));
    SelectedUsers->setSortingEnabled(true);
    SelectedUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelectedUsers->setMinimumWidth(120);
    auto *add = button("Button2", QStringLiteral("Add >>"), group);
    auto *remove = button("Button7", QStringLiteral("<< Remove"), group);
    auto *retrieve = button("Button4", QStringLiteral("Retrieve policies"), group);
    connect(GroupsOnly, &QCheckBox::clicked, this, &TSecEditForm::GroupsOnlyClick);
    connect(add, &QPushButton::clicked, this, &TSecEditForm::Button4Click);
    connect(ProfTree, &QTreeWidget::itemDoubleClicked, this, &TSecEditForm::Button4Click);
    connect(remove, &QPushButton::clicked, this, &TSecEditForm::Button7Click);
    connect(SelectedUsers, &QListWidget::itemDoubleClicked, this, &TSecEditForm::Button7Click);
    connect(retrieve, &QPushButton::clicked, this, &TSecEditForm::Button3Click);
    connect(ProfTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (node->childCount() > 0 || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
            return;
        // A group's members, asked of the host when it is first opened.
        for (const auto &[profile, isGroup] : PolicyText::listUsers(node->text(0))) {
            auto *member = new QTreeWidgetItem(node, {profile});
            member->setIcon(0, ProfileImages::forProfile(isGroup));
        }
    });
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addWidget(retrieve);
    middle->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(ProfTree);
    lists->addLayout(middle);
    lists->addWidget(SelectedUsers);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(GroupsOnly);
    layout->addLayout(lists);
    return group;
}

QWidget *TSecEditForm::createPeriods()
{
    auto *group = new QGroupBox(QStringLiteral(" Time periods "), this);
    TimeList = new QTreeWidget(group);
    TimeList->setObjectName(QStringLiteral("TimeList"));
    TimeList->setHeaderLabels({QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Day")});
    TimeList->setRootIsDecorated(false);
    TimeList->setColumnWidth(0, 88);
    TimeList->setColumnWidth(1, 88);
    TimeList->setMinimumWidth(290);
    auto *edit = button("Button3", QStringLiteral("Edit time periods"), group);
    connect(edit, &QPushButton::clicked, this, &TSecEditForm::Button2Click);
    connect(TimeList, &QTreeWidget::currentItemChanged, this, &TSecEditForm::TimeListChange);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Time of day"), group));
    layout->addWidget(TimeList);
    layout->addWidget(edit);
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

void TSecEditForm::changed()
{
    if (!m_loading)
        Apply->setEnabled(true);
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

void TSecEditForm::GroupsOnlyClick()
{
    LoadUsers();
}

void TSecEditForm::LoadDrivers()
{
    const std::unique_ptr<TBsResults> results =
        HostQuery::select(QStringLiteral("SELECT * FROM YKEXIT WHERE EXITSHOW = 'Y' ORDER BY DESC"));
    m_loading = true;
    const int count = results ? results->rowCount() : 0;
    XStringGrid1->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const QString description = results->GetValue(QStringLiteral("DESC"), row).trimmed();
        m_exitTypes << results->GetValue(QStringLiteral("EXITTYPE"), row).trimmed();
        auto *line = new QListWidgetItem(description, Interfaces);
        line->setCheckState(Qt::Checked);
        XStringGrid1->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
        auto *mark = new QTableWidgetItem;
        mark->setCheckState(Qt::Checked);
        XStringGrid1->setItem(row, 1, mark);
        auto *name = new QTableWidgetItem(description);
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        XStringGrid1->setItem(row, 2, name);
    }
    m_loading = false;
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

void TSecEditForm::showPeriods(int selected)
{
    m_loading = true;
    m_shownPeriod = -1;
    TimeList->clear();
    for (const Period &period : std::as_const(m_periods))
        new QTreeWidgetItem(TimeList, {timeText(period.start), timeText(period.end), period.day});
    m_loading = false;
    if (selected >= 0 && selected < m_periods.size())
        TimeList->setCurrentItem(TimeList->topLevelItem(selected));
}

void TSecEditForm::TimeListChange()
{
    UpdateTimeSettings();
    const int row = TimeList->currentItem() ? TimeList->indexOfTopLevelItem(TimeList->currentItem()) : -1;
    m_shownPeriod = row;
    if (row < 0 || !m_periods.at(row).data)
        return;
    const TSecAtr &settings = TSecAtr::of(m_periods.at(row));
    const bool wasLoading = m_loading;
    m_loading = true;
    (settings.allowAccess ? AllowODBC : ExcludeOdbc)->setChecked(true);
    ProxyUser->setEditText(settings.proxyUser.toUpper());
    AuditCheckBox->setChecked(settings.auditOperations);
    AllowODBCClick();
    m_loading = wasLoading;
}

void TSecEditForm::UpdateTimeSettings()
{
    if (m_shownPeriod < 0 || m_shownPeriod >= m_periods.size() || !m_periods.at(m_shownPeriod).data)
        return;
    TSecAtr &settings = TSecAtr::of(m_periods[m_shownPeriod]);
    settings.allowAccess = AllowODBC->isChecked();
    settings.proxyUser = ProxyUser->currentText().trimmed().toUpper();
    settings.auditOperations = AuditCheckBox->isChecked();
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

void TSecEditForm::chooseProfile(const QString &profile)
{
    QList<QListWidgetItem *> found = SelectedUsers->findItems(profile, Qt::MatchExactly);
    QListWidgetItem *item = found.isEmpty()
        ? new QListWidgetItem(ProfileImages::icon(ProfileImages::User), profile, SelectedUsers)
        : found.first();
    SelectedUsers->clearSelection();
    item->setSelected(true);
    SelectedUsers->setCurrentItem(item);
}

void TSecEditForm::Button4Click()
{
    const QList<QTreeWidgetItem *> chosen = ProfTree->selectedItems();
    if (chosen.isEmpty())
        return;
    for (const QTreeWidgetItem *node : chosen) {
        if (SelectedUsers->findItems(node->text(0), Qt::MatchExactly).isEmpty())
            new QListWidgetItem(node->icon(0), node->text(0), SelectedUsers);
    }
    Apply->setEnabled(true);
}

void TSecEditForm::Button7Click()
{
    qDeleteAll(SelectedUsers->selectedItems());
    if (SelectedUsers->count() == 0)
        Apply->setEnabled(false);
}

void TSecEditForm::Button2Click()
{
    if (SelectedUsers->count() == 0) {
        Dialogs::showMessage(QStringLiteral("You must select a profile first."));
        return;
    }
    UpdateTimeSettings();
    Apply->setEnabled(true);
    TTimeForm periods(this, &m_periods, &TSecAtr::DefaultSettings);
    Dialogs::execModal(&periods);
    showPeriods(0);
}

void TSecEditForm::Button3Click()
{
    const QListWidgetItem *current = SelectedUsers->currentItem();
    if (!current)
        return;
    const QString profile = current->text();
    if (const QString problem = PolicyStatements::profileProblem(profile); !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return;
    }
    const std::unique_ptr<TBsResults> results = HostQuery::select(PolicyStatements::select(profile));
    if (!results || results->rowCount() == 0)
        return;
    const RetrievedPolicy policy = PolicyRows::read(PolicyRows::fromResults(*results));
    if (policy.isEmpty())
        return;
    m_loading = true;
    for (int row = 0; row < m_exitTypes.size(); ++row) {
        const bool marked = policy.interfaces.contains(m_exitTypes.at(row));
        Interfaces->item(row)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
        XStringGrid1->item(row, 1)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
        if (policy.ports.contains(m_exitTypes.at(row)))
            XStringGrid1->item(row, 0)->setText(policy.ports.value(m_exitTypes.at(row)));
    }
    m_loading = false;
    m_shownPeriod = -1;
    m_periods = policy.periods;
    showPeriods(0);
    if (policy.excludesWithPorts()) {
        ExcludeOdbc->setChecked(true);
        SpecifiedPorts->setChecked(true);
        AllowODBCClick();
    }
    if (const QString warning = PolicyRows::differingWarning(policy); !warning.isEmpty())
        Dialogs::showMessage(warning);
}

PolicyDraft TSecEditForm::draft() const
{
    PolicyDraft draft;
    for (int row = 0; row < SelectedUsers->count(); ++row)
        draft.profiles << SelectedUsers->item(row)->text();
    draft.periods = m_periods;
    draft.specifiedPorts = SpecifiedPorts->isChecked();
    for (int row = 0; row < m_exitTypes.size(); ++row) {
        const bool chosen = draft.specifiedPorts ? XStringGrid1->item(row, 1)->checkState() == Qt::Checked
                                                 : Interfaces->item(row)->checkState() == Qt::Checked;
        draft.interfaces << PolicyInterface{m_exitTypes.at(row), chosen, XStringGrid1->item(row, 0)->text()};
    }
    return draft;
}

bool TSecEditForm::readyToSave() const
{
    const PolicyDraft pending = draft();
    if (std::none_of(pending.interfaces.begin(), pending.interfaces.end(),
                     [](const PolicyInterface &item) { return item.chosen; })) {
        Dialogs::showMessage(QStringLiteral("Select at least one interface under the Interfaces tab."));
        return false;
    }
    if (pending.profiles.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("You must select at least one profile first."));
        return false;
    }
    return true;
}

void TSecEditForm::ApplyClick()
{
    if (!Apply->isEnabled() || !readyToSave())
        return;
    UpdateTimeSettings();
    std::optional<PolicySaver::Cleanup> cleanup;
    if (AuditCheckBox->isChecked())
        cleanup = PolicySaver::Cleanup{OptionsDaysEdit->text(), OptionsHoursEdit->text(), m_resetMinutes};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = PolicySaver::SaveSettings(draft(), cleanup);
    QApplication::restoreOverrideCursor();
    if (saved)
        Apply->setEnabled(false);
}

void TSecEditForm::Button1Click()
{
    if (!readyToSave())
        return;
    if (Apply->isEnabled()) {
        ApplyClick();
        // A save that failed keeps the dialog open with its message shown.
        if (Apply->isEnabled())
            return;
    }
    accept();
}

void TSecEditForm::done(int result)
{
    // However it closes, the dialog remembers which profiles its tree showed.
    Registry key;
    if (key.openKey(FamilyKey::path(), true))
        key.writeString(subsetValue, GroupsOnly->isChecked() ? QStringLiteral("*GROUP") : QStringLiteral("*USER"));
    QDialog::done(result);
}
