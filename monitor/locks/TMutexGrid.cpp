#include "monitor/locks/TMutexGrid.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/locks/JobActions.h"

#include <QMenu>
#include <QToolBar>

TMutexGrid::TMutexGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Mutex detector"), QStringLiteral("MutexGrid"),
                   QStringLiteral("YKMTXWAIT"), parent)
    , MutexGrid(grid())
{
    MutexGrid->DloPath = QStringLiteral("MTXGRID.DLO");
    parameters().DefineParm(QStringLiteral("OPTION"), &Option, Wire::RemoteLong, 4, Wire::UsageIn);
    const auto end = static_cast<void (WaitDetector::*)()>(&TMutexGrid::EndSelectedJobs);
    withShortcut(addCommand(popup(), QStringLiteral("Deletemutexsets1"), QStringLiteral("&End job(s)"), end),
                 Qt::Key_Delete);
    // F5 refreshes through the window's key handling.
    addCommand(popup(), QStringLiteral("RefreshF51"), QStringLiteral("Re&fresh"), &WaitDetector::RefreshClick);
    QAction *refresh = toolBar()->addAction(QStringLiteral("Refresh (F5)"));
    refresh->setObjectName(QStringLiteral("RefreshButton"));
    connect(refresh, &QAction::triggered, this, &TMutexGrid::RefreshClick);
    QAction *endJobs = toolBar()->addAction(QStringLiteral("End selected job(s)"));
    endJobs->setObjectName(QStringLiteral("DeleteButton"));
    connect(endJobs, &QAction::triggered, this, &TMutexGrid::EndSelectedJobs);
    RefreshClick();
}

void TMutexGrid::EndSelectedJobs()
{
    if (mayAct(QStringLiteral("Please select (highlight) ") + noun + QStringLiteral(" first."),
               QStringLiteral("You are not authorized to end jobs.  Contact your administrator for authorization.")))
        JobActions::run(*this, QStringLiteral("end"));
}
