/*
 * Base dialog for the policy editors: a tree of host profiles with a list of chosen ones, a list
 * of time periods, pages of settings, and OK, Cancel and Apply buttons. The per-editor parts come
 * through methods such as defaultSettings, showSettings, storeSettings, selectStatement,
 * readPolicy and save. m_periods holds every period's settings, and m_shownPeriod is the row whose
 * settings the pages show; UpdateTimeSettings copies the pages back into that period before the
 * selection changes, before the periods are edited and before a save. m_loading is set while the
 * code fills controls, so changed() does not enable Apply for those changes.
 */
#include "clientshell/policies/PolicyEditForm.h"

#include "clientshell/policies/PolicyRowReader.h"
#include "clientshell/policies/PolicySql.h"
#include "clientshell/policies/TTimeForm.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss AP"));
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    return namedButton(QString::fromLatin1(name), caption, parent);
}

} // namespace

PolicyEditForm::PolicyEditForm(ToolContext context, QWidget *parent) : QDialog(parent), m_context(std::move(context))
{
}

PolicyEditForm::~PolicyEditForm()
{
    // The editor's hooks are gone once its own destructor has run: the list must not
    // call them while the dialog's children are taken down.
    if (TimeList)
        TimeList->disconnect(this);
}

QHBoxLayout *PolicyEditForm::createProfileLists(QGroupBox *group, const ProfileControls &controls)
{
    // Extended selection lets several profiles be added or removed at once.
    ProfTree = namedWidget(new QTreeWidget(group), QStringLiteral("ProfTree"));
    ProfTree->setHeaderLabel(controls.treeHeader);
    ProfTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelectedUsers = namedWidget(new QListWidget(group), QStringLiteral("SelectedUsers"));
    SelectedUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *add = button(controls.addButton, QStringLiteral("Add >>"), group);
    auto *remove = button("Button7", QStringLiteral("<< Remove"), group);
    auto *retrieve = button(controls.retrieveButton, controls.retrieveCaption, group);
    // The Add button and a double-click in the tree both add; Remove, a double-click in the chosen
    // list and the space key (through the event filter) all remove.
    connect(add, &QPushButton::clicked, this, &PolicyEditForm::Button4Click);
    connect(ProfTree, &QTreeWidget::itemDoubleClicked, this, &PolicyEditForm::Button4Click);
    connect(remove, &QPushButton::clicked, this, &PolicyEditForm::Button7Click);
    connect(SelectedUsers, &QListWidget::itemDoubleClicked, this, &PolicyEditForm::Button7Click);
    SelectedUsers->installEventFilter(this);
    connect(retrieve, &QPushButton::clicked, this, &PolicyEditForm::Button3Click);
    connect(ProfTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // A group's members, asked of the host when it is first opened.
        if (node->childCount() == 0 && node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
            addMembers(node);
    });
    // Column of buttons between the lists, with stretches above and below to center them.
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addWidget(retrieve);
    middle->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(ProfTree);
    lists->addLayout(middle);
    return lists;
}

QGroupBox *PolicyEditForm::createPeriods(const char *editButton)
{
    auto *group = new QGroupBox(QStringLiteral(" Time periods "), this);
    TimeList = namedWidget(new QTreeWidget(group), QStringLiteral("TimeList"));
    TimeList->setHeaderLabels({QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Day")});
    TimeList->setRootIsDecorated(false);
    auto *edit = button(editButton, QStringLiteral("Edit time periods"), group);
    connect(edit, &QPushButton::clicked, this, &PolicyEditForm::Button2Click);
    // Changing the current row first stores the pages into the period shown so far, and then shows
    // the new period.
    connect(TimeList, &QTreeWidget::currentItemChanged, this, &PolicyEditForm::TimeListChange);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(TimeList);
    layout->addWidget(edit);
    return group;
}

QHBoxLayout *PolicyEditForm::createButtons()
{
    auto *okButton = button("Button1", QStringLiteral("OK"), this);
    auto *cancel = button("Button6", QStringLiteral("Cancel"), this);
    // Kept as a member: its enabled state marks unsaved changes, and ApplyClick and Button1Click
    // read it.
    Apply = button("Apply", QStringLiteral("Apply"), this);
    connect(okButton, &QPushButton::clicked, this, &PolicyEditForm::Button1Click);
    // Cancel rejects directly, so unsaved edits are discarded without asking.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Apply, &QPushButton::clicked, this, &PolicyEditForm::ApplyClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    buttons->addWidget(Apply);
    return buttons;
}

void PolicyEditForm::layOut(QWidget *profiles, QWidget *periods, QHBoxLayout *buttons, QWidget *pages)
{
    auto *top = new QHBoxLayout;
    // Profiles take three parts of the width and periods two; the top row takes three parts of the
    // height and the pages two.
    top->addWidget(profiles, 3);
    top->addWidget(periods, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 3);
    layout->addWidget(pages, 2);
    layout->addLayout(buttons);
}

void PolicyEditForm::showDefaultPeriod()
{
    // A single period covering the whole day (00:00:00 to 23:59:59, "All"), with settings made by
    // calling what defaultSettings returns.
    m_periods = {Period{QTime(0, 0), QTime(23, 59, 59), QStringLiteral("All"), defaultSettings()()}};
    showPeriods(0);
}

void PolicyEditForm::changed()
{
    // Controls filled by code run with m_loading set, so only the user's edits enable Apply.
    if (!m_loading)
        Apply->setEnabled(true);
}

void PolicyEditForm::LoadDrivers()
{
    const std::unique_ptr<TBsResults> results = HostQuery::select(
        m_context.connection, QStringLiteral("SELECT * FROM YKEXIT WHERE EXITSHOW = 'Y' ORDER BY DESC"));
    // Checking each new item would otherwise reach changed() and enable Apply.
    m_loading = true;
    // A failed query gives no results and leaves the interface list empty.
    const int count = results ? results->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        const QString description = results->GetValue(QStringLiteral("DESC"), row).trimmed();
        // m_exitTypes keeps the same order as the rows of Interfaces; markInterface and
        // Button3Click rely on row n of one matching entry n of the other.
        m_exitTypes << results->GetValue(QStringLiteral("EXITTYPE"), row).trimmed();
        auto *line = new QListWidgetItem(description, Interfaces);
        // New interfaces start checked.
        line->setCheckState(Qt::Checked);
        interfaceAdded(row, description);
    }
    m_loading = false;
}

void PolicyEditForm::interfaceAdded(int, const QString &)
{
}

QVBoxLayout *PolicyEditForm::createMarkAllButtons(QWidget *parent, const char *clearName, const char *setName)
{
    auto *clearAll = button(clearName, QStringLiteral("Clear all"), parent);
    auto *setAll = button(setName, QStringLiteral("Set all"), parent);
    connect(clearAll, &QPushButton::clicked, this, [this] { markAllInterfaces(false); });
    connect(setAll, &QPushButton::clicked, this, [this] { markAllInterfaces(true); });
    auto *marks = new QVBoxLayout;
    marks->addWidget(clearAll);
    marks->addWidget(setAll);
    marks->addStretch();
    return marks;
}

void PolicyEditForm::markAllInterfaces(bool marked)
{
    // The earlier flag is restored instead of cleared, so a call made while loading keeps the
    // loading state.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (int row = 0; row < Interfaces->count(); ++row) {
        // Disabled interfaces keep their check state.
        if (Interfaces->item(row)->flags() & Qt::ItemIsEnabled)
            Interfaces->item(row)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = wasLoading;
}

void PolicyEditForm::showPeriods(int selected)
{
    m_loading = true;
    // Reset before clearing: the clear changes the current item, and TimeListChange must not store
    // the pages into a period at an old index of the replaced list.
    m_shownPeriod = -1;
    TimeList->clear();
    for (const Period &period : std::as_const(m_periods))
        new QTreeWidgetItem(TimeList, {timeText(period.start), timeText(period.end), period.day});
    m_loading = false;
    // A row out of range, such as 0 when there are no periods, leaves no row selected and the
    // pages as they were.
    if (selected >= 0 && selected < m_periods.size())
        TimeList->setCurrentItem(TimeList->topLevelItem(selected));
}

void PolicyEditForm::TimeListChange()
{
    // Must come before m_shownPeriod is updated, so the edits go to the period that was shown.
    UpdateTimeSettings();
    const int row = TimeList->currentItem() ? TimeList->indexOfTopLevelItem(TimeList->currentItem()) : -1;
    m_shownPeriod = row;
    // A period without settings data is not shown; the pages keep what they show.
    if (row < 0 || !m_periods.at(row).data)
        return;
    const bool wasLoading = m_loading;
    m_loading = true;
    showSettings(m_periods.at(row));
    m_loading = wasLoading;
}

void PolicyEditForm::UpdateTimeSettings()
{
    // Nothing is stored when no period is shown, the index is stale, or the period has no data.
    if (m_shownPeriod < 0 || m_shownPeriod >= m_periods.size() || !m_periods.at(m_shownPeriod).data)
        return;
    storeSettings(m_periods[m_shownPeriod]);
}

void PolicyEditForm::chooseProfile(const QString &profile)
{
    QList<QListWidgetItem *> found = SelectedUsers->findItems(profile, Qt::MatchExactly);
    // An existing entry is reused, so a profile is never listed twice.
    QListWidgetItem *item = found.isEmpty() ? new QListWidgetItem(chosenIcon(), profile, SelectedUsers) : found.first();
    // It becomes the only selected item and the current one, which Button3Click retrieves.
    SelectedUsers->clearSelection();
    item->setSelected(true);
    SelectedUsers->setCurrentItem(item);
}

void PolicyEditForm::Button4Click()
{
    const QList<QTreeWidgetItem *> chosen = ProfTree->selectedItems();
    if (chosen.isEmpty())
        return;
    for (const QTreeWidgetItem *node : chosen) {
        // Names are compared exactly; profiles already chosen are skipped.
        if (SelectedUsers->findItems(node->text(0), Qt::MatchExactly).isEmpty())
            new QListWidgetItem(node->icon(0), node->text(0), SelectedUsers);
    }
    // Apply is enabled even when every chosen profile was already listed.
    Apply->setEnabled(true);
}

// The space key in the chosen profiles removes the selected ones, as "<< Remove" does.
bool PolicyEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SelectedUsers && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        Button7Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PolicyEditForm::Button7Click()
{
    qDeleteAll(SelectedUsers->selectedItems());
    // With no profile left there is nothing to save, so Apply is disabled.
    if (SelectedUsers->count() == 0)
        Apply->setEnabled(false);
}

void PolicyEditForm::Button2Click()
{
    // Editing periods needs at least one chosen profile.
    if (SelectedUsers->count() == 0) {
        Dialogs::showMessage(QStringLiteral("You must select a profile first."));
        return;
    }
    // The time form edits m_periods in place, so the settings shown on the pages must be stored
    // into it first.
    UpdateTimeSettings();
    // Enabled before the form opens, so Apply stays enabled even if the form is cancelled.
    Apply->setEnabled(true);
    TTimeForm periods(this, &m_periods, defaultSettings());
    Dialogs::execModal(&periods);
    // The list may have changed, so it is rebuilt and the first row is selected.
    showPeriods(0);
}

void PolicyEditForm::Button3Click()
{
    // Retrieves the policy of the current chosen profile only, not of every chosen one.
    const QListWidgetItem *current = SelectedUsers->currentItem();
    if (!current)
        return;
    const QString profile = current->text();
    if (const QString problem = PolicySql::profileProblem(profile); !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return;
    }
    const std::unique_ptr<TBsResults> results = HostQuery::select(m_context.connection, selectStatement(profile));
    // No rows, or a policy read as empty, leaves the dialog as it was, without a message.
    if (!results || results->rowCount() == 0)
        return;
    const RetrievedPeriods policy = readPolicy(*results);
    if (policy.isEmpty())
        return;
    m_loading = true;
    // An interface is checked only if the retrieved policy names its exit type.
    for (int row = 0; row < m_exitTypes.size(); ++row)
        markInterface(row, policy.interfaces.contains(m_exitTypes.at(row)));
    m_loading = false;
    // Keeps the pages' old contents from being stored into the replaced periods.
    m_shownPeriod = -1;
    m_periods = policy.periods;
    showPeriods(0);
    policyShown(policy);
    // A period left out is lost at the next save: say so before the user edits.
    for (const QString &problem : policy.problems)
        Dialogs::showMessage(problem);
    // Shown after any problems, once the retrieved policy is on screen.
    if (const QString warning = PolicyRowReader::differingWarning(policy); !warning.isEmpty())
        Dialogs::showMessage(warning);
}

void PolicyEditForm::markInterface(int row, bool marked)
{
    Interfaces->item(row)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

QStringList PolicyEditForm::chosenProfiles() const
{
    QStringList profiles;
    for (int row = 0; row < SelectedUsers->count(); ++row)
        profiles << SelectedUsers->item(row)->text();
    return profiles;
}

bool PolicyEditForm::readyToSave() const
{
    // Checks that there are chosen profiles and chosen exit types; the message comes from
    // PolicySql.
    if (const QString missing = PolicySql::choiceMissing(chosenProfiles(), chosenExitTypes()); !missing.isEmpty()) {
        Dialogs::showMessage(missing);
        return false;
    }
    return true;
}

void PolicyEditForm::ApplyClick()
{
    // Also called from Button1Click; a disabled Apply means nothing is unsaved.
    if (!Apply->isEnabled() || !readyToSave())
        return;
    // The pages' edits of the shown period must reach m_periods before save reads it.
    UpdateTimeSettings();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = save();
    QApplication::restoreOverrideCursor();
    // Apply stays enabled after a failed save, so the changes are still marked unsaved.
    if (saved)
        Apply->setEnabled(false);
}

void PolicyEditForm::Button1Click()
{
    // Checked even when nothing is unsaved, so OK needs a valid choice of profiles and interfaces
    // before it closes the dialog.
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
