/*
 * Implements the monitoring policy editor on top of PolicyEditForm, adding the TAudAtr settings
 * pages, the choice of profile subset and the *ONEWORLD configuration path. The constructor
 * restores the subset, the stored security location and the output-queue-libraries option from the
 * registry, loads profiles and interfaces, and leaves Apply disabled; done writes those three
 * values back. showSettings and storeSettings move one period's settings between the widgets and
 * its TAudAtr, and save hands the draft to AuditSaver. Choosing *ONEWORLD needs a security
 * location, taken from memory, from the host or from TJDESecurityTable, and limits the interfaces
 * to ODBC.
 */
#include "monitor/policies/TAudEditForm.h"

#include "clientshell/policies/PolicyText.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "monitor/oneworld/OneWorldCalls.h"
#include "monitor/oneworld/TJDESecurityTable.h"
#include "monitor/policies/AuditRows.h"
#include "monitor/policies/AuditSaver.h"
#include "monitor/policies/TAudAtr.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Registry value names under FamilyKey::path(), read in the constructor and written in done.
const QString subsetValue = QStringLiteral("MONITOR_USERSUBSET");
const QString locationValue = QStringLiteral("JDEOneWorldSecurityTableLocation");
const QString outqLibsValue = QStringLiteral("MONITOR_OUTQLIBS_ONLY");
const QString oneWorldSubset = QStringLiteral("*ONEWORLD");
// The interface OneWorld's database jobs come through: the host's ODBC exit, whatever
// its description says (hosts describe it in their own words).
const QString oneWorldExitType = QStringLiteral("ODBC");
const QString oneWorldInterface = QStringLiteral("IBM Client Access ODBC and Hit Optimized ODBC");
// The index order matches ComboBox1's items: all profiles, groups only, then the *ONEWORLD
// profiles.
const QStringList subsets = {QStringLiteral("*USER"), QStringLiteral("*GROUP"), oneWorldSubset};

} // namespace

TAudEditForm::TAudEditForm(ToolContext context, QWidget *parent) : PolicyEditForm(std::move(context), parent)
{
    setObjectName(QStringLiteral("AudEditForm"));
    setWindowTitle(QStringLiteral("Edit ardova/MONITOR Policies"));
    resize(780, 520);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *profiles = createProfiles();
    QWidget *periods = createPeriods("Button2");
    QHBoxLayout *buttons = createButtons();
    ResetOneWorld = namedWidget(new QPushButton(QStringLiteral("Reset OneWorld Configuration Info"), this), "Button8");
    connect(ResetOneWorld, &QPushButton::clicked, this, &TAudEditForm::ResetOneWorldClick);
    buttons->insertWidget(0, ResetOneWorld);
    layOut(profiles, periods, buttons, createPages());

    Registry key;
    key.openKey(FamilyKey::path(), true);
    m_oneWorldLocation = key.readString(locationValue);
    OutqLibsOnly->setChecked(key.readBool(outqLibsValue));
    Libq->ObjectSubtype = OutqLibsOnly->isChecked() ? QStringLiteral("*OUTQ") : QString();
    // m_loading keeps ComboBox1Change from reloading or prompting while the stored subset is
    // applied. A missing or unknown stored subset gives indexOf -1, which qMax turns into 0
    // (*USER).
    m_loading = true;
    ComboBox1->setCurrentIndex(qMax(0, int(subsets.indexOf(key.readString(subsetValue, subsets.first())))));
    m_loading = false;
    // ComboBox1Change was suppressed, so the reset button's visibility is set here.
    ResetOneWorld->setVisible(subset() == oneWorldSubset);
    LoadUsers();
    LoadDrivers();
    applyInterfaceRule();
    showDefaultPeriod();
    Apply->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

QWidget *TAudEditForm::createProfiles()
{
    auto *group = new QGroupBox(QStringLiteral(" Profiles "), this);
    ComboBox1 = namedWidget(new QComboBox(group), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("All profiles"), QStringLiteral("Groups only"), QStringLiteral("OneWorld profiles")});
    QHBoxLayout *lists = createProfileLists(
        group, {"Button4", "Button3", QStringLiteral("Retrieve settings"), QStringLiteral("Available profiles")});
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TAudEditForm::ComboBox1Change);
    auto *current = new QVBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current profiles"), group));
    current->addWidget(SelectedUsers);
    lists->addLayout(current);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(ComboBox1);
    layout->addLayout(lists);
    return group;
}

QWidget *TAudEditForm::createPages()
{
    auto *pages = namedWidget(new QTabWidget(this), "PageControl1");

    auto *activity = new QGroupBox(QStringLiteral("Tracking"), pages);
    AudConnect = namedWidget(new QCheckBox(QStringLiteral("Log connection information"), activity), "AudConnect");
    AudOpJl = namedWidget(new QCheckBox(QStringLiteral("Record interface requests (activity) in joblog"), activity), "AudOpJl");
    auto *activityLayout = new QVBoxLayout(activity);
    activityLayout->addWidget(AudConnect);
    activityLayout->addWidget(AudOpJl);
    pages->addTab(activity, QStringLiteral("Activity"));

    auto *accounting = new QGroupBox(QStringLiteral("Job accounting"), pages);
    AcgCde = namedWidget(new QLineEdit(QStringLiteral("*SAME"), accounting), "AcgCde");
    // Equals the 15-character limit AuditStatements checks before saving.
    AcgCde->setMaxLength(15);
    auto *accountingLayout = new QHBoxLayout(accounting);
    accountingLayout->addWidget(new QLabel(QStringLiteral("Accounting code:"), accounting));
    accountingLayout->addWidget(AcgCde);
    pages->addTab(accounting, QStringLiteral("Accounting"));

    auto *server = new QGroupBox(QStringLiteral("Joblog"), pages);
    Debug = namedWidget(new QCheckBox(QStringLiteral("Start debug (STRDBG) to collect additional joblog information."), server),
                  "Debug");
    Joblog = namedWidget(new QCheckBox(QStringLiteral("Create joblog for each connection"), server), "Joblog");
    Libq = namedWidget(new TBsObjCombo(server), "Libq");
    Outq = namedWidget(new TBsObjCombo(server), "Outq");
    for (TBsObjCombo *box : {Libq, Outq}) {
        box->setEditable(true);
        box->System = m_context.connection;
    }
    Libq->LibraryName = QStringLiteral("QSYS");
    Libq->ObjectType = QStringLiteral("*LIB");
    Libq->setEditText(QStringLiteral("*LIBL"));
    Outq->ObjectType = QStringLiteral("*OUTQ");
    // Outq starts by looking in *LIBL, matching Libq's starting text.
    Outq->LibraryName = QStringLiteral("*LIBL");
    Outq->setEditText(QStringLiteral("*USRPRF"));
    OutqLibsOnly = namedWidget(new QCheckBox(QStringLiteral("List libraries with output queues only (slower)"), server),
                         "OutqLibsOnly");
    auto *serverLayout = new QVBoxLayout(server);
    serverLayout->addWidget(Debug);
    serverLayout->addWidget(Joblog);
    auto *queue = new QHBoxLayout;
    queue->addWidget(new QLabel(QStringLiteral("Output queue library:"), server));
    queue->addWidget(Libq);
    queue->addWidget(new QLabel(QStringLiteral("Output queue:"), server));
    queue->addWidget(Outq);
    serverLayout->addLayout(queue);
    serverLayout->addWidget(OutqLibsOnly);
    pages->addTab(server, QStringLiteral("Server"));

    auto *interfaces = new QGroupBox(QStringLiteral("Interfaces for settings"), pages);
    Interfaces = namedWidget(new QListWidget(interfaces), "Interfaces");
    auto *interfacesLayout = new QHBoxLayout(interfaces);
    interfacesLayout->addWidget(Interfaces);
    interfacesLayout->addLayout(createMarkAllButtons(interfaces, "Button9", "Button10"));
    pages->addTab(interfaces, QStringLiteral("Interface"));

    for (QCheckBox *box : {AudConnect, AudOpJl, Debug, Joblog})
        connect(box, &QCheckBox::clicked, this, &TAudEditForm::changed);
    connect(AcgCde, &QLineEdit::textEdited, this, &TAudEditForm::changed);
    connect(Outq, &TBsObjCombo::userChanged, this, &TAudEditForm::changed);
    connect(Outq->lineEdit(), &QLineEdit::editingFinished, this, &TAudEditForm::outputQueueLeft);
    // A library picked by the user points Outq at it, drops Outq's old items and resets it to
    // *USRPRF, so a queue from the previous library is not carried over.
    connect(Libq, &TBsObjCombo::userChanged, this, [this] {
        changed();
        Outq->LibraryName = Libq->currentText().trimmed().toUpper();
        Outq->clear();
        Outq->setEditText(QStringLiteral("*USRPRF"));
    });
    // Typing a library and leaving the field points Outq at it without clearing Outq.
    connect(Libq->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Outq->LibraryName = Libq->currentText().trimmed().toUpper(); });
    // The option changes which libraries Libq lists, so its items are dropped and it returns to
    // *LIBL; done saves the option.
    connect(OutqLibsOnly, &QCheckBox::clicked, this, [this] {
        Libq->ObjectSubtype = OutqLibsOnly->isChecked() ? QStringLiteral("*OUTQ") : QString();
        Libq->clear();
        Libq->setEditText(QStringLiteral("*LIBL"));
    });
    connect(Interfaces, &QListWidget::itemChanged, this, &TAudEditForm::changed);
    return pages;
}

QString TAudEditForm::subset() const
{
    // An index outside the list, such as -1 when nothing is selected, falls back to *USER.
    return subsets.value(ComboBox1->currentIndex(), subsets.first());
}

void TAudEditForm::outputQueueLeft()
{
    const QString text = Outq->currentText();
    // Empty text, or text that starts with a blank, is refused and replaced with *USRPRF.
    if (!text.isEmpty() && !text.startsWith(u' '))
        return;
    Dialogs::showMessage(QStringLiteral("You must select or enter a valid entry for the output queue drop down."));
    Outq->setEditText(QStringLiteral("*USRPRF"));
}

void TAudEditForm::addMembers(QTreeWidgetItem *group)
{
    // Members are listed with the "*ONEWORLD " subset while that subset is active, otherwise by
    // group name alone. Members that are groups get an expand indicator.
    const auto members = subset() == oneWorldSubset
                             ? PolicyText::listUsers(m_context.connection, QStringLiteral("*ONEWORLD "), group->text(0))
                             : PolicyText::listUsers(m_context.connection, group->text(0));
    for (const auto &[profile, isGroup] : members) {
        auto *child = new QTreeWidgetItem(group, {profile});
        if (isGroup)
            child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TAudEditForm::LoadUsers()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto profiles = PolicyText::listUsers(m_context.connection, subset());
    ProfTree->clear();
    // *PUBLIC is offered first for every subset except *ONEWORLD.
    if (subset() != oneWorldSubset)
        new QTreeWidgetItem(ProfTree, {QStringLiteral("*PUBLIC")});
    for (const auto &[profile, isGroup] : profiles) {
        auto *node = new QTreeWidgetItem(ProfTree, {profile});
        if (isGroup)
            node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Applied again because the subset may have changed since the interfaces were last marked.
    applyInterfaceRule();
    QApplication::restoreOverrideCursor();
}

// OneWorld policies are for the ODBC interface only.
void TAudEditForm::applyInterfaceRule()
{
    const bool oneWorld = subset() == oneWorldSubset;
    // m_loading is saved and restored rather than cleared, so a caller that already set it keeps
    // it set afterwards.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (int row = 0; row < Interfaces->count(); ++row) {
        QListWidgetItem *line = Interfaces->item(row);
        // A row counts as ODBC by its EXITTYPE, or otherwise by its description. Under *ONEWORLD,
        // ODBC rows are enabled and checked, and every other row is disabled and unchecked. Other
        // subsets enable every row and leave check states alone.
        const bool odbc = m_exitTypes.value(row) == oneWorldExitType || line->text() == oneWorldInterface;
        line->setFlags(oneWorld && !odbc ? line->flags() & ~Qt::ItemIsEnabled : line->flags() | Qt::ItemIsEnabled);
        if (oneWorld)
            line->setCheckState(odbc ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = wasLoading;
}

void TAudEditForm::ComboBox1Change()
{
    if (m_loading)
        return;
    // Hidden first, shown only for *ONEWORLD, and hidden again if the configuration is refused.
    ResetOneWorld->hide();
    if (subset() == oneWorldSubset) {
        ResetOneWorld->show();
        // Without a configuration the combo goes back to index 0 under m_loading, so this handler
        // is not entered again, and LoadUsers then loads that subset.
        if (!checkOneWorld()) {
            m_loading = true;
            ComboBox1->setCurrentIndex(0);
            m_loading = false;
            ResetOneWorld->hide();
        }
    }
    LoadUsers();
}

bool TAudEditForm::checkOneWorld()
{
    // Sources are tried in order: the location already held (from the registry or an earlier
    // dialog), then the host's stored configuration, then the dialog.
    if (!m_oneWorldLocation.isEmpty())
        return true;
    const QString stored = OneWorldCalls::checkConfiguration(m_context.connection);
    if (!stored.isEmpty()) {
        m_oneWorldLocation = stored;
        return true;
    }
    return configureOneWorld();
}

bool TAudEditForm::configureOneWorld()
{
    // The dialog writes into m_oneWorldLocation directly, and only when it is accepted.
    TJDESecurityTable dialog(this, m_context.connection, &m_oneWorldLocation);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted) {
        // A cancel while a location is already held keeps that location quietly; only a missing
        // location gets the message. Either way the result is false.
        if (m_oneWorldLocation.isEmpty())
            Dialogs::showMessage(QStringLiteral("You must configure OneWorld(R) user library list table location in "
                                                "order to define policies for OneWorld(R) users."));
        return false;
    }
    // Both of these results mean no security file was chosen, so the location is cleared and the
    // subset counts as not configured.
    if (m_oneWorldLocation == TJDESecurityTable::noCorrelation()
        || m_oneWorldLocation == TJDESecurityTable::noGroupProfile()) {
        m_oneWorldLocation.clear();
        return false;
    }
    // Otherwise the location is "LIBRARY/FILE", split at the first slash for the host call, whose
    // result decides success.
    return OneWorldCalls::configure(m_context.connection, m_oneWorldLocation.section(u'/', 0, 0),
                                    m_oneWorldLocation.section(u'/', 1));
}

void TAudEditForm::ResetOneWorldClick()
{
    // Asks first because the change reaches configuration shared by every user of the server; No
    // leaves everything as it was.
    if (Dialogs::messageDlg(QStringLiteral("This will set Quillantrex server configuration data and affect all "
                                           "ardova/Monitor users. Do you want to proceed?"),
                            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
        != Dialogs::Yes)
        return;
    // The result is not checked; the profile list is reloaded either way.
    configureOneWorld();
    LoadUsers();
}

void TAudEditForm::showSettings(const Period &period)
{
    const TAudAtr &settings = TAudAtr::of(period);
    AcgCde->setText(settings.accountingCode);
    AudConnect->setChecked(settings.logConnection);
    AudOpJl->setChecked(settings.requestsInJobLog);
    Debug->setChecked(settings.startDebug);
    Joblog->setChecked(settings.createJobLog);
    Libq->setEditText(settings.outputQueueLibrary);
    // Outq is pointed at the period's library before its text is set, so later lookups use that
    // library.
    Outq->LibraryName = settings.outputQueueLibrary;
    Outq->setEditText(settings.outputQueue);
}

void TAudEditForm::storeSettings(Period &period) const
{
    TAudAtr &settings = TAudAtr::of(period);
    // The accounting code is stored as typed, while queue and library are trimmed and upper-cased,
    // for example " qprint " becomes QPRINT.
    settings.accountingCode = AcgCde->text();
    settings.logConnection = AudConnect->isChecked();
    settings.requestsInJobLog = AudOpJl->isChecked();
    settings.startDebug = Debug->isChecked();
    settings.createJobLog = Joblog->isChecked();
    settings.outputQueue = Outq->currentText().trimmed().toUpper();
    settings.outputQueueLibrary = Libq->currentText().trimmed().toUpper();
}

PeriodList::Factory TAudEditForm::defaultSettings() const
{
    return &TAudAtr::DefaultSettings;
}

QString TAudEditForm::selectStatement(const QString &profile) const
{
    return AuditStatements::select(profile);
}

RetrievedPeriods TAudEditForm::readPolicy(const TBsResults &results)
{
    return AuditRows::read(AuditRows::fromResults(results));
}

AuditDraft TAudEditForm::draft() const
{
    return AuditDraft{chosenProfiles(), m_periods, chosenExitTypes()};
}

QStringList TAudEditForm::chosenExitTypes() const
{
    QStringList exitTypes;
    // m_exitTypes matches the Interfaces rows one for one; only checked rows contribute, in list
    // order.
    for (int row = 0; row < m_exitTypes.size(); ++row) {
        if (Interfaces->item(row)->checkState() == Qt::Checked)
            exitTypes << m_exitTypes.at(row);
    }
    return exitTypes;
}

bool TAudEditForm::save()
{
    return AuditSaver::SaveSettings(m_context.connection, draft());
}

void TAudEditForm::done(int result)
{
    Registry key;
    // The settings are written only when the key opens; the dialog closes with the result either
    // way.
    if (key.openKey(FamilyKey::path(), true)) {
        key.writeString(subsetValue, subset());
        key.writeString(locationValue, m_oneWorldLocation);
        key.writeBool(outqLibsValue, OutqLibsOnly->isChecked());
    }
    QDialog::done(result);
}
