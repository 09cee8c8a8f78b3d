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
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString waitersLayout = QStringLiteral("SEMGRID.DLO");
const QString allLayout = QStringLiteral("SEMGRID2.DLO");

} // namespace

TSemaphoreGrid::TSemaphoreGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Semaphore detector"), QStringLiteral("SemGrid"),
                   QStringLiteral("YKSEMWAIT"), parent)
    , SemGrid(grid())
{
    SemGrid->DloPath = waitersLayout;
    parameters().DefineParm(QStringLiteral("OPTION"), &Option, Wire::RemoteLong, 4, Wire::UsageIn);

    const auto handler = [](void (TSemaphoreGrid::*method)()) { return static_cast<void (WaitDetector::*)()>(method); };
    const auto addViews = [&](QMenu *menu, const QString &suffix) {
        m_waiterItems << addCommand(menu, QStringLiteral("Semaphorewaiters") + suffix, QStringLiteral("&Semaphore waiters"),
                                    handler(&TSemaphoreGrid::Semaphorewaiters1Click));
        m_allItems << addCommand(menu, QStringLiteral("Listallsemaphores") + suffix,
                                 QStringLiteral("&List all semaphores"), handler(&TSemaphoreGrid::Listallsemaphores1Click));
    };
    auto *views = new QMenu(this);
    views->setObjectName(QStringLiteral("PopupMenu2"));
    addViews(views, QStringLiteral("1"));
    QMenu *switchView = popup()->addMenu(QStringLiteral("&Switch view"));
    switchView->setObjectName(QStringLiteral("SwitchView1"));
    addViews(switchView, QStringLiteral("2"));
    // Per menu, choosing the checked view again leaves it checked.
    for (int i = 0; i < m_waiterItems.size(); ++i) {
        auto *group = new QActionGroup(this);
        for (QAction *item : {m_waiterItems.at(i), m_allItems.at(i)}) {
            item->setCheckable(true);
            group->addAction(item);
        }
    }

    Postvaluestosemaphores1 = withShortcut(addCommand(popup(), QStringLiteral("Postvaluestosemaphores1"),
                                                      QStringLiteral("&Release job(s)"),
                                                      handler(&TSemaphoreGrid::Postvaluestosemaphores1Click)),
                                           Qt::Key_F2);
    withShortcut(addCommand(popup(), QStringLiteral("DeleteSemaphoreSets1"), QStringLiteral("&Delete semaphore set(s)"),
                            handler(&TSemaphoreGrid::DeleteSemaphoreSets1Click)),
                 Qt::Key_Delete);
    // F5 refreshes through the window's key handling.
    addCommand(popup(), QStringLiteral("RefreshF51"), QStringLiteral("Re&fresh"), &WaitDetector::RefreshClick);

    auto *switchButton = new QToolButton(toolBar());
    switchButton->setObjectName(QStringLiteral("SwitchViewButton"));
    switchButton->setText(QStringLiteral("Switch view"));
    switchButton->setMenu(views);
    switchButton->setPopupMode(QToolButton::InstantPopup);
    toolBar()->addWidget(switchButton);
    PostButton = toolBar()->addAction(QStringLiteral("Release jobs"));
    PostButton->setObjectName(QStringLiteral("PostButton"));
    PostButton->setToolTip(QStringLiteral(
        "Release jobs in semaphore wait state by posting an appropriate wait value to the semaphore"));
    connect(PostButton, &QAction::triggered, this, &TSemaphoreGrid::Postvaluestosemaphores1Click);
    QAction *refresh = toolBar()->addAction(QStringLiteral("Refresh (F5)"));
    refresh->setObjectName(QStringLiteral("RefreshButton"));
    connect(refresh, &QAction::triggered, this, &TSemaphoreGrid::RefreshClick);
    QAction *remove = toolBar()->addAction(QStringLiteral("Delete selected semaphore set(s)"));
    remove->setObjectName(QStringLiteral("DeleteButton"));
    connect(remove, &QAction::triggered, this, &TSemaphoreGrid::DeleteSemaphoreSets1Click);

    for (QAction *item : std::as_const(m_waiterItems))
        item->setChecked(true);
    RefreshClick();
}

void TSemaphoreGrid::Semaphorewaiters1Click()
{
    if (Option == 1)
        return;
    Option = 1;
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
    qint32 count = 0;
    QByteArray list;
    Dialog dialog(this, count, list);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || count <= 0)
        return;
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
    act<TMultiSemDlt>(QStringLiteral("delete"), SemaphoreRecords::DeleteOption);
}
