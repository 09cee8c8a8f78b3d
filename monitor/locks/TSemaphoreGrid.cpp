/*
 * Semaphore detector window over YKSEMWAIT, in two views chosen by Option. Option is bound to the
 * host's OPTION parameter, so the value at each refresh picks the rows, and SemViewClick also
 * swaps the grid layout file. The grid's popup menu and the toolbar drop-down each carry their own
 * copy of the two view commands, so SemViewClick sets all four check marks together and enables
 * release only in the waiter view. Release and delete both go through act(): it checks the
 * selection and the right, lets a dialog fill a count and a byte list, and then runs SemaphoreCall
 * with the matching option before refreshing.
 */
#include "monitor/locks/TSemaphoreGrid.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/locks/SemaphoreCall.h"
#include "monitor/locks/SemaphoreRecords.h"
#include "monitor/locks/TMultiSemDlt.h"
#include "monitor/locks/TMultiSemPost.h"
#include "platform/Dialogs.h"

#include <QActionGroup>

namespace {

// Layout files: the first is used in view 1 (waiters), the second in view 2 (all sets).
const QString waitersLayout = QStringLiteral("SEMGRID.DLO");
const QString allLayout = QStringLiteral("SEMGRID2.DLO");

} // namespace

TSemaphoreGrid::TSemaphoreGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Semaphore detector"), QStringLiteral("SemGrid"),
                   QStringLiteral("YKSEMWAIT"), parent)
    , SemGrid(grid())
{
    SemGrid->DloPath = waitersLayout;
    // The descriptor holds the address of Option, so the grid reads its current value at each
    // refresh; changing Option shows nothing new until the next refresh.
    parameters().DefineParm(QStringLiteral("OPTION"), &Option, Wire::RemoteLong, 4, Wire::UsageIn);

    // Each call makes a fresh pair of actions because each menu needs its own. The suffix ("2" for
    // the popup, "1" for the drop-down) keeps their object names apart, so findChild below can
    // find each copy.
    const auto views = [this](const QString &suffix) {
        return QList<ToolCommand>{ToolCommand::command(QStringLiteral("Semaphorewaiters") + suffix,
                                                       QStringLiteral("&Semaphore waiters"),
                                                       [this] { Semaphorewaiters1Click(); })
                                      .checkable(),
                                  ToolCommand::command(QStringLiteral("Listallsemaphores") + suffix,
                                                       QStringLiteral("&List all semaphores"),
                                                       [this] { Listallsemaphores1Click(); })
                                      .checkable()};
    };
    // The menu item and the toolbar button run the same handlers through these shared lambdas.
    const auto post = [this] { Postvaluestosemaphores1Click(); };
    const auto remove = [this] { DeleteSemaphoreSets1Click(); };
    // F5 refreshes through the window's key handling.
    buildCommands(
        {ToolCommand::menu(QStringLiteral("SwitchView1"), QStringLiteral("&Switch view"), views(QStringLiteral("2"))),
         ToolCommand::command(QStringLiteral("Postvaluestosemaphores1"), QStringLiteral("&Release job(s)"), post)
             .withKeysAnywhere(Qt::Key_F2),
         ToolCommand::command(QStringLiteral("DeleteSemaphoreSets1"), QStringLiteral("&Delete semaphore set(s)"), remove)
             .withKeysAnywhere(Qt::Key_Delete),
         refreshCommand(QStringLiteral("RefreshF51"), QStringLiteral("Re&fresh"))},
        {ToolCommand::dropDown(QStringLiteral("SwitchViewButton"), QStringLiteral("Switch view"), {},
                               ToolCommand::menu(QStringLiteral("PopupMenu2"), QString(), views(QStringLiteral("1")))),
         ToolCommand::command(QStringLiteral("PostButton"), QStringLiteral("Release jobs"), post)
             .withTip(QStringLiteral(
                 "Release jobs in semaphore wait state by posting an appropriate wait value to the semaphore")),
         refreshCommand(QStringLiteral("RefreshButton"), QStringLiteral("Refresh (F5)")),
         ToolCommand::command(QStringLiteral("DeleteButton"), QStringLiteral("Delete selected semaphore set(s)"), remove)});
    // The actions are looked up by the object names given in the command lists above; SemViewClick
    // enables and disables both.
    PostButton = findChild<QAction *>(QStringLiteral("PostButton"));
    Postvaluestosemaphores1 = findChild<QAction *>(QStringLiteral("Postvaluestosemaphores1"));
    // Per menu, choosing the checked view again leaves it checked.
    for (const QString &suffix : {QStringLiteral("1"), QStringLiteral("2")}) {
        m_waiterItems << findChild<QAction *>(QStringLiteral("Semaphorewaiters") + suffix);
        m_allItems << findChild<QAction *>(QStringLiteral("Listallsemaphores") + suffix);
        auto *group = new QActionGroup(this);
        group->addAction(m_waiterItems.last());
        group->addAction(m_allItems.last());
    }

    // The starting check marks match Option's starting value of 1.
    for (QAction *item : std::as_const(m_waiterItems))
        item->setChecked(true);
    // The first load happens here, while the window is still hidden.
    RefreshClick();
}

void TSemaphoreGrid::Semaphorewaiters1Click()
{
    // Choosing the view that is already shown does nothing, with no reload.
    if (Option == 1)
        return;
    Option = 1;
    // noun feeds the empty-list message and act()'s "Please select" prompt.
    noun = QStringLiteral("jobs");
    SemViewClick();
}

void TSemaphoreGrid::Listallsemaphores1Click()
{
    if (Option == 2)
        return;
    Option = 2;
    noun = QStringLiteral("semaphores");
    SemViewClick();
}

void TSemaphoreGrid::SemViewClick()
{
    const bool waiters = Option == 1;
    PostButton->setEnabled(waiters);
    Postvaluestosemaphores1->setEnabled(waiters);
    for (QAction *item : std::as_const(m_waiterItems))
        item->setChecked(waiters);
    for (QAction *item : std::as_const(m_allItems))
        item->setChecked(!waiters);
    SemGrid->DloPath = waiters ? waitersLayout : allLayout;
    // The layout and an empty result set go in before the refresh, so the host's rows for the new
    // option arrive under the new layout.
    SemGrid->Exchange(SemGrid->DloPath, new TBsResults, true);
    RefreshClick();
}

template<typename Dialog>
void TSemaphoreGrid::act(const QString &action, qint32 option)
{
    if (!mayAct(QStringLiteral("Please select (highlight) ") + noun + QStringLiteral(" first."),
                QStringLiteral("You are not authorized to ") + action
                    + QStringLiteral(" semaphore sets.  Contact your administrator for authorization.")))
        return;
    // count and list are given to the dialog. The host call runs only when the dialog is accepted
    // and count is above zero, so accepting with a count of 0 sends nothing and does not refresh.
    qint32 count = 0;
    QByteArray list;
    Dialog dialog(this, count, list);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || count <= 0)
        return;
    // The action program runs from the main window's program library, with PostOption or
    // DeleteOption telling it what to do.
    SemaphoreCall::run(context().connection, programLibrary(), option, count, list);
    RefreshClick();
}

void TSemaphoreGrid::Postvaluestosemaphores1Click()
{
    // Only waiters can be released.
    if (Option == 1)
        act<TMultiSemPost>(QStringLiteral("post to"), SemaphoreRecords::PostOption);
}

void TSemaphoreGrid::DeleteSemaphoreSets1Click()
{
    // Delete has no view check and works in both views.
    act<TMultiSemDlt>(QStringLiteral("delete"), SemaphoreRecords::DeleteOption);
}
