/*
 * Dialog for editing per-profile operation privileges stored on the host, with a tree of user
 * profiles and a checkable list of privilege types. Check state carries meaning: partially checked
 * is "not loaded", checked is granted and unchecked is refused. ShowSettings reads one profile's
 * rows into the list, Apply rewrites each selected profile's rows from the list, and Remove
 * deletes them; each profile's statements run as one unit of work. Changes made by code go through
 * setState with signals blocked, so only the user's own clicks reach InterfacesClickCheck and
 * enable Apply.
 */
#include "clientshell/TPrivForm.h"

#include "clientshell/ShellWindow.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/UnitOfWork.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Indices into the tree's image list; the constructor sizes the list to hold both.
constexpr int userImage = 5;
constexpr int groupImage = 6;

QString deleteRows(const QString &profile)
{
    // Clears every privilege row of the profile. Apply runs it before the inserts, and Remove runs
    // it alone.
    return QStringLiteral("DELETE FROM YKPRIVUSR WHERE USERID = ") + SqlText::quoted(profile);
}

} // namespace

TPrivForm::TPrivForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("PrivForm"));
    setWindowTitle(QStringLiteral("Operation privileges"));

    ProfTree = new TMSTreeView(this);
    ProfTree->setObjectName(QStringLiteral("ProfTree"));
    ProfTree->setHeaderLabel(QStringLiteral("User profiles"));
    ProfTree->setMultiSelect(true);
    ProfTree->setRightClickSelect(true);
    ProfTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QList<QIcon> images;
    // Fills indices 0 through groupImage with empty icons, so both used slots exist before they
    // are assigned.
    for (int i = 0; i <= groupImage; ++i)
        images << QIcon();
    images[userImage] = style()->standardIcon(QStyle::SP_FileIcon);
    images[groupImage] = style()->standardIcon(QStyle::SP_DirIcon);
    ProfTree->setImages(images);
    connect(ProfTree, &TMSTreeView::change, this, [this] { ProfTreeChange(); });

    Interfaces = new QListWidget(this);
    Interfaces->setObjectName(QStringLiteral("Interfaces"));
    Interfaces->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *selectAll = new QAction(QStringLiteral("Select &all"), Interfaces);
    selectAll->setObjectName(QStringLiteral("SelectAll1"));
    auto *selectNone = new QAction(QStringLiteral("Select &none"), Interfaces);
    selectNone->setObjectName(QStringLiteral("SelectNone1"));
    Interfaces->addActions({selectAll, selectNone});
    connect(selectAll, &QAction::triggered, this, &TPrivForm::SelectAllClick);
    connect(selectNone, &QAction::triggered, this, &TPrivForm::SelectNoneClick);
    // itemChanged reaches the handler for the user's check clicks; setState blocks it for changes
    // made by code.
    connect(Interfaces, &QListWidget::itemChanged, this, [this] { InterfacesClickCheck(); });

    const auto button = [this](const QString &name, const QString &caption, void (TPrivForm::*handler)()) {
        auto *added = new QPushButton(caption, this);
        added->setObjectName(name);
        connect(added, &QPushButton::clicked, this, handler);
        return added;
    };
    ShowSettings = button(QStringLiteral("ShowSettings"), QStringLiteral("Show settings"),
                          &TPrivForm::ShowSettingsClick);
    Apply = button(QStringLiteral("Apply"), QStringLiteral("Apply"), &TPrivForm::ApplyClick);
    // Apply starts disabled; only a change made in the list enables it.
    Apply->setEnabled(false);
    Remove = button(QStringLiteral("Button1"), QStringLiteral("Remove"), &TPrivForm::Button1Click);
    Exit = button(QStringLiteral("Exit"), QStringLiteral("Exit"), &TPrivForm::reject);

    auto *lists = new QGridLayout;
    lists->addWidget(ProfTree, 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Operation privileges"), this), 1, 1);
    lists->addWidget(Interfaces, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *each : {ShowSettings, Apply, Remove, Exit})
        buttons->addWidget(each);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ProfTree->setMinimumSize(220, 320);
    Interfaces->setMinimumSize(320, 320);

    LoadUsers();
    LoadDrivers();
}

TPrivForm::~TPrivForm() = default;

void TPrivForm::open(QWidget *parent)
{
    auto *main = qobject_cast<ShellWindow *>(parent);
    TBsComm *active = main && main->SystemList ? main->SystemList->ActSystem() : nullptr;
    // The user id is trimmed and upper-cased before comparing, so padded or lower-case spellings
    // match too. That profile skips both privilege checks.
    const bool officer = active && active->UserId().trimmed().toUpper() == QLatin1String("QSECOFR");
    const auto granted = [main, officer](const QString &code) { return officer || (main && main->CheckPriv(code)); };
    // Both privilege codes are needed; lacking either one refuses the dialog.
    if (!granted(QStringLiteral("DBAPRIV")) || !granted(QStringLiteral("DBAOPT"))) {
        Dialogs::showMessage(QStringLiteral("You are not authorized to manage Pilvaro privileges.  Contact "
                                            "your administrator for authorization."));
        return;
    }
    // A plain string comparison: a server level equal to or sorting before the fixed level is
    // refused, and so is a parent that is not a ShellWindow.
    if (!main || main->hostLevels().ServerVersion <= QLatin1String("DBA1.0.001")) {
        Dialogs::showMessage(QStringLiteral("The version of Pilvaro installed on ")
                             + (active ? active->SystemName() : QString())
                             + QStringLiteral(" does not support privileges."));
        return;
    }
    TPrivForm form(active, parent);
    Dialogs::execModal(&form);
}

void TPrivForm::LoadUsers()
{
    const Application::BusyCursor busy;
    QString subset = QStringLiteral("*USER");
    TBsDescriptor parms;
    // SUBSET is sent as a ten-character input parameter.
    parms.DefineParm(QStringLiteral("SUBSET"), &subset, Wire::RemoteChar, 10, Wire::UsageIn);
    const std::unique_ptr<TBsResults> found = HostQuery::call(m_connection, QStringLiteral("YKLSTUSR"), parms);
    const TBsResults &results = *found;

    ProfTree->Items().Clear();
    // *PUBLIC is always the first node, ahead of the profiles the host lists.
    TMSTreeNode *node = ProfTree->Items().Add(nullptr, QStringLiteral("*PUBLIC"));
    node->setImageIndex(groupImage);
    for (int i = 0; i < results.rowCount(); ++i) {
        node = ProfTree->Items().Add(nullptr, results.GetValue(QStringLiteral("PROFILE"), i));
        // A GRPIND of exactly Y marks a group profile; any other value shows the user icon.
        node->setImageIndex(results.GetValue(QStringLiteral("GRPIND"), i) == QLatin1String("Y") ? groupImage
                                                                                              : userImage);
    }
}

void TPrivForm::LoadDrivers()
{
    const Application::BusyCursor busy;
    const std::unique_ptr<TBsResults> found = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKPRIV"));
    const TBsResults &results = *found;

    // InterfaceList and the list widget are filled in step, so row i of one describes row i of the
    // other; ShowSettingsClick and insertsFor rely on this.
    InterfaceList.clear();
    // Blocked so that filling the list does not run InterfacesClickCheck and enable Apply.
    const QSignalBlocker blocker(Interfaces);
    Interfaces->clear();
    for (int i = 0; i < results.rowCount(); ++i) {
        const Privilege privilege{results.GetValue(QStringLiteral("PRIVTYPE"), i),
                                  results.GetValue(QStringLiteral("DESC"), i)};
        InterfaceList.append(privilege);
        // IDENT is clamped to 0..20 and indents four spaces per level. IDENT 2 gives eight spaces,
        // 35 is treated as 20, and text that is not a number counts as 0.
        const int ident = std::clamp(results.GetValue(QStringLiteral("IDENT"), i).toInt(), 0, 20);
        auto *item = new QListWidgetItem(QStringLiteral("    ").repeated(ident) + privilege.description,
                                         Interfaces);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Every row starts as not loaded.
        item->setCheckState(Qt::PartiallyChecked);
    }
}

QStringList TPrivForm::selectedProfiles() const
{
    QStringList profiles;
    // Profiles come from the tree's selected nodes in selection-index order.
    for (int i = 0; i < ProfTree->SelCount(); ++i)
        profiles << ProfTree->SelNodes(i)->Text();
    return profiles;
}

void TPrivForm::setState(QListWidgetItem *item, Qt::CheckState state)
{
    const QSignalBlocker blocker(Interfaces);
    item->setCheckState(state);
}

void TPrivForm::setAll(Qt::CheckState state)
{
    for (int i = 0; i < Interfaces->count(); ++i)
        setState(Interfaces->item(i), state);
}

QList<Qt::CheckState> TPrivForm::checkStates() const
{
    QList<Qt::CheckState> states;
    for (int i = 0; i < Interfaces->count(); ++i)
        states << Interfaces->item(i)->checkState();
    return states;
}

void TPrivForm::setStates(const QList<Qt::CheckState> &states)
{
    // Stops at the shorter of the two lists.
    for (int i = 0; i < Interfaces->count() && i < states.size(); ++i)
        setState(Interfaces->item(i), states.at(i));
}

void TPrivForm::ShowSettingsClick()
{
    const QStringList profiles = selectedProfiles();
    if (profiles.isEmpty())
        return;
    Apply->setEnabled(false);
    const std::unique_ptr<TBsResults> found = HostQuery::select(
        m_connection, QStringLiteral("SELECT * FROM YKPRIVUSR WHERE USERID = ") + SqlText::quoted(profiles.first()));
    const TBsResults &results = *found;
    // If the profile has any rows, entries without a row show as granted. With no rows, every
    // entry stays not loaded.
    setAll(results.rowCount() > 0 ? Qt::Checked : Qt::PartiallyChecked);
    for (int row = 0; row < results.rowCount(); ++row) {
        const QString type = results.GetValue(QStringLiteral("PRIVTYPE"), row);
        const bool refused = results.GetValue(QStringLiteral("AUTH"), row) == QLatin1String("NO");
        for (int i = 0; i < InterfaceList.size(); ++i) {
            // Every list entry with a matching type takes the row's state: AUTH NO refuses, and
            // any other value grants.
            if (InterfaceList.at(i).type == type)
                setState(Interfaces->item(i), refused ? Qt::Unchecked : Qt::Checked);
        }
    }
}

void TPrivForm::ProfTreeChange()
{
    Apply->setEnabled(false);
    for (int i = 0; i < Interfaces->count(); ++i) {
        // When the selection changes, granted entries go back to not loaded and refused entries
        // keep their state.
        if (Interfaces->item(i)->checkState() == Qt::Checked)
            setState(Interfaces->item(i), Qt::PartiallyChecked);
    }
    // ShowSettings is enabled only with no profile or one profile selected.
    ShowSettings->setEnabled(ProfTree->SelCount() < 2);
}

void TPrivForm::InterfacesClickCheck()
{
    Apply->setEnabled(true);
    for (int i = 0; i < Interfaces->count(); ++i) {
        // Once the user touches the list, every not-loaded entry counts as granted.
        if (Interfaces->item(i)->checkState() == Qt::PartiallyChecked)
            setState(Interfaces->item(i), Qt::Checked);
    }
}

void TPrivForm::SelectAllClick()
{
    Apply->setEnabled(true);
    setAll(Qt::Checked);
}

void TPrivForm::SelectNoneClick()
{
    Apply->setEnabled(true);
    setAll(Qt::Unchecked);
}

QStringList TPrivForm::insertsFor(const QString &profile) const
{
    QStringList statements;
    for (int i = 0; i < InterfaceList.size(); ++i) {
        // A partially checked entry counts as not cleared.
        const bool cleared = Interfaces->item(i)->checkState() == Qt::Unchecked;
        // Entry 0 always gets a row, YES or NO, while later entries get one only when refused. For
        // example, states granted, granted, refused give a YES row for entry 0 and a NO row for
        // entry 2.
        if (i > 0 && !cleared)
            continue;
        statements << QStringLiteral("INSERT INTO YKPRIVUSR VALUES(") + SqlText::quoted(InterfaceList.at(i).type)
                          + u',' + SqlText::quoted(profile) + u','
                          + (cleared ? QStringLiteral("'NO')") : QStringLiteral("'YES')"));
    }
    return statements;
}

bool TPrivForm::runForProfile(const QString &profile, const QStringList &statements)
{
    // Runs with stopAtFailure off; success is judged only by whether the unit committed.
    const UnitOfWork::Outcome outcome = UnitOfWork::run(m_connection, statements, {.stopAtFailure = false});
    if (outcome.committed)
        return true;
    Dialogs::messageDlg(QStringLiteral("The privileges of %1 could not be changed and stay as they were.\n\n%2")
                            .arg(profile, outcome.message),
                        Dialogs::Icon::Error, Dialogs::Ok);
    return false;
}

void TPrivForm::ApplyClick()
{
    // Disabled first, so it stays off when no profile is selected.
    Apply->setEnabled(false);
    const QStringList profiles = selectedProfiles();
    if (profiles.isEmpty())
        return;
    const Application::BusyCursor busy;
    bool allWritten = true;
    // runForProfile is evaluated before && allWritten, so every selected profile is attempted even
    // after one fails.
    for (const QString &profile : profiles)
        allWritten = runForProfile(profile, QStringList{deleteRows(profile)} + insertsFor(profile)) && allWritten;
    // Settings the host refused are still only on screen: they can be applied again.
    Apply->setEnabled(!allWritten);
}

void TPrivForm::Button1Click()
{
    const QStringList profiles = selectedProfiles();
    if (profiles.isEmpty())
        return;
    const QList<Qt::CheckState> shown = checkStates();
    // The list shows as not loaded once the removal has run.
    setAll(Qt::PartiallyChecked);
    bool allRemoved = true;
    // As in ApplyClick, each profile is attempted even after an earlier one fails.
    for (const QString &profile : profiles)
        allRemoved = runForProfile(profile, {deleteRows(profile)}) && allRemoved;
    // Rows the host kept are shown as they were, not as removed.
    if (!allRemoved)
        setStates(shown);
    // Apply stays off after a removal, whatever its outcome.
    Apply->setEnabled(false);
}
