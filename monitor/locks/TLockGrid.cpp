#include "monitor/locks/TLockGrid.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/locks/JobActions.h"

#include <QMenu>
#include <QToolBar>

TLockGrid::TLockGrid(const ToolContext &context, QWidget *parent)
    : WaitDetector(context, QStringLiteral("ardova/MONITOR - Lock detector"), QStringLiteral("LockGrid"),
                   QStringLiteral("YKLOCKCF"), parent)
    , LockGrid(grid())
{
    LockGrid->DloPath = QStringLiteral("LOCKGRID.DLO");
    for (auto [name, variable] : {std::pair{"JOBNAME", &JobName}, {"JOBUSER", &JobUser}, {"JOBNUM", &JobNumber}})
        parameters().DefineParm(QLatin1String(name), variable, Wire::RemoteChar, 11, Wire::UsageIn);
    QAction *refresh = toolBar()->addAction(QStringLiteral("Refresh (F5)"));
    refresh->setObjectName(QStringLiteral("ToolButton1"));
    connect(refresh, &QAction::triggered, this, &TLockGrid::RefreshClick);
    addCommand(popup(), QStringLiteral("HoldJob1"), QStringLiteral("Hold/Release Job"),
               static_cast<void (WaitDetector::*)()>(&TLockGrid::HoldJob1Click));
    addCommand(popup(), QStringLiteral("EndJob1"), QStringLiteral("End Job"),
               static_cast<void (WaitDetector::*)()>(&TLockGrid::EndJob1Click));
    addCommand(popup(), QStringLiteral("RefreshF51"), QStringLiteral("Refresh (F5)"), &WaitDetector::RefreshClick);
    RefreshClick();
}

void TLockGrid::HoldJob1Click()
{
    jobAction(QStringLiteral("hold"));
}

void TLockGrid::EndJob1Click()
{
    jobAction(QStringLiteral("end"));
}

void TLockGrid::jobAction(const QString &action)
{
    if (mayAct(QStringLiteral("Please select (highlight) a job first."),
               QStringLiteral("You are not authorized to ") + action
                   + QStringLiteral(" jobs.  Contact your administrator for authorization.")))
        JobActions::run(*this, action);
}
